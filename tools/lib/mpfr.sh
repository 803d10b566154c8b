# Sourced by the tools that build for a target Debian has no MPFR package
# for (riscv64, mingw-w64):
#   mpfr_from_source NAME HOST [CC]
# builds MPFR from Debian's source packages of MPFR and GMP, static and with
# GMP's small mini-gmp (MPFR at 64 bits needs no more), for the GNU host
# triplet HOST,
# with the C compiler CC if given, into build/mpfr/NAME, and leaves that
# prefix in mpfr_prefix. A prefix built before is used again. Its gmp.h is
# mini-gmp with MPFR's additions and the limb size MPFR's configure found.
# When apt has no source lists it adds them (add_source_lists).

mpfr_from_source() {
  local name=$1 host=$2 cc=${3:-}
  local prefix=$PWD/build/mpfr/$name work=$PWD/build/mpfr/$name.build
  local configure=(./configure) make=(make) cflags="-O2 -fPIC" bits
  mpfr_prefix=$prefix
  [ -f "$prefix/lib/libmpfr.a" ] && [ -f "$prefix/include/gmp.h" ] && return 0
  echo "  building MPFR for $name ($host) from Debian's sources, once"
  case $host in
    *-mingw32) cflags=-O2 ;;
  esac
  rm -rf "$work" "$prefix"; mkdir -p "$work"
  pushd "$work" >/dev/null
  if ! apt-get source --download-only -qq mpfr4 gmp >apt.log 2>&1; then
    add_source_lists
    quiet apt.log apt-get source --download-only -qq mpfr4 gmp
  fi
  mkdir mpfr gmp
  tar -xf mpfr4_*.orig.tar.* -C mpfr --strip-components=1
  tar -xf gmp_*.orig.tar.* -C gmp --strip-components=1
  cd mpfr
  quiet "$work/configure.log" "${configure[@]}" --host="$host" --prefix="$prefix" --disable-shared \
    --with-mini-gmp="$work/gmp/mini-gmp" CFLAGS="$cflags" ${cc:+CC="$cc"}
  quiet "$work/make.log" "${make[@]}" -C src -j"$(nproc)" install
  bits=$(sed -n '/^#define GMP_NUMB_BITS /{s///p;q}' config.log)
  cp src/mpfr-mini-gmp.h "$prefix/include/"
  printf '#define MPFR_USE_MINI_GMP 1\n#define GMP_NUMB_BITS %s\n#include "mini-gmp.h"\n#include "mpfr-mini-gmp.h"\n' \
    "${bits:?the configure of MPFR found no limb size}" >"$prefix/include/gmp.h"
  popd >/dev/null
  rm -rf "$work"
}
