// What draws the screen on the console: the portable terminal renderer's
// escape sequences where the console interprets them (Windows 10 and
// later), or the console's own buffer calls where the console refuses them
// (Windows 7, 8 and 8.1) or takes them as characters (Wine's console, which
// then draws its buffer on the terminal it runs in, in its own way).
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "console/screen.h"
#include "platform/protocol/console_drawing.h"
#include "platform/protocol/picture_session.h"
#include "platform/windows/console_modes.h"
#include "platform/windows/handle_sink.h"

namespace torvex {

struct ConsoleSize {
  int rows;
  int columns;
};

// The console window on `output` as it shows the buffer: its visible rows
// and columns, not the buffer's (whose scroll-back may be thousands of rows
// long); the screen's own size when the console does not say.
ConsoleSize windowSize(ConsoleApi& console, HANDLE output);

// Whether this console takes escape sequences as characters: true under
// Wine (its console draws what its buffer holds).
bool consoleTakesSequencesAsText();

enum class PainterKind { sequences, buffer };

// The painter for the display: the escape sequences where it takes them
// and does not take them as characters, its buffer calls otherwise; unless
// `forced` (the value of TORVEX_CONSOLE_PAINTER) is "sequences" or
// "buffer", which picks that one on any console.
PainterKind choosePainter(std::string_view forced, bool takesSequences, bool takesSequencesAsText);

// The picture on the console; its flush throws as HandleSink::flush does,
// and a write to the console is not timed: flushWithin writes what the
// console takes, whatever the time.
class Painter : public Picture {
 public:
  virtual ~Painter() = default;
  virtual void resize(ConsoleSize size) = 0;
  // The picture as an ending leaves it: the function-key row gone, the
  // cursor where the screen's is shown, the modes and attributes reset.
  virtual void end(const Screen& screen) = 0;
  // What a crash writes to put the console's drawing back.
  virtual std::string crashBytes() const = 0;
};

// The escape sequences of the portable renderer in the Windows console's
// dialect (platform/protocol/console_drawing.h), through `display`.
class SequencePainter : public Painter {
 public:
  explicit SequencePainter(HandleSink& display) : display_(display), drawing_(display) {}
  void resize(ConsoleSize size) override { drawing_.resize(size.rows, size.columns); }
  void present(Screen& screen) override { drawing_.present(screen); }
  void redrawAll(Screen& screen) override { drawing_.redrawAll(screen); }
  void flush() override { display_.flush(); }
  void flushWithin(int /*timeoutMs*/) override { display_.flushWithin(); }
  void end(const Screen& screen) override { writeAll(display_.handle(), drawing_.ending(screen)); }
  std::string crashBytes() const override { return drawing_.crashBytes(); }

 private:
  HandleSink& display_;
  ConsoleDrawing drawing_;
};

// The console's buffer written cell by cell (WriteConsoleOutputW), the
// cursor placed and shaped by the console's calls, the bell as BEL.
// A console window of fewer than 25 rows shows the rows the escape
// sequences show (platform/protocol/shown_part.h).
class BufferPainter : public Painter {
 public:
  BufferPainter(ConsoleApi& console, HANDLE output) : console_(console), output_(output) {}
  void resize(ConsoleSize size) override { size_ = size; }
  void present(Screen& screen) override;
  void redrawAll(Screen& screen) override { present(screen); }
  void flush() override {}
  void flushWithin(int /*timeoutMs*/) override {}
  void end(const Screen& screen) override;
  std::string crashBytes() const override { return {}; }

 private:
  void draw(const Screen& screen, bool withKeyRow);
  void placeCursor(const Screen& screen, bool withKeyRow);

  ConsoleApi& console_;
  HANDLE output_;
  ConsoleSize size_{kRows, kColumns};
};

}  // namespace torvex
