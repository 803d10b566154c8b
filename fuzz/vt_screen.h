// A small terminal that understands exactly the sequences the renderer may
// send, with xterm's rules (autowrap off, CUU/CUD stopping at the scroll
// margins, IND scrolling at the bottom margin). Anything else is a fault.
// Without back-colour erase (GNU screen) the cells an erase or a scroll
// blanks are unpainted (U'\0'), not blanks in the current colours; without
// it for scrolls alone (kitty) only the rows a scroll brings in are.
// With `delayedWrap` it is the Windows console as torvex sets it up: no
// DECAWM, the wrap delayed at the last column (DISABLE_NEWLINE_AUTO_RETURN),
// and a character written over a pending wrap is a fault (the renderer never
// relies on the wrap). With `refusesScrollUp` it takes no SU, as the Linux
// console and Eterm take none (the console's cursor size, CSI ? n c, is
// taken too); DL outside the scroll region is a fault
// (VT102 ignores it there). The attributes are the text's (SGR 0;37;40) or the
// terminal's own (SGR 0); DECSC and DECRC save and restore the cursor.
// With `latin1` it is a terminal in an 8-bit character set: each byte from
// 0xA0 on is one character, a byte 0x80-0x9F (a C1 control) is a fault, and
// ST (ESC \) ends nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace torvex::fuzzing {

class VtScreen {
 public:
  VtScreen(int rows, int columns) { resize(rows, columns); }

  // A new size with every cell unknown ('#'), as a resized terminal may be.
  void resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    cells_.assign(static_cast<std::size_t>(rows * columns), U'#');
    ownColours_.assign(static_cast<std::size_t>(rows * columns), true);
    top_ = 0;
    bottom_ = rows - 1;
    row_ = column_ = 0;
  }

  // Plays the bytes; false on a byte or sequence the renderer must not send.
  bool play(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      if (!step(bytes, i)) return false;
    }
    return true;
  }

  char32_t at(int row, int column) const { return cells_[index(row, column)]; }
  // Whether the cell shows the terminal's own colours (written or erased
  // after SGR 0), not the text's grey on black.
  bool inOwnColours(int row, int column) const { return ownColours_[index(row, column)]; }
  // The scroll region's rows, 0-based.
  int scrollTop() const { return top_; }
  int scrollBottom() const { return bottom_; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool cursorVisible = true;
  bool autowrap = true;
  bool keypadTransmit = false;
  bool backColourErase = true;
  bool scrollsInBackColour = true;
  bool delayedWrap = false;
  bool refusesScrollUp = false;
  bool latin1 = false;
  bool ownColours = true;  // the attributes: SGR 0, or 0;37;40
  std::string cursorColour;
  int shape = 0;
  int consoleCursorSize = 0;  // the Linux console's CSI ? n c
  int bells = 0;

 private:
  std::size_t index(int row, int column) const { return static_cast<std::size_t>(row * columns_ + column); }

  bool step(std::string_view bytes, std::size_t& i) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1b) return wrapPending_ = false, escape(bytes, i);
    ++i;
    if (byte == '\r' || byte == '\b') wrapPending_ = false;
    switch (byte) {
      case '\r': column_ = 0; return true;
      case '\b': if (column_ > 0) --column_; return true;
      case '\a': ++bells; return true;
    }
    if (byte < 32 || byte == 127) return false;
    char32_t point = byte;
    if (byte >= 0x80 && latin1 && byte < 0xA0) return false;
    if (byte >= 0x80 && !latin1 && !decode(bytes, i, point)) return false;
    if (autowrap && !delayedWrap) return false;  // the renderer turns autowrap off first
    if (wrapPending_) return false;
    cells_[index(row_, column_)] = point;
    ownColours_[index(row_, column_)] = ownColours;
    if (column_ < columns_ - 1) ++column_;
    else wrapPending_ = autowrap;
    return true;
  }

  bool decode(std::string_view bytes, std::size_t& i, char32_t& point) {
    int more = point >= 0xF0 ? 3 : point >= 0xE0 ? 2 : point >= 0xC0 ? 1 : -1;
    if (more < 0 || i + more > bytes.size()) return false;
    point &= more == 1 ? 0x1F : more == 2 ? 0x0F : 0x07;
    for (int k = 0; k < more; ++k) {
      auto next = static_cast<unsigned char>(bytes[i++]);
      if ((next & 0xC0) != 0x80) return false;
      point = point << 6 | (next & 0x3F);
    }
    return true;
  }

  bool escape(std::string_view bytes, std::size_t& i) {
    if (i + 1 >= bytes.size()) return false;
    char kind = bytes[i + 1];
    i += 2;
    if (kind == 'D') return lineFeed(), true;
    if (kind == 'E') return lineFeed(), column_ = 0, true;
    if (kind == '=' || kind == '>') return true;  // DECKPAM, DECKPNM
    if (kind == '\\') return latin1;            // ST, only ever sent in an 8-bit set
    if (kind == '7') return savedRow_ = row_, savedColumn_ = column_, true;
    if (kind == '8') return row_ = savedRow_, column_ = savedColumn_, true;
    if (kind == ']') return command(bytes, i);
    if (kind != '[') return false;
    std::string text;
    while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7e)) text += bytes[i++];
    if (i >= bytes.size()) return false;
    return control(text, bytes[i++]);
  }

  // OSC 12: the cursor colour, up to BEL.
  bool command(std::string_view bytes, std::size_t& i) {
    std::size_t end = bytes.find('\a', i);
    if (end == std::string_view::npos) return false;
    std::string_view text = bytes.substr(i, end - i);
    i = end + 1;
    if (text.substr(0, 3) != "12;") return false;
    cursorColour = std::string(text.substr(3));
    return true;
  }

  // Parameters of a CSI sequence; 0 where left out.
  static std::vector<int> numbers(std::string_view text) {
    std::vector<int> values{0};
    for (char c : text) {
      if (c == ';') values.push_back(0);
      else values.back() = values.back() * 10 + (c - '0');
    }
    return values;
  }

  bool control(const std::string& text, char final) {
    if (text == "?7" && (final == 'l' || final == 'h')) return autowrap = final == 'h', true;
    if (text == "?25" && (final == 'l' || final == 'h')) return cursorVisible = final == 'h', true;
    if (text == "?1" && (final == 'l' || final == 'h')) return keypadTransmit = final == 'h', true;
    if (!text.empty() && text.back() == ' ' && final == 'q') return shape = text[0] - '0', true;
    if (text.size() == 2 && text[0] == '?' && final == 'c') return consoleCursorSize = text[1] - '0', true;
    if (final == 'm') {
      if (text != "0;37;40" && text != "0" && !text.empty()) return false;
      ownColours = text != "0;37;40";
      return true;
    }
    if (text.find_first_not_of("0123456789;") != std::string::npos) return false;
    std::vector<int> p = numbers(text);
    int n = p[0] == 0 ? 1 : p[0];
    switch (final) {
      case 'A': row_ = std::max(row_ - n, row_ >= top_ ? top_ : 0); return true;
      case 'B': row_ = std::min(row_ + n, row_ <= bottom_ ? bottom_ : rows_ - 1); return true;
      case 'C': column_ = std::min(column_ + n, columns_ - 1); return true;
      case 'D': column_ = std::max(column_ - n, 0); return true;
      case 'H':
        row_ = std::min(n, rows_) - 1;
        column_ = std::min(p.size() > 1 && p[1] ? p[1] : 1, columns_) - 1;
        return true;
      case 'J': return erase(p[0], 0, rows_ - 1);
      case 'K': return erase(p[0], row_, row_);
      case 'S':
        if (refusesScrollUp) return false;
        for (int k = 0; k < n; ++k) scrollRegion();
        return true;
      case 'M':
        if (row_ < top_ || row_ > bottom_) return false;
        for (int k = 0; k < std::min(n, bottom_ - row_ + 1); ++k) scrollRegion(row_);
        return true;
      case 'r':
        top_ = (p[0] ? p[0] : 1) - 1;
        bottom_ = (p.size() > 1 && p[1] ? p[1] : rows_) - 1;
        if (top_ >= bottom_ || bottom_ >= rows_) return false;
        row_ = column_ = 0;
        return true;
    }
    return false;
  }

  // ED or EL: 0 from the cursor on, 1 up to the cursor, 2 all of first..last.
  bool erase(int mode, int first, int last) {
    if (mode > 2) return false;
    std::size_t from = index(first, 0), to = index(last, columns_ - 1) + 1;
    std::size_t here = index(row_, column_);
    if (mode == 0) from = here;
    if (mode == 1) to = here + 1;
    for (std::size_t k = from; k < to; ++k) {
      cells_[k] = erased();
      ownColours_[k] = ownColours;
    }
    return true;
  }

  void lineFeed() {
    if (row_ == bottom_) scrollRegion();
    else if (row_ < rows_ - 1) ++row_;
  }

  // The rows from `first` to the bottom margin move up one.
  void scrollRegion(int first = -1) {
    for (int row = first < 0 ? top_ : first; row < bottom_; ++row) {
      for (int column = 0; column < columns_; ++column) {
        cells_[index(row, column)] = cells_[index(row + 1, column)];
        ownColours_[index(row, column)] = ownColours_[index(row + 1, column)];
      }
    }
    const char32_t blank = scrollsInBackColour ? erased() : U'\0';
    for (int column = 0; column < columns_; ++column) {
      cells_[index(bottom_, column)] = blank;
      ownColours_[index(bottom_, column)] = ownColours;
    }
  }

  char32_t erased() const { return backColourErase ? U' ' : U'\0'; }

  int rows_ = 0, columns_ = 0;
  int top_ = 0, bottom_ = 0;
  int row_ = 0, column_ = 0;
  int savedRow_ = 0, savedColumn_ = 0;
  bool wrapPending_ = false;
  std::vector<char32_t> cells_;
  std::vector<bool> ownColours_;
};

}  // namespace torvex::fuzzing
