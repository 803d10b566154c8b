# Installation (the binary, its manual page, the copyright file, the
# changelog and the picture of the loop, doc/loop.gif) and the Debian package
# built from it by cpack. The package is for the architecture being built,
# cross builds included (TORVEX_DEBIAN_ARCH, cmake/cross.cmake). Windows has
# packages of its own.

if(WIN32)
  include(cmake/packaging_windows.cmake)
  return()
endif()

include(GNUInstallDirs)

# The changelog's first entry must be this version.
file(STRINGS doc/changelog _torvex_changelog_top LIMIT_COUNT 1)
if(NOT _torvex_changelog_top MATCHES "^torvex \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "doc/changelog begins with \"${_torvex_changelog_top}\"; "
    "give version ${PROJECT_VERSION} its entry there")
endif()

# The manual page and the changelog are installed compressed, without a
# time stamp in the gzip header, so that equal sources give equal packages.
function(torvex_gzip source output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${output} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
endfunction()
set(_torvex_docs ${CMAKE_CURRENT_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${_torvex_docs})
torvex_gzip(${CMAKE_CURRENT_SOURCE_DIR}/doc/torvex.1 ${_torvex_docs}/torvex.1.gz)
torvex_gzip(${CMAKE_CURRENT_SOURCE_DIR}/doc/changelog ${_torvex_docs}/changelog.gz)

install(TARGETS torvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# As in Debian's own packages, the binary carries no compiler identification.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_OBJCOPY)
  install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/torvex\")")
endif()
install(FILES ${_torvex_docs}/torvex.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES doc/copyright ${_torvex_docs}/changelog.gz doc/loop.gif DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvex)
set(CPACK_PACKAGE_CONTACT "torvex developers <torvex@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for small HF transmitting loop antennas")
set(CPACK_PACKAGE_DESCRIPTION [=[
torvex designs and evaluates a small HF transmitting loop antenna: a single
circular turn of round conductor, brought to resonance by a tuning capacitor.
It asks for the frequency, the loop and conductor diameters, an optional extra
loss resistance and the transmitter power, checks each value, and shows the
radiation and loss resistance, efficiency, inductance, tuning capacitance,
capacitor voltage, plate spacing, Q and bandwidth on one 80x25 text page.
It runs in any terminal, over ssh, and with its standard input and output
redirected.]=])
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TORVEX_DEBIAN_ARCH})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_checks.cmake)
include(CPack)
