/*
 * Feeds lines to convertTextItem and compares each answer with the expected text or rejection.
 * Spaces around an unquoted item are dropped and those inside quotes are kept. A comma outside
 * quotes, or anything but spaces after a closing quote, rejects the line.
 */
#include "numbers/text_item.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace torvex {
namespace {

struct Case {
  std::string line;
  std::optional<std::string> item;  // nothing: the line is rejected
};

TEST(TextItem, QuotedAndUnquotedLines) {
  const std::vector<Case> cases = {
      {"", ""},
      {"   ", ""},
      {"y", "y"},
      {" y ", "y"},
      {"Y", "Y"},
      {"Yes Please", "Yes Please"},
      {"  a  b  ", "a  b"},
      {"\"y\"", "y"},
      {"\" y \"", " y "},
      {"\"y,n\"", "y,n"},
      {"  \"y\"  ", "y"},
      {"\"\"", ""},
      {"\"y", "y"},
      {"\"y, n ", "y, n "},
      {"\"", ""},
      {"a\"b", "a\"b"},
      {"\x01\xb0\xff", "\x01\xb0\xff"},
      {"y,n", std::nullopt},
      {"y,", std::nullopt},
      {",", std::nullopt},
      {" , ", std::nullopt},
      {"\"y\" n", std::nullopt},
      {"\"y\",", std::nullopt},
      {"\"y\"\"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(convertTextItem(c.line), c.item) << "line \"" << c.line << "\"";
  }
}

TEST(TextItem, LongestLineIsKeptWhole) {
  std::string line(255, 'x');
  EXPECT_EQ(convertTextItem(line), line);
  // The opening quote is never closed, so the 254 spaces after it are the item, untrimmed.
  EXPECT_EQ(convertTextItem("\"" + std::string(254, ' ')), std::string(254, ' '));
}

}  // namespace
}  // namespace torvex
