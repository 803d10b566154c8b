// What torvex asks the terminal at start and what its answers tell: whether
// it is GNU screen, which fills erased cells with the default colours instead
// of the current background, kitty, which does so with the rows a scroll
// brings in, or rxvt-unicode, which takes no cursor-colour reset; and the
// cursor's shape and colour, to give them back at the end. The answers come
// in among the keys, whenever the terminal sends them; a terminal that
// answers nothing leaves the defaults.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/protocol/escape_sequences.h"

namespace torvex {

class TerminalReplies {
 public:
  // The queries, written once at start. The last (the primary device
  // attributes) is answered by every terminal after the others, so its
  // answer means that no further answer is coming.
  static std::string queries();

  // One reply as the key decoder cut it out of the input. Returns true when
  // it tells that blanks are drawn another way (GNU screen or kitty found).
  bool take(std::string_view reply);

  bool allAnswered() const { return allAnswered_; }
  bool paintsBlanks() const { return gnuScreen_; }
  bool scrollsInDefaultColours() const { return kitty_; }
  // The terminal is one known to take SU (its secondary device attributes
  // name it); any other may be a VT102 that takes none.
  bool takesScrollUp() const { return scrollUp_; }
  // The cursor colour the terminal had is known, or no answer tells it.
  bool cursorColourSettled() const { return allAnswered_ || cursorColour_.has_value(); }
  // What puts `setting` back: the cursor's shape as the terminal said it had
  // it (rxvt-unicode, which does not say, its default steady block), the
  // cursor colour's reset where the terminal takes it (the colour it
  // reported, or nothing, in rxvt-unicode, which ignores the reset), or else
  // the setting's own reset.
  std::string reset(const sequence::Setting& setting) const;

 private:
  bool allAnswered_ = false;
  bool gnuScreen_ = false;
  bool kitty_ = false;
  bool rxvtUnicode_ = false;
  bool scrollUp_ = false;
  std::optional<int> cursorStyle_;
  std::optional<std::string> cursorColour_;
};

}  // namespace torvex
