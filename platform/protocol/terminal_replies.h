// What torvex asks the terminal at start and what its answers tell: whether
// it is GNU screen, which fills erased cells with the default colours instead
// of the current background, kitty, which does so with the rows a scroll
// brings in, or rxvt-unicode, which takes no cursor-colour reset; and the
// cursor's shape and colour, to give them back at the end; whether it is in
// UTF-8 or in an 8-bit character set. The answers come
// in among the keys, whenever the terminal sends them; a terminal that
// answers nothing leaves the defaults. Also how long they are awaited:
// terminals answer in the order asked, so the answer to the last query ends
// the wait; the clock only bounds how long a silent terminal is waited for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/protocol/escape_sequences.h"
#include "platform/protocol/reply_scanner.h"

namespace torvex {

class TerminalReplies {
 public:
  // The queries, written once at start. The last (the primary device
  // attributes) is answered by every terminal after the others, so its
  // answer means that no further answer is coming.
  static std::string queries();

  // A terminal that has answered nothing this long after the queries is not
  // waited for any longer.
  static constexpr int kReplyWindowMs = 1500;
  // A terminal that has begun to answer is waited for up to its last answer
  // as long as it keeps answering: until this long after its latest one,
  // window or not.
  static constexpr int kAnswerSilenceMs = 1000;

  // The queries went out at `nowMs` (-1: they never reached the terminal,
  // as if not asked).
  void asked(long long nowMs) { askedAtMs_ = nowMs; }
  // An answer came at `nowMs` (before it is taken).
  void heard(long long nowMs) { heardAtMs_ = nowMs; }
  // How many milliseconds more the answers are awaited at `nowMs` (0: none).
  int waitMs(long long nowMs) const;
  // What may be a reply: whatever has a reply's form until the last answer
  // is in, however late.
  ReplyMode mode() const;

  // One reply as the key decoder cut it out of the input. Returns true when
  // it tells that blanks are drawn another way (GNU screen or kitty found).
  bool take(std::string_view reply);

  bool allAnswered() const { return allAnswered_; }
  // GNU screen: erased cells take the default colours.
  bool paintsBlanks() const { return gnuScreen_; }
  // kitty: the rows a scroll brings in take the default colours.
  bool scrollsInDefaultColours() const { return kitty_; }
  // The terminal is one known to take SU (its secondary device attributes
  // name it); any other may be a VT102 that takes none.
  bool takesScrollUp() const { return scrollUp_; }
  // The terminal shows each byte as one character of its 8-bit set (its
  // cursor moved two columns for a character of two bytes in UTF-8); a
  // terminal that did not say is taken to be in UTF-8.
  bool eightBitSet() const { return eightBitSet_; }
  // The cursor colour the terminal had is known, or no answer tells it.
  bool cursorColourSettled() const { return allAnswered_ || cursorColour_.has_value(); }
  // What puts `setting` back: the cursor's shape as the terminal said it had
  // it (rxvt-unicode, which does not say, its default steady block), the
  // cursor colour's reset where the terminal takes it (the colour it
  // reported, or nothing, in rxvt-unicode, which ignores the reset), or else
  // the setting's own reset.
  std::string reset(const sequence::Setting& setting) const;

 private:
  long long askedAtMs_ = -1;  // -1: not asked
  long long heardAtMs_ = -1;  // -1: nothing answered yet
  bool allAnswered_ = false;
  bool gnuScreen_ = false;
  bool kitty_ = false;
  bool rxvtUnicode_ = false;
  bool scrollUp_ = false;
  bool eightBitSet_ = false;
  std::optional<int> cursorStyle_;
  std::optional<std::string> cursorColour_;
};

}  // namespace torvex
