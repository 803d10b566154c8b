#include "platform/web/page_session.h"

#include "platform/web/page_bridge.h"

namespace torvex {

void PageSession::start() {
  renderer_.resize(kRows, kColumns);
  display_.write(TerminalReplies::queries());
  modes_.asked(page::nowMs());
}

void PageSession::beforeWait() {
  standardOutput_.flush();
  renderer_.present(screen_);
  display_.flush();
}

void PageSession::takeReply(std::string_view reply) {
  if (!modes_.replies().take(reply)) return;
  renderer_.paintBlanks();
  renderer_.redrawAll(screen_);
  display_.flush();
}

RunOutcome PageSession::finish(RunOutcome outcome) {
  renderer_.present(screen_);
  standardOutput_.flush();
  LastPicture last = lastPicture(screen_, renderer_);
  display_.write(modes_.restore(last.before, last.cursor.row, last.cursor.column));
  display_.flush();
  return outcome;
}

}  // namespace torvex
