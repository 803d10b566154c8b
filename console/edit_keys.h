// What each key does in the line editor: the PC key table of character codes
// and named keys, reduced to one action per key.
#pragma once

#include <cstdint>

#include "console/keyboard.h"

namespace torvex {

enum class EditKey : std::uint8_t {
  ordinary,      // goes into the batch of typed characters
  enter,
  backspace,
  del,
  tab,
  switchInsert,
  left,
  right,
  home,
  end,
  previousWord,
  nextWord,
  eraseToEnd,
  eraseLine,
  lineFeed,      // does nothing but switch insert mode off
  breakKey,
  toggleKeyRow,
  bell,          // a key of no use
  ignored,       // no effect at all
  endOfInput,    // redirected standard input has ended
};

EditKey classifyKey(const Key& key);

// Whether the key switches insert mode off before it acts.
bool switchesInsertOff(EditKey action);

}  // namespace torvex
