// Mirrors the cell screen on a VT/xterm terminal with few bytes. It keeps a
// copy of what the terminal shows and where its cursor stands; a present
// repeats the screen's scrolls and blanks as block operations of the
// terminal, then writes only the cells that still differ.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/byte_sink.h"
#include "console/screen.h"
#include "platform/protocol/escape_sequences.h"
#include "platform/protocol/shown_part.h"

namespace torvex {

class TerminalRenderer {
 public:
  // `out` receives every byte meant for the terminal.
  explicit TerminalRenderer(ByteSink& out, int rows = kRows, int columns = kColumns);

  // The terminal's size in cells. The next present draws the whole picture.
  void resize(int rows, int columns);
  // Brings the terminal up to date with the screen (cells, cursor, bells)
  // and makes the screen forget its recorded changes.
  void present(Screen& screen);
  // Draws the whole picture again, as after the terminal was in other hands.
  void redrawAll(Screen& screen);

  // Where the screen's cursor is shown on this terminal: column 81 is shown
  // in column 80, and the position is kept inside the terminal.
  CursorPosition shownCursor(const Screen& screen) const;
  CursorPosition shownCursor(const Screen& screen, ShownPart part) const;
  // The part of the screen the terminal shows once the key row is gone (at
  // an ending).
  ShownPart partWithoutKeyRow(const Screen& screen) const;

  // The terminal fills erased and scrolled-in cells with its own default
  // colours, not the current background (GNU screen): from now on blank
  // cells are painted with blanks in the text attribute instead of erased or
  // skipped. The next present draws the whole picture.
  void paintBlanks();
  // The terminal erases in the current background but fills the rows a
  // scroll brings in with its own default colours (kitty): from now on those
  // rows are painted after each scroll.
  void paintScrolledRows() { paintsScrolledRows_ = true; }
  // Whether the picture shown has been scrolled: on such a terminal, the
  // rows that brought in show its own colours until drawn again.
  bool scrolledPictureShown() const { return shownCellsKnown_ && scrolled_; }
  // The display is the Linux console or the Windows console: the modes it
  // does not take are not set, and on the Windows console only the
  // sequences Microsoft documents for it are sent (no IND, no NEL).
  void useDialect(sequence::Dialect dialect) { dialect_ = dialect; }
  // Whether the display takes SU, the scroll by a count of rows (the
  // Windows console, and the terminals whose replies name them, do). Until
  // told, scrolls are made as every VT102-family terminal takes them: IND
  // at the region's bottom or DL at its top. The Linux console never takes
  // SU, whatever this says.
  void takeScrollUp(bool takes) { scrollUpTaken_ = takes; }
  // The terminal shows each byte as one character of its 8-bit set: from
  // now on every glyph is drawn as one byte of Latin-1 (cp437Latin1), and
  // no byte 0x80-0x9F is sent. Returns whether the picture must be drawn
  // again: a glyph drawn before in UTF-8 may have sent a C1 control (0x98
  // begins a string that swallows what follows), which an ST ends first.
  bool drawInLatin1();
  // The cursor colour is not set until releaseCursorColour(): the terminal
  // has been asked which colour it has, and may answer with the one sent
  // behind the question.
  void holdCursorColour() { cursorColourHeld_ = true; }
  // Sets the cursor colour at once if it was held and the picture is drawn.
  void releaseCursorColour();
  // Whether the terminal's cursor colour is torvex's now.
  bool cursorColourSet() const { return cursorColourSet_; }

  // The bytes that leave `screen` on the terminal in the terminal's own
  // colours, every other cell erased in them: the rows and columns the
  // terminal shows, without the modes. The terminal's cursor is left
  // anywhere.
  std::string pictureInOwnColours(const Screen& screen) const;
  // The terminal was given back (the picture above written, say): the next
  // present draws the whole picture.
  void handedOver();

 private:
  enum class State : std::uint8_t { unknown, off, on };
  // A character code, or kUnpainted.
  using ShownCell = std::uint16_t;
  // A cell the terminal erased in its default colours, or whose content is
  // not known: it differs from every character, so it gets drawn.
  static constexpr ShownCell kUnpainted = 0x100;

  ShownCell& shownCell(int row, int column) { return shownCells_[(row - 1) * kColumns + column - 1]; }
  ShownCell shownCell(int row, int column) const { return shownCells_[(row - 1) * kColumns + column - 1]; }
  // What an erase, or a scroll, leaves in the cells it blanks.
  ShownCell erased() const { return paintsBlanks_ ? kUnpainted : ShownCell{' '}; }
  ShownCell scrolledIn() const { return paintsScrolledRows_ ? kUnpainted : erased(); }
  bool shownAsDrawn(int row, int from, int to) const;
  // The bytes of the glyph of `code` in the terminal's character set.
  std::string_view glyph(std::uint8_t code) const;
  // The screen's code in the terminal's cell (row, column).
  std::uint8_t shownCode(const Screen& screen, int row, int column) const;
  bool shownBlank(int top, int bottom);
  void startOver();
  void replayBandChanges(const Screen& screen);
  void scrollBand(int top, int bottom, int count);
  void scrollByLines(int top, int bottom, int count);
  bool erasingPays(const Screen& screen, int top, int bottom);
  void blankBand(int top, int bottom);
  std::string wholeScreenErase() const;
  void eraseWholeScreen();
  void edgesErased(int top, int bottom);
  void setScrollRegion(int top, int bottom);
  void drawDifferences(const Screen& screen);
  void drawRow(const Screen& screen, int row);
  void paintEdge(int row);
  int blankTail(const Screen& screen, int row);
  void writeCell(int row, int column, std::uint8_t code);
  void moveTo(int row, int column);
  std::string path(int row, int column) const;
  void moveToRow(int row);
  std::string rowPath(int row) const;
  std::string verticalMove(int row) const;
  bool verticalMoveReaches(int row) const;
  bool nextLineStaysInPlace() const;
  // Whether IND and NEL may be sent: the Windows console documents neither.
  bool takesIndex() const { return dialect_ != sequence::Dialect::windowsConsole; }
  bool takesScrollUp() const { return scrollUpTaken_ && dialect_ != sequence::Dialect::linuxConsole; }
  std::string horizontalMove(int row, int from, int to) const;
  std::string rewrite(int row, int from, int to) const;
  void placeCursor(const Screen& screen);
  void emit(std::string_view bytes) { unsent_.append(bytes); }
  void writeBells(unsigned count);

  ByteSink& terminal_;
  std::string unsent_;   // bytes of this present, written to terminal_ at its end
  int terminalRows_;     // the terminal's size
  int terminalColumns_;
  int shownRows_;        // the part of the screen the terminal can show
  int shownColumns_;
  // The terminal's cells as this renderer last drew them, for rows and
  // columns 1..shownRows_/shownColumns_; meaningless unless shownCellsKnown_.
  std::array<ShownCell, kRows * kColumns> shownCells_{};
  bool shownCellsKnown_ = false;
  int cursorRow_ = 0;     // the terminal's cursor; 0 while unknown
  int cursorColumn_ = 0;
  int scrollTop_ = 0;     // the scroll region set on the terminal; 0 while unknown
  int scrollBottom_ = 0;
  ShownPart part_;        // the part of the screen the terminal shows
  State cursorVisible_ = State::unknown;
  State blockCursor_ = State::unknown;  // on: the insert shape; off: the normal one
  // Rows 1..shownRows_ whose cells past column kColumns, on a terminal wider
  // than the screen, show the background of the text attribute.
  std::array<bool, kRows> edgePainted_{};
  bool paintsBlanks_ = false;
  bool paintsScrolledRows_ = false;
  bool scrolled_ = false;  // a scroll since the picture started over
  bool cursorColourHeld_ = false;
  bool cursorColourSet_ = false;
  sequence::Dialect dialect_ = sequence::Dialect::xterm;
  bool scrollUpTaken_ = true;
  bool latin1_ = false;
};

}  // namespace torvex
