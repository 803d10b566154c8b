// GNU screen or tmux on the pseudo-terminal with torvex inside: the tests
// then read what the multiplexer draws, as a user of it sees torvex.
#pragma once

#include <string>

#include "pty_session.h"

namespace torvex::e2e {

enum class MultiplexerKind { screen, tmux };
std::string nameOf(MultiplexerKind kind);

class Multiplexer {
 public:
  // A private directory for the multiplexer's configuration, sockets and home.
  explicit Multiplexer(MultiplexerKind kind);
  // Ends a server left behind and removes the directory.
  ~Multiplexer();
  Multiplexer(const Multiplexer&) = delete;
  Multiplexer& operator=(const Multiplexer&) = delete;

  // Runs the multiplexer with its default settings (no status line), on a
  // terminal it takes for an xterm, with torvex as its one window.
  SessionOptions options() const;

 private:
  MultiplexerKind kind_;
  std::string directory_;
};

}  // namespace torvex::e2e
