# Sourced by tools/test-ports: what the cross builds need on a Debian 12 PC.
# Installing it changes the machine's configuration in one way besides the
# packages: dpkg gets the foreign architectures arm64 and armhf (said when
# it is done), for the targets' libraries.

# The host's tools: cross compilers, qemu-user, the package tools and
# googletest's sources (for riscv64, which Debian 12 has no port for).
ports_host_packages=(cmake make g++ file dpkg-dev lintian qemu-user googletest xz-utils
                     g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-riscv64-linux-gnu)
# The targets' libraries that the unit tests (MPFR for their reference of
# the loop chain) and the packages need. On riscv64 GoogleTest is built from
# the googletest sources and MPFR from Debian's (tools/lib/mpfr-from-source.sh).
ports_target_packages=(libgtest-dev:arm64 libmpfr-dev:arm64 libstdc++6:arm64
                       libgtest-dev:armhf libmpfr-dev:armhf libstdc++6:armhf)

install_ports_packages() {
  install_packages "${ports_host_packages[@]}" "${ports_target_packages[@]}"
}
