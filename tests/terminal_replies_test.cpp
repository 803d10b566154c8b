#include "platform/protocol/terminal_replies.h"

#include "platform/protocol/terminal_modes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace torvex {
namespace {

struct Answers {
  const char* terminal;
  std::vector<std::string> replies;
  bool paintsBlanks;
  std::string shapeRestore;
  std::string colourRestore;
  bool scrollsInDefaultColours = false;
  bool colourReported = false;  // the cursor colour was answered
};

// The answers of three terminals to the queries, as they send them.
const std::vector<std::string> kAlacrittyAnswers = {  // 0.11, its cursor configured red
    "\x1b]12;rgb:0000/0000/0000\x1b\\", "\x1b[>0;1700;1c", "\x1b[?6c"};
const std::vector<std::string> kRxvtUnicodeAnswers = {"\x1b[>85;95;0c", "\x1b[?1;2c"};  // 9.30
const std::vector<std::string> kMltermAnswers = {  // 3.9
    "\x1bP1$r2 q\x1b\\", "\x1b[>24;279;0c", "\x1b[?63;1;2;3;4;6;7;15;18;22;29c"};

constexpr const char* kColourReset = "\x1b]112\x1b\\";

// What the terminals answer to the queries (xterm 379, st 0.9, rxvt-unicode
// 9.30, GNU screen 4.9, kitty 0.26, alacritty 0.11, mlterm 3.9, tmux 3.3,
// libvterm), and what is given back for it: the cursor colour by its reset
// wherever the terminal takes one, whatever colour it answered; the shape
// the terminal reported, rxvt-unicode's steady block, or DECSCUSR 0.
const Answers kAnswers[] = {
    {"xterm",
     {"\x1bP1$r2 q\x1b\\", "\x1b]12;rgb:0000/0000/0000\x1b\\", "\x1b[>41;379;0c",
      "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"},
     false, "\x1b[2 q", kColourReset, false, true},
    {"st", {"\x1b]12;rgb:cccc/cccc/cccc\a", "\x1b[?6c"}, false, "\x1b[0 q", kColourReset, false,
     true},
    {"rxvt-unicode", kRxvtUnicodeAnswers, false, "\x1b[2 q", ""},
    {"rxvt-unicode telling its colour",
     {"\x1b]12;rgb:ffff/0000/0000\a", "\x1b[>85;95;0c", "\x1b[?1;2c"}, false, "\x1b[2 q",
     "\x1b]12;rgb:ffff/0000/0000\a", false, true},
    {"GNU screen", {"\x1b[>83;40900;0c", "\x1b[?1;2c"}, true, "\x1b[0 q", kColourReset},
    {"kitty",
     {"\x1bP1$r1 q\x1b\\", "\x1b]12;rgb:cccc/cccc/cccc\x1b\\", "\x1b[>1;4000;26c", "\x1b[?62;c"},
     false, "\x1b[1 q", kColourReset, true, true},
    {"alacritty", kAlacrittyAnswers, false, "\x1b[0 q", kColourReset, false, true},
    {"mlterm", kMltermAnswers, false, "\x1b[2 q", kColourReset},
    {"tmux", {"\x1b[>84;0;0c", "\x1b[?1;2c"}, false, "\x1b[0 q", kColourReset},
    {"libvterm", {"\x1bP1$r1 q\x1b\\", "\x1b[>0;100;0c", "\x1b[?1;2c"}, false, "\x1b[1 q",
     kColourReset},
    {"no answer", {}, false, "\x1b[0 q", kColourReset},
    {"request not understood", {"\x1bP0$r\x1b\\", "\x1b[?6c"}, false, "\x1b[0 q", kColourReset},
    {"shape with another setting", {"\x1bP1$r2 m\x1b\\"}, false, "\x1b[0 q", kColourReset},
    {"colour with control bytes", {"\x1b]12;red\x1b[31m\a"}, false, "\x1b[0 q", kColourReset},
    {"colour query echoed", {"\x1b]12;?\a"}, false, "\x1b[0 q", kColourReset},
    {"screen's number among others", {"\x1b[>1;83;0c"}, false, "\x1b[0 q", kColourReset},
    {"rxvt-unicode's number among others", {"\x1b[>1;85;0c"}, false, "\x1b[0 q", kColourReset},
    {"cut off before the terminator", {"\x1bP1$r", "\x1b]12;rgb:ff/ff/ff", "\x1b]12;"}, false,
     "\x1b[0 q", kColourReset},
};

TEST(TerminalReplies, WhatEachTerminalsAnswersTells) {
  for (const Answers& a : kAnswers) {
    TerminalReplies replies;
    bool found = false;
    for (const std::string& reply : a.replies) found = replies.take(reply) || found;
    EXPECT_EQ(found, a.paintsBlanks || a.scrollsInDefaultColours) << a.terminal;
    EXPECT_EQ(replies.paintsBlanks(), a.paintsBlanks) << a.terminal;
    EXPECT_EQ(replies.scrollsInDefaultColours(), a.scrollsInDefaultColours) << a.terminal;
    // The colour torvex sets waits for the terminal's own, or for the last answer.
    EXPECT_EQ(replies.cursorColourSettled(),
              replies.allAnswered() || a.colourReported)
        << a.terminal;
    EXPECT_EQ(replies.reset(sequence::kCursorShape), a.shapeRestore) << a.terminal;
    EXPECT_EQ(replies.reset(sequence::kCursorColour), a.colourRestore) << a.terminal;
    EXPECT_EQ(replies.reset(sequence::kAutowrapOff), sequence::kAutowrapOff.reset) << a.terminal;
    EXPECT_EQ(replies.allAnswered(), !a.replies.empty() && a.replies.back()[2] == '?')
        << a.terminal;
  }
}

// SU only for the terminals the secondary device attributes name as taking
// it; every other (st answers only the primary ones, the Linux console
// names itself a VT102) may take none.
TEST(TerminalReplies, ScrollUpOnlyForTerminalsKnownToTakeIt) {
  const std::vector<std::string> takeIt = {"xterm", "rxvt-unicode", "GNU screen", "kitty",
                                           "alacritty", "mlterm", "tmux", "libvterm",
                                           "screen's number among others"};
  for (const Answers& a : kAnswers) {
    TerminalReplies replies;
    for (const std::string& reply : a.replies) replies.take(reply);
    bool known = std::find(takeIt.begin(), takeIt.end(), a.terminal) != takeIt.end() ||
                 std::string_view(a.terminal).starts_with("rxvt-unicode");
    EXPECT_EQ(replies.takesScrollUp(), known) << a.terminal;
  }
  struct Case {
    std::string reply;
    bool takesScrollUp;
  };
  const Case cases[] = {
      {"\x1b[?6c", false},             // the Linux console
      {"\x1b[>65;7600;1c", true},     // VTE
      {"\x1b[>77;30505;0c", true},    // mintty
      {"\x1b[>2;10;0c", false},       // a VT240
      {"\x1b[>61;20;0c", false},      // a VT510, not known here
      {"\x1b[>c", false},
  };
  for (const Case& c : cases) {
    TerminalReplies replies;
    replies.take(c.reply);
    EXPECT_EQ(replies.takesScrollUp(), c.takesScrollUp) << c.reply.substr(1);
  }
}

// The cursor's position after the two bytes of U+00E9 in UTF-8, written at
// row 2, column 1: one column on in UTF-8, two in an 8-bit character set;
// anything else tells nothing (the terminal stays in UTF-8).
TEST(TerminalReplies, WhereTheCursorStandsTellsTheCharacterSet) {
  struct Case {
    std::string reply;
    bool eightBit;
  };
  const Case cases[] = {
      {"\x1b[2;2R", false},  // xterm -u8, libvterm, VTE, the Linux console in UTF-8
      {"\x1b[2;3R", true},   // xterm under LANG=C, Eterm, the Linux console in 8-bit
      {"\x1b[2;4R", false},  {"\x1b[2;13R", false}, {"\x1b[12;3R", false}, {"\x1b[2;3", false},
      {"\x1b[?2;3R", false},
  };
  for (const Case& c : cases) {
    TerminalReplies replies;
    replies.take(c.reply);
    EXPECT_EQ(replies.eightBitSet(), c.eightBit) << c.reply.substr(1);
  }
}

// The probe goes between the secondary and the primary attributes, before
// the answer that closes the set; it is sent before the terminal's set is
// known, so none of its bytes is a C1 control there; the cursor is saved
// around it and the cells it wrote blanked.
TEST(TerminalReplies, TheProbeComesBeforeTheLastQuery) {
  const std::string queries = TerminalReplies::queries();
  const std::string probe = "\x1b" "7\x1b[2H\xc3\xa9\x1b[6n\x1b[2H  \x1b" "8";
  EXPECT_NE(queries.find("\x1b[>c" + probe + "\x1b[c"), std::string::npos);
  for (unsigned char byte : queries) EXPECT_FALSE(byte >= 0x80 && byte <= 0x9F) << int(byte);
}

// The primary device attributes come last: their answer closes the set, and
// GNU screen is reported once.
TEST(TerminalReplies, QueriesEndWithThePrimaryAttributes) {
  EXPECT_TRUE(TerminalReplies::queries().ends_with("\x1b[c"));
  TerminalReplies replies;
  EXPECT_TRUE(replies.take("\x1b[>83;40900;0c"));
  EXPECT_FALSE(replies.take("\x1b[>83;40900;0c"));
  EXPECT_FALSE(replies.allAnswered());
  replies.take("\x1b[?1;2c");
  EXPECT_TRUE(replies.allAnswered());
}

// The whole restore of an ending, a stop and a crash, with the cursor
// colour torvex set: alacritty gets the reset although it answered black
// (the reset brings its red cursor back), rxvt-unicode no reset at all (it
// ignores it, and the ST of one ended so shows as a backslash), mlterm the
// reset ended by ST (it drops what follows one ended by BEL).
struct Restore {
  const char* terminal;
  const std::vector<std::string>* answers;
  std::string ending;  // the restore after the picture "P", the cursor at 3;4
  std::string crash;   // the crash restore before the first picture
};

const Restore kRestores[] = {
    {"alacritty", &kAlacrittyAnswers,
     "\x1b[rP\x1b[3;4H\x1b[?7h\x1b[?1l\x1b>\x1b[0 q\x1b]112\x1b\\\x1b[?25h",
     "\x1b" "7\x1b[r\x1b" "8\x1b[?7h\x1b[?1l\x1b>\x1b[0 q\x1b]112\x1b\\\x1b[?25h\x1b[0m"},
    {"rxvt-unicode", &kRxvtUnicodeAnswers,
     "\x1b[rP\x1b[3;4H\x1b[?7h\x1b[?1l\x1b>\x1b[2 q\x1b[?25h",
     "\x1b" "7\x1b[r\x1b" "8\x1b[?7h\x1b[?1l\x1b>\x1b[2 q\x1b[?25h\x1b[0m"},
    {"mlterm", &kMltermAnswers,
     "\x1b[rP\x1b[3;4H\x1b[?7h\x1b[?1l\x1b>\x1b[2 q\x1b]112\x1b\\\x1b[?25h",
     "\x1b" "7\x1b[r\x1b" "8\x1b[?7h\x1b[?1l\x1b>\x1b[2 q\x1b]112\x1b\\\x1b[?25h\x1b[0m"},
};

TEST(TerminalModes, RestoreForEachTerminalsAnswers) {
  for (const Restore& r : kRestores) {
    TerminalModes modes(sequence::Dialect::xterm);
    for (const std::string& reply : *r.answers) modes.replies().take(reply);
    EXPECT_EQ(modes.restore("P", 3, 4), r.ending) << r.terminal;
    EXPECT_EQ(modes.crashRestore(), r.crash) << r.terminal;
  }
}

// A crash writes at most kMostCrashBytes on every system: a last picture
// that would make them longer is left as it stands, and the crash writes
// what it writes before the first picture.
TEST(TerminalModes, CrashRestoreKeepsWithinItsMostBytes) {
  TerminalModes modes(sequence::Dialect::xterm);
  for (const std::string& reply : kAlacrittyAnswers) modes.replies().take(reply);
  const std::string beforeAnyPicture = modes.crashRestore();
  const std::size_t around = modes.restore("P", 3, 4).size() - 1;  // the bytes beside the picture
  const std::size_t most = TerminalModes::kMostCrashBytes;
  struct Case {
    const char* what;
    std::size_t pictureSize;
    bool withThePicture;
  };
  const Case cases[] = {
      {"a small picture", 1, true},
      {"a picture that makes exactly the most", most - around, true},
      {"a picture one byte longer", most - around + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LastPicture last{{3, 4}, std::string(c.pictureSize, 'P'), true};
    const std::string crash = modes.crashRestore(last);
    EXPECT_LE(crash.size(), most);
    EXPECT_TRUE(crash == (c.withThePicture ? modes.restore(last) : beforeAnyPicture))
        << crash.size() << " bytes";
  }
}

// The Linux console gets its cursor's default size back, never DECSCUSR, at
// an ending and at a crash, before the first picture and after it.
TEST(TerminalModes, LinuxConsoleGetsItsCursorSizeBack) {
  TerminalModes modes(sequence::Dialect::linuxConsole);
  EXPECT_EQ(modes.restore("P", 3, 4), "\x1b[rP\x1b[3;4H\x1b[?7h\x1b[?0c\x1b[?25h");
  EXPECT_EQ(modes.crashRestore(), "\x1b" "7\x1b[r\x1b" "8\x1b[?7h\x1b[?0c\x1b[?25h\x1b[0m");
  LastPicture last{{2, 1}, "P", false};
  EXPECT_EQ(modes.crashRestore(last), "\x1b[rP\x1b[2;1H\x1b[?7h\x1b[?0c\x1b[?25h");
  TerminalModes xterm(sequence::Dialect::xterm);
  EXPECT_EQ(xterm.restore("P", 3, 4).find("\x1b[?0c"), std::string::npos);
}

// How long the answers are awaited: a silent terminal for the window from
// the queries; one that has begun to answer until a while after its latest
// answer, window or not; none once the last answer is in, or when never
// asked. Whatever has a reply's form is one until then, however late.
TEST(TerminalReplies, HowLongTheAnswersAreAwaited) {
  struct Case {
    const char* what;
    long long askedAtMs;
    long long heardAtMs;  // -1: nothing answered
    bool lastIn;
    long long nowMs;
    int waitMs;
    ReplyMode mode;
  };
  constexpr int window = TerminalReplies::kReplyWindowMs;
  constexpr int silence = TerminalReplies::kAnswerSilenceMs;
  const Case cases[] = {
      {"never asked", -1, -1, false, 0, 0, ReplyMode::none},
      {"silent, just asked", 0, -1, false, 0, window, ReplyMode::due},
      {"silent, near the window's end", 0, -1, false, window - 1, 1, ReplyMode::due},
      {"silent, at the window's end", 0, -1, false, window, 0, ReplyMode::due},
      {"answering early", 0, 100, false, 200, window - 200, ReplyMode::due},
      {"answering near the window's end", 0, window - 10, false, window + 100, silence - 110, ReplyMode::due},
      {"answering late", 0, window + 100, false, window + 200, silence - 100, ReplyMode::due},
      {"silent since its latest answer", 0, window, false, window + silence, 0, ReplyMode::due},
      {"the last answer in", 0, 100, true, 100, 0, ReplyMode::none},
      {"heard before being asked again", 5000, 100, false, 5000, window, ReplyMode::due},
  };
  for (const Case& c : cases) {
    TerminalReplies replies;
    replies.asked(c.askedAtMs);
    if (c.heardAtMs >= 0) replies.heard(c.heardAtMs);
    if (c.lastIn) replies.take("\x1b[?6c");
    EXPECT_EQ(replies.waitMs(c.nowMs), c.waitMs) << c.what;
    EXPECT_EQ(replies.mode(), c.mode) << c.what;
  }
}

}  // namespace
}  // namespace torvex
