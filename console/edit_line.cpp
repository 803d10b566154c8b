/*
 * Edits the typed line and tells the caller what to redraw. Each LineChange is taken before the
 * text or cursor is altered, as it holds the old values. An empty result means that nothing
 * changed, and the cursor stays within the text throughout.
 */
#include "console/edit_line.h"

namespace torvex {

bool isWordCharacter(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::optional<LineChange> EditLine::putIn(std::string_view characters) {
  const std::size_t n = characters.size();
  const LineChange change{cursor, cursor, text.size()};
  if (insertMode) {
    if (text.size() + n > kMaxLineLength) return std::nullopt;
    text.insert(cursor, characters);
  } else {
    // Overwriting reuses places, so the end position is what counts: 20 characters at cursor 10
    // fit a line of 250, though inserting them would not.
    if (cursor + n > kMaxLineLength) return std::nullopt;
    // replace stops at the end of the text, so "xy" at cursor 2 of "abc" gives "abxy".
    text.replace(cursor, n, characters);
  }
  cursor += n;
  return change;
}

std::optional<LineChange> EditLine::deleteBefore() {
  if (text.empty()) return std::nullopt;
  const LineChange change{cursor == 0 ? 0 : cursor - 1, cursor, text.size()};
  if (cursor > 0) --cursor;
  text.erase(cursor, 1);
  return change;
}

std::optional<LineChange> EditLine::deleteAt() {
  if (cursor == text.size()) return std::nullopt;
  const LineChange change{cursor, cursor, text.size()};
  text.erase(cursor, 1);
  return change;
}

LineChange EditLine::eraseToEnd() {
  const LineChange change{cursor, cursor, text.size()};
  text.resize(cursor);
  return change;
}

LineChange EditLine::eraseAll() {
  const LineChange change{0, cursor, text.size()};
  text.clear();
  cursor = 0;
  return change;
}

// Skips separators, then the word before them: in "ab, cd" cursor 4 goes to 0.
std::size_t EditLine::previousWordStart() const {
  std::size_t at = cursor;
  while (at > 0 && !isWordCharacter(text[at - 1])) --at;
  while (at > 0 && isWordCharacter(text[at - 1])) --at;
  return at;
}

std::size_t EditLine::nextWordStart() const {
  std::size_t at = cursor;
  while (at < text.size() && isWordCharacter(text[at])) ++at;
  while (at < text.size() && !isWordCharacter(text[at])) ++at;
  return at;
}

}  // namespace torvex
