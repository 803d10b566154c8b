/*
 * Feeds FileKeyboard from a pipe and checks which keys come out and how often its wait hook runs.
 * PipedInput writes its bytes and closes the write end before the keyboard exists, so the end of
 * input is reached without a second thread. The pipe and the hooks are declared ahead of the
 * keyboard and therefore outlive it.
 */
#include "platform/posix/file_keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace torvex {
namespace {

struct CountingHooks : WaitHooks {
  void beforeWait() override { ++waits; }
  void actOnSignals() override {}
  int waits = 0;
};

// Standard input as a pipe that holds `bytes` and then ends.
class PipedInput {
 public:
  // All bytes go in before anything reads, so they must fit the pipe's buffer, or write() would
  // block for good.
  explicit PipedInput(const std::string& bytes) {
    EXPECT_EQ(pipe(fds_), 0);
    EXPECT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // With the write end closed, a read past the last byte returns 0 instead of blocking.
    close(fds_[1]);
  }
  ~PipedInput() { close(fds_[0]); }
  int fd() const { return fds_[0]; }

 private:
  int fds_[2];
};

std::vector<Key> keysUntilTheEnd(FileKeyboard& keyboard) {
  std::vector<Key> keys;
  // The limit stops the loop if the end is never reported; the list then lacks its closing key and
  // the comparison fails.
  for (int i = 0; i < 100; ++i) {
    keys.push_back(keyboard.waitKey());
    if (keys.back() == Key::endOfInput()) break;
  }
  return keys;
}

std::vector<Key> characters(const std::string& codes) {
  std::vector<Key> keys;
  // Through unsigned char the byte \xff becomes 255, not -1 where plain char is signed.
  for (unsigned char c : codes) keys.push_back(Key::character(c));
  keys.push_back(Key::endOfInput());
  return keys;
}

TEST(FileKeyboardTest, EveryByteIsAKeyAndLineEndsAreMended) {
  struct Case {
    const char* name;
    std::string input;
    std::string codes;  // the character keys expected before the end
  };
  // The explicit length 2 keeps the zero byte, at which a string built from the bare literal would
  // stop.
  const Case cases[] = {
      {"carriage return", "14\r", "14\r"},
      {"line feed ends the line too", "14\n5\n", "14\r5\r"},
      {"CR LF is one line end", "14\r\n5\r\n", "14\r5\r"},
      {"LF CR is two line ends", "1\n\r2", "1\r\r2"},
      {"CR CR LF", "\r\r\n", "\r\r"},
      {"LF LF", "\n\n", "\r\r"},
      {"byte 127 and Ctrl+C as they stand", std::string("a\x7f\x03", 3), std::string("a\x7f\x03", 3)},
      {"bytes 0 and 255", std::string("\0\xff", 2), std::string("\0\xff", 2)},
      {"an escape sequence is bytes", "\x1b[A", "\x1b[A"},
      {"empty input", "", ""},
  };
  for (const Case& c : cases) {
    PipedInput input(c.input);
    CountingHooks hooks;
    FileKeyboard keyboard(input.fd(), hooks);
    EXPECT_EQ(keysUntilTheEnd(keyboard), characters(c.codes)) << c.name;
  }
}

TEST(FileKeyboardTest, TheEndStaysTheEnd) {
  PipedInput input("x");
  CountingHooks hooks;
  FileKeyboard keyboard(input.fd(), hooks);
  EXPECT_EQ(keyboard.waitKey(), Key::character('x'));
  EXPECT_EQ(keyboard.waitKey(), Key::endOfInput());
  EXPECT_EQ(keyboard.waitKey(), Key::endOfInput());
  // At the end a wait returns at once, so this counts as a key waiting.
  EXPECT_TRUE(keyboard.keyWaiting());
}

TEST(FileKeyboardTest, KeyWaitingSkipsTheLineFeedOfACrLfPair) {
  PipedInput input("\r\n");
  CountingHooks hooks;
  FileKeyboard keyboard(input.fd(), hooks);
  EXPECT_TRUE(keyboard.keyWaiting());
  EXPECT_EQ(keyboard.waitKey(), Key::character('\r'));
  EXPECT_TRUE(keyboard.keyWaiting());  // the end of the input
  EXPECT_EQ(keyboard.waitKey(), Key::endOfInput());
}

TEST(FileKeyboardTest, PresentsOnlyBeforeAWaitThatReads) {
  PipedInput input("abc");
  CountingHooks hooks;
  FileKeyboard keyboard(input.fd(), hooks);
  keyboard.waitKey();
  keyboard.waitKey();
  keyboard.waitKey();
  // One call for three keys: the first wait takes in all of "abc", and the other two are served
  // from what is held.
  EXPECT_EQ(hooks.waits, 1);
}

TEST(FileKeyboardTest, DiscardDropsWhatIsHeld) {
  PipedInput input("abc");
  CountingHooks hooks;
  FileKeyboard keyboard(input.fd(), hooks);
  EXPECT_EQ(keyboard.waitKey(), Key::character('a'));
  keyboard.discardKeys();
  EXPECT_EQ(keyboard.waitKey(), Key::endOfInput());
}

}  // namespace
}  // namespace torvex
