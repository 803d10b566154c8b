# The web build (emscripten): torvex as WebAssembly for a page with an
# xterm.js terminal (tools/web), and the node runner of the redirected
# inputs that tools/test-web compares with the native binary.
#
# Every source: C++ exceptions, which end a run; JavaScript's exception
# handling, because wasm's own does not go with ASYNCIFY here.
add_compile_options(-fexceptions)
# Every program is one script with its wasm inside: the page then works
# opened from a file too, and node (whose fetch takes no file paths) runs
# the test programs.
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sSINGLE_FILE=1)

# The page's program: no main; the page calls torvex_run, whose key waits
# and pauses give the browser back its turn (ASYNCIFY). Its wasm goes into
# the script compressed (tools/web), which a page opened as a file can load
# and which transfers a third less than the base64 of SINGLE_FILE. The functions of
# never_wait.json never reach a wait: they are left as they are, which keeps
# the wasm smaller. Its allocations are few and small: emscripten's smallest
# allocator serves them.
function(torvex_web_targets)
  set(page_program
    --no-entry -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 "-sASYNCIFY_REMOVE=@${CMAKE_CURRENT_SOURCE_DIR}/platform/web/never_wait.json"
    -sSINGLE_FILE=0 -sMODULARIZE=1 -sEXPORT_NAME=createTorvex
    -sENVIRONMENT=web -sFILESYSTEM=0 -sMALLOC=emmalloc
    -sEXPORTED_FUNCTIONS=[_torvex_run] -sEXPORTED_RUNTIME_METHODS=[ccall])
  target_link_options(torvex PRIVATE ${page_program})
  set_target_properties(torvex PROPERTIES SUFFIX ".js")

  # The page's program with emscripten's run-time checks, for tools/test-web
  # (a link of the same objects): among them ASYNCIFY's own, which trap
  # where a wait is reached through a function of never_wait.json, in a
  # test and not at a user's.
  add_executable(torvex_checked platform/web/main.cpp)
  target_link_libraries(torvex_checked PRIVATE torvex_platform)
  target_link_options(torvex_checked PRIVATE ${page_program} -sASSERTIONS=1)
  set_target_properties(torvex_checked PROPERTIES SUFFIX ".js")

  # Redirected runs under node, byte for byte: tests only.
  add_executable(torvex_node_runner tests/web/node_runner.cpp)
  target_link_libraries(torvex_node_runner PRIVATE torvex_dialogue torvex_protocol)
  target_link_options(torvex_node_runner PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1)
  set_target_properties(torvex_node_runner PROPERTIES SUFFIX ".js")
endfunction()
