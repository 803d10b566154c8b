// A run's session on a system that shows the screen on a display of its
// own: when the picture and standard output are written around key waits
// and at the end, in which order, and what is done with no display. Each
// system supplies the picture (what draws the screen on its display) and
// standard output's writes.
#pragma once

#include "console/screen.h"
#include "platform/protocol/run_session.h"

namespace torvex {

// What shows the screen on a system's display.
class Picture {
 public:
  // Brings the display up to date with the screen (cells, cursor, bells)
  // and makes the screen forget its recorded changes; written at once or
  // at the next flush.
  virtual void present(Screen& screen) = 0;
  // Draws the whole picture again, as after the display was in other hands.
  virtual void redrawAll(Screen& screen) = 0;
  // Writes what is held. Throws as the run then ends.
  virtual void flush() = 0;
  // Writes what the display takes within `timeoutMs` of no progress and
  // drops the rest; never throws.
  virtual void flushWithin(int timeoutMs) = 0;

 protected:
  ~Picture() = default;
};

class PictureSession : public RunSession {
 public:
  // Any redraw asked for, standard output written, then the picture brought
  // up to date and written. With no display the screen's changes are
  // forgotten.
  void beforeWait() override;

 protected:
  explicit PictureSession(Screen& screen) : screen_(screen) {}

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  // The system's part. What shows the screen; null when there is no
  // display to show it on.
  virtual Picture* picture() = 0;
  // Writes what standard output still holds as far as it takes it within
  // a while; never throws.
  virtual void flushOutputWithin() = 0;
  // Before a key wait's picture is brought up to date.
  virtual void beforePresent() {}
  // A picture drawn at a key wait or a redraw, before it is written.
  virtual void drawn() {}
  // The same picture written.
  virtual void written() {}

 private:
  void presentLast() override;
  void redrawAll() override;
  void flushWithin() override;
  void write(Picture& picture);

  Screen& screen_;
};

}  // namespace torvex
