# The extended arithmetic of the loop model, chosen when the build is
# configured: TORVEX_ARITHMETIC is x87, binary128 or mpfr; left empty, the
# first of these that the platform has. Defines the interface target
# torvex_arithmetic (the backend's definition and libraries) and
# TORVEX_ARITHMETIC_SOURCES (the backend's own sources in loop/).
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

set(TORVEX_ARITHMETIC "" CACHE STRING
  "Extended arithmetic of the loop model: x87, binary128 or mpfr (empty: the first the platform has)")
set_property(CACHE TORVEX_ARITHMETIC PROPERTY STRINGS "" x87 binary128 mpfr)

cmake_push_check_state(RESET)
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles([[
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64 &&
              std::numeric_limits<long double>::max_exponent == 16384, "");
int main() { return 0; }]] TORVEX_HAS_X87_LONG_DOUBLE)
check_cxx_source_compiles([[
#include <cmath>
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 113, "");
int main(int argc, char**) { return static_cast<int>(sqrtl(static_cast<long double>(argc))); }]]
  TORVEX_HAS_QUAD_LONG_DOUBLE)
set(CMAKE_REQUIRED_LIBRARIES quadmath)
check_cxx_source_compiles([[
#include <quadmath.h>
int main(int argc, char**) { __float128 x = argc; return static_cast<int>(sqrtq(x) + fmaq(x, x, x)); }]]
  TORVEX_HAS_FLOAT128)
cmake_pop_check_state()

list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
find_package(MPFR QUIET)
if(MPFR_FOUND)
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_QUIET ON)
  set(CMAKE_REQUIRED_INCLUDES ${MPFR_INCLUDE_DIR})
  set(CMAKE_REQUIRED_LIBRARIES ${MPFR_LIBRARY})
  check_cxx_source_compiles([[
#include <mpfr.h>
int main() { mpfr_t x; mpfr_init2(x, 64); mpfr_set_si(x, 2, MPFR_RNDN); mpfr_log2(x, x, MPFR_RNDN);
  float f = mpfr_get_flt(x, MPFR_RNDN); mpfr_clear(x); return f == 1 ? 0 : 1; }]] TORVEX_HAS_MPFR)
  cmake_pop_check_state()
endif()

set(TORVEX_ARITHMETIC_AVAILABLE)
if(TORVEX_HAS_X87_LONG_DOUBLE)
  list(APPEND TORVEX_ARITHMETIC_AVAILABLE x87)
endif()
if(TORVEX_HAS_QUAD_LONG_DOUBLE OR TORVEX_HAS_FLOAT128)
  list(APPEND TORVEX_ARITHMETIC_AVAILABLE binary128)
endif()
if(TORVEX_HAS_MPFR)
  list(APPEND TORVEX_ARITHMETIC_AVAILABLE mpfr)
endif()

if(NOT TORVEX_ARITHMETIC STREQUAL "" AND NOT TORVEX_ARITHMETIC MATCHES "^(x87|binary128|mpfr)$")
  message(FATAL_ERROR "TORVEX_ARITHMETIC=${TORVEX_ARITHMETIC}: the choices are x87, binary128 and mpfr")
endif()
set(torvex_why_not_x87 "long double is not the x87 extended format here")
set(torvex_why_not_binary128 "long double is not binary128 here, and there is no __float128 with libquadmath")
set(torvex_why_not_mpfr "MPFR (mpfr.h and libmpfr, e.g. Debian's libmpfr-dev) was not found for this target")
if(TORVEX_ARITHMETIC STREQUAL "")
  if(NOT TORVEX_ARITHMETIC_AVAILABLE)
    message(FATAL_ERROR "No extended arithmetic for this platform: ${torvex_why_not_x87}; "
      "${torvex_why_not_binary128}; ${torvex_why_not_mpfr}")
  endif()
  list(GET TORVEX_ARITHMETIC_AVAILABLE 0 TORVEX_ARITHMETIC_BACKEND)
elseif(TORVEX_ARITHMETIC IN_LIST TORVEX_ARITHMETIC_AVAILABLE)
  set(TORVEX_ARITHMETIC_BACKEND ${TORVEX_ARITHMETIC})
else()
  message(FATAL_ERROR "TORVEX_ARITHMETIC=${TORVEX_ARITHMETIC} cannot be built on this platform: "
    "${torvex_why_not_${TORVEX_ARITHMETIC}}. This platform can build: "
    "${TORVEX_ARITHMETIC_AVAILABLE}")
endif()
message(STATUS "Extended arithmetic: ${TORVEX_ARITHMETIC_BACKEND}")

add_library(torvex_arithmetic INTERFACE)
string(TOUPPER ${TORVEX_ARITHMETIC_BACKEND} torvex_backend_upper)
target_compile_definitions(torvex_arithmetic INTERFACE TORVEX_ARITHMETIC_${torvex_backend_upper}=1)
set(TORVEX_ARITHMETIC_SOURCES)
if(TORVEX_ARITHMETIC_BACKEND STREQUAL "binary128")
  list(APPEND TORVEX_ARITHMETIC_SOURCES loop/binary128_functions.cpp)
  if(NOT TORVEX_HAS_QUAD_LONG_DOUBLE)
    target_link_libraries(torvex_arithmetic INTERFACE quadmath)
  endif()
elseif(TORVEX_ARITHMETIC_BACKEND STREQUAL "mpfr")
  target_include_directories(torvex_arithmetic INTERFACE ${MPFR_INCLUDE_DIR})
  target_link_libraries(torvex_arithmetic INTERFACE ${MPFR_LIBRARY})
  list(APPEND TORVEX_ARITHMETIC_SOURCES loop/extended_mpfr.cpp)
endif()
