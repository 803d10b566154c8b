#include "platform/terminal_replies.h"

#include <algorithm>

namespace torvex {

namespace {

constexpr std::string_view kAskCursorStyle = "\x1bP$q q\x1b\\";   // DECRQSS for DECSCUSR
constexpr std::string_view kAskCursorColour = "\x1b]12;?\x1b\\";  // OSC 12 query
constexpr std::string_view kAskSecondaryAttributes = "\x1b[>c";
constexpr std::string_view kAskPrimaryAttributes = "\x1b[c";

// GNU screen's terminal type in its secondary device attributes: 'S'.
constexpr int kGnuScreenType = 83;

bool startsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// The reply without its string terminator (ST or BEL).
std::string_view withoutTerminator(std::string_view reply) {
  if (reply.ends_with("\x1b\\")) return reply.substr(0, reply.size() - 2);
  if (reply.ends_with('\a')) return reply.substr(0, reply.size() - 1);
  return {};
}

// The number at the start of `text` (at most four digits), if there is one.
std::optional<int> leadingNumber(std::string_view text) {
  int value = 0;
  std::size_t digits = 0;
  while (digits < text.size() && digits < 5 && text[digits] >= '0' && text[digits] <= '9')
    value = value * 10 + (text[digits++] - '0');
  if (digits == 0 || digits > 4) return std::nullopt;
  return value;
}

// A colour as the terminal names it ("rgb:ffff/ffff/ffff", "#c0c0c0", a
// name); it goes back to the terminal, so nothing else is taken.
bool plainColour(std::string_view colour) {
  return !colour.empty() && colour.size() <= 48 &&
         std::all_of(colour.begin(), colour.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                  c == ':' || c == '/' || c == '#' || c == '.' || c == ' ';
         });
}

}  // namespace

std::string TerminalReplies::queries() {
  std::string bytes;
  bytes += kAskCursorStyle;
  bytes += kAskCursorColour;
  bytes += kAskSecondaryAttributes;
  bytes += kAskPrimaryAttributes;
  return bytes;
}

bool TerminalReplies::take(std::string_view reply) {
  if (startsWith(reply, "\x1b[?") && reply.ends_with('c')) {
    allAnswered_ = true;
  } else if (startsWith(reply, "\x1b[>") && reply.ends_with('c')) {
    bool screen = leadingNumber(reply.substr(3)) == kGnuScreenType;
    bool found = screen && !gnuScreen_;
    gnuScreen_ = gnuScreen_ || screen;
    return found;
  } else if (startsWith(reply, "\x1bP1$r")) {
    std::string_view setting = withoutTerminator(reply).substr(5);
    std::optional<int> style = leadingNumber(setting);
    if (style && *style <= 99 && setting.substr(std::to_string(*style).size()) == " q")
      cursorStyle_ = style;
  } else if (startsWith(reply, "\x1b]12;")) {
    std::string_view colour = withoutTerminator(reply).substr(5);
    if (plainColour(colour) && colour != "?") cursorColour_ = std::string(colour);
  }
  return false;
}

std::string TerminalReplies::cursorShapeRestore() const {
  return "\x1b[" + std::to_string(cursorStyle_.value_or(0)) + " q";
}

std::string TerminalReplies::cursorColourRestore() const {
  if (cursorColour_) return "\x1b]12;" + *cursorColour_ + "\a";
  return "\x1b]112\a";
}

}  // namespace torvex
