#include "platform/web/page_session.h"

#include "platform/web/page_bridge.h"

namespace torvex {

void PageSession::start() {
  resize(kRows, kColumns);
  ask();
}

void PageSession::pause(int ms) {
  long long until = page::nowMs() + ms;
  for (long long now = page::nowMs(); now < until; now = page::nowMs()) {
    page::waitInput(static_cast<int>(until - now));
    actOnSignals();
  }
}

long long PageSession::nowMs() { return page::nowMs(); }

// The page takes any amount at once: nothing is given up.
void PageSession::restoreTerminal(const LastPicture& last, int /*giveUpMs*/) {
  display()->write(modes().restore(last));
  display()->flush();
}

}  // namespace torvex
