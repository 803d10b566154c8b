#include "platform/protocol/terminal_session.h"

#include <algorithm>
#include <utility>

namespace torvex {

LastPicture TerminalSession::shown() const {
  return drawing_.renderer ? lastPicture(screen(), *drawing_.renderer) : LastPicture{};
}

void TerminalSession::ask() {
  drawing_.display->write(TerminalReplies::queries());
  modes_.replies().asked(nowMs());
  if (drawing_.renderer) drawing_.renderer->holdCursorColour();
  queriesUnsent_ = true;
}

bool TerminalSession::forgetUnsentQueries() {
  if (!std::exchange(queriesUnsent_, false)) return false;
  modes_.replies().asked(-1);
  return true;
}

void TerminalSession::resize(int rows, int columns) {
  if (drawing_.renderer) drawing_.renderer->resize(rows, columns);
}

// The cursor colour is set once the terminal's own is known or will not be
// told. GNU screen found: the picture is drawn again with its blanks
// painted; kitty found: again only if a scroll left rows to paint.
// (`found`: the reply told one of them for the first time.)
void TerminalSession::takeReply(std::string_view reply) {
  TerminalReplies& replies = modes_.replies();
  replies.heard(nowMs());
  const bool found = replies.take(reply);
  if (!drawing_.renderer) {
    crashLeaves(LastPicture{});
    return;
  }
  // From now on in Latin-1; what was drawn in UTF-8 beyond ASCII is drawn again.
  const bool redraw = replies.eightBitSet() && drawing_.renderer->drawInLatin1();
  if (givingBack_) {
    // Awaited before the terminal goes back: a stop draws the whole picture
    // once continued, an ending draws nothing more.
    if (found && replies.paintsBlanks()) drawing_.renderer->paintBlanks();
    crashLeaves(shown());
    return;
  }
  if (replies.cursorColourSettled()) drawing_.renderer->releaseCursorColour();
  if (replies.takesScrollUp()) drawing_.renderer->takeScrollUp(true);
  if (found && replies.paintsBlanks()) {
    drawing_.renderer->paintBlanks();
    drawing_.renderer->redrawAll(screen());
  } else if (found && replies.scrollsInDefaultColours()) {
    drawing_.renderer->paintScrolledRows();
    if (drawing_.renderer->scrolledPictureShown() || redraw) drawing_.renderer->redrawAll(screen());
  } else if (redraw) {
    drawing_.renderer->redrawAll(screen());
  }
  crashLeaves(shown());
  drawing_.display->flush();
}

int TerminalSession::replyWaitMs() { return modes_.replies().waitMs(nowMs()); }

ReplyMode TerminalSession::replyMode() { return modes_.replies().mode(); }

// From the start of the await; once an ending signal has come, one short
// wait from then at most.
int TerminalSession::awaitLeftMs() {
  if (!givingBack_) return 0;
  const long long now = nowMs();
  if (signalSeenAtMs_ < 0 && endingSignalled()) signalSeenAtMs_ = now;
  long long until = awaitStartedAtMs_ + kLongestReplyAwaitMs;
  if (signalSeenAtMs_ >= 0) until = std::min(until, signalSeenAtMs_ + kShortPauseMs);
  return until > now ? static_cast<int>(until - now) : 0;
}

void TerminalSession::beforePresent() {
  if (replyWaitMs() == 0) drawing_.renderer->releaseCursorColour();
}

void TerminalSession::giveBack() {
  awaitDueReplies();
  giveTerminalBack(kEndingGiveUpMs);
}

void TerminalSession::keysFromTerminal(DecodingKeyboard& keys) {
  keys_ = &keys;
  watchForBreak([&keys] { return keys.breakWaiting(); });
}

void TerminalSession::awaitDueReplies() {
  if (!keys_) return;
  givingBack_ = true;
  awaitStartedAtMs_ = nowMs();
  keys_->awaitReplies();
  givingBack_ = false;
}

void TerminalSession::giveTerminalBack(int giveUpMs) {
  restoreTerminal(shown(), giveUpMs);
  if (drawing_.renderer) drawing_.renderer->handedOver();
}

}  // namespace torvex
