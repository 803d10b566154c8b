// Arbitrary typed lines through the text item conversion.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "numbers/text_item.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 255) return 0;
  std::string_view line(reinterpret_cast<const char*>(data), size);
  auto item = torvex::convertTextItem(line);
  std::size_t start = line.find_first_not_of(' ');
  bool quoted = start != std::string_view::npos && line[start] == '"';
  if (!quoted && line.find(',') != std::string_view::npos && item) std::abort();
  if (item) {
    if (item->size() > line.size()) std::abort();
    if (line.find(*item) == std::string_view::npos) std::abort();  // taken as typed
    if (quoted) {
      // Up to the closing quote, which is never part of the item.
      if (item->find('"') != std::string::npos) std::abort();
    } else if (!item->empty() && (item->front() == ' ' || item->back() == ' ')) {
      std::abort();
    }
  }
  if (torvex::convertTextItem(line) != item) std::abort();
  return 0;
}
