#include "platform/protocol/terminal_session.h"

#include <algorithm>
#include <utility>

namespace torvex {

LastPicture TerminalSession::shown() const {
  return renderer_ ? lastPicture(screen_, *renderer_) : LastPicture{};
}

void TerminalSession::ask() {
  display_->write(TerminalReplies::queries());
  modes_.replies().asked(nowMs());
  if (renderer_) renderer_->holdCursorColour();
  queriesUnsent_ = true;
}

bool TerminalSession::forgetUnsentQueries() {
  if (!std::exchange(queriesUnsent_, false)) return false;
  modes_.replies().asked(-1);
  return true;
}

void TerminalSession::resize(int rows, int columns) {
  if (renderer_) renderer_->resize(rows, columns);
}

// The cursor colour is set once the terminal's own is known or will not be
// told. GNU screen found: the picture is drawn again with its blanks
// painted; kitty found: again only if a scroll left rows to paint.
// (`found`: the reply told one of them for the first time.)
void TerminalSession::takeReply(std::string_view reply) {
  TerminalReplies& replies = modes_.replies();
  replies.heard(nowMs());
  const bool found = replies.take(reply);
  if (!renderer_) {
    crashLeaves(LastPicture{});
    return;
  }
  // From now on in Latin-1; what was drawn in UTF-8 beyond ASCII is drawn again.
  const bool redraw = replies.eightBitSet() && renderer_->drawInLatin1();
  if (givingBack_) {
    // Awaited before the terminal goes back: a stop draws the whole picture
    // once continued, an ending draws nothing more.
    if (found && replies.paintsBlanks()) renderer_->paintBlanks();
    crashLeaves(shown());
    return;
  }
  if (replies.cursorColourSettled()) renderer_->releaseCursorColour();
  if (replies.takesScrollUp()) renderer_->takeScrollUp(true);
  if (found && replies.paintsBlanks()) {
    renderer_->paintBlanks();
    renderer_->redrawAll(screen_);
  } else if (found && replies.scrollsInDefaultColours()) {
    renderer_->paintScrolledRows();
    if (renderer_->scrolledPictureShown() || redraw) renderer_->redrawAll(screen_);
  } else if (redraw) {
    renderer_->redrawAll(screen_);
  }
  crashLeaves(shown());
  display_->flush();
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

void TerminalSession::beforeWait() {
  redrawIfPending();
  standardOutput_.flush();
  if (!renderer_) {
    screen_.forgetChanges();
    return;
  }
  if (replyWaitMs() == 0) renderer_->releaseCursorColour();
  renderer_->present(screen_);
  // Ready before the terminal shows the picture.
  crashLeaves(shown());
  display_->flush();
  queriesUnsent_ = false;
}

void TerminalSession::redrawAll() {
  if (!renderer_) return;
  renderer_->redrawAll(screen_);
  crashLeaves(shown());
  display_->flush();
  queriesUnsent_ = false;
}

void TerminalSession::presentLast() {
  if (renderer_) renderer_->present(screen_);
  if (display_) display_->flush();
}

void TerminalSession::flushWithin() {
  if (display_) display_->flushWithin(kEndingGiveUpMs);
  standardOutput_.flushWithin(kEndingGiveUpMs);
}

void TerminalSession::giveBack() {
  awaitDueReplies();
  giveTerminalBack(kEndingGiveUpMs);
}

void TerminalSession::awaitDueReplies() {
  if (!awaitReplies_) return;
  givingBack_ = true;
  awaitStartedAtMs_ = nowMs();
  awaitReplies_();
  givingBack_ = false;
}

void TerminalSession::giveTerminalBack(int giveUpMs) {
  restoreTerminal(shown(), giveUpMs);
  if (renderer_) renderer_->handedOver();
}

}  // namespace torvex
