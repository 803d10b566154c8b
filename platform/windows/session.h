// The run's console side on Windows: the console's modes, the painter of
// the display, standard output as handles, and the control events and the
// window's size acted on around key waits. The order of the writes around
// key waits and of the run's ending is PictureSession's.
#pragma once

#include <windows.h>

#include "console/screen.h"
#include "platform/protocol/picture_session.h"
#include "platform/windows/console_modes.h"
#include "platform/windows/handle_sink.h"
#include "platform/windows/painter.h"

namespace torvex {

class ConsoleSession : public PictureSession {
 public:
  // `display` (the console's output) and `painter` are both null when
  // there is no console to show the screen on; `console` is asked the
  // window's size.
  ConsoleSession(Screen& screen, ConsoleApi& console, ConsoleModes& modes, HandleSink& standardOutput,
                 HANDLE display, Painter* painter)
      : PictureSession(screen), console_(console), modes_(modes), standardOutput_(standardOutput),
        display_(display), painter_(painter) {}

  // The window's size; from here a crash or a closed window puts the
  // console back.
  void start();
  // Besides the control events: a window of another size than the one
  // drawn for, or a buffer-size event, draws the picture again for the
  // window as it is now. The window is looked at here, at every wait: a
  // console resizes its window without its buffer (and then sends no
  // event) when the buffer is taller than the window, as conhost's
  // scroll-back is, or wider.
  void actOnSignals() override;
  // Waits for the time alone, acting on control events.
  void pause(int ms) override;

 private:
  void takeSize(ConsoleSize size);
  Picture* picture() override { return painter_; }
  void flushOutput() override { standardOutput_.flush(); }
  void flushOutputWithin() override { standardOutput_.flushWithin(); }
  // Control events no longer acted on, the painter's ending, the console's
  // modes put back.
  void giveBack() override;

  ConsoleApi& console_;
  ConsoleModes& modes_;
  HandleSink& standardOutput_;
  HANDLE display_;
  Painter* painter_;
  ConsoleSize size_{kRows, kColumns};  // the window's size the painter draws for
};

}  // namespace torvex
