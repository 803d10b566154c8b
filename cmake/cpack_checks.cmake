# Read by cpack before it builds the Debian package: the package's library
# dependencies are found with file and dpkg-shlibdeps, which a machine that
# only builds torvex may lack.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(TORVEX_FILE_PROGRAM file)
  find_program(TORVEX_DPKG_SHLIBDEPS dpkg-shlibdeps)
  set(_torvex_lacking)
  if(NOT TORVEX_FILE_PROGRAM)
    list(APPEND _torvex_lacking file)
  endif()
  if(NOT TORVEX_DPKG_SHLIBDEPS)
    list(APPEND _torvex_lacking dpkg-dev)
  endif()
  if(_torvex_lacking)
    list(JOIN _torvex_lacking " " _torvex_lacking)
    message(FATAL_ERROR "cpack needs file and dpkg-shlibdeps to build the Debian package: "
      "sudo apt-get install ${_torvex_lacking}")
  endif()
endif()
