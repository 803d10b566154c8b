// A terminal emulator (libvterm) fed with the bytes a program writes to its
// terminal; the tests read the picture, the cursor and the bell from it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace torvex::e2e {

struct TerminalCursor {
  int row;     // 1-based
  int column;  // 1-based
  bool operator==(const TerminalCursor&) const = default;
};

class VtermScreen {
 public:
  // `latin1`: a terminal in an 8-bit character set (xterm under LANG=C):
  // each byte is one character of Latin-1, and 0x80-0x9F are C1 controls.
  VtermScreen(int rows, int columns, bool latin1 = false);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void feed(std::string_view bytes);
  void resize(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // Row r (1-based) as UTF-8, every cell included (blanks for empty cells).
  std::string row(int r) const;
  // All rows, top to bottom.
  std::vector<std::string> picture() const;

  TerminalCursor cursor() const;
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return cursorShape_; }  // VTERM_PROP_CURSORSHAPE_*
  int bells() const { return bells_; }
  bool altScreen() const { return altScreen_; }

  // True when cell (r, c) shows the default colours or light grey on black,
  // with no bold, underline, blink or reverse.
  bool plainCell(int r, int c) const;
  // True when cell (r, c) shows black (colour 0, not the terminal's default
  // background) and, unless it is blank, a light grey character (colour 7).
  bool greyOnBlack(int r, int c) const;
  // True when cell (r, c) shows the terminal's own colours (its default
  // foreground and background), with no other attribute.
  bool terminalColours(int r, int c) const;

  // Bytes the emulator answers with (replies to terminal queries).
  std::string takeReplies();

 private:
  friend struct VtermCallbacks;

  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int columns_;
  bool cursorVisible_ = true;
  int cursorShape_;
  int bells_ = 0;
  bool altScreen_ = false;
  std::string replies_;
  bool latin1_;
  std::string partial_;  // a UTF-8 character whose end is still to come
};

}  // namespace torvex::e2e
