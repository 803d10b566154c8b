// Converting a typed answer to a text: quoted or unquoted, one item a line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvex {

// The item, or nothing when the line must be typed again.
std::optional<std::string> convertTextItem(std::string_view line);

}  // namespace torvex
