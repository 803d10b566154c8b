# GoogleTest for the tests: the installed one (for a cross build the
# target's, from its multiarch directory), or else built here from the
# sources that Debian's googletest package installs, for a target that the
# distribution has no libgtest-dev for. Sets TORVEX_HAS_GTEST;
# -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON builds as if there were neither.
set(TORVEX_HAS_GTEST OFF)
find_package(GTest QUIET)
if(GTest_FOUND)
  set(TORVEX_HAS_GTEST ON)
elseif(NOT CMAKE_DISABLE_FIND_PACKAGE_GTest)
  set(TORVEX_GTEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest sources, built when no GoogleTest is installed for the target")
  if(EXISTS ${TORVEX_GTEST_SOURCE}/CMakeLists.txt)
    message(STATUS "GoogleTest built from ${TORVEX_GTEST_SOURCE}")
    # GoogleTest's project needs a C compiler too: the cross compiler's own
    # (CMake finds it from a name like x86_64-w64-mingw32-g++, not from one
    # with a suffix such as -posix).
    if(CMAKE_CROSSCOMPILING AND NOT CMAKE_C_COMPILER)
      string(REGEX REPLACE "g\\+\\+([^/]*)$" "gcc\\1" _torvex_c_compiler "${CMAKE_CXX_COMPILER}")
      if(EXISTS "${_torvex_c_compiler}")
        set(CMAKE_C_COMPILER "${_torvex_c_compiler}")
      endif()
    endif()
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${TORVEX_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    foreach(library gtest gtest_main)
      if(NOT TARGET GTest::${library})
        add_library(GTest::${library} ALIAS ${library})
      endif()
    endforeach()
    set(TORVEX_HAS_GTEST ON)
  endif()
endif()
