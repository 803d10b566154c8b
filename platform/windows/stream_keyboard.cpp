#include "platform/windows/stream_keyboard.h"

#include "base/program_end.h"

namespace torvex {

namespace {
constexpr DWORD kReadSize = 4096;

bool missing(HANDLE handle) { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }
}  // namespace

StreamKeyboard::StreamKeyboard(HANDLE input, WaitHooks& hooks)
    : RedirectedKeyboard(hooks), input_(input), missing_(missing(input)) {}

// A pipe whose writer has gone ends like a file; an aborted read is read
// again.
bool StreamKeyboard::read(std::string& bytes) {
  if (missing_) return false;
  hooks_.actOnSignals();
  char buffer[kReadSize];
  DWORD n = 0;
  if (ReadFile(input_, buffer, sizeof buffer, &n, nullptr)) {
    if (n == 0) return false;
    bytes.assign(buffer, n);
    return true;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return false;
  if (error == ERROR_OPERATION_ABORTED) return true;
  throw InputFailure{static_cast<int>(error)};
}

}  // namespace torvex
