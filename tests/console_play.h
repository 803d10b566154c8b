// The whole program run in this process on a session's keys, its screen
// drawn by a console painter as torvex.exe's console session drives one:
// the size first, a present at each key wait, the last picture and the
// painter's ending at the end. Each step's keys are typed at once (decoded
// from a terminal's bytes into the keys the console's key events give); the
// wait after them is where the test looks at the picture.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/byte_sink.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "dialogue/run_program.h"
#include "platform/protocol/key_decoder.h"
#include "platform/protocol/run_session.h"

namespace torvex::testing {

// The keys a terminal's bytes stand for, a lone Escape as the Esc key.
inline std::vector<Key> keysOf(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  while (!bytes.empty()) {
    bytes.remove_prefix(decoder.feed(bytes));
    while (std::optional<Key> key = decoder.next()) keys.push_back(*key);
  }
  decoder.timeOut();
  while (std::optional<Key> key = decoder.next()) keys.push_back(*key);
  return keys;
}

// What the session asks of a painter: each call writes its bytes out.
class PlayedPainter {
 public:
  virtual ~PlayedPainter() = default;
  virtual void present(Screen& screen) = 0;
  virtual void redrawAll(Screen& screen) = 0;
  virtual void end(const Screen& screen) = 0;
};

class PlayedSession : public RunSession {
 public:
  PlayedSession(Screen& screen, PlayedPainter& painter) : screen_(screen), painter_(painter) {}
  void beforeWait() override { painter_.present(screen_); }
  void actOnSignals() override {}

 private:
  void presentLast() override { painter_.present(screen_); }
  void flushOutput() override {}
  void redrawAll() override { painter_.redrawAll(screen_); }
  void flushWithin() override {}
  void giveBack() override { painter_.end(screen_); }

  Screen& screen_;
  PlayedPainter& painter_;
};

// Each step's keys typed ahead at once; when they are taken and the program
// waits for more, the picture is brought up to date and `afterStep` is
// told the step's index. After the last step the input ends.
class StepKeyboard : public Keyboard {
 public:
  StepKeyboard(WaitHooks& hooks, const std::vector<std::string>& steps,
               std::function<void(std::size_t)> afterStep)
      : hooks_(hooks), afterStep_(std::move(afterStep)) {
    for (const std::string& keys : steps) steps_.push_back(keysOf(keys));
  }

  Key waitKey() override {
    while (step_ < steps_.size() && next_ >= steps_[step_].size()) {
      hooks_.beforeWait();
      afterStep_(step_);
      ++step_;
      next_ = 0;
    }
    if (step_ >= steps_.size()) return Key::endOfInput();
    return steps_[step_][next_++];
  }
  bool keyWaiting() override { return step_ < steps_.size() && next_ < steps_[step_].size(); }
  void discardKeys() override {
    if (step_ < steps_.size()) next_ = steps_[step_].size();
  }
  void shortPause() override { hooks_.shortPause(); }

  // How many steps were played to their wait.
  std::size_t stepsPlayed() const { return step_; }

 private:
  WaitHooks& hooks_;
  std::function<void(std::size_t)> afterStep_;
  std::vector<std::vector<Key>> steps_;
  std::size_t step_ = 0;
  std::size_t next_ = 0;
};

// Runs the program on the steps with `painter`; the outcome of the run.
inline RunOutcome playSteps(PlayedPainter& painter, Screen& screen, const std::vector<std::string>& steps,
                            std::function<void(std::size_t)> afterStep, std::size_t* stepsPlayed = nullptr) {
  PlayedSession session(screen, painter);
  StepKeyboard keyboard(session, steps, std::move(afterStep));
  StringSink standardOutput;
  ProgramDevices devices{screen, standardOutput, keyboard, true, true};
  RunOutcome outcome = session.finish(runProgram(devices));
  if (stepsPlayed) *stepsPlayed = keyboard.stepsPlayed();
  return outcome;
}

}  // namespace torvex::testing
