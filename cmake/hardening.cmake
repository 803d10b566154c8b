# The hardening that Debian builds its packages with, for the program's own
# code (what the package ships, not the tests): checked libc calls where the
# compiler knows the buffer sizes, and a read-only relocation table bound at
# start-up. Optimized builds only (the checks need optimization); the
# sanitizer and fuzz builds check more already. Included once the targets
# exist.
set(_torvex_shipped torvex_base torvex_numbers torvex_console torvex_loop torvex_dialogue torvex_protocol
    torvex_${TORVEX_SYSTEM} torvex)
if(NOT TORVEX_SANITIZE AND NOT TORVEX_FUZZ)
  foreach(target IN LISTS _torvex_shipped)
    if(TARGET ${target})
      target_compile_options(${target} PRIVATE
        $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    endif()
  endforeach()
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(torvex PRIVATE LINKER:-z,relro LINKER:-z,now)
  endif()
endif()
