// Reading the tables of tests/data: text files of one case a line, which
// tools/redirected-inputs reads too. A line starting with '#' is a comment,
// blank lines are skipped, and "[name]" starts the section of that name.
// Any fault in a file (missing, empty, a malformed line) throws
// std::runtime_error naming the file and line: a test never passes on a
// table it could not read.
#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#ifndef TORVEX_TEST_DATA
#error "TORVEX_TEST_DATA must name the directory tests/data"
#endif

namespace torvex::test_data {

struct Line {
  std::string file;
  int number = 0;  // counted from 1
  std::string section;
  std::string text;
};

[[noreturn]] inline void fail(const Line& line, const std::string& what) {
  throw std::runtime_error(line.file + ":" + std::to_string(line.number) + ": " + what + ": " +
                           line.text);
}

// The case lines of tests/data/NAME, in order.
inline std::vector<Line> readLines(const std::string& name) {
  const std::string path = std::string(TORVEX_TEST_DATA) + "/" + name;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<Line> lines;
  std::string section, text;
  for (int number = 1; std::getline(in, text); ++number) {
    if (text.empty() || text[0] == '#') continue;
    if (text.front() == '[' && text.back() == ']') {
      section = text.substr(1, text.size() - 2);
      continue;
    }
    lines.push_back({path, number, section, text});
  }
  if (lines.empty()) throw std::runtime_error(path + " holds no cases");
  return lines;
}

// Reads one word (up to a blank) or one double-quoted text from the front of
// rest, and drops it and the blanks after it. In a quoted text \\, \", \t
// and \xHH (two hexadecimal digits) stand for their characters.
class Fields {
 public:
  explicit Fields(const Line& line) : line_(line), rest_(line.text) { skipBlanks(); }

  bool atEnd() const { return rest_.empty(); }

  std::string word() {
    if (atEnd()) fail(line_, "a field is missing");
    std::size_t end = rest_.find(' ');
    std::string word(rest_.substr(0, end));
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end);
    skipBlanks();
    return word;
  }

  std::string quoted() {
    if (rest_.empty() || rest_[0] != '"') fail(line_, "a quoted text is missing");
    std::string text;
    std::size_t i = 1;
    for (; i < rest_.size() && rest_[i] != '"'; ++i) {
      if (rest_[i] != '\\') {
        text += rest_[i];
        continue;
      }
      if (++i == rest_.size()) break;
      switch (rest_[i]) {
        case '\\': text += '\\'; break;
        case '"': text += '"'; break;
        case 't': text += '\t'; break;
        case 'x': {
          unsigned value = 0;
          auto [end, error] = std::from_chars(rest_.data() + i + 1,
                                              rest_.data() + std::min(i + 3, rest_.size()), value, 16);
          if (error != std::errc() || end != rest_.data() + i + 3) fail(line_, "a bad \\x escape");
          text += static_cast<char>(value);
          i += 2;
          break;
        }
        default: fail(line_, "an unknown escape");
      }
    }
    if (i >= rest_.size()) fail(line_, "a quoted text is not closed");
    rest_.remove_prefix(i + 1);
    skipBlanks();
    return text;
  }

  // A decimal number, read as a C++ float literal is: rounded once to the
  // nearest Single.
  float single() {
    std::string text = word();
    // strtof, not from_chars: not every standard library this runs on (the
    // web build's) converts floating point with from_chars. The text is a
    // plain decimal: no sign in front, no blanks, no hexadecimal form.
    bool plain = !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.' ||
                                   (text[0] == '-' && text.size() > 1));
    char* end = nullptr;
    float value = plain ? std::strtof(text.c_str(), &end) : 0;
    if (!plain || end != text.c_str() + text.size() || text.find_first_of("xXpP") != std::string::npos)
      fail(line_, "not a number: " + text);
    return value;
  }

  std::uint32_t hexadecimal() {
    std::string text = word();
    std::uint32_t value = 0;
    std::string_view digits(text);
    if (digits.substr(0, 2) == "0x") digits.remove_prefix(2);
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size())
      fail(line_, "not a hexadecimal number: " + text);
    return value;
  }

  void expectEnd() const {
    if (!atEnd()) fail(line_, "more fields than expected");
  }

 private:
  void skipBlanks() {
    while (!rest_.empty() && rest_[0] == ' ') rest_.remove_prefix(1);
  }

  const Line& line_;
  std::string_view rest_;
};

}  // namespace torvex::test_data
