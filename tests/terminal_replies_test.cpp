#include "platform/protocol/terminal_replies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvex {
namespace {

struct Answers {
  const char* terminal;
  std::vector<std::string> replies;
  bool paintsBlanks;
  std::string shapeRestore;
  std::string colourRestore;
};

// What the terminals answer to the queries (xterm 379, st 0.9, rxvt-unicode
// 9.30, GNU screen 4.9, tmux 3.3, libvterm), and what is given back for it.
const Answers kAnswers[] = {
    {"xterm",
     {"\x1bP1$r2 q\x1b\\", "\x1b]12;rgb:0000/0000/0000\x1b\\", "\x1b[>41;379;0c",
      "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"},
     false, "\x1b[2 q", "\x1b]12;rgb:0000/0000/0000\a"},
    {"st", {"\x1b]12;rgb:cccc/cccc/cccc\a", "\x1b[?6c"}, false, "\x1b[0 q",
     "\x1b]12;rgb:cccc/cccc/cccc\a"},
    {"rxvt-unicode", {"\x1b[>85;95;0c", "\x1b[?1;2c"}, false, "\x1b[0 q", "\x1b]112\a"},
    {"GNU screen", {"\x1b[>83;40900;0c", "\x1b[?1;2c"}, true, "\x1b[0 q", "\x1b]112\a"},
    {"tmux", {"\x1b[>84;0;0c", "\x1b[?1;2c"}, false, "\x1b[0 q", "\x1b]112\a"},
    {"libvterm", {"\x1bP1$r1 q\x1b\\", "\x1b[>0;100;0c", "\x1b[?1;2c"}, false, "\x1b[1 q",
     "\x1b]112\a"},
    {"no answer", {}, false, "\x1b[0 q", "\x1b]112\a"},
    {"request not understood", {"\x1bP0$r\x1b\\", "\x1b[?6c"}, false, "\x1b[0 q", "\x1b]112\a"},
    {"shape with another setting", {"\x1bP1$r2 m\x1b\\"}, false, "\x1b[0 q", "\x1b]112\a"},
    {"colour with control bytes", {"\x1b]12;red\x1b[31m\a"}, false, "\x1b[0 q", "\x1b]112\a"},
    {"colour query echoed", {"\x1b]12;?\a"}, false, "\x1b[0 q", "\x1b]112\a"},
    {"screen's number among others", {"\x1b[>1;83;0c"}, false, "\x1b[0 q", "\x1b]112\a"},
    {"cut off before the terminator", {"\x1bP1$r", "\x1b]12;rgb:ff/ff/ff", "\x1b]12;"}, false,
     "\x1b[0 q", "\x1b]112\a"},
};

TEST(TerminalReplies, WhatEachTerminalsAnswersTells) {
  for (const Answers& a : kAnswers) {
    TerminalReplies replies;
    bool found = false;
    for (const std::string& reply : a.replies) found = replies.take(reply) || found;
    EXPECT_EQ(found, a.paintsBlanks) << a.terminal;
    EXPECT_EQ(replies.paintsBlanks(), a.paintsBlanks) << a.terminal;
    EXPECT_EQ(replies.reset(sequence::kCursorShape), a.shapeRestore) << a.terminal;
    EXPECT_EQ(replies.reset(sequence::kCursorColour), a.colourRestore) << a.terminal;
    EXPECT_EQ(replies.reset(sequence::kAutowrapOff), sequence::kAutowrapOff.reset) << a.terminal;
    EXPECT_EQ(replies.allAnswered(), !a.replies.empty() && a.replies.back()[2] == '?')
        << a.terminal;
  }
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

}  // namespace
}  // namespace torvex
