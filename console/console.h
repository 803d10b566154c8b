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

  // Blanks rows 1-24, draws the last row afresh (the key row if shown) and
  // puts the cursor at (1, 1).
  void clearScreen();
  // Writes `text` as writeText does, but first ends the line when the text
  // is longer than what is left of the line and the line is not empty (the
  // cursor, or the stream column, not in column 1).
  void printText(std::string_view text);
  // printText, then a line end.
  void printLine(std::string_view text);
  // Writes one character at the cursor and moves the cursor right; with the
  // cursor past column 80 (the pending wrap) a line end comes first. In
  // stream mode the byte goes to standard output.
  void writeChar(unsigned char c);
  // Writes `text` as writeChar would each of its characters, wrapping onto
  // the next line past column 80; unlike printText, never a line end before
  // it.
  void writeText(std::string_view text);
  // Puts the cursor at the start of the next line; past row 24, rows 1-24
  // scroll up. In stream mode, CR LF on standard output.
  void endLine();

  // Where the next character goes on the screen.
  CursorPosition cursorPosition() const;
  // Moves the cursor on the screen to (row, column); nothing is written.
  void setCursor(int row, int column);
  // Makes the cursor visible with `shape`.
  void showCursor(CursorShape shape);
  // Makes the cursor invisible.
  void hideCursor();
  // Shows the function-key row on row 25 if it was hidden, hides it if shown.
  void toggleKeyRow();
  // Whether the function-key row is shown (the screen holds the answer).
  bool keyRowShown() const { return screen_.keyRowShown(); }

  // Sounds the bell once.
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

  // The column that the next character on standard output takes in stream
  // mode (1 after a line end).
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
  int streamColumn_ = 1;
};

}  // namespace torvex
