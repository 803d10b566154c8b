# Which tests this machine can build. torvex itself needs none of this: a
# test whose libraries are missing is left out, and one warning names what is
# missing and what it would enable. With TORVEX_REQUIRE_TESTS (tools/test,
# tools/test-ports) a missing library of the unit tests stops the
# configuration instead; TORVEX_REQUIRE_E2E does the same for libvterm.
#
# Sets TORVEX_UNIT_TESTS and TORVEX_E2E_TESTS (ON when they are built).
#   GoogleTest   unit and end-to-end tests
#   MPFR         unit tests (the reference of the loop chain); found by
#                cmake/arithmetic.cmake, which runs first
#   libvterm     end-to-end tests (through pkg-config; Linux only, as their
#                harness uses Linux's process controls)

include(${CMAKE_CURRENT_LIST_DIR}/gtest.cmake)

set(_torvex_missing)
if(NOT TORVEX_HAS_GTEST)
  list(APPEND _torvex_missing
    "GoogleTest (libgtest-dev, Homebrew's googletest): the unit and end-to-end tests")
endif()
if(NOT TORVEX_HAS_MPFR)
  list(APPEND _torvex_missing
    "MPFR (libmpfr-dev, Homebrew's mpfr): the unit tests (their reference of the loop chain)")
endif()

set(TORVEX_E2E_TESTS OFF)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(VTERM QUIET IMPORTED_TARGET vterm)
  endif()
  if(NOT VTERM_FOUND)
    list(APPEND _torvex_missing
      "libvterm (libvterm-dev and pkg-config): the end-to-end tests on a pseudo-terminal")
  elseif(TORVEX_HAS_GTEST)
    set(TORVEX_E2E_TESTS ON)
  endif()
else()
  message(STATUS "The end-to-end tests are built on Linux only")
endif()
set(TORVEX_UNIT_TESTS OFF)
if(TORVEX_HAS_GTEST AND TORVEX_HAS_MPFR)
  set(TORVEX_UNIT_TESTS ON)
endif()

if(_torvex_missing)
  list(JOIN _torvex_missing "\n  " _torvex_missing_lines)
  if((TORVEX_REQUIRE_TESTS AND NOT TORVEX_UNIT_TESTS) OR (TORVEX_REQUIRE_E2E AND NOT TORVEX_E2E_TESTS))
    message(FATAL_ERROR "Every test is required here (TORVEX_REQUIRE_TESTS, TORVEX_REQUIRE_E2E), "
      "but these are missing for ${TORVEX_TARGET_TRIPLET}:\n  ${_torvex_missing_lines}")
  endif()
  message(WARNING "Tests left out: torvex itself builds, but these are missing for "
    "${TORVEX_TARGET_TRIPLET}:\n  ${_torvex_missing_lines}\n"
    "Install them to build every test (tools/test installs them on Debian), or configure with "
    "-DTORVEX_TESTS=OFF to build no tests and see no warning.")
endif()
