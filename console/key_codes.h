// The keys torvex acts on, by name: the character codes of the control keys
// (a PC keyboard's Ctrl+letter gives the letter's position in the alphabet)
// and the named keys the line editor knows.
#pragma once

#include <cstdint>

#include "console/keyboard.h"

namespace torvex {

namespace code {
inline constexpr std::uint8_t kNul = 0;             // Ctrl+2
inline constexpr std::uint8_t kCtrlB = 2;
inline constexpr std::uint8_t kCtrlC = 3;
inline constexpr std::uint8_t kCtrlE = 5;
inline constexpr std::uint8_t kCtrlF = 6;
inline constexpr std::uint8_t kCtrlG = 7;           // the bell character
inline constexpr std::uint8_t kBackspace = 8;       // Ctrl+H
inline constexpr std::uint8_t kTab = 9;             // Ctrl+I
inline constexpr std::uint8_t kLineFeed = 10;       // Ctrl+J, Ctrl+Enter
inline constexpr std::uint8_t kCtrlK = 11;
inline constexpr std::uint8_t kCtrlL = 12;
inline constexpr std::uint8_t kEnter = 13;          // carriage return, Ctrl+M
inline constexpr std::uint8_t kCtrlN = 14;
inline constexpr std::uint8_t kCtrlR = 18;
inline constexpr std::uint8_t kCtrlT = 20;
inline constexpr std::uint8_t kCtrlU = 21;
inline constexpr std::uint8_t kEscape = 27;         // Esc, Ctrl+[
inline constexpr std::uint8_t kCtrlBackslash = 28;
inline constexpr std::uint8_t kCtrlRightBracket = 29;
inline constexpr std::uint8_t kCtrlCaret = 30;
inline constexpr std::uint8_t kCtrlUnderscore = 31;
}  // namespace code

namespace keys {
inline constexpr Key kEnter = Key::character(code::kEnter);
inline constexpr Key kBackspace = Key::character(code::kBackspace);
inline constexpr Key kTab = Key::character(code::kTab);
inline constexpr Key kEsc = Key::character(code::kEscape);
inline constexpr Key kCtrlC = Key::character(code::kCtrlC);
inline constexpr Key kCtrlE = Key::character(code::kCtrlE);
inline constexpr Key kCtrlR = Key::character(code::kCtrlR);
inline constexpr Key kCtrlT = Key::character(code::kCtrlT);
inline constexpr Key kUp = Key::named(SpecialKey::up);
inline constexpr Key kDown = Key::named(SpecialKey::down);
inline constexpr Key kLeft = Key::named(SpecialKey::left);
inline constexpr Key kRight = Key::named(SpecialKey::right);
inline constexpr Key kHome = Key::named(SpecialKey::home);
inline constexpr Key kEnd = Key::named(SpecialKey::end);
inline constexpr Key kIns = Key::named(SpecialKey::insert);
inline constexpr Key kDel = Key::named(SpecialKey::del);
inline constexpr Key kCtrlLeft = Key::named(SpecialKey::left, kCtrl);
inline constexpr Key kCtrlRight = Key::named(SpecialKey::right, kCtrl);
inline constexpr Key kCtrlEnd = Key::named(SpecialKey::end, kCtrl);
inline constexpr Key kCtrlBreak = Key::named(SpecialKey::ctrlBreak);
inline constexpr Key kUnknown = Key::named(SpecialKey::unknown);
}  // namespace keys

}  // namespace torvex
