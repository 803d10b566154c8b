// The system's only road to the screen: the character path with its pending
// wrap, line ends that scroll rows 1-24, the fit rule of printText, the
// function-key row, and stream mode when standard output is not the console.
#pragma once

#include <string_view>

#include "console/byte_sink.h"
#include "console/screen.h"

namespace torvex {

class Console {
 public:
  enum class Mode { screen, stream };

  // In stream mode text goes to `standardOutput`; the screen still shows the
  // echo of typed lines.
  Console(Screen& screen, ByteSink& standardOutput, Mode mode);

  void clearScreen();
  void printText(std::string_view text);
  void printLine(std::string_view text);
  void writeChar(unsigned char c);
  void writeText(std::string_view text);
  void endLine();

  CursorPosition cursorPosition() const;
  void setCursor(int row, int column);
  void showCursor(CursorShape shape);
  void hideCursor();
  void toggleKeyRow();
  bool keyRowShown() const { return keyRowShown_; }

  void ringBell() { screen_.ringBell(); }

  // While a line is being typed, the character path and the cursor operations
  // act on the screen even in stream mode.
  void beginEcho() { echoing_ = true; }
  void endEcho() { echoing_ = false; }
  // The accepted line, which stream mode puts on standard output.
  void recordTypedLine(std::string_view text);
  // The line end after an accepted line: standard output first, then the screen.
  void endTypedLine();

  // Failure reports and the break notice: a plain byte stream on standard
  // output, outside the cell rules (on the screen a line feed on the last row
  // scrolls all 25 rows).
  void writeReport(std::string_view bytes);

  // The end of the run: key row hidden, cursor shown at the logical cursor.
  void finish();

  int streamColumn() const { return streamColumn_; }

 private:
  bool toScreen() const { return mode_ == Mode::screen || echoing_; }
  void screenChar(unsigned char c);
  void screenLineEnd();
  void drawLastRow();
  void reportChar(unsigned char c);
  void streamWrite(std::string_view text);
  void streamLineEnd();

  Screen& screen_;
  ByteSink& out_;
  Mode mode_;
  bool echoing_ = false;
  bool keyRowShown_ = false;
  int streamColumn_ = 1;
};

}  // namespace torvex
