# The hardening that Debian builds its packages with: checked libc calls
# where the compiler knows the buffer sizes, and a read-only relocation table
# bound at start-up. Optimized builds only (the checks need optimization);
# the sanitizer and fuzz builds check more already.
if(NOT TORVEX_SANITIZE AND NOT TORVEX_FUZZ)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    add_link_options(LINKER:-z,relro LINKER:-z,now)
  endif()
endif()

# The large-file interface on 32-bit systems (armhf), as Debian builds there.
add_compile_definitions(_FILE_OFFSET_BITS=64)
