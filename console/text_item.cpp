/*
 * Reads a typed line as exactly one text value, quoted or unquoted, and gives nullopt when more
 * follows it.
 */
#include "console/text_item.h"

namespace torvex {

namespace {

size_t skipLeadingBlanks(std::string_view line, size_t position) {
  while (position < line.size() && line[position] == ' ') ++position;
  return position;
}

std::optional<std::string> quotedItem(std::string_view line, size_t open) {
  size_t close = line.find('"', open + 1);
  // A missing closing quote is accepted: the item then runs to the end of the line, trailing
  // blanks included.
  if (close == std::string_view::npos) return std::string(line.substr(open + 1));
  // Only blanks may follow the closing quote, so "a,b" keeps its comma while "a" b is refused.
  if (skipLeadingBlanks(line, close + 1) != line.size()) return std::nullopt;
  return std::string(line.substr(open + 1, close - open - 1));
}

std::optional<std::string> unquotedItem(std::string_view line, size_t start) {
  std::string_view rest = line.substr(start);
  if (rest.find(',') != std::string_view::npos) return std::nullopt;
  size_t last = rest.find_last_not_of(' ');
  return std::string(last == std::string_view::npos ? std::string_view{} : rest.substr(0, last + 1));
}

}  // namespace

std::optional<std::string> convertTextItem(std::string_view line) {
  size_t start = skipLeadingBlanks(line, 0);
  if (start < line.size() && line[start] == '"') return quotedItem(line, start);
  return unquotedItem(line, start);
}

}  // namespace torvex
