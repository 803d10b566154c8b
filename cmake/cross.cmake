# Cross builds from a plain configuration, no toolchain file:
#   cmake -S . -B build/arm64 -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64 \
#         -DCMAKE_CXX_COMPILER=aarch64-linux-gnu-g++
#   cmake -S . -B build/windows -DCMAKE_SYSTEM_NAME=Windows \
#         -DCMAKE_CXX_COMPILER=x86_64-w64-mingw32-g++-posix
# The target's libraries are taken from its multiarch directories
# (/usr/lib/<triplet>, /usr/include/<triplet>, the .pc files there), never the
# build machine's, and the target's binaries (the unit tests among them) run
# under qemu-user with the cross toolchain's run-time directory /usr/<triplet>,
# or for Windows under Wine (tools/wine-run).
#
# Sets TORVEX_TARGET_TRIPLET (the GNU triplet of the target, cross or not)
# and TORVEX_DEBIAN_ARCH (its Debian architecture name, for the package).

if(CMAKE_CXX_LIBRARY_ARCHITECTURE)
  set(TORVEX_TARGET_TRIPLET ${CMAKE_CXX_LIBRARY_ARCHITECTURE})
else()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
    OUTPUT_VARIABLE TORVEX_TARGET_TRIPLET OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()

string(REGEX MATCH "^[^-]+" _torvex_cpu "${TORVEX_TARGET_TRIPLET}")
set(_torvex_debian_arch_x86_64 amd64)
set(_torvex_debian_arch_aarch64 arm64)
set(_torvex_debian_arch_riscv64 riscv64)
set(_torvex_debian_arch_i686 i386)
set(_torvex_debian_arch_i386 i386)
if(_torvex_cpu STREQUAL "arm")
  if(TORVEX_TARGET_TRIPLET MATCHES "eabihf$")
    set(TORVEX_DEBIAN_ARCH armhf)
  else()
    set(TORVEX_DEBIAN_ARCH armel)
  endif()
elseif(DEFINED _torvex_debian_arch_${_torvex_cpu})
  set(TORVEX_DEBIAN_ARCH ${_torvex_debian_arch_${_torvex_cpu}})
else()
  set(TORVEX_DEBIAN_ARCH ${_torvex_cpu})
endif()

# The large-file interface on 32-bit systems (armhf), as Debian builds there.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_compile_definitions(_FILE_OFFSET_BITS=64)
endif()

if(CMAKE_CROSSCOMPILING AND TORVEX_TARGET_TRIPLET)
  # Libraries and their headers: find_library and find_path already look in
  # lib/<triplet> and include/<triplet>; pkg-config is kept to the target's
  # own .pc files, so that nothing of the build machine is linked by mistake.
  if(NOT DEFINED ENV{PKG_CONFIG_LIBDIR})
    set(ENV{PKG_CONFIG_LIBDIR}
      "/usr/lib/${TORVEX_TARGET_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
  endif()
  # Debian's cross compilers search /usr/include but not the target's
  # multiarch header directory (gmp.h lives there); searched last, as a
  # native compiler does.
  if(IS_DIRECTORY /usr/include/${TORVEX_TARGET_TRIPLET})
    add_compile_options(-idirafter /usr/include/${TORVEX_TARGET_TRIPLET})
  endif()

  # Running the target's binaries: qemu-user with the cross run-time
  # libraries; the unit tests are listed when ctest runs, not at build time,
  # so that a build needs no emulator.
  # Windows programs run under Wine, in a prefix of this build's own.
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR AND CMAKE_SYSTEM_NAME STREQUAL "Windows")
    find_program(TORVEX_WINE wine)
    if(TORVEX_WINE)
      set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/wine-run ${CMAKE_BINARY_DIR}/wine)
    endif()
  endif()
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(_torvex_qemu_cpu ${_torvex_cpu})
    if(_torvex_cpu MATCHES "^i[3-6]86$")
      set(_torvex_qemu_cpu i386)
    endif()
    find_program(TORVEX_QEMU qemu-${_torvex_qemu_cpu})
    if(TORVEX_QEMU)
      set(CMAKE_CROSSCOMPILING_EMULATOR ${TORVEX_QEMU})
      if(IS_DIRECTORY /usr/${TORVEX_TARGET_TRIPLET})
        list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -L /usr/${TORVEX_TARGET_TRIPLET})
      endif()
    endif()
  endif()
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " _torvex_runner)
  message(STATUS "Cross build for ${TORVEX_TARGET_TRIPLET} (${TORVEX_DEBIAN_ARCH}), "
    "run with: ${_torvex_runner}")
endif()
