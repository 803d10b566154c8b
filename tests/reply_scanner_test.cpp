#include "platform/protocol/reply_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvex {
namespace {

using namespace std::string_literals;
using Is = ReplyScan::Is;
using Wait = ReplyScan::Wait;

// One scan of the front of `bytes`, and what it answers.
struct Scan {
  const char* what;
  std::string bytes;
  ReplyMode mode;
  bool more;             // more bytes may come
  Is is;
  std::size_t length;    // of a reply, of what is dropped; where a key inside is
  std::string reply;     // of a reply: its 7-bit form
  Wait wait = Wait::reply;  // of needMore
};

constexpr ReplyMode kDue = ReplyMode::due;
constexpr ReplyMode kNone = ReplyMode::none;

const Scan kScans[] = {
    // The four answers, whole, as each terminal sends them, and behind them
    // what they end before.
    {"DECRQSS", "\x1bP1$r2 q\x1b\\" "14", kDue, true, Is::reply, 10, "\x1bP1$r2 q\x1b\\"},
    {"DECRQSS not understood", "\x1bP0$r\x1b\\", kDue, true, Is::reply, 7, "\x1bP0$r\x1b\\"},
    {"OSC 12 by BEL", "\x1b]12;rgb:cccc/cccc/cccc\a", kDue, true, Is::reply, 24, "\x1b]12;rgb:cccc/cccc/cccc\a"},
    {"OSC 12 short groups", "\x1b]12;rgb:0/0/0\x1b\\", kDue, true, Is::reply, 16, "\x1b]12;rgb:0/0/0\x1b\\"},
    {"OSC 12 by #", "\x1b]12;#c0c0c0\a", kDue, true, Is::reply, 13, "\x1b]12;#c0c0c0\a"},
    {"OSC 12 query echoed", "\x1b]12;?\a", kDue, true, Is::reply, 7, "\x1b]12;?\a"},
    {"DA2", "\x1b[>41;380;0c", kDue, true, Is::reply, 12, "\x1b[>41;380;0c"},
    {"DA1", "\x1b[?64;1;2;6;22c\r", kDue, true, Is::reply, 15, "\x1b[?64;1;2;6;22c"},
    {"mode report", "\x1b[?1;2$y", kDue, true, Is::reply, 8, "\x1b[?1;2$y"},
    {"8-bit DECRQSS", "\x90" "1$r2 q\x9c", kDue, true, Is::reply, 8, "\x1bP1$r2 q\x1b\\"},
    {"8-bit OSC 12 by BEL", "\x9d" "12;rgb:ff/ff/ff\a", kDue, true, Is::reply, 17, "\x1b]12;rgb:ff/ff/ff\a"},
    {"8-bit DA1", "\x9b?64;1c", kDue, true, Is::reply, 7, "\x1b[?64;1c"},
    // With none to come: control sequences with a private marker and 8-bit
    // forms only.
    {"DECRQSS with none awaited", "\x1bP1$r2 q\x1b\\", kNone, true, Is::notReply, 0, ""},
    {"OSC 12 with none awaited", "\x1b]12;?\a", kNone, true, Is::notReply, 0, ""},
    {"DA1 with none awaited", "\x1b[?6c", kNone, true, Is::reply, 5, "\x1b[?6c"},
    {"8-bit DECRQSS with none awaited", "\x90" "1$r2 q\x9c", kNone, true, Is::reply, 8, "\x1bP1$r2 q\x1b\\"},
    {"a key's sequence", "\x1b[A", kDue, true, Is::notReply, 0, ""},
    {"a character", "a", kDue, true, Is::notReply, 0, ""},
    // What may still begin one, and how long it waits.
    {"Escape alone, awaited", "\x1b", kDue, true, Is::needMore, 0, "", Wait::escape},
    {"ESC [ alone, awaited", "\x1b[", kDue, true, Is::needMore, 0, "", Wait::escape},
    {"Escape alone, none to come", "\x1b", kNone, true, Is::notReply, 0, ""},
    {"ESC P alone, awaited", "\x1bP", kDue, true, Is::needMore, 0, ""},
    {"ESC ] alone, awaited", "\x1b]", kDue, true, Is::needMore, 0, ""},
    {"ESC P past its introducer", "\x1bP1", kDue, true, Is::needMore, 0, ""},
    {"8-bit DCS alone, none to come", "\x90", kNone, true, Is::needMore, 0, "", Wait::key},
    {"ESC P alone, none awaited", "\x1bP", kNone, true, Is::notReply, 0, ""},
    {"8-bit CSI alone, none awaited", "\x9b", kNone, true, Is::needMore, 0, "", Wait::key},
    {"DA1 begun, none awaited", "\x1b[?64;1", kNone, true, Is::needMore, 0, ""},
    {"colour cut after its ST's Escape", "\x1b]12;?\x1b", kDue, true, Is::needMore, 0, ""},
    // Nothing more comes: cut short, dropped; an introducer alone a key.
    {"DECRQSS cut short", "\x1bP1$r2", kDue, false, Is::dropped, 6, ""},
    {"ESC P alone, silence", "\x1bP", kDue, false, Is::notReply, 0, ""},
    {"Escape alone, silence", "\x1b", kDue, false, Is::notReply, 0, ""},
    {"colour with half its ST", "\x1b]12;?\x1b", kDue, false, Is::dropped, 7, ""},
    {"colour broken before an Escape, silence", "\x1b]12;rgb:f\x1b", kDue, false, Is::dropped, 10, ""},
    // A byte that cannot belong breaks it off: what came is dropped, the
    // byte is decoded afresh (right after the introducer: no reply at all).
    {"DECRQSS with typed digits", "\x1bP1$r214.2\r", kDue, true, Is::dropped, 6, ""},
    {"DECRQSS with an Enter", "\x1bP1$r2\r q\x1b\\", kDue, true, Is::dropped, 6, ""},
    {"DECRQSS with another setting", "\x1bP1$r2 m\x1b\\", kDue, true, Is::dropped, 7, ""},
    {"Alt+P and a digit", "\x1bP4", kDue, true, Is::notReply, 0, ""},
    {"Alt+] and a digit", "\x1b]4", kDue, true, Is::notReply, 0, ""},
    {"colour broken by a sequence", "\x1b]12;rgb:ff\x1b[A", kDue, true, Is::dropped, 11, ""},
    {"colour with five digits", "\x1b]12;rgb:fffff/0/0\a", kDue, true, Is::dropped, 13, ""},
    {"colour of a name", "\x1b]12;red\a", kDue, true, Is::dropped, 6, ""},
    {"colour cut by BEL", "\x1b]12;rgb:ff/ff\a", kDue, true, Is::dropped, 14, ""},
    {"8-bit colour with CR", "\x9d" "12;rgb:ff\r", kDue, true, Is::dropped, 10, ""},
    {"8-bit DCS and a letter", "\x90x", kDue, true, Is::notReply, 0, ""},
    {"DA1 broken by an Escape", "\x1b[?64;1\x1b[A", kDue, true, Is::dropped, 7, ""},
    {"DA1 broken by UTF-8", "\x1b[?64;1\xc3\xa9", kDue, true, Is::dropped, 7, ""},
    {"DA1 with a parameter after an intermediate", "\x1b[?64$1c", kDue, true, Is::dropped, 6, ""},
    {"ST alone, awaited", "\x9c", kDue, true, Is::dropped, 1, ""},
    {"ST alone, none awaited", "\x9c", kNone, true, Is::notReply, 0, ""},
    // Control bytes inside a control sequence: typed ones are keys in the
    // middle of it, those a terminal's parser drops are left out.
    {"DA1 with an Enter typed", "\x1b[?64;1\r;2c", kDue, true, Is::keyInside, 7, ""},
    {"DA1 with NUL, CAN, SUB, DEL", "\x1b[?64\0;\x18" "1\x1a;\x7f" "2c"s, kDue, true, Is::reply, 14, "\x1b[?64;1;2c"},
    // The cursor's position, while replies are due and with a row other
    // than 1 only: with row 1 it is F3 with modifiers (Shift+F3), and what
    // leaves its form is a key's from ESC [ on.
    {"position, UTF-8", "\x1b[2;2R" "a", kDue, true, Is::reply, 6, "\x1b[2;2R"},
    {"position, 8-bit", "\x1b[2;3R", kDue, true, Is::reply, 6, "\x1b[2;3R"},
    {"position, row 12", "\x1b[12;3R", kDue, true, Is::reply, 7, "\x1b[12;3R"},
    {"position, row 9999 column 9999", "\x1b[9999;9999R", kDue, true, Is::reply, 12, "\x1b[9999;9999R"},
    {"position in 8-bit controls", "\x9b" "2;3R", kDue, true, Is::reply, 5, "\x1b[2;3R"},
    {"position with NUL inside", "\x1b[2;\0" "3R"s, kDue, true, Is::reply, 7, "\x1b[2;3R"},
    {"Shift+F3 (row 1)", "\x1b[1;2R", kDue, true, Is::notReply, 0, ""},
    {"Alt+F3", "\x1b[1;3R", kDue, true, Is::notReply, 0, ""},
    {"position with none awaited", "\x1b[2;2R", kNone, true, Is::notReply, 0, ""},
    {"8-bit position with none awaited", "\x9b" "2;2R", kNone, true, Is::notReply, 0, ""},
    {"Ins while awaited", "\x1b[2~", kDue, true, Is::notReply, 0, ""},
    {"Ctrl+Ins while awaited", "\x1b[2;5~", kDue, true, Is::notReply, 0, ""},
    {"F12 while awaited", "\x1b[24~", kDue, true, Is::notReply, 0, ""},
    {"a row of five digits", "\x1b[12345;1R", kDue, true, Is::notReply, 0, ""},
    {"position begun", "\x1b[2;", kDue, true, Is::needMore, 0, "", Wait::reply},
    {"position cut, silence", "\x1b[2;3", kDue, false, Is::notReply, 0, ""},
    {"position with an Enter typed", "\x1b[2;\r3R", kDue, true, Is::keyInside, 4, ""},
};

TEST(ReplyScanner, EachCase) {
  for (const Scan& c : kScans) {
    const ReplyScan scan = scanReply(c.bytes, c.mode, c.more);
    EXPECT_EQ(scan.is, c.is) << c.what;
    EXPECT_EQ(scan.length, c.length) << c.what;
    EXPECT_EQ(scan.reply, c.reply) << c.what;
    if (c.is == Is::needMore) {
      EXPECT_EQ(scan.wait, c.wait) << c.what;
    }
  }
}

// Every answer cut anywhere before its end needs more while replies are
// awaited; a control sequence with a private marker and an 8-bit form also
// with none to come, once past what may begin a key (ESC, ESC [).
TEST(ReplyScanner, EveryAnswerCutAnywhereNeedsMore) {
  for (const Scan& c : kScans) {
    if (c.is != Is::reply || c.mode != kDue) continue;
    for (std::size_t cut = 1; cut < c.length; ++cut) {
      EXPECT_EQ(scanReply(c.bytes.substr(0, cut), kDue, true).is, Is::needMore) << c.what << " cut at " << cut;
      const bool anyTime = scanReply(c.bytes, kNone, true).is == Is::reply;
      if (anyTime && (cut >= 3 || c.bytes[0] != '\x1b')) {
        EXPECT_EQ(scanReply(c.bytes.substr(0, cut), kNone, true).is, Is::needMore) << c.what << " cut at " << cut;
      }
    }
  }
}

// A control sequence longer than a reply is kept: dropped from its front on,
// then in as many pieces as it comes, up to its final byte.
TEST(ReplyScanner, LongSequenceIsDroppedToItsEnd) {
  std::string attributes = "\x1b[?64";
  while (attributes.size() < 2 * kLongestReply) attributes += ";1";
  const ReplyScan front = scanReply(attributes, kDue, true);
  EXPECT_EQ(front.is, Is::dropped);
  EXPECT_EQ(front.length, kLongestReply);
  EXPECT_EQ(front.rest, ReplyRest::parameters);
  const ReplyScan middle = scanReply(";1;1;1", kNone, true, ReplyRest::parameters);
  EXPECT_EQ(middle.is, Is::dropped);
  EXPECT_EQ(middle.length, 6u);
  EXPECT_EQ(middle.rest, ReplyRest::parameters);
  const ReplyScan end = scanReply(";1c14", kNone, true, ReplyRest::parameters);
  EXPECT_EQ(end.is, Is::dropped);
  EXPECT_EQ(end.length, 3u);
  EXPECT_EQ(end.rest, ReplyRest::none);
  const ReplyScan typed = scanReply("\r;1c", kNone, true, ReplyRest::parameters);
  EXPECT_EQ(typed.is, Is::keyInside);
  EXPECT_EQ(typed.length, 0u);
  const ReplyScan broken = scanReply("\x1b[A", kNone, true, ReplyRest::intermediates);
  EXPECT_EQ(broken.is, Is::dropped);
  EXPECT_EQ(broken.length, 0u);
  EXPECT_EQ(broken.rest, ReplyRest::none);
}

}  // namespace
}  // namespace torvex
