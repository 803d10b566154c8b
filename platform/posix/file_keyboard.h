// Keys from a standard input that is not a terminal, read from its file
// descriptor (the key rules are RedirectedKeyboard's). A read error ends the
// run with InputFailure.
#pragma once

#include <string>

#include "platform/protocol/redirected_keyboard.h"
#include "platform/protocol/wait_hooks.h"

namespace torvex {

class FileKeyboard : public RedirectedKeyboard {
 public:
  FileKeyboard(int fd, WaitHooks& hooks);

 private:
  bool read(std::string& bytes) override;

  int fd_;
  bool writeOnly_;
};

}  // namespace torvex
