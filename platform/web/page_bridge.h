// The page around the program: the calls that cross from the wasm to the
// page's script (the torvexPage object of page.js, given to the program
// as Module.torvexPage).
#pragma once

#include <cstddef>
#include <string_view>

namespace torvex::page {

// Bytes for the terminal, as a terminal would take them.
void write(std::string_view bytes);

// What take() found.
struct Taken {
  enum class Kind { nothing, bytes, breakKey };
  Kind kind;
  std::size_t count;  // bytes: how many were copied
  bool eventEnded;    // bytes: the input event they belong to is taken whole
};
// Copies up to `room` bytes of the oldest input event into `buffer` (the
// terminal's data: typed keys, pastes, replies to queries), or takes a
// Ctrl-Break from the page's button or key. Never waits.
Taken take(char* buffer, std::size_t room);
// Drops every input event not yet taken.
void discardInput();
// Gives the browser its turn until an input event comes or `timeoutMs`
// pass (-1: no limit). The run goes on where it stood.
void waitInput(int timeoutMs);
// Milliseconds on a clock that only goes forward.
long long nowMs();

}  // namespace torvex::page
