# The Windows packages of torvex.exe: a zip and a 64-bit installer (NSIS)
# with a Start-menu entry that opens torvex in a console window, and an
# uninstaller. Both hold torvex.exe, the README, the licence, the picture of
# the loop and the manual as text. A document that is not in the source tree
# yet is left out with a message.

set(_torvex_docs ${CMAKE_CURRENT_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${_torvex_docs})

install(TARGETS torvex RUNTIME DESTINATION .)
install(FILES README.md DESTINATION . RENAME README.txt)
foreach(document LICENSE doc/loop.gif)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${document})
    get_filename_component(name ${document} NAME)
    if(name STREQUAL "LICENSE")
      set(name LICENSE.txt)
    endif()
    install(FILES ${document} DESTINATION . RENAME ${name})
  else()
    message(STATUS "Windows packages: ${document} is not there yet, left out")
  endif()
endforeach()

# The manual page as plain text (groff, Debian's groff-base).
find_program(TORVEX_GROFF groff)
if(TORVEX_GROFF)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/doc/torvex.1)
  execute_process(COMMAND ${TORVEX_GROFF} -man -Tascii -P-cbou -rLL=78n ${CMAKE_CURRENT_SOURCE_DIR}/doc/torvex.1
    OUTPUT_FILE ${_torvex_docs}/torvex.txt RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed)
    install(FILES ${_torvex_docs}/torvex.txt DESTINATION . RENAME manual.txt)
  else()
    message(STATUS "Windows packages: groff could not format doc/torvex.1, the manual left out")
  endif()
else()
  message(STATUS "Windows packages: no groff (groff-base) for the manual as text, left out")
endif()

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME torvex)
set(CPACK_PACKAGE_VENDOR "torvex developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for small HF transmitting loop antennas")
set(CPACK_PACKAGE_FILE_NAME torvex-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY torvex)
set(CPACK_PACKAGE_EXECUTABLES torvex torvex)
set(CPACK_STRIP_FILES ON)
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
  set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
endif()
# A 64-bit installer into the 64-bit Program Files (the default, a 32-bit
# one, does not run under wine64).
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_DISPLAY_NAME "torvex ${PROJECT_VERSION}")
set(CPACK_NSIS_PACKAGE_NAME "torvex ${PROJECT_VERSION}")
set(CPACK_NSIS_MENU_LINKS README.txt "torvex README")
include(CPack)
