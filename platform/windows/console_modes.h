// The console's own state that torvex changes while it runs, and the one
// place that puts it back: the input and output modes, the code pages and
// the cursor. The console is reached through ConsoleApi, so that the saving
// and restoring (and the session's watch on the window's size) can be shown
// against a fake console.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "platform/windows/key_events.h"

namespace torvex {

class ConsoleApi {
 public:
  virtual ~ConsoleApi() = default;
  virtual bool getMode(HANDLE handle, DWORD& mode) = 0;
  virtual bool setMode(HANDLE handle, DWORD mode) = 0;
  virtual UINT outputCodePage() = 0;
  virtual bool setOutputCodePage(UINT codePage) = 0;
  virtual bool getCursor(HANDLE output, CONSOLE_CURSOR_INFO& cursor) = 0;
  virtual bool setCursor(HANDLE output, const CONSOLE_CURSOR_INFO& cursor) = 0;
  virtual bool getBufferInfo(HANDLE output, CONSOLE_SCREEN_BUFFER_INFO& info) = 0;
  // The buffer's calls that draw (the buffer painter's).
  virtual bool writeCells(HANDLE output, const CHAR_INFO* cells, COORD size, SMALL_RECT& area) = 0;
  virtual bool setCursorPosition(HANDLE output, COORD position) = 0;
  virtual bool writeText(HANDLE output, std::string_view bytes) = 0;
  // The processes attached to the console, this one included.
  virtual DWORD consoleProcessCount() = 0;
  virtual bool flushInput(HANDLE input) = 0;
  // The next key event of `input` (other events skipped); false when `wake`
  // is signalled first or the console fails.
  virtual bool readKeyEvent(HANDLE input, HANDLE wake, ConsoleKeyEvent& event) = 0;
};

// The Windows console itself.
class SystemConsole : public ConsoleApi {
 public:
  bool getMode(HANDLE handle, DWORD& mode) override { return GetConsoleMode(handle, &mode); }
  bool setMode(HANDLE handle, DWORD mode) override { return SetConsoleMode(handle, mode); }
  UINT outputCodePage() override { return GetConsoleOutputCP(); }
  bool setOutputCodePage(UINT codePage) override { return SetConsoleOutputCP(codePage); }
  bool getCursor(HANDLE output, CONSOLE_CURSOR_INFO& cursor) override {
    return GetConsoleCursorInfo(output, &cursor);
  }
  bool setCursor(HANDLE output, const CONSOLE_CURSOR_INFO& cursor) override {
    return SetConsoleCursorInfo(output, &cursor);
  }
  bool getBufferInfo(HANDLE output, CONSOLE_SCREEN_BUFFER_INFO& info) override {
    return GetConsoleScreenBufferInfo(output, &info);
  }
  bool writeCells(HANDLE output, const CHAR_INFO* cells, COORD size, SMALL_RECT& area) override {
    return WriteConsoleOutputW(output, cells, size, COORD{0, 0}, &area);
  }
  bool setCursorPosition(HANDLE output, COORD position) override {
    return SetConsoleCursorPosition(output, position);
  }
  bool writeText(HANDLE output, std::string_view bytes) override {
    DWORD written = 0;
    return WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
  DWORD consoleProcessCount() override {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2);
  }
  bool flushInput(HANDLE input) override { return FlushConsoleInputBuffer(input); }
  bool readKeyEvent(HANDLE input, HANDLE wake, ConsoleKeyEvent& event) override;
};

// UTF-8, the code page of the renderer's bytes.
inline constexpr UINT kUtf8CodePage = 65001;

// How Ctrl-C comes while torvex has the keys. A Windows console with
// processed input off gives it as a key event (character 3), and the
// console's own Ctrl-C (its control event) is off. Wine's console gives it
// only as the control event: Wine 8 from the terminal's interrupt signal,
// whatever the mode; Wine 10 makes the key into the control event while
// processed input is on, and with it off stops reading the terminal at the
// key. Under Wine processed input stays on, and the control handler takes
// Ctrl-C (and Ctrl-Break) as the break keys.
enum class CtrlC { asKey, asControlEvent };

// Whether this process runs under Wine (its ntdll says so).
bool underWine();

class ConsoleModes {
 public:
  // `input`: the console the keys come from, or null; `display`: the
  // console output the picture goes to, or null; `ctrlC`: how that console
  // gives Ctrl-C.
  ConsoleModes(ConsoleApi& console, HANDLE input, HANDLE display, CtrlC ctrlC = CtrlC::asKey)
      : console_(console), input_(input), display_(display), ctrlC_(ctrlC) {}

  // The display interprets the renderer's escape sequences, a line feed
  // there staying in its column as a terminal's (a console that refuses
  // that: the sequences with no wrap at the end of line), its output code
  // page is UTF-8; every key comes as it is pressed, with no line input, no
  // echo, Ctrl-C as a key (or as the control event, as `ctrlC` says), and
  // size changes as events. Saves what it finds
  // the first time. Returns whether the display takes the escape sequences:
  // false for a console that refuses them (before Windows 10), whose output
  // mode is then left as it was (the picture goes through its buffer calls).
  bool enter();
  // Everything enter changed back as it was found; may be called again.
  void restore();

 private:
  // The display's output mode for the escape sequences, as far as it takes
  // them; whether it takes them.
  bool enterOutputMode();

  ConsoleApi& console_;
  HANDLE input_;
  HANDLE display_;
  CtrlC ctrlC_;
  bool saved_ = false;
  bool entered_ = false;
  DWORD inputMode_ = 0;
  bool inputModeKnown_ = false;
  DWORD outputMode_ = 0;
  bool outputModeKnown_ = false;
  UINT outputCodePage_ = 0;
  CONSOLE_CURSOR_INFO cursor_{};
  bool cursorKnown_ = false;
};

}  // namespace torvex
