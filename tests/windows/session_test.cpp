// The console session's watch on the window: a window resized without its
// buffer (conhost's usual case, which sends no event) is drawn again for its
// new size at the next wait, against the fake console.
#include "platform/windows/session.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/windows/control.h"
#include "windows/fake_console.h"

namespace torvex {
namespace {

using namespace torvex::windows_test;

// Records what the session asks of the painter.
class RecordingPainter : public Painter {
 public:
  void resize(ConsoleSize size) override { sizes.push_back(size); }
  void present(Screen&) override {}
  void redrawAll(Screen&) override { ++redraws; }
  void flush() override {}
  void flushWithin(int) override {}
  void end(const Screen&) override {}
  std::string crashBytes() const override { return {}; }

  std::vector<ConsoleSize> sizes;
  int redraws = 0;
};

// A session on the fake console, started (the window's size taken) and
// finished as a run's.
struct SessionRun {
  explicit SessionRun(FakeConsole& console)
      : modes(console, kInput, kOutput), output(nullptr, HandleSink::Device::stream),
        session(screen, console, modes, output, kOutput, &painter) {
    control::takeResize();
    session.start();
  }
  ~SessionRun() { session.finish(RunOutcome{}); }

  Screen screen;
  ConsoleModes modes;
  HandleSink output;
  RecordingPainter painter;
  ConsoleSession session;
};

::testing::AssertionResult drawnFor(const RecordingPainter& painter, int rows, int columns) {
  if (painter.sizes.empty()) return ::testing::AssertionFailure() << "no size given";
  const ConsoleSize last = painter.sizes.back();
  if (last.rows == rows && last.columns == columns) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "drawn for " << last.rows << "x" << last.columns;
}

TEST(ConsoleSession, TheWindowResizedWithoutItsBufferIsDrawnAgainForItsSize) {
  struct Case {
    const char* name;
    SHORT top, rows, columns;  // the window after the change
    bool redrawn;
  };
  const Case cases[] = {
      {"taller", 0, 40, 120, true},
      {"shorter", 0, 20, 120, true},
      {"narrower than the buffer", 0, 30, 80, true},
      {"smaller both ways", 0, 25, 80, true},
      {"scrolled down the buffer, its size kept", 200, 30, 120, false},
      {"unchanged", 0, 30, 120, false},
  };
  for (const Case& c : cases) {
    FakeConsole console;
    SessionRun run(console);
    ASSERT_TRUE(drawnFor(run.painter, 30, 120)) << c.name;
    const std::size_t sizesBefore = run.painter.sizes.size();
    console.showWindow(c.top, c.rows, c.columns);
    run.session.actOnSignals();
    EXPECT_EQ(run.painter.redraws, c.redrawn ? 1 : 0) << c.name;
    EXPECT_EQ(run.painter.sizes.size(), sizesBefore + (c.redrawn ? 1 : 0)) << c.name;
    EXPECT_TRUE(drawnFor(run.painter, c.redrawn ? c.rows : 30, c.redrawn ? c.columns : 120)) << c.name;
    // The change is drawn once; the next wait finds nothing new.
    run.session.actOnSignals();
    EXPECT_EQ(run.painter.redraws, c.redrawn ? 1 : 0) << c.name;
  }
}

// A buffer-size event still redraws when the window kept its size (the
// buffer's own lines may have moved), for the window's size.
TEST(ConsoleSession, ABufferSizeEventRedrawsForTheWindow) {
  FakeConsole console;
  SessionRun run(console);
  console.buffer.dwSize = {120, 5000};
  control::noteResize();
  run.session.actOnSignals();
  EXPECT_EQ(run.painter.redraws, 1);
  EXPECT_TRUE(drawnFor(run.painter, 30, 120));
}

// A console that does not say its window is drawn for the screen's own
// size until it does.
TEST(ConsoleSession, AWindowThatIsNotToldIsTheScreensSize) {
  FakeConsole console;
  console.answersBufferInfo = false;
  SessionRun run(console);
  EXPECT_TRUE(drawnFor(run.painter, kRows, kColumns));
  run.session.actOnSignals();
  EXPECT_EQ(run.painter.redraws, 0);
  console.answersBufferInfo = true;
  run.session.actOnSignals();
  EXPECT_EQ(run.painter.redraws, 1);
  EXPECT_TRUE(drawnFor(run.painter, 30, 120));
}

}  // namespace
}  // namespace torvex
