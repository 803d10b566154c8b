/*
 * Carries the screen to the display at key waits, redraws and the end, asking picture() afresh
 * each time and skipping the display when it is null.
 */
#include "platform/protocol/picture_session.h"

#include "platform/protocol/held_output.h"

namespace torvex {

void PictureSession::beforeWait() {
  redrawIfPending();
  flushOutput();
  Picture* shown = picture();
  if (!shown) {
    screen_.forgetChanges();
    return;
  }
  beforePresent();
  shown->present(screen_);
  write(*shown);
}

void PictureSession::redrawAll() {
  Picture* shown = picture();
  if (!shown) return;
  shown->redrawAll(screen_);
  write(*shown);
}

void PictureSession::write(Picture& shown) {
  drawn();
  shown.flush();
  written();
}

void PictureSession::presentLast() {
  Picture* shown = picture();
  if (!shown) return;
  shown->present(screen_);
  // Flushed directly rather than through write, so the drawn and written hooks don't run for this
  // picture.
  shown->flush();
}

void PictureSession::flushWithin() {
  if (Picture* shown = picture()) shown->flushWithin(kEndingGiveUpMs);
  flushOutputWithin();
}

}  // namespace torvex
