// The page's keyboard and session, built natively, on a page played by this
// file (the bridge's functions at its end): input events queued as the
// page's script queues them, and a clock that moves only when the keyboard
// waits.
#include "platform/web/page_keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/key_codes.h"
#include "console/screen.h"
#include "platform/protocol/terminal_renderer.h"
#include "platform/web/page_bridge.h"
#include "platform/web/page_session.h"
#include "platform/web/page_sink.h"

namespace torvex {
namespace {

// The page: its input events (a break is "break"), what it was given to
// show, its clock, and the waits the keyboard made.
struct FakePage {
  std::deque<std::string> events;
  std::size_t offset = 0;  // of events.front(), taken already
  std::vector<int> waits;  // the time limit of each wait (-1: none)
  std::string shown;       // what the page's terminal was given, in order
  std::size_t shownAtFirstWait = 0;
  long long nowMs = 0;
  // The events that arrive at the next wait with no time limit.
  std::deque<std::string> later;
  // The events that arrive at the next wait with one, at once.
  std::deque<std::string> soon;
};
FakePage* fake = nullptr;

struct CountingHooks : WaitHooks {
  void beforeWait() override { ++presents; }
  void actOnSignals() override {}
  void takeReply(std::string_view reply) override { replies.emplace_back(reply); }
  int replyWaitMs() override { return replyWait; }
  int presents = 0;
  int replyWait = 0;  // the replies are due this long yet
  std::vector<std::string> replies;
};

class PageKeyboardTest : public testing::Test {
 protected:
  void SetUp() override { fake = &page; }
  void TearDown() override { fake = nullptr; }
  std::vector<Key> keys(int count) {
    std::vector<Key> taken;
    for (int i = 0; i < count; ++i) taken.push_back(keyboard.waitKey());
    return taken;
  }
  FakePage page;
  CountingHooks hooks;
  PageKeyboard keyboard{hooks};
};

TEST_F(PageKeyboardTest, EachEventIsTakenWholeAndALoneEscapeIsEscAtOnce) {
  struct Case {
    const char* what;
    std::vector<std::string> events;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"lone Escape", {"\x1b"}, {Key::character(code::kEscape)}},
      {"Escape, then a letter typed later", {"\x1b", "a"}, {Key::character(code::kEscape), Key::character('a')}},
      {"Alt+x in one event", {"\x1bx"}, {Key::named(SpecialKey::altCharacter, kAlt, 'x')}},
      {"cursor up", {"\x1b[A"}, {Key::named(SpecialKey::up)}},
      {"Ctrl+Left", {"\x1b[1;5D"}, {Key::named(SpecialKey::left, kCtrl)}},
      {"typed text", {"12", "3"}, {Key::character('1'), Key::character('2'), Key::character('3')}},
      {"break between keys", {"1", "break", "2"},
       {Key::character('1'), Key::named(SpecialKey::ctrlBreak), Key::character('2')}},
  };
  for (const Case& c : cases) {
    FakePage fresh;
    page = fresh;
    page.events.assign(c.events.begin(), c.events.end());
    PageKeyboard board(hooks);
    for (const Key& expected : c.keys) EXPECT_EQ(board.waitKey(), expected) << c.what;
    EXPECT_TRUE(page.waits.empty()) << c.what << ": waited with keys there";
  }
}

TEST_F(PageKeyboardTest, ASequenceCutByTheDecodersRoomStaysOneKey) {
  page.events.push_back(std::string(KeyDecoder::kCapacity - 1, 'a') + "\x1b[A");
  std::vector<Key> taken = keys(static_cast<int>(KeyDecoder::kCapacity));
  EXPECT_EQ(taken.front(), Key::character('a'));
  EXPECT_EQ(taken[KeyDecoder::kCapacity - 2], Key::character('a'));
  EXPECT_EQ(taken.back(), Key::named(SpecialKey::up));
}

TEST_F(PageKeyboardTest, RepliesGoToTheHooksNotIntoTheKeys) {
  hooks.replyWait = 1000;
  page.events = {"\x1bP1$r2 q\x1b\\", "\x1b[?62;22c", "5"};
  EXPECT_EQ(keyboard.waitKey(), Key::character('5'));
  EXPECT_EQ(hooks.replies, (std::vector<std::string>{"\x1bP1$r2 q\x1b\\", "\x1b[?62;22c"}));
}

TEST_F(PageKeyboardTest, WaitsOnlyWhenNoKeyIsThereAndPresentsFirst) {
  page.later = {"7"};
  EXPECT_EQ(keyboard.waitKey(), Key::character('7'));
  EXPECT_EQ(page.waits, std::vector<int>{-1});
  EXPECT_EQ(hooks.presents, 1);
  page.events = {"8"};
  EXPECT_EQ(keyboard.waitKey(), Key::character('8'));
  EXPECT_EQ(hooks.presents, 1);  // a key typed ahead: no present, no wait
}

TEST_F(PageKeyboardTest, KeyWaitingNeverWaitsAndDiscardDropsEverything) {
  EXPECT_FALSE(keyboard.keyWaiting());
  page.events = {"1", "2", "break"};
  EXPECT_TRUE(keyboard.keyWaiting());
  keyboard.discardKeys();
  EXPECT_FALSE(keyboard.keyWaiting());
  EXPECT_TRUE(page.waits.empty());
}

// A discard while the replies are due takes the replies among the input
// first (a GNU screen found is drawn for at once); the keys around them go.
TEST_F(PageKeyboardTest, ADiscardTakesTheRepliesDueFirst) {
  hooks.replyWait = 1000;
  page.events = {"1", "\x1b[>83;40500;0c", "2"};
  keyboard.discardKeys();
  EXPECT_EQ(hooks.replies, std::vector<std::string>{"\x1b[>83;40500;0c"});
  EXPECT_FALSE(keyboard.keyWaiting());
  EXPECT_TRUE(page.waits.empty());
}

// A run's parts as the page's main makes them.
struct PageRun {
  Screen screen;
  PageSink standardOutput;
  PageSink display;
  TerminalRenderer renderer{display};
  TerminalModes modes{sequence::Dialect::xterm};
  PageSession session{screen, modes, standardOutput, display, renderer};
};

TEST_F(PageKeyboardTest, TheShortPauseGivesTheBrowserAHundredMilliseconds) {
  PageRun run;
  PageSession& session = run.session;
  session.start();
  Keyboard& board = session.makeKeyboard<PageKeyboard>();
  board.shortPause();
  EXPECT_EQ(page.nowMs, 100);
  EXPECT_EQ(page.waits, std::vector<int>{100});
  EXPECT_NE(page.shownAtFirstWait, 0u) << "the picture came after the pause";
}

// The answers to the queries asked at the start still due when the run
// ends are awaited and taken before it is over, the last one ending the
// wait: none is left on the page's input for the next run to take as keys.
TEST_F(PageKeyboardTest, TheRunsEndTakesTheAnswersStillDue) {
  PageRun run;
  PageSession& session = run.session;
  session.start();
  session.makeKeyboard<PageKeyboard>();
  page.events = {"\x1bP1$r2 q\x1b\\", "\x1b]12;rgb:ffff/0000/0000\x1b\\"};
  page.soon = {"\x1b[>41;380;0c", "\x1b[?64;1;2;6;22c"};
  const RunOutcome outcome = session.finish(RunOutcome{});
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_TRUE(page.events.empty()) << "an answer left for the next run";
  EXPECT_TRUE(page.soon.empty()) << "the last answer not awaited";
  EXPECT_EQ(page.nowMs, 0) << "awaited on after the last answer";
}

}  // namespace

// The bridge, played by FakePage.
namespace page {

void write(std::string_view bytes) { fake->shown.append(bytes); }

Taken take(char* buffer, std::size_t room) {
  if (fake->events.empty()) return {Taken::Kind::nothing, 0, false};
  std::string& event = fake->events.front();
  if (event == "break") {
    fake->events.pop_front();
    return {Taken::Kind::breakKey, 0, false};
  }
  std::size_t count = std::min(room, event.size() - fake->offset);
  event.copy(buffer, count, fake->offset);
  fake->offset += count;
  if (fake->offset < event.size()) return {Taken::Kind::bytes, count, false};
  fake->events.pop_front();
  fake->offset = 0;
  return {Taken::Kind::bytes, count, true};
}

void discardInput() {
  fake->events.clear();
  fake->offset = 0;
}

void waitInput(int timeoutMs) {
  if (fake->waits.empty()) fake->shownAtFirstWait = fake->shown.size();
  fake->waits.push_back(timeoutMs);
  if (timeoutMs >= 0 && !fake->soon.empty()) {
    fake->events.push_back(fake->soon.front());
    fake->soon.pop_front();
    return;
  }
  if (timeoutMs >= 0) {
    fake->nowMs += timeoutMs;
    return;
  }
  if (fake->later.empty()) throw std::logic_error("a wait for a key that never comes");
  fake->events.push_back(fake->later.front());
  fake->later.pop_front();
}

long long nowMs() { return fake->nowMs; }

}  // namespace page
}  // namespace torvex
