# The Windows packages of torvex.exe: a zip and a 64-bit installer (NSIS)
# with a Start-menu entry that opens torvex in a console window, and an
# uninstaller. Both hold torvex.exe, the README of Windows users, the
# licence, the picture of the loop and the manual as text, the texts with CR
# LF line ends. A document that is not in the source tree
# yet is left out with a message.

set(_torvex_docs ${CMAKE_CURRENT_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${_torvex_docs})

# A text file for Windows: CR LF line ends (Notepad before Windows 10 1809
# shows a file of LF line ends as one line), installed as `name`.
function(torvex_windows_text source name)
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${_torvex_docs}/${name} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  install(FILES ${_torvex_docs}/${name} DESTINATION .)
endfunction()

install(TARGETS torvex RUNTIME DESTINATION .)
# The README of Windows users (the repository's README.md is its builders').
configure_file(platform/windows/README.txt ${_torvex_docs}/README.in @ONLY)
torvex_windows_text(${_torvex_docs}/README.in README.txt)
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
  torvex_windows_text(${CMAKE_CURRENT_SOURCE_DIR}/LICENSE LICENSE.txt)
else()
  message(STATUS "Windows packages: LICENSE is not there yet, left out")
endif()
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/doc/loop.gif)
  install(FILES doc/loop.gif DESTINATION .)
else()
  message(STATUS "Windows packages: doc/loop.gif is not there yet, left out")
endif()

# The manual page as plain text (groff, Debian's groff-base).
find_program(TORVEX_GROFF groff)
if(TORVEX_GROFF)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/doc/torvex.1)
  execute_process(COMMAND ${TORVEX_GROFF} -man -Tascii -P-cbou -rLL=78n ${CMAKE_CURRENT_SOURCE_DIR}/doc/torvex.1
    OUTPUT_FILE ${_torvex_docs}/torvex.txt RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed)
    torvex_windows_text(${_torvex_docs}/torvex.txt manual.txt)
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
# An uninstall leaves nothing in the registry: NSIS's template removes the
# product's key under the vendor's but not the vendor's own, emptied. (The
# backslash is doubled: CPack's configuration file reads it once more.)
set(CPACK_NSIS_DEFINES [[Target amd64-unicode
Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX 'Software\\@CPACK_PACKAGE_VENDOR@'
FunctionEnd]])
string(CONFIGURE "${CPACK_NSIS_DEFINES}" CPACK_NSIS_DEFINES @ONLY)
# The installer's, the uninstaller's and Programs and Features' icon:
# torvex.exe's own.
set(CPACK_NSIS_MUI_ICON ${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/torvex.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/torvex.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME torvex.exe)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_DISPLAY_NAME "torvex ${PROJECT_VERSION}")
set(CPACK_NSIS_PACKAGE_NAME "torvex ${PROJECT_VERSION}")
set(CPACK_NSIS_MENU_LINKS README.txt "torvex README")
include(CPack)
