/*
 * Takes a line's text from between quotes, or without them as it stands less the blanks around it.
 */
#include "numbers/text_item.h"

#include "numbers/decimal_scan.h"

namespace torvex {

namespace {

std::optional<std::string> quotedItem(std::string_view line, std::size_t open) {
  std::size_t close = line.find('"', open + 1);
  // Without a closing quote the rest of the line is the text, trailing blanks included.
  if (close == std::string_view::npos) return std::string(line.substr(open + 1));
  if (skipBlanks(line, close + 1) != line.size()) return std::nullopt;
  return std::string(line.substr(open + 1, close - open - 1));
}

std::optional<std::string> unquotedItem(std::string_view line, std::size_t start) {
  std::string_view rest = line.substr(start);
  // An unquoted comma refuses the line; a quoted one is text.
  if (rest.find(',') != std::string_view::npos) return std::nullopt;
  std::size_t last = rest.find_last_not_of(' ');
  // A blank line gives an empty text, not nothing.
  return std::string(last == std::string_view::npos ? std::string_view{} : rest.substr(0, last + 1));
}

}  // namespace

std::optional<std::string> convertTextItem(std::string_view line) {
  std::size_t start = skipBlanks(line, 0);
  if (start < line.size() && line[start] == '"') return quotedItem(line, start);
  return unquotedItem(line, start);
}

}  // namespace torvex
