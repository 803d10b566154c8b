// The table of what the Windows console documents, through its reader: the
// sequences torvex's Windows painter relies on are found with the
// parameters the page allows them, and what the page leaves out (the
// xterm sequences the POSIX renderer sends, parameters out of range) is
// not; the pieces always join to the bytes read.
#include "platform/protocol/console_sequences.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace torvex::console_sequences {
namespace {

struct Case {
  std::string_view bytes;
  std::string_view code;  // the entry found; empty: none
};

constexpr Case kSequences[] = {
    // What the painter writes.
    {"\b", "BS"},
    {"\r", "CR"},
    {"\a", "BEL"},
    {"\x1b" "7", "DECSC"},
    {"\x1b" "8", "DECRC"},
    {"\x1b[A", "CUU"},
    {"\x1b[12B", "CUD"},
    {"\x1b[C", "CUF"},
    {"\x1b[79D", "CUB"},
    {"\x1b[H", "CUP"},
    {"\x1b[24H", "CUP"},
    {"\x1b[25;80H", "CUP"},
    {"\x1b[J", "ED"},
    {"\x1b[1J", "ED"},
    {"\x1b[2J", "ED"},
    {"\x1b[K", "EL"},
    {"\x1b[2K", "EL"},
    {"\x1b[3S", "SU"},
    {"\x1b[1;24r", "DECSTBM"},
    {"\x1b[r", "DECSTBM"},
    {"\x1b[?25l", "DECTCEM"},
    {"\x1b[?25h", "DECTCEM"},
    {"\x1b[2 q", "DECSCUSR"},
    {"\x1b[4 q", "DECSCUSR"},
    {"\x1b[0 q", "DECSCUSR"},
    {"\x1b[0;37;40m", "SGR"},
    {"\x1b[0m", "SGR"},
    {"\x1b[m", "SGR"},
    {"\x1b[38;2;170;170;170m", "SGR"},
    {"\x1b[48;5;16m", "SGR"},
    // Others the page has.
    {"\x1b" "M", "RI"},
    {"\x1b(0", "DEC Line Drawing"},
    {"\x1b]2;torvex\x1b\\", "Set Window Title"},
    {"\x1b]0;torvex\a", "Set Window Title"},
    {"\x1b[?1049h", "Alternate Screen Buffer"},
    {"\x1b[!p", "DECSTR"},
    {"\x1b[6n", "DECXCPR"},
    // What the page leaves out: the POSIX renderer's IND and NEL (on the
    // page's older versions ESC D was even a cursor move left), DECAWM,
    // the cursor colour and its reset, the queries of cursor shape and
    // colour, the secondary and unnumbered device attributes.
    {"\x1b" "D", ""},
    {"\x1b" "E", ""},
    {"\x1b[?7l", ""},
    {"\x1b[?7h", ""},
    {"\x1b]12;#aaaaaa\a", ""},
    {"\x1b]112\x1b\\", ""},
    {"\x1bP$q q\x1b\\", ""},
    {"\x1b]12;?\x1b\\", ""},
    {"\x1b[>c", ""},
    {"\x1b[c", ""},
    // Parameters the page does not allow.
    {"\x1b[3J", ""},
    {"\x1b[3K", ""},
    {"\x1b[7 q", ""},
    {"\x1b[ q", ""},
    {"\x1b[40000A", ""},
    {"\x1b[1;2;3H", ""},
    {"\x1b[?25;1h", ""},
    {"\x1b[5m", ""},
    {"\x1b[38;5m", ""},
    {"\x1b[38;2;1;2m", ""},
    {"\x1b[1:2m", ""},
    {"\x1b[2 J", ""},
    {"\x1b[?2J", ""},
    // Control bytes the console does not process, broken sequences.
    {"\x0e", ""},
    {"\x7f", ""},
    {"\x1b", ""},
    {"\x1b[", ""},
    {"\x1b[12", ""},
    {"\x1b]2;never ended", ""},
    {"\x1b[1\r", ""},
};

TEST(ConsoleSequences, EachSequenceFoundWithTheParametersThePageAllows) {
  for (const Case& c : kSequences) {
    const std::vector<Piece> pieces = read(c.bytes);
    const std::string name = shown(c.bytes);
    ASSERT_FALSE(pieces.empty()) << name;
    EXPECT_FALSE(pieces.front().text) << name;
    const Documented* entry = pieces.front().entry;
    EXPECT_EQ(entry ? entry->code : "", c.code) << name;
    if (!c.code.empty()) {
      EXPECT_EQ(pieces.size(), 1u) << name;
      EXPECT_EQ(undocumented(c.bytes), std::vector<std::string>{}) << name;
    }
  }
}

// Text between sequences, UTF-8 included, is text; the pieces join to the
// bytes; each undocumented sequence is named once, in order.
TEST(ConsoleSequences, TextAndSequencesInOrder) {
  const std::string bytes =
      "\x1b[0;37;40m\x1b[2JEnter frequency in MHz. ? \xe2\x96\x88\x1b" "E14\x1b[?7l\r\b\x1b[4 q\x1b[";
  const std::vector<Piece> pieces = read(bytes);
  std::string joined;
  std::vector<std::string_view> texts;
  for (const Piece& piece : pieces) {
    joined += piece.bytes;
    if (piece.text) texts.push_back(piece.bytes);
  }
  EXPECT_EQ(joined, bytes);
  EXPECT_EQ(texts, (std::vector<std::string_view>{"Enter frequency in MHz. ? \xe2\x96\x88", "14"}));
  EXPECT_EQ(undocumented(bytes), (std::vector<std::string>{"ESC E", "ESC [?7l", "ESC ["}));
}

}  // namespace
}  // namespace torvex::console_sequences
