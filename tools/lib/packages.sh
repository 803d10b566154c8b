# Sourced by tools/lib/tool.sh: the one way the tools install what a machine
# lacks.
#   as_root COMMAND...        runs it as root (sudo when not root already)
#   installed PACKAGE         true when Debian's package is installed
#   install_packages [--no-recommends] PKG...
#                             installs those of the packages that are missing
#                             with apt-get, saying which; quiet otherwise. With
#                             --no-recommends apt takes no recommended package:
#                             for packages whose recommendations bring another
#                             architecture's build where dpkg knows foreign
#                             ones (wine64 recommends wine32, which apt takes
#                             as wine32:armhf once armhf is known).
#   add_source_lists          gives apt the deb-src twins of its deb lists,
#                             for `apt-get source` (said when it is done)
# A package named PKG:ARCH needs that foreign architecture: it is added to
# dpkg first (the one change to the machine's configuration besides the
# packages and the source lists; each is said when it is made).

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# apt-get as root, waiting for a lock another apt holds (unattended upgrades
# on a new machine, another tool): dpkg's frontend lock through apt's own
# timeout, the package lists' lock (which `apt-get update` takes without
# waiting) by trying again, up to ten minutes in all.
apt_lock_wait=600
apt_get() {
  local waited=0 out status
  while :; do
    out=$(mktemp)
    status=0
    DEBIAN_FRONTEND=noninteractive as_root apt-get -o DPkg::Lock::Timeout="$apt_lock_wait" "$@" >"$out" 2>&1 || status=$?
    if ((status)) && grep -q 'Could not get lock' "$out" && ((waited < apt_lock_wait)); then
      ((waited == 0)) && echo "apt is busy (another apt holds its lock): waiting for it" >&2
      rm -f "$out"; sleep 5; waited=$((waited + 5)); continue
    fi
    cat "$out"; rm -f "$out"
    return "$status"
  done
}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "ok installed"; }

install_packages() {
  local options=() need=() pkg arch log
  if [ "${1:-}" = --no-recommends ]; then options=(--no-install-recommends); shift; fi
  for pkg in "$@"; do installed "$pkg" || need+=("$pkg"); done
  ((${#need[@]})) || return 0
  for arch in $(printf '%s\n' "${need[@]}" | sed -n 's/.*://p' | sort -u); do
    if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
      echo "adding the foreign architecture $arch to dpkg"
      as_root dpkg --add-architecture "$arch"
    fi
  done
  echo "installing ${need[*]}${options[*]:+ (without recommended packages)}"
  log=$(mktemp)
  if ! { apt_get update -qq &&
         apt_get install -y -qq "${options[@]}" "${need[@]}"; } >"$log" 2>&1; then
    tail -n 20 "$log" >&2; rm -f "$log"
    echo "could not install: ${need[*]}" >&2
    return 1
  fi
  rm -f "$log"
}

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
  apt_get update -qq
}
