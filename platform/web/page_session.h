// The run's terminal side on the page (the policy is TerminalSession's):
// the page's terminal at the screen's own size, the page's clock and its
// turn given to the browser. There are no signals in a page; a break is a
// key. The picture stays on the page after the run.
#pragma once

#include "console/screen.h"
#include "platform/protocol/terminal_modes.h"
#include "platform/protocol/terminal_renderer.h"
#include "platform/protocol/terminal_session.h"
#include "platform/web/page_sink.h"

namespace torvex {

class PageSession : public TerminalSession {
 public:
  // `modes`: the page's terminal's, in xterm's dialect.
  PageSession(Screen& screen, TerminalModes& modes, PageSink& standardOutput, PageSink& display,
              TerminalRenderer& renderer)
      : TerminalSession(screen, modes, standardOutput, &display, &renderer) {}

  // The queries go out with the first picture.
  void start();
  void actOnSignals() override {}
  // Gives the browser its turn for the length of the pause.
  void pause(int ms) override;

 private:
  long long nowMs() override;
  // The page's terminal has no settings of its own to put back.
  void restoreTerminal(const LastPicture& last, int giveUpMs) override;
};

}  // namespace torvex
