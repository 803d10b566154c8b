// The writes every system's session makes around key waits and at the end
// of a run, on a system played by this file: a picture and a standard
// output that log what is asked of them.
#include "platform/protocol/picture_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"

namespace torvex {
namespace {

using Log = std::vector<std::string>;

// Logs into the same list as the session below, so one sequence shows how picture calls and
// session hooks interleave.
class LoggedPicture : public Picture {
 public:
  explicit LoggedPicture(Log& log) : log_(log) {}
  void present(Screen& screen) override {
    // Takes the screen's pending changes as a real present would; without this the bell rung in
    // the test would still be counted after a wait with a display.
    screen.forgetChanges();
    log_.push_back("present");
  }
  void redrawAll(Screen&) override { log_.push_back("redraw"); }
  void flush() override { log_.push_back("picture written"); }
  // The limit goes into the entry, so the expected "picture within 1000" also checks the time the
  // session passes.
  void flushWithin(int timeoutMs) override { log_.push_back("picture within " + std::to_string(timeoutMs)); }

 private:
  Log& log_;
};

class LoggedSession : public PictureSession {
 public:
  // A null picture stands for a run with no display. The picture and the log are only referred to,
  // so both must outlive the session.
  LoggedSession(Screen& screen, Picture* shown, Log& log) : PictureSession(screen), picture_(shown), log_(log) {}
  void actOnSignals() override {}
  using PictureSession::askRedraw;

 private:
  Picture* picture() override { return picture_; }
  void flushOutput() override { log_.push_back("output written"); }
  void flushOutputWithin() override { log_.push_back("output within"); }
  void beforePresent() override { log_.push_back("before present"); }
  void drawn() override { log_.push_back("drawn"); }
  void written() override { log_.push_back("written"); }
  void giveBack() override { log_.push_back("given back"); }

  Picture* picture_;
  Log& log_;
};

TEST(PictureSessionTest, TheWritesAroundAWaitAndAtTheEnd) {
  struct Case {
    const char* what;
    bool display;
    bool redrawAsked;
    bool wait;  // a key wait, or the run's end
    Log log;
  };
  // A redraw asked for is put off, not done at once: at a wait its four entries come before
  // "output written", at the end only after "present", "picture written" and "output written".
  // With no display it leaves no entry.
  const Case cases[] = {
      {"a key wait", true, false, true,
       {"output written", "before present", "present", "drawn", "picture written", "written"}},
      {"a key wait after a redraw was asked", true, true, true,
       {"redraw", "drawn", "picture written", "written", "output written", "before present", "present",
        "drawn", "picture written", "written"}},
      {"a key wait with no display", false, true, true, {"output written"}},
      {"the end", true, false, false,
       {"present", "picture written", "output written", "picture within 1000", "output within",
        "given back"}},
      {"the end after a redraw was asked", true, true, false,
       {"present", "picture written", "output written", "redraw", "drawn", "picture written", "written",
        "picture within 1000", "output within", "given back"}},
      {"the end with no display", false, true, false, {"output written", "output within", "given back"}},
  };
  for (const Case& c : cases) {
    Log log;
    Screen screen;
    LoggedPicture shown(log);
    LoggedSession session(screen, c.display ? &shown : nullptr, log);
    // Gives the screen a change to lose, so that the zero bells checked after a wait mean
    // something.
    screen.ringBell();
    if (c.redrawAsked) session.askRedraw();
    if (c.wait) {
      session.beforeWait();
    } else {
      session.finish(RunOutcome{});
    }
    EXPECT_EQ(log, c.log) << c.what;
    if (c.wait) {
      // With no display present never runs, so there the session itself has to drop the changes.
      EXPECT_EQ(screen.bells(), 0u) << c.what << ": the changes kept";
    }
  }
}

}  // namespace
}  // namespace torvex
