// The decoding keyboard and the terminal session together on a terminal
// played by this file: its bytes come in pieces at given times on a clock
// that moves only when the keyboard waits, and the replies are awaited as
// the session awaits them. The attacks of a hostile terminal: replies cut at
// every byte in, at and after the time for them and at an ending, with
// typed keys among them; nothing of a reply may be typed, no typed key may
// be lost, and nothing of a reply may be left for the shell.
#include "platform/protocol/decoding_keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "console/key_codes.h"
#include "console/screen.h"
#include "platform/protocol/terminal_renderer.h"
#include "platform/protocol/terminal_session.h"

namespace torvex {
namespace {

using namespace std::string_literals;

// What the terminal sends, `atMs` on the played clock.
struct Piece {
  long long atMs;
  std::string bytes;
};

struct PlayedTerminal {
  long long nowMs = 0;
  std::deque<Piece> pieces;  // in order of time
  long long waitedMs = 0;    // by the keyboard's waits, in all
  // The clock time of an ending signal, -1: none.
  long long signalAtMs = -1;

  bool sentAll() const { return pieces.empty(); }
};

class NullOutput : public HeldOutput {
 public:
  void write(std::string_view) override {}
  void flush() override {}
  void flushWithin(int) override {}
};

class PlayedSession : public TerminalSession {
 public:
  PlayedSession(Screen& screen, TerminalModes& modes, NullOutput& output, NullOutput& display,
                TerminalRenderer& renderer, PlayedTerminal& terminal)
      : TerminalSession(screen, modes, output, &display, &renderer), terminal_(terminal) {}
  void actOnSignals() override {}
  void takeReply(std::string_view reply) override {
    replies.emplace_back(reply);
    TerminalSession::takeReply(reply);
  }
  using TerminalSession::ask;
  using TerminalSession::awaitDueReplies;
  std::vector<std::string> replies;

 private:
  long long nowMs() override { return terminal_.nowMs; }
  bool endingSignalled() override { return terminal_.signalAtMs >= 0 && terminal_.nowMs >= terminal_.signalAtMs; }
  void restoreTerminal(const LastPicture&, int) override {}
  PlayedTerminal& terminal_;
};

// Out of input while waiting without a limit: the played run is over.
struct NoMoreInput {};

class PlayedKeyboard : public DecodingKeyboard {
 public:
  PlayedKeyboard(PlayedTerminal& terminal, WaitHooks& hooks) : DecodingKeyboard(hooks), terminal_(terminal) {}

 private:
  Input read(char* buffer, int timeoutMs) override { return readPlayed(buffer, timeoutMs, false); }
  Input readQuietly(char* buffer, int timeoutMs) override { return readPlayed(buffer, timeoutMs, true); }
  void dropInput() override {
    while (!terminal_.pieces.empty() && terminal_.pieces.front().atMs <= terminal_.nowMs) terminal_.pieces.pop_front();
  }

  // The first piece once it has come, within the time; an ending signal
  // that comes first ends a quiet wait.
  Input readPlayed(char* buffer, int timeoutMs, bool quietly) {
    std::deque<Piece>& pieces = terminal_.pieces;
    const long long limit = timeoutMs < 0 ? -1 : terminal_.nowMs + timeoutMs;
    const long long signal = terminal_.signalAtMs;
    const long long comes = pieces.empty() ? -1 : std::max(terminal_.nowMs, pieces.front().atMs);
    if (quietly && signal > terminal_.nowMs && (limit < 0 || signal <= limit) && (comes < 0 || signal < comes)) {
      advanceTo(signal);
      return {Input::Kind::interrupted};
    }
    if (comes < 0 || (limit >= 0 && comes > limit)) {
      if (limit < 0) throw NoMoreInput{};
      advanceTo(limit);
      return {};
    }
    advanceTo(std::max(terminal_.nowMs, pieces.front().atMs));
    Piece& piece = pieces.front();
    const std::size_t count = std::min(piece.bytes.size(), room());
    std::memcpy(buffer, piece.bytes.data(), count);
    piece.bytes.erase(0, count);
    if (piece.bytes.empty()) pieces.pop_front();
    return {Input::Kind::bytes, count};
  }
  void advanceTo(long long ms) {
    terminal_.waitedMs += ms - terminal_.nowMs;
    terminal_.nowMs = ms;
  }

  PlayedTerminal& terminal_;
};

// One run: the queries at 0 ms, then keys taken until `keys` of them have
// come (or the input ends), then the ending's await for the replies.
struct PlayedRun {
  std::vector<Key> keys;
  std::vector<std::string> replies;
  bool sentAll = false;  // nothing left unread for the shell
  long long endedAtMs = 0;
};

PlayedRun play(std::deque<Piece> pieces, std::size_t keys, long long signalAtMs = -1) {
  PlayedTerminal terminal;
  terminal.pieces = std::move(pieces);
  terminal.signalAtMs = signalAtMs;
  Screen screen;
  TerminalModes modes{sequence::Dialect::xterm};
  NullOutput output, display;
  TerminalRenderer renderer{display};
  PlayedSession session(screen, modes, output, display, renderer, terminal);
  Keyboard& keyboard = session.makeKeyboard<PlayedKeyboard>(terminal);
  session.ask();
  PlayedRun run;
  try {
    while (run.keys.size() < keys) run.keys.push_back(keyboard.waitKey());
  } catch (const NoMoreInput&) {
  }
  session.awaitDueReplies();
  run.replies = session.replies;
  run.sentAll = terminal.sentAll();
  run.endedAtMs = terminal.nowMs;
  return run;
}

std::vector<Key> keysOf(const std::string& typed) {
  std::vector<Key> keys;
  for (char c : typed) keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
  return keys;
}

// xterm's five answers, in the order asked.
const std::vector<std::string> kAnswers = {"\x1bP1$r2 q\x1b\\", "\x1b]12;rgb:ffff/0000/0000\x1b\\",
                                           "\x1b[>41;380;0c", "\x1b[2;2R", "\x1b[?64;1;2;6;22c"};
const std::vector<std::string> kEightBitAnswers = {"\x90" "1$r2 q\x9c", "\x9d" "12;rgb:ffff/0000/0000\x9c",
                                                    "\x9b>41;380;0c", "\x9b" "2;2R", "\x9b?64;1;2;6;22c"};

std::string joined(const std::vector<std::string>& parts) {
  std::string bytes;
  for (const std::string& part : parts) bytes += part;
  return bytes;
}

// A terminal in an 8-bit character set: the byte typed right behind its
// answer, in the same read, is already a Latin-1 character (é, code 130).
TEST(DecodingKeyboard, TheKeyBehindTheCharacterSetsAnswerIsReadInIt) {
  const PlayedRun run = play({{100, "\x1b[2;3R\xe9\x1b[?64;1c\xe9\r"}}, 3);
  EXPECT_EQ(run.keys, (std::vector<Key>{Key::character(130), Key::character(130), keys::kEnter}));
  EXPECT_EQ(run.replies, (std::vector<std::string>{"\x1b[2;3R", "\x1b[?64;1c"}));
}

// The answers sent at once, cut in two at every byte: the first piece
// and the rest at the given times (the time for them ends at 1,500 ms), the
// answer typed 40 ms after the rest, or at an ending (typed first, with the
// first piece). Each is taken as a reply, the typed keys come intact, and
// nothing is left unread.
struct CutTiming {
  const char* what;
  long long firstMs;
  long long restMs;
  bool atAnEnding;
};

const CutTiming kCutTimings[] = {
    {"in the time for replies", 100, 190, false},
    {"across its end", 1470, 1560, false},
    {"after it", 1600, 1700, false},
    {"at an ending in the time", 100, 400, true},
    {"at an ending after it", 1600, 1800, true},
};

TEST(DecodingKeyboardAttacks, AnswersCutAtEveryByte) {
  for (const std::vector<std::string>* answers : {&kAnswers, &kEightBitAnswers}) {
    const std::string bytes = joined(*answers);
    // In their 7-bit forms.
    const std::vector<std::string>& expected = kAnswers;
    for (const CutTiming& timing : kCutTimings) {
      for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        const std::string typed = timing.atAnEnding ? "n\r" : "14.2\r";
        std::deque<Piece> pieces;
        if (timing.atAnEnding) {
          pieces = {{timing.firstMs, typed + bytes.substr(0, cut)}, {timing.restMs, bytes.substr(cut)}};
        } else {
          pieces = {{timing.firstMs, bytes.substr(0, cut)}, {timing.restMs, bytes.substr(cut)},
                    {timing.restMs + 40, typed}};
        }
        const PlayedRun run = play(pieces, typed.size());
        const std::string where = std::string(timing.what) + ", cut at " + std::to_string(cut) +
                                  (answers == &kAnswers ? "" : ", 8-bit");
        EXPECT_EQ(run.keys, keysOf(typed)) << where;
        EXPECT_EQ(run.replies, expected) << where;
        EXPECT_TRUE(run.sentAll) << where;
      }
    }
  }
}

// A terminal that answers late: the first answer whole at 1,600 ms, the
// rest cut at every byte into two pieces from 1,700 ms, the answer typed
// after them.
TEST(DecodingKeyboardAttacks, LateAnswersCutAtEveryByte) {
  const std::string rest = joined({kAnswers[1], kAnswers[2], kAnswers[3], kAnswers[4]});
  for (std::size_t cut = 1; cut < rest.size(); ++cut) {
    const PlayedRun run = play({{1600, kAnswers[0]}, {1700, rest.substr(0, cut)}, {1800, rest.substr(cut)},
                          {1850, "14.2\r"}},
                         5);
    EXPECT_EQ(run.keys, keysOf("14.2\r")) << "cut at " << cut;
    EXPECT_EQ(run.replies, kAnswers) << "cut at " << cut;
    EXPECT_TRUE(run.sentAll) << "cut at " << cut;
  }
}

// A reply begun when the run ends after the time for replies, its rest
// later: read to its end before the terminal goes back, whatever it is.
TEST(DecodingKeyboardAttacks, ReplyBegunAtTheEndingIsReadToItsEnd) {
  for (const std::string& reply :
       {kAnswers.back(), kAnswers[0], kAnswers[3], kEightBitAnswers.back(), kEightBitAnswers[0], kEightBitAnswers[3]}) {
    for (std::size_t cut = 1; cut < reply.size(); ++cut) {
      const PlayedRun run = play({{1600, "n\r" + reply.substr(0, cut)}, {1800, reply.substr(cut)}}, 2);
      EXPECT_EQ(run.keys, keysOf("n\r")) << testing::PrintToString(reply) << " cut at " << cut;
      ASSERT_EQ(run.replies.size(), 1u) << testing::PrintToString(reply) << " cut at " << cut;
      EXPECT_TRUE(run.sentAll) << testing::PrintToString(reply) << " cut at " << cut;
    }
  }
}

// The answer typed while a reply is half read: the byte that cannot belong
// to the reply's form breaks it off, and the typed keys come as typed.
TEST(DecodingKeyboardAttacks, KeysTypedIntoAHalfReadReplyStayKeys) {
  struct Case {
    const char* what;
    std::deque<Piece> pieces;
    std::string typed;  // the first keys
  };
  const Case cases[] = {
      {"into DECRQSS", {{200, "\x1bP1$r2"}, {300, "14.2\r"}, {600, " q\x1b\\"}}, "14.2\r"},
      {"into DA1", {{200, "\x1b[?64;1"}, {300, "\r"}, {600, ";2c"}}, "\r"},
      {"into OSC 12", {{200, "\x1b]12;rgb:ffff/00"}, {300, "x\r"}, {600, "00/0000\a"}}, "x\r"},
  };
  for (const Case& c : cases) {
    const PlayedRun run = play(c.pieces, c.typed.size());
    EXPECT_EQ(run.keys, keysOf(c.typed)) << c.what;
  }
}

// The Esc key and Alt+P typed while replies are awaited stay keys; a
// terminal that answers nothing is given up on after the time for replies.
TEST(DecodingKeyboardAttacks, KeysOfTheirOwnStayKeys) {
  const PlayedRun escape = play({{100, "\x1b"}, {400, "3"}}, 2);
  EXPECT_EQ(escape.keys, (std::vector<Key>{keys::kEsc, Key::character('3')}));
  const PlayedRun altP = play({{100, "\x1bP"}, {400, "4"}}, 2);
  EXPECT_EQ(altP.keys, (std::vector<Key>{Key::named(SpecialKey::altCharacter, kAlt, 'P'), Key::character('4')}));
  const PlayedRun silent = play({{100, "n\r"}}, 2);
  EXPECT_EQ(silent.endedAtMs, TerminalReplies::kReplyWindowMs);
  const PlayedRun answered = play({{100, "n\r" + joined(kAnswers)}}, 2);
  EXPECT_EQ(answered.endedAtMs, 100);
}

// A reply without an end holds the ending no longer than its bound; once
// an ending signal has come, no longer than a short pause after it.
TEST(DecodingKeyboardAttacks, EndlessReplyHoldsTheEndingOnlySoLong) {
  std::deque<Piece> endless = {{100, "n\r\x1b[?64"}};
  for (long long at = 200; at < 20000; at += 200) endless.push_back({at, ";1"});
  const PlayedRun bounded = play(endless, 2);
  EXPECT_LE(bounded.endedAtMs, 100 + TerminalSession::kLongestReplyAwaitMs);
  EXPECT_GT(bounded.endedAtMs, 100 + DecodingKeyboard::kReplySilenceMs);
  const PlayedRun signalled = play(endless, 2, 300);
  EXPECT_LE(signalled.endedAtMs, 300 + WaitHooks::kShortPauseMs);
}

}  // namespace
}  // namespace torvex
