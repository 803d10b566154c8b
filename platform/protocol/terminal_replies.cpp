#include "platform/protocol/terminal_replies.h"

#include <algorithm>
#include <iterator>

namespace torvex {

namespace {

// GNU screen's terminal type in its secondary device attributes: 'S'.
constexpr int kGnuScreenType = 83;
// rxvt-unicode's: 'U' (9.30 answers 85;95;0).
constexpr int kRxvtUnicodeType = 85;
// kitty's secondary device attributes: type 1 and the version 4000 (its
// release follows as the third number).
constexpr std::string_view kKittyAttributes = "1;4000;";

// The terminal types of the secondary device attributes whose terminals
// take SU: 0 and 1 (alacritty, xterm.js, Windows Terminal, iTerm2, libvterm;
// VTE before 0.54, konsole, kitty, foot, Terminal.app), 24 mlterm, 41 xterm,
// 65 VTE, 77 mintty, and GNU screen, tmux and rxvt-unicode. Eterm, st and
// the Linux console name none of these.
constexpr int kScrollUpTypes[] = {0, 1, 24, 41, 65, 77, kGnuScreenType, 84, kRxvtUnicodeType};

bool typeTakesScrollUp(std::optional<int> type) {
  return type && std::find(std::begin(kScrollUpTypes), std::end(kScrollUpTypes), *type) != std::end(kScrollUpTypes);
}

// The introducers of the replies torvex asks for: the primary and the
// secondary device attributes, DECRQSS's valid answer, OSC 12's colour.
constexpr std::string_view kPrimaryAttributes = "\x1b[?";
constexpr std::string_view kSecondaryAttributes = "\x1b[>";
constexpr std::string_view kSettingAnswer = "\x1bP1$r";
constexpr std::string_view kCursorColourAnswer = "\x1b]12;";
// rxvt-unicode's cursor unless configured otherwise: a steady block.
constexpr int kRxvtUnicodeCursorStyle = 2;
// The cell the character set is probed in: row 2, so that the cursor's
// position reported there (CSI 2 ; c R) can be no key (Shift+F3 is
// CSI 1 ; 2 R), and column 1.
constexpr int kProbeRow = 2;
constexpr int kProbeColumn = 1;
// U+00E9, two bytes in UTF-8 (C3 A9), neither of them a C1 control where
// the terminal takes each byte as one character.
constexpr std::string_view kProbeCharacter = "\xc3\xa9";
// What the terminal's answer begins with: the probe's row.
constexpr std::string_view kPositionAnswer = "\x1b[2;";
// The most digits of a number taken from a reply.
constexpr std::size_t kMostDigits = 4;
// The largest cursor style (DECSCUSR's parameter) given back.
constexpr int kLargestCursorStyle = 99;
// The longest colour name given back.
constexpr std::size_t kLongestColour = 48;

bool startsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// The reply without its string terminator (ST or BEL); empty for a reply
// cut off before one.
std::string_view withoutTerminator(std::string_view reply) {
  if (reply.ends_with("\x1b\\")) return reply.substr(0, reply.size() - 2);
  if (reply.ends_with('\a')) return reply.substr(0, reply.size() - 1);
  return {};
}

// The number at the start of `text` (at most kMostDigits digits), if there
// is one.
std::optional<int> leadingNumber(std::string_view text) {
  int value = 0;
  std::size_t digits = 0;
  while (digits < text.size() && digits <= kMostDigits && text[digits] >= '0' && text[digits] <= '9')
    value = value * 10 + (text[digits++] - '0');
  if (digits == 0 || digits > kMostDigits) return std::nullopt;
  return value;
}

// A colour as the terminal names it ("rgb:ffff/ffff/ffff", "#c0c0c0", a
// name); it goes back to the terminal, so nothing else is taken.
bool plainColour(std::string_view colour) {
  return !colour.empty() && colour.size() <= kLongestColour &&
         std::all_of(colour.begin(), colour.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                  c == ':' || c == '/' || c == '#' || c == '.' || c == ' ';
         });
}

}  // namespace

std::string TerminalReplies::queries() {
  std::string bytes(sequence::kAskCursorShape);
  bytes += sequence::kAskCursorColour;
  bytes += sequence::kAskSecondaryAttributes;
  // The probe leaves the cursor, and nothing of the character, where they
  // were (the first picture erases the screen anyway).
  bytes += sequence::kSaveCursor;
  bytes += sequence::cursorToRow(kProbeRow);
  bytes += kProbeCharacter;
  bytes += sequence::kAskCursorPosition;
  bytes += sequence::cursorToRow(kProbeRow);
  bytes += "  ";
  bytes += sequence::kRestoreCursor;
  bytes += sequence::kAskPrimaryAttributes;
  return bytes;
}

bool TerminalReplies::take(std::string_view reply) {
  if (startsWith(reply, kPrimaryAttributes) && reply.ends_with('c')) {
    allAnswered_ = true;
  } else if (startsWith(reply, kSecondaryAttributes) && reply.ends_with('c')) {
    const std::string_view attributes = reply.substr(kSecondaryAttributes.size());
    bool screen = leadingNumber(attributes) == kGnuScreenType;
    bool kitty = startsWith(attributes, kKittyAttributes);
    rxvtUnicode_ = rxvtUnicode_ || leadingNumber(attributes) == kRxvtUnicodeType;
    scrollUp_ = scrollUp_ || typeTakesScrollUp(leadingNumber(attributes));
    bool found = (screen && !gnuScreen_) || (kitty && !kitty_);
    gnuScreen_ = gnuScreen_ || screen;
    kitty_ = kitty_ || kitty;
    return found;
  } else if (startsWith(reply, kPositionAnswer) && reply.ends_with('R')) {
    // One column further than a character's width: the two bytes were two
    // characters. Any other column tells nothing.
    if (reply.substr(kPositionAnswer.size()) == std::to_string(kProbeColumn + 2) + "R") eightBitSet_ = true;
  } else if (startsWith(reply, kSettingAnswer) && withoutTerminator(reply).size() >= kSettingAnswer.size()) {
    std::string_view setting = withoutTerminator(reply).substr(kSettingAnswer.size());
    std::optional<int> style = leadingNumber(setting);
    if (style && *style <= kLargestCursorStyle && setting.substr(std::to_string(*style).size()) == " q")
      cursorStyle_ = style;
  } else if (startsWith(reply, kCursorColourAnswer) &&
             withoutTerminator(reply).size() >= kCursorColourAnswer.size()) {
    std::string_view colour = withoutTerminator(reply).substr(kCursorColourAnswer.size());
    if (plainColour(colour) && colour != "?") cursorColour_ = std::string(colour);
  }
  return false;
}

int TerminalReplies::waitMs(long long nowMs) const {
  if (askedAtMs_ < 0 || allAnswered_) return 0;
  long long until = askedAtMs_ + kReplyWindowMs;
  if (heardAtMs_ >= askedAtMs_) until = std::max(until, heardAtMs_ + kAnswerSilenceMs);
  return until > nowMs ? static_cast<int>(until - nowMs) : 0;
}

ReplyMode TerminalReplies::mode() const {
  return askedAtMs_ < 0 || allAnswered_ ? ReplyMode::none : ReplyMode::due;
}

std::string TerminalReplies::reset(const sequence::Setting& setting) const {
  if (setting.answer == sequence::Answer::cursorShape && cursorStyle_)
    return sequence::cursorStyle(*cursorStyle_);
  // rxvt-unicode answers no shape query and takes DECSCUSR 0 as a blinking
  // block: it gets its own default, the steady block.
  if (setting.answer == sequence::Answer::cursorShape && rxvtUnicode_)
    return sequence::cursorStyle(kRxvtUnicodeCursorStyle);
  // rxvt-unicode ignores OSC 112 and, ended by ST, shows its backslash: it
  // gets the colour it reported, or nothing. Every other terminal gets the
  // reset, which gives back its configured colour even where it answered
  // another (alacritty answers black for its red cursor).
  if (setting.answer == sequence::Answer::cursorColour && rxvtUnicode_)
    return cursorColour_ ? sequence::cursorColour(*cursorColour_) : std::string();
  return std::string(setting.reset);
}

}  // namespace torvex
