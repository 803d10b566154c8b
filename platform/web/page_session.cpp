#include "platform/web/page_session.h"

#include "platform/web/page_bridge.h"

namespace torvex {

void PageSession::start() {
  renderer_.resize(kRows, kColumns);
  display_.write(TerminalReplies::queries());
  modes_.asked(page::nowMs());
  renderer_.holdCursorColour();
}

void PageSession::beforeWait() {
  standardOutput_.flush();
  if (modes_.replyWaitMs(page::nowMs()) == 0) renderer_.releaseCursorColour();
  renderer_.present(screen_);
  display_.flush();
}

// As on a terminal: the cursor colour is set once the terminal's own is
// known or will not be told; a terminal that paints its blanks or scrolled
// rows in its own colours gets the picture again.
void PageSession::takeReply(std::string_view reply) {
  const TerminalReplies& replies = modes_.replies();
  const bool found = modes_.replies().take(reply);
  if (replies.cursorColourSettled()) renderer_.releaseCursorColour();
  if (found && replies.paintsBlanks()) {
    renderer_.paintBlanks();
    renderer_.redrawAll(screen_);
  } else if (found && renderer_.paintScrolledRows()) {
    renderer_.redrawAll(screen_);
  }
  display_.flush();
}

int PageSession::replyWaitMs() { return modes_.replyWaitMs(page::nowMs()); }

RunOutcome PageSession::finish(RunOutcome outcome) {
  renderer_.present(screen_);
  standardOutput_.flush();
  display_.write(modes_.restore(lastPicture(screen_, renderer_)));
  renderer_.handedOver();
  display_.flush();
  return outcome;
}

}  // namespace torvex
