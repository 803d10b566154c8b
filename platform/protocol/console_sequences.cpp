/*
 * Cuts a byte string into runs of text, single control bytes and escape sequences, and looks up
 * what is not text in one constant table. read() drives this: sequenceAt() measures a sequence by
 * its second byte and hands its body to the finder for that kind, which for ESC [ also checks the
 * parameters. A piece that is neither text nor matched by an entry is what undocumented() reports.
 * Nothing is kept between calls, and the entries handed out point into the table, which lives as
 * long as the program.
 */
#include "platform/protocol/console_sequences.h"

#include <array>
#include <cstddef>

namespace torvex::console_sequences {

namespace {

using enum Kind;
using enum Parameters;

// The scrolling margins, the tab stops, the character sets and the
// alternate buffer are the page's "features added in the Anniversary Update
// for Windows 10".
constexpr std::string_view kAnniversary = "Windows 10 Anniversary Update (1607)";

// The page's values of SGR, but for 38 and 48, which take more after them.
constexpr std::string_view kGraphics =
    "0 1 22 4 24 7 27 30 31 32 33 34 35 36 37 39 40 41 42 43 44 45 46 47 49 "
    "90 91 92 93 94 95 96 97 100 101 102 103 104 105 106 107";

// What the lead holds depends on the kind: the byte itself for a control, all that follows ESC for
// an escape, the private marker for a CSI, the number before the first ';' for an OSC. Lists of
// values are separated by single spaces, as among() expects.
constexpr std::array kTable = {
    // The control characters ENABLE_PROCESSED_OUTPUT processes.
    Documented{"BS", "0x08 (backspace)", control, "\b"},
    Documented{"HT", "0x09 (tab)", control, "\t"},
    Documented{"BEL", "0x07 (bell)", control, "\a"},
    Documented{"CR", "0x0D (carriage return)", control, "\r"},
    Documented{"LF", "0x0A (line feed)", control, "\n"},
    // Simple cursor positioning.
    Documented{"RI", "ESC M", escape, "M"},
    Documented{"DECSC", "ESC 7", escape, "7"},
    Documented{"DECRC", "ESC 8", escape, "8"},
    // Cursor positioning.
    Documented{"CUU", "ESC [ <n> A", csi, "", "", 'A', count},
    Documented{"CUD", "ESC [ <n> B", csi, "", "", 'B', count},
    Documented{"CUF", "ESC [ <n> C", csi, "", "", 'C', count},
    Documented{"CUB", "ESC [ <n> D", csi, "", "", 'D', count},
    Documented{"CNL", "ESC [ <n> E", csi, "", "", 'E', count},
    Documented{"CPL", "ESC [ <n> F", csi, "", "", 'F', count},
    Documented{"CHA", "ESC [ <n> G", csi, "", "", 'G', count},
    Documented{"VPA", "ESC [ <n> d", csi, "", "", 'd', count},
    Documented{"CUP", "ESC [ <y> ; <x> H", csi, "", "", 'H', position},
    Documented{"HVP", "ESC [ <y> ; <x> f", csi, "", "", 'f', position},
    Documented{"ANSISYSSC", "ESC [ s", csi, "", "", 's', none},
    Documented{"ANSISYSRC", "ESC [ u", csi, "", "", 'u', none},
    // Cursor visibility and shape.
    Documented{"ATT160", "ESC [ ? 12 h", csi, "?", "", 'h', fixed, "12"},
    Documented{"ATT160", "ESC [ ? 12 l", csi, "?", "", 'l', fixed, "12"},
    Documented{"DECTCEM", "ESC [ ? 25 h", csi, "?", "", 'h', fixed, "25"},
    Documented{"DECTCEM", "ESC [ ? 25 l", csi, "?", "", 'l', fixed, "25"},
    Documented{"DECSCUSR", "ESC [ <n> SP q", csi, "", " ", 'q', fixed, "0 1 2 3 4 5 6"},
    // Viewport positioning.
    Documented{"SU", "ESC [ <n> S", csi, "", "", 'S', count},
    Documented{"SD", "ESC [ <n> T", csi, "", "", 'T', count},
    // Text modification.
    Documented{"ICH", "ESC [ <n> @", csi, "", "", '@', count},
    Documented{"DCH", "ESC [ <n> P", csi, "", "", 'P', count},
    Documented{"ECH", "ESC [ <n> X", csi, "", "", 'X', count},
    Documented{"IL", "ESC [ <n> L", csi, "", "", 'L', count},
    Documented{"DL", "ESC [ <n> M", csi, "", "", 'M', count},
    Documented{"ED", "ESC [ <n> J", csi, "", "", 'J', selective, "0 1 2"},
    Documented{"EL", "ESC [ <n> K", csi, "", "", 'K', selective, "0 1 2"},
    // Text formatting.
    Documented{"SGR", "ESC [ <n> m", csi, "", "", 'm', graphics, kGraphics},
    // Screen colours.
    Documented{"Modify Screen Colors", "ESC ] 4 ; <i> ; rgb : <r> / <g> / <b> <ST>", osc, "4"},
    // Mode changes.
    Documented{"DECKPAM", "ESC =", escape, "="},
    Documented{"DECKPNM", "ESC >", escape, ">"},
    Documented{"DECCKM", "ESC [ ? 1 h", csi, "?", "", 'h', fixed, "1"},
    Documented{"DECCKM", "ESC [ ? 1 l", csi, "?", "", 'l', fixed, "1"},
    // Query state.
    Documented{"DECXCPR", "ESC [ 6 n", csi, "", "", 'n', fixed, "6"},
    Documented{"DA", "ESC [ 0 c", csi, "", "", 'c', fixed, "0"},
    // Tabs.
    Documented{"HTS", "ESC H", escape, "H", "", 0, none, "", kAnniversary},
    Documented{"CHT", "ESC [ <n> I", csi, "", "", 'I', count, "", kAnniversary},
    Documented{"CBT", "ESC [ <n> Z", csi, "", "", 'Z', count, "", kAnniversary},
    Documented{"TBC", "ESC [ 0 g / ESC [ 3 g", csi, "", "", 'g', fixed, "0 3", kAnniversary},
    // Designate character set.
    Documented{"DEC Line Drawing", "ESC ( 0", escape, "(0", "", 0, none, "", kAnniversary},
    Documented{"US ASCII", "ESC ( B", escape, "(B", "", 0, none, "", kAnniversary},
    // Scrolling margins.
    Documented{"DECSTBM", "ESC [ <t> ; <b> r", csi, "", "", 'r', position, "", kAnniversary},
    // Window title.
    Documented{"Set Window Title", "ESC ] 0 ; <string> <ST>", osc, "0"},
    Documented{"Set Window Title", "ESC ] 2 ; <string> <ST>", osc, "2"},
    // Alternate screen buffer.
    Documented{"Alternate Screen Buffer", "ESC [ ? 1 0 4 9 h", csi, "?", "", 'h', fixed, "1049",
               kAnniversary},
    Documented{"Main Screen Buffer", "ESC [ ? 1 0 4 9 l", csi, "?", "", 'l', fixed, "1049",
               kAnniversary},
    // Window width.
    Documented{"DECCOLM", "ESC [ ? 3 h", csi, "?", "", 'h', fixed, "3"},
    Documented{"DECCOLM", "ESC [ ? 3 l", csi, "?", "", 'l', fixed, "3"},
    // Soft reset.
    Documented{"DECSTR", "ESC [ ! p", csi, "", "!", 'p', none},
};

constexpr char kEscape = '\x1b';
// The upper limit for counts and for both halves of a position.
constexpr int kMostDistance = 32767;
// Counts every number, also those that belong to a 38 or 48: 38;2;1;2;3 uses five.
constexpr std::size_t kMostGraphics = 16;

// The parameters split at ';'; each a number, or -1 where it is left out;
// false when one holds anything but digits.
bool numbers(std::string_view text, std::vector<long>& values) {
  values.clear();
  // No text means no values at all, which is what lets an entry without parameters match; a lone
  // ';' gives two left-out ones.
  if (text.empty()) return true;
  long value = -1;
  for (char c : text) {
    if (c == ';') {
      values.push_back(value);
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      // Checked after each digit, so the next multiplication starts from at most 1,000,000 and a
      // long run of digits cannot overflow.
      if (value > 1'000'000) return false;
    } else {
      return false;
    }
  }
  // The last number has no ';' behind it. "5;" therefore gives 5 and -1, and ";5" gives -1 and 5.
  values.push_back(value);
  return true;
}

// Compares whole words, so that 2 is not found in "22". A left-out value (-1) is in none of the
// table's lists.
bool among(std::string_view list, long value) {
  while (!list.empty()) {
    std::size_t end = list.find(' ');
    std::string_view word = list.substr(0, end);
    if (word == std::to_string(value)) return true;
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return false;
}

// A left-out value, -1, passes as well.
bool distance(long value) { return value <= kMostDistance; }

// SGR's parameters: each a value of the page's, or 38/48 with 2;r;g;b or 5;s.
bool graphicsAllowed(const std::vector<long>& values) {
  if (values.size() > kMostGraphics) return false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // A left-out value counts as 0, so ";1" is checked as 0 and 1.
    long value = values[i] < 0 ? 0 : values[i];
    if (value == 38 || value == 48) {
      if (i + 1 >= values.size()) return false;
      // How many values after this one belong to the colour: the 2 and three components, or the 5
      // and one index. Any other selector gives 0 and is refused.
      std::size_t more = values[i + 1] == 2 ? 4 : values[i + 1] == 5 ? 2 : 0;
      if (more == 0 || i + more >= values.size()) return false;
      for (std::size_t k = i + 2; k <= i + more; ++k) {
        if (values[k] < 0 || values[k] > 255) return false;
      }
      // Steps to the colour's last value, and the loop then goes past it. In 1;38;5;200 the 38 is
      // at 1, more is 2, and i goes to 3, so 200 is not taken for a graphics value of its own.
      i += more;
    } else if (!among(kGraphics, value)) {
      return false;
    }
  }
  return true;
}

bool parametersAllowed(const Documented& entry, std::string_view text) {
  std::vector<long> values;
  if (!numbers(text, values)) return false;
  switch (entry.parameters) {
    case none: return values.empty();
    case count: return values.empty() || (values.size() == 1 && distance(values[0]));
    case position:
      // One or both coordinates may be left out, but a third value is refused.
      if (values.size() > 2) return false;
      for (long value : values) {
        if (!distance(value)) return false;
      }
      return true;
    case selective:
      return values.empty() || (values.size() == 1 && (values[0] < 0 || among(entry.values, values[0])));
    // Unlike the selective kind, the value has to be written out: ESC [ 0 c matches, ESC [ c does
    // not.
    case fixed: return values.size() == 1 && values[0] >= 0 && among(entry.values, values[0]);
    case graphics: return graphicsAllowed(values);
  }
  return false;
}

// Null for a control byte the table does not list, such as NUL or DEL.
const Documented* findControl(char byte) {
  for (const Documented& entry : kTable) {
    if (entry.kind == control && entry.lead[0] == byte) return &entry;
  }
  return nullptr;
}

// ESC [: the private marker (< = > ?), the parameters (digits and ';'),
// the intermediates (0x20-0x2F), the final byte (0x40-0x7E).
const Documented* findCsi(std::string_view body) {
  std::size_t at = 0;
  while (at < body.size() && body[at] >= '<' && body[at] <= '?') ++at;
  std::string_view marker = body.substr(0, at);
  std::size_t start = at;
  while (at < body.size() && body[at] >= '0' && body[at] <= ';') ++at;
  // The range scanned also takes in ':', which numbers() then refuses.
  std::string_view parameters = body.substr(start, at - start);
  start = at;
  while (at < body.size() && body[at] >= 0x20 && body[at] <= 0x2f) ++at;
  std::string_view intermediates = body.substr(start, at - start);
  // Exactly one byte, the final one, must be left. Parts out of order, such as a marker after the
  // digits, leave more and match nothing.
  if (at + 1 != body.size()) return nullptr;
  const char final = body[at];
  for (const Documented& entry : kTable) {
    // Several entries share a marker and a final byte and differ only in their values, so a
    // parameter that does not fit moves the search on. "?25h" passes over the entry for 12 and
    // stops at the one for 25; "?7h" finds none.
    if (entry.kind == csi && entry.final == final && entry.lead == marker &&
        entry.intermediates == intermediates && parametersAllowed(entry, parameters)) {
      return &entry;
    }
  }
  return nullptr;
}

const Documented* findOsc(std::string_view body) {
  // The number before the first ';' alone picks the entry; a body without ';' has none.
  std::size_t semicolon = body.find(';');
  if (semicolon == std::string_view::npos) return nullptr;
  for (const Documented& entry : kTable) {
    if (entry.kind == osc && entry.lead == body.substr(0, semicolon)) return &entry;
  }
  return nullptr;
}

const Documented* findEscape(std::string_view body) {
  for (const Documented& entry : kTable) {
    if (entry.kind == escape && entry.lead == body) return &entry;
  }
  return nullptr;
}

// Bytes from 0x80 up count as text, which keeps UTF-8 characters whole within a run.
bool isText(unsigned char byte) { return byte >= 0x20 && byte != 0x7f; }

// The length of the sequence at the start of `bytes` (which begins with
// ESC), and its entry; 0 when the end cuts it off.
std::size_t sequenceAt(std::string_view bytes, const Documented*& entry) {
  entry = nullptr;
  if (bytes.size() < 2) return 0;
  const char kind = bytes[1];
  if (kind == '[') {
    std::size_t at = 2;
    while (at < bytes.size() && (bytes[at] < 0x40 || bytes[at] > 0x7e)) {
      // The control byte is left out of the length, so read() takes it as a piece of its own. The
      // cast keeps bytes from 0x80 up from comparing as negative where char is signed.
      if (static_cast<unsigned char>(bytes[at]) < 0x20) return at;  // broken off by a control byte
      ++at;
    }
    if (at >= bytes.size()) return 0;
    // The body runs from after the '[' through the final byte, hence at - 1 bytes.
    entry = findCsi(bytes.substr(2, at - 1));
    return at + 1;
  }
  if (kind == ']') {
    for (std::size_t at = 2; at < bytes.size(); ++at) {
      // BEL ends the string and is not part of the body: ESC ] 0 ; h i BEL has it at 6, so the
      // body is "0;hi" and the length 7.
      if (bytes[at] == '\a') {
        entry = findOsc(bytes.substr(2, at - 2));
        return at + 1;
      }
      if (bytes[at] == kEscape) {
        if (at + 1 >= bytes.size()) return 0;
        if (bytes[at + 1] == '\\') entry = findOsc(bytes.substr(2, at - 2));
        // The byte after ESC belongs to the piece whatever it is, but only a backslash gets the
        // string looked up.
        return at + 2;
      }
    }
    return 0;
  }
  // ESC, any intermediates, one final byte.
  std::size_t at = 1;
  while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x2f) ++at;
  if (at >= bytes.size()) return 0;
  // The body keeps the intermediates: for ESC ( B, at stops at 2, the body is "(B" and the length
  // 3.
  entry = findEscape(bytes.substr(1, at));
  return at + 1;
}

}  // namespace

std::span<const Documented> documented() { return kTable; }

// The pieces come in order and together cover every byte once.
std::vector<Piece> read(std::string_view bytes) {
  std::vector<Piece> pieces;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (isText(byte)) {
      std::size_t end = at;
      while (end < bytes.size() && isText(static_cast<unsigned char>(bytes[end]))) ++end;
      // Text has no entry either; the flag is what tells it from an undocumented piece.
      pieces.push_back({bytes.substr(at, end - at), nullptr, true});
      at = end;
    } else if (byte == static_cast<unsigned char>(kEscape)) {
      const Documented* entry = nullptr;
      std::size_t length = sequenceAt(bytes.substr(at), entry);
      // A sequence cut off by the end takes all the remaining bytes as one piece without an entry.
      // This also keeps the length above 0, without which the loop would not move on.
      if (length == 0) length = bytes.size() - at;
      pieces.push_back({bytes.substr(at, length), entry, false});
      at += length;
    } else {
      pieces.push_back({bytes.substr(at, 1), findControl(bytes[at]), false});
      ++at;
    }
  }
  return pieces;
}

// Makes bytes printable for a message: ESC [ 6 n becomes "ESC [6n" and a line feed "<0x0a>". Other
// bytes, UTF-8 included, stay as they are.
std::string shown(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0x1b) {
      text += "ESC ";
    } else if (byte < 0x20 || byte == 0x7f) {
      text += "<0x";
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
      text += '>';
    } else {
      text += c;
    }
  }
  return text;
}

// One string for each occurrence, in the order of the bytes, so a repeated sequence is listed
// again; a sequence cut off at the end is listed too.
std::vector<std::string> undocumented(std::string_view bytes) {
  std::vector<std::string> found;
  for (const Piece& piece : read(bytes)) {
    if (!piece.text && !piece.entry) found.push_back(shown(piece.bytes));
  }
  return found;
}

}  // namespace torvex::console_sequences
