// torvex of the web build on redirected input and output under node, byte
// for byte (node's own file calls: the C library's streams of this toolchain
// change line ends and binary input). For tools/test-web, which compares its
// outputs with the native binary's; no page, no terminal: what the native
// binary does with a file or pipe for input and output.
//
//   node torvex_node_runner.js <input >output
#include <emscripten.h>

#include <optional>
#include <string>

#include "base/program_end.h"
#include "console/key_codes.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "dialogue/run_program.h"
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

// As the native keyboard of a redirected input: a line feed is Enter, a
// carriage return with a line feed behind it one line end.
class NodeKeyboard : public Keyboard {
 public:
  explicit NodeKeyboard(WaitHooks& hooks) : hooks_(hooks) {}

  Key waitKey() override {
    hooks_.actOnSignals();
    if (next_ >= held_.size() && !ended_) hooks_.beforeWait();
    while (fill()) {
      if (std::optional<Key> key = takeByte()) return *key;
    }
    return Key::endOfInput();
  }
  bool keyWaiting() override {
    while (fill()) {
      if (held_[next_] != '\n' || !afterCarriageReturn_) return true;
      takeByte();
    }
    return ended_;
  }
  void discardKeys() override {
    held_.clear();
    next_ = 0;
  }
  void shortPause() override { hooks_.beforeWait(); }

 private:
  bool fill() {
    if (next_ < held_.size()) return true;
    held_.clear();
    next_ = 0;
    while (!ended_) {
      char bytes[4096];
      int n = torvex_node_read(bytes, sizeof bytes);
      if (n > 0) {
        held_.assign(bytes, static_cast<std::size_t>(n));
        return true;
      }
      if (n == 0) ended_ = true;
      else throw InputFailure{-n};
    }
    return false;
  }
  std::optional<Key> takeByte() {
    auto byte = static_cast<std::uint8_t>(held_[next_++]);
    bool pairedLineFeed = byte == '\n' && afterCarriageReturn_;
    afterCarriageReturn_ = byte == '\r';
    if (pairedLineFeed) return std::nullopt;
    return Key::character(byte == '\n' ? code::kEnter : byte);
  }

  WaitHooks& hooks_;
  std::string held_;
  std::size_t next_ = 0;
  bool afterCarriageReturn_ = false;
  bool ended_ = false;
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
