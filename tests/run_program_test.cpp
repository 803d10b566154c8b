// The top level in process: each ending of the run over the four ways the
// standard streams can be the console or redirected.
#include "dialogue/run_program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>

#include "console/byte_sink.h"
#include "base/program_end.h"
#include "screen_text.h"
#include "scripted_keyboard.h"

namespace torvex {
namespace {

using testing::ScriptedKeyboard;

constexpr std::string_view kHitAnyKey = "Hit any key to return to system";
constexpr Key kEnter = Key::character(13);
constexpr Key kCtrlC = Key::character(3);

enum class Ending { normal, failure, breakKey };

// The answers of one pass that ends as `ending` does; the keys after the
// last answer are typed ahead. Then comes `beforeLastKey` (a pause unless
// given) and one more key, the one a key pause would wait for.
void script(ScriptedKeyboard& keyboard, Ending ending, std::function<void()> beforeLastKey = {}) {
  auto answer = [&](std::string_view text) { keyboard.type(text).press(kEnter).pause(); };
  switch (ending) {
    case Ending::normal:
      for (auto text : {"14.2", "3", "1", "", "100", "n"}) answer(text);
      break;
    case Ending::failure:  // both resistances stored as zero: "Overflow"
      for (auto text : {"1", "1E-10", "1E38", ""}) answer(text);
      keyboard.type("100").press(kEnter).type("typed ahead").press(kEnter);
      break;
    case Ending::breakKey:
      keyboard.type("14").press(kCtrlC).type("2").press(kEnter);
      break;
  }
  if (beforeLastKey) {
    keyboard.then(std::move(beforeLastKey));
  } else {
    keyboard.pause();
  }
  keyboard.type("x");
}

struct Streams {
  const char* name;
  bool inputIsConsole;
  bool outputIsConsole;
};

constexpr Streams kStreams[] = {
    {"both the console", true, true},
    {"input redirected", false, true},
    {"output redirected", true, false},
    {"both redirected", false, false},
};

struct TopLevelRun {
  Screen screen;
  StringSink out;
  ScriptedKeyboard keyboard;
  RunOutcome outcome{};

  void start(const Streams& streams) {
    ProgramDevices devices{screen, out, keyboard, streams.inputIsConsole, streams.outputIsConsole};
    outcome = runProgram(devices);
  }
  // Standard output's bytes and the screen's rows together.
  std::string shown() const {
    std::string text = out.text;
    for (int row = 1; row <= kRows; ++row) text += "\n" + testing::rowTrimmed(screen, row);
    return text;
  }
};

TEST(RunProgramTest, EndingsOverTheFourStreamCombinations) {
  struct Case {
    const char* what;
    Ending ending;
    int exitStatus;
    const char* notice;
  };
  const Case cases[] = {
      {"farewell", Ending::normal, 0, "73 & Thank You."},
      {"failure report", Ending::failure, 1, "Overflow in module TORVEX   at address 1000:043E"},
      {"break", Ending::breakKey, 0, "*Break*"},
  };
  for (const Case& c : cases) {
    for (const Streams& streams : kStreams) {
      SCOPED_TRACE(::testing::Message() << c.what << ", " << streams.name);
      TopLevelRun run;
      script(run.keyboard, c.ending);
      run.start(streams);
      EXPECT_EQ(run.outcome.exitStatus, c.exitStatus);
      EXPECT_EQ(run.outcome.signal, 0);
      EXPECT_EQ(run.outcome.outputError, 0);
      EXPECT_NE(run.shown().find(c.notice), std::string::npos) << run.shown();

      // The key pause only when both streams are the console; it drops the
      // keys typed ahead and waits for the next one.
      bool pause = c.ending != Ending::normal && streams.inputIsConsole && streams.outputIsConsole;
      EXPECT_EQ(run.shown().find(kHitAnyKey) != std::string::npos, pause) << run.shown();
      int keysLeft = pause ? 0 : 1;
      if (c.ending == Ending::failure && !pause) keysLeft += 12;  // "typed ahead" and Enter
      EXPECT_EQ(run.keyboard.keysLeft(), keysLeft);
      if (c.ending == Ending::breakKey) {
        EXPECT_GE(run.keyboard.discards(), 1);
      }
      EXPECT_TRUE(run.screen.cursorVisible());
    }
  }
}

// A signal while the key pause waits: the report or notice stays written,
// and the run ends as the signal would, with the screen finished.
TEST(RunProgramTest, SignalDuringTheKeyPause) {
  struct Case {
    const char* what;
    Ending ending;
    int exitStatus;
  };
  const Case cases[] = {
      {"failure report", Ending::failure, 1},
      {"break", Ending::breakKey, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TopLevelRun run;
    script(run.keyboard, c.ending, [] { throw SignalEnding{SIGTERM}; });
    run.start(kStreams[0]);
    EXPECT_EQ(run.outcome.signal, SIGTERM);
    EXPECT_EQ(run.outcome.exitStatus, c.exitStatus);
    EXPECT_NE(run.shown().find(kHitAnyKey), std::string::npos) << run.shown();
    EXPECT_EQ(run.keyboard.keysLeft(), 1);  // the pause never got its key
    EXPECT_TRUE(run.screen.cursorVisible());
  }
}

}  // namespace
}  // namespace torvex
