// The run's terminal side on the page: the renderer and the page's
// terminal, the queries and their replies, and how the run leaves the
// terminal. There are no signals in a page; a break is a key.
#pragma once

#include "console/screen.h"
#include "dialogue/run_program.h"
#include "platform/protocol/terminal_modes.h"
#include "platform/protocol/terminal_renderer.h"
#include "platform/protocol/wait_hooks.h"
#include "platform/web/page_sink.h"

namespace torvex {

class PageSession : public WaitHooks {
 public:
  PageSession(Screen& screen, PageSink& standardOutput, PageSink& display, TerminalRenderer& renderer)
      : screen_(screen), standardOutput_(standardOutput), display_(display), renderer_(renderer) {}

  // The queries go out with the first picture.
  void start();
  void beforeWait() override;
  void actOnSignals() override {}
  void takeReply(std::string_view reply) override;
  int replyWaitMs() override;
  // After the run: the last picture drawn, then left in the terminal's own
  // colours with its modes put back, as at the end of a run on a terminal;
  // the picture stays on the page.
  RunOutcome finish(RunOutcome outcome);

 private:
  Screen& screen_;
  PageSink& standardOutput_;
  PageSink& display_;
  TerminalRenderer& renderer_;
  TerminalModes modes_{false};
};

}  // namespace torvex
