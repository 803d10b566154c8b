# Sourced by tools/test-ports: MPFR for a target that the distribution has
# no package for (riscv64 on Debian 12).
#   mpfr_from_source NAME TRIPLET
# builds it from Debian's source packages of MPFR and GMP, static and with
# GMP's small mini-gmp, into a prefix of its own under $top, and leaves that
# prefix in mpfr_prefix; a prefix built before is used again. When apt has
# no source lists, it adds one (said when it is done):
# /etc/apt/sources.list.d/torvex-deb-src.sources (or .list), the deb-src
# twin of the binary lists apt already has. Needs quiet (tools/lib/quiet.sh)
# and as_root (tools/lib/packages.sh).

mpfr_from_source() {
  local prefix=$PWD/$top/mpfr-$1 work=$PWD/$top/mpfr-$1.build
  mpfr_prefix=$prefix
  [ -f "$prefix/lib/libmpfr.a" ] && return 0
  echo "  building MPFR for $1 from Debian's sources (no libmpfr-dev:$1)"
  rm -rf "$work"; mkdir -p "$work"
  pushd "$work" >/dev/null
  if ! apt-get source --download-only -qq mpfr4 gmp >apt.log 2>&1; then
    add_source_lists
    quiet apt.log apt-get source --download-only -qq mpfr4 gmp
  fi
  popd >/dev/null
  mkdir "$work/mpfr" "$work/gmp"
  tar -xf "$work"/mpfr4_*.orig.tar.* -C "$work/mpfr" --strip-components=1
  tar -xf "$work"/gmp_*.orig.tar.* -C "$work/gmp" --strip-components=1
  pushd "$work/mpfr" >/dev/null
  quiet "$work/configure.log" ./configure --host="$2" --prefix="$prefix" --disable-shared \
    --with-mini-gmp="$work/gmp/mini-gmp" CFLAGS="-O2 -fPIC"
  quiet "$work/make.log" make -C src -j"$(nproc)" install
  popd >/dev/null
  # mpfr.h includes gmp.h; here that is mini-gmp with MPFR's additions.
  cp "$work/mpfr/src/mpfr-mini-gmp.h" "$prefix/include/"
  printf '#define MPFR_USE_MINI_GMP 1\n#include "mini-gmp.h"\n#include "mpfr-mini-gmp.h"\n' \
    >"$prefix/include/gmp.h"
  rm -rf "$work"
}

# The source packages' lists, from the binary ones apt already has.
add_source_lists() {
  local list=/etc/apt/sources.list.d/torvex-deb-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    echo "  adding the source lists $list (deb-src beside apt's deb lists), for apt-get source"
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | as_root tee "$list" >/dev/null
  else
    list=/etc/apt/sources.list.d/torvex-deb-src.list
    echo "  adding the source lists $list (deb-src beside apt's deb lists), for apt-get source"
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | as_root tee "$list" >/dev/null
  fi
  as_root apt-get update -qq
}
