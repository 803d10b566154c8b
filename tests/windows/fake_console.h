// A console as torvex's calls find it (its modes, code page, cursor and
// buffer), held in memory as a real one holds them.
#pragma once

#include <windows.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/windows/console_modes.h"

namespace torvex::windows_test {

inline HANDLE const kInput = reinterpret_cast<HANDLE>(0x10);
inline HANDLE const kOutput = reinterpret_cast<HANDLE>(0x20);

// Modes a console starts with: cmd's input (line input, echo, processed
// input, quick edit, insert) and output (processed, wrap at the end of line).
constexpr DWORD kCmdInput = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                            ENABLE_MOUSE_INPUT | ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE |
                            ENABLE_EXTENDED_FLAGS;
constexpr DWORD kCmdOutput = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;

class FakeConsole : public ConsoleApi {
 public:
  bool getMode(HANDLE handle, DWORD& mode) override {
    auto found = modes.find(handle);
    if (found == modes.end()) return false;
    mode = found->second;
    return true;
  }
  bool setMode(HANDLE handle, DWORD mode) override {
    if (!modes.count(handle)) return false;
    // A console refuses an output mode with a flag it does not know, and
    // changes nothing (the same bits mean other flags for the input).
    const bool output = handle == kOutput;
    if (output && refusesTerminalSequences && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return false;
    if (output && refusesNewlineMode && (mode & DISABLE_NEWLINE_AUTO_RETURN)) return false;
    modes[handle] = mode;
    ++changes;
    return true;
  }
  UINT outputCodePage() override { return codePage; }
  bool setOutputCodePage(UINT page) override {
    codePage = page;
    ++changes;
    return true;
  }
  bool getCursor(HANDLE handle, CONSOLE_CURSOR_INFO& info) override {
    if (handle != kOutput) return false;
    info = cursor;
    return true;
  }
  bool setCursor(HANDLE handle, const CONSOLE_CURSOR_INFO& info) override {
    if (handle != kOutput) return false;
    cursor = info;
    return true;
  }
  bool getBufferInfo(HANDLE handle, CONSOLE_SCREEN_BUFFER_INFO& info) override {
    if (handle != kOutput || !answersBufferInfo) return false;
    info = buffer;
    return true;
  }
  // The cells written keep their characters (by buffer row and column); the
  // area written is clipped to the buffer, as the console clips it.
  bool writeCells(HANDLE handle, const CHAR_INFO* cells, COORD size, SMALL_RECT& area) override {
    if (handle != kOutput) return false;
    area.Right = std::min<SHORT>(area.Right, static_cast<SHORT>(buffer.dwSize.X - 1));
    area.Bottom = std::min<SHORT>(area.Bottom, static_cast<SHORT>(buffer.dwSize.Y - 1));
    for (int r = area.Top; r <= area.Bottom && r - area.Top < size.Y; ++r) {
      for (int c = area.Left; c <= area.Right && c - area.Left < size.X; ++c) {
        text[{r, c}] = cells[(r - area.Top) * size.X + (c - area.Left)].Char.UnicodeChar;
      }
    }
    return true;
  }
  bool setCursorPosition(HANDLE handle, COORD position) override {
    if (handle != kOutput) return false;
    buffer.dwCursorPosition = position;
    return true;
  }
  bool writeText(HANDLE handle, std::string_view bytes) override {
    if (handle != kOutput) return false;
    written.append(bytes);
    return true;
  }
  DWORD consoleProcessCount() override { return processes; }
  bool flushInput(HANDLE handle) override {
    if (handle != kInput) return false;
    typedAhead.clear();
    return true;
  }
  bool readKeyEvent(HANDLE handle, HANDLE, ConsoleKeyEvent& event) override {
    if (handle != kInput || (typedAhead.empty() && typed.empty())) return false;
    std::deque<ConsoleKeyEvent>& from = typedAhead.empty() ? typed : typedAhead;
    event = from.front();
    from.pop_front();
    ++keyEventsRead;
    return true;
  }
  // The window's row (1 for its first) as written, `columns` characters.
  std::u16string windowRow(int row, int columns) const {
    std::u16string line;
    for (int c = 0; c < columns; ++c) {
      auto found = text.find({buffer.srWindow.Top + row - 1, buffer.srWindow.Left + c});
      line.push_back(found == text.end() ? u' ' : static_cast<char16_t>(found->second));
    }
    return line;
  }
  // The window shows `rows` and `columns` of the buffer from `top` down.
  void showWindow(SHORT top, SHORT rows, SHORT columns) {
    buffer.srWindow = {0, top, static_cast<SHORT>(columns - 1), static_cast<SHORT>(top + rows - 1)};
  }

  std::map<HANDLE, DWORD> modes{{kInput, kCmdInput}, {kOutput, kCmdOutput}};
  UINT codePage = 437;
  CONSOLE_CURSOR_INFO cursor{25, TRUE};
  bool refusesTerminalSequences = false;  // Windows 7, 8 and 8.1
  bool refusesNewlineMode = false;        // a console with the sequences but no DISABLE_NEWLINE_AUTO_RETURN
  // conhost's: 120 columns, 9001 rows of scroll-back, a window of 30 rows
  // at its top.
  CONSOLE_SCREEN_BUFFER_INFO buffer{{120, 9001}, {0, 0}, 7, {0, 0, 119, 29}, {120, 9001}};
  bool answersBufferInfo = true;
  std::map<std::pair<int, int>, WCHAR> text;
  std::string written;
  DWORD processes = 2;  // torvex and the shell it was started from
  std::deque<ConsoleKeyEvent> typedAhead;  // in the console's buffer before a flush
  std::deque<ConsoleKeyEvent> typed;       // typed afterwards
  int keyEventsRead = 0;
  int changes = 0;
};

}  // namespace torvex::windows_test
