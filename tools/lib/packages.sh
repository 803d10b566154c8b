# Sourced by the tools: the one way they install what a machine lacks.
#   as_root COMMAND...        runs it as root (sudo when not root already)
#   installed PACKAGE         true when Debian's package is installed
#   install_packages PKG...   installs those of the packages that are missing
#                             with apt-get, saying which; quiet otherwise
# A package named PKG:ARCH needs that foreign architecture: it is added to
# dpkg first (the one change to the machine's configuration besides the
# packages; the tools that need source lists say so where they add them).

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "ok installed"; }

install_packages() {
  local need=() pkg arch log
  for pkg in "$@"; do installed "$pkg" || need+=("$pkg"); done
  ((${#need[@]})) || return 0
  for arch in $(printf '%s\n' "${need[@]}" | sed -n 's/.*://p' | sort -u); do
    if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
      echo "adding the foreign architecture $arch to dpkg"
      as_root dpkg --add-architecture "$arch"
    fi
  done
  echo "installing ${need[*]}"
  log=$(mktemp)
  if ! { as_root apt-get update -qq &&
         DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq "${need[@]}"; } >"$log" 2>&1; then
    tail -n 20 "$log" >&2; rm -f "$log"
    echo "could not install: ${need[*]}" >&2
    return 1
  fi
  rm -f "$log"
}
