/*
 * Builds the 25-row pictures that tests compare with the terminal. Lines of text are cut into
 * 80-column rows, scrolled to the last 24 and followed by a blank row 25. Every row passes through
 * the same padding, so whole rows compare equal, trailing blanks included.
 */
#include "expected_screens.h"

namespace torvex::e2e {

namespace {

void appendWrapped(std::vector<std::string>& rows, std::string_view text) {
  // The test comes last so that an empty line still yields one blank row; 80 characters give one
  // row, 81 give two.
  do {
    rows.push_back(padded(text.substr(0, 80)));
    text.remove_prefix(std::min<std::size_t>(80, text.size()));
  } while (!text.empty());
}

}  // namespace

// Columns are counted in characters: UTF-8 continuation bytes take none.
std::string padded(std::string_view text, int width) {
  std::string out;
  int columns = 0;
  for (char c : text) {
    bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    // Stops only at the next character's first byte, so the last one kept is never split.
    if (!continuation && columns == width) break;
    if (!continuation) ++columns;
    out += c;
  }
  out.append(static_cast<std::size_t>(width - columns), ' ');
  return out;
}

std::vector<std::string> pageLines(const std::vector<std::string>& values) {
  std::vector<std::string> lines = {"", std::string(kHeading), std::string(kVersionLine), ""};
  lines.insert(lines.end(), values.begin(), values.end());
  return lines;
}

std::vector<std::string> textArea(const std::vector<std::string>& lines, std::string_view last,
                                  int rows) {
  std::vector<std::string> all;
  for (const std::string& line : lines) appendWrapped(all, line);
  appendWrapped(all, last);
  if (all.size() > static_cast<std::size_t>(rows)) all.erase(all.begin(), all.end() - rows);
  while (all.size() < static_cast<std::size_t>(rows)) all.push_back(padded(""));
  return all;
}

std::vector<std::string> introductionPicture() {
  std::vector<std::string> lines = kIntroduction;
  lines.push_back("");  // the blank line that opens the first pass
  std::vector<std::string> rows = textArea(lines, kFrequencyPrompt);
  rows.push_back(padded(""));
  return rows;
}

// With 19 values: 23 page lines, a blank and the question make 25 rows, so the top one scrolls
// off.
std::vector<std::string> repeatQuestionPicture(const std::vector<std::string>& values) {
  std::vector<std::string> lines = pageLines(values);
  lines.push_back("");
  std::vector<std::string> rows = textArea(lines, kRepeatQuestion);
  rows.push_back(padded(""));
  return rows;
}

std::string joined(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& r : rows) out += r + "\n";
  return out;
}

}  // namespace torvex::e2e
