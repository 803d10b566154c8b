// The line being typed: its text, the cursor in it and insert mode, and the
// changes the editing keys make to them. Knows nothing of the screen.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace torvex {

// Digits and the letters A to Z and a to z; every other code is not.
bool isWordCharacter(unsigned char c);

constexpr std::size_t kMaxLineLength = 255;

// What a change did, for bringing the screen up to date: the first position
// whose character changed, and the cursor and length before the change.
struct LineChange {
  std::size_t first;
  std::size_t oldCursor;
  std::size_t oldLength;
};

struct EditLine {
  std::string text;
  std::size_t cursor = 0;  // 0..text.size()
  bool insertMode = false;

  // Puts characters in at the cursor, inserting or overwriting by insert
  // mode, and moves the cursor behind them. Nothing at all when the text
  // would grow past kMaxLineLength.
  std::optional<LineChange> putIn(std::string_view characters);
  // Backspace: the character before the cursor, or the first one at 0.
  std::optional<LineChange> deleteBefore();
  // Del: the character at the cursor.
  std::optional<LineChange> deleteAt();
  LineChange eraseToEnd();
  LineChange eraseAll();

  // Where the word moves stop. Words are runs of digits and ASCII letters.
  std::size_t previousWordStart() const;
  std::size_t nextWordStart() const;
};

}  // namespace torvex
