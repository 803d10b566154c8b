// torvex of the web build on redirected input and output under node, byte
// for byte (node's own file calls: the C library's streams of this toolchain
// change line ends and binary input). For tools/test-web, which compares its
// outputs with the native binary's; no page, no terminal: what the native
// binary does with a file or pipe for input and output.
//
//   node torvex_node_runner.js <input >output
#include <emscripten.h>

#include <string>

#include "base/program_end.h"
#include "console/screen.h"
#include "dialogue/run_program.h"
#include "platform/protocol/redirected_keyboard.h"
#include "platform/protocol/wait_hooks.h"

// clang-format off
// Bytes read, 0 at the end of the input, or -errno.
EM_JS(int, torvex_node_read, (char* buffer, int room), {
  const fs = require('fs');
  for (;;) {
    try {
      return fs.readSync(0, HEAPU8.subarray(buffer, buffer + room), 0, room, null);
    } catch (e) {
      if (e.code === 'EAGAIN') { Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 5); continue; }
      if (e.code === 'EOF') return 0;
      return -(e.errno < 0 ? -e.errno : e.errno || 5);
    }
  }
});

// 0, or -errno.
EM_JS(int, torvex_node_write, (int fd, const char* bytes, int length), {
  const fs = require('fs');
  let done = 0;
  try {
    while (done < length) done += fs.writeSync(fd, HEAPU8.subarray(bytes + done, bytes + length));
  } catch (e) {
    return -(e.errno < 0 ? -e.errno : e.errno || 5);
  }
  return 0;
});
// clang-format on

namespace torvex {
namespace {

class NodeOutput : public ByteSink {
 public:
  void write(std::string_view bytes) override {
    held_.append(bytes);
    if (held_.size() >= 4096) flush();
  }
  void flush() {
    if (held_.empty()) return;
    int result = torvex_node_write(1, held_.data(), static_cast<int>(held_.size()));
    held_.clear();
    if (result < 0) throw OutputFailure{-result};
  }

 private:
  std::string held_;
};

class NodeHooks : public WaitHooks {
 public:
  NodeHooks(Screen& screen, NodeOutput& output) : screen_(screen), output_(output) {}
  void beforeWait() override {
    output_.flush();
    screen_.forgetChanges();
  }
  void actOnSignals() override {}

 private:
  Screen& screen_;
  NodeOutput& output_;
};

// The redirected keyboard's rules; only the read is node's.
class NodeKeyboard : public RedirectedKeyboard {
 public:
  explicit NodeKeyboard(WaitHooks& hooks) : RedirectedKeyboard(hooks) {}

 private:
  bool read(std::string& bytes) override {
    char buffer[4096];
    int n = torvex_node_read(buffer, sizeof buffer);
    if (n < 0) throw InputFailure{-n};
    bytes.assign(buffer, static_cast<std::size_t>(n));
    return n > 0;
  }
};

void report(const char* what, int error) {
  std::string line = std::string("torvex: cannot ") + what + ": error " + std::to_string(error) + "\n";
  torvex_node_write(2, line.data(), static_cast<int>(line.size()));
}

}  // namespace
}  // namespace torvex

int main() {
  using namespace torvex;
  Screen screen;
  NodeOutput output;
  NodeHooks hooks(screen, output);
  NodeKeyboard keyboard(hooks);
  ProgramDevices devices{screen, output, keyboard, false, false};
  RunOutcome outcome = runProgram(devices);
  try {
    output.flush();
  } catch (const OutputFailure& failure) {
    if (outcome.outputError == 0) outcome.outputError = failure.error;
  }
  if (outcome.outputError != 0) {
    report("write standard output", outcome.outputError);
    return 1;
  }
  if (outcome.inputError != 0) {
    report("read standard input", outcome.inputError);
    return 1;
  }
  return outcome.exitStatus;
}
