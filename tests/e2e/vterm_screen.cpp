/*
 * Keeps a libvterm terminal as the picture of what a program wrote, to be asked for text, colours
 * and cursor. Bytes come in through feed; while libvterm works on them it calls back, and the
 * callbacks note bells, cursor state, the alternate screen and the replies a terminal would send.
 * takeReplies hands those replies over for the caller to pass on. Rows and columns count from 1 in
 * the queries and are turned into libvterm's count from 0.
 */
#include "vterm_screen.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include <vterm.h>

namespace torvex::e2e {

namespace {

// Writes one to four bytes depending on the size of the code point: 0xE9 gives C3 A9, 0x2591 gives
// E2 96 91. The value is not checked for being a valid character.
void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Appends, since libvterm may deliver replies in several pieces before they are taken.
void collectReply(const char* s, std::size_t len, void* user) {
  static_cast<std::string*>(user)->append(s, len);
}

// Accepts the terminal's default colour or palette entry 7 for text and 0 for background; a colour
// given as RGB is refused even if it looks the same.
bool isGreyOrDefault(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return true;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx == (foreground ? 7 : 0);
  return false;
}

}  // namespace

struct VtermCallbacks {
  static int bell(void* user) {
    ++static_cast<VtermScreen*>(user)->bells_;
    return 1;
  }

  static int termProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<VtermScreen*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE: self->cursorVisible_ = value->boolean != 0; break;
      case VTERM_PROP_CURSORSHAPE: self->cursorShape_ = value->number; break;
      case VTERM_PROP_ALTSCREEN: self->altScreen_ = value->boolean != 0; break;
      default: break;
    }
    // Nonzero tells libvterm that the change is accepted; with 0 it would not store the property.
    return 1;
  }

  static const VTermScreenCallbacks* table() {
    // By name: libvterm adds callbacks from version to version.
    static const VTermScreenCallbacks callbacks = [] {
      VTermScreenCallbacks named{};
      named.settermprop = termProp;
      named.bell = bell;
      return named;
    }();
    return &callbacks;
  }
};

VtermScreen::VtermScreen(int rows, int columns, bool latin1)
    : vt_(vterm_new(rows, columns)), rows_(rows), columns_(columns),
      cursorShape_(VTERM_PROP_CURSORSHAPE_BLOCK), latin1_(latin1) {
  vterm_set_utf8(vt_, 1);
  // libvterm keeps the addresses of replies_ and, below, of this object, so the screen must not
  // move in memory.
  vterm_output_set_callback(vt_, collectReply, &replies_);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, VtermCallbacks::table(), this);
  // Without this libvterm's screen has no second buffer, and a program's switch to the alternate
  // screen would not be followed.
  vterm_screen_enable_altscreen(screen_, 1);
  // Comes last, so that the starting cursor state already reaches the callbacks.
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(vt_); }

// A terminal takes a UTF-8 character in any number of reads; this libvterm
// (0.1.4) shows one cut between two writes as two unknown characters. So a
// character whose end has not come yet waits for the next bytes, as a
// terminal's own decoder would have it wait.
// In Latin-1 each byte is the code point of its number, which libvterm (in
// UTF-8, its own 8-bit mode reads GR as ASCII) is given as UTF-8: so its
// cursor moves one column a byte, and it answers the cursor's position so.
void VtermScreen::feed(std::string_view bytes) {
  if (latin1_) {
    std::string text;
    // The cast keeps bytes from 0x80 up positive: 0xE9 becomes code point 0xE9 and not a huge
    // number.
    for (char c : bytes) appendUtf8(text, static_cast<unsigned char>(c));
    vterm_input_write(vt_, text.data(), text.size());
    return;
  }
  std::string joined = std::exchange(partial_, std::string());
  joined.append(bytes);
  std::size_t end = joined.size();
  // Walks back over continuation bytes to find the last character's first byte. For "a" E2 96 lead
  // ends at 2, the first byte E2 asks for 3 bytes and only 2 are there, so "a" is written and E2
  // 96 waits in partial_.
  std::size_t lead = end;
  while (lead > 0 && end - lead < 4 && (static_cast<unsigned char>(joined[lead - 1]) & 0xC0) == 0x80) --lead;
  // If only continuation bytes are found, there is no character to complete and they go to
  // libvterm as they are.
  if (lead > 0) {
    unsigned char first = static_cast<unsigned char>(joined[lead - 1]);
    std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    if (length > 1 && end - (lead - 1) < length) {
      partial_ = joined.substr(lead - 1);
      end = lead - 1;
    }
  }
  if (end > 0) vterm_input_write(vt_, joined.data(), end);
}

void VtermScreen::resize(int rows, int columns) {
  // row and picture loop up to these two numbers, so they have to change along with libvterm's own
  // size.
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
}

// Returns UTF-8, so the text may have more bytes than the row has columns; empty cells become
// blanks and keep the places right.
std::string VtermScreen::row(int r) const {
  std::string text;
  for (int c = 0; c < columns_; ++c) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{r - 1, c}, &cell);
    if (cell.width == 0) continue;  // right half of a wide character
    if (cell.chars[0] == 0) {
      text += ' ';
      continue;
    }
    // A cell can hold a base character followed by combining ones; a 0 ends the list unless the
    // cell is full.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      appendUtf8(text, cell.chars[i]);
  }
  return text;
}

std::vector<std::string> VtermScreen::picture() const {
  std::vector<std::string> rows;
  for (int r = 1; r <= rows_; ++r) rows.push_back(row(r));
  return rows;
}

TerminalCursor VtermScreen::cursor() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return {pos.row + 1, pos.col + 1};
}

// True for both default colours and explicit grey on black, so screens drawn either way compare as
// equal.
bool VtermScreen::plainCell(int r, int c) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{r - 1, c - 1}, &cell);
  const VTermScreenCellAttrs& a = cell.attrs;
  if (a.bold || a.underline || a.blink || a.reverse || a.italic || a.strike) return false;
  return isGreyOrDefault(cell.fg, true) && isGreyOrDefault(cell.bg, false);
}

// Stricter than plainCell: the colours must have been set explicitly, and the terminal's defaults
// do not count.
bool VtermScreen::greyOnBlack(int r, int c) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{r - 1, c - 1}, &cell);
  const VTermScreenCellAttrs& a = cell.attrs;
  if (a.bold || a.underline || a.blink || a.reverse || a.italic || a.strike) return false;
  auto is = [](const VTermColor& colour, int index, bool foreground) {
    bool isDefault = foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour);
    return !isDefault && VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx == index;
  };
  // A blank shows no text colour, so only its background is checked; underline and reverse, which
  // would show one, are ruled out above.
  const bool blank = cell.chars[0] == 0 || cell.chars[0] == ' ';
  return is(cell.bg, 0, false) && (blank || is(cell.fg, 7, true));
}

// The opposite demand to greyOnBlack: both colours must be the terminal's defaults, as in cells
// whose colours were never set.
bool VtermScreen::terminalColours(int r, int c) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{r - 1, c - 1}, &cell);
  const VTermScreenCellAttrs& a = cell.attrs;
  if (a.bold || a.underline || a.blink || a.reverse || a.italic || a.strike) return false;
  return VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
}

// The swap leaves replies_ empty, so each reply is handed out once and cannot be sent to the
// program twice.
std::string VtermScreen::takeReplies() {
  std::string out;
  out.swap(replies_);
  return out;
}

}  // namespace torvex::e2e
