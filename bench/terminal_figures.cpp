// Bytes written to the terminal for the screens and edits a user sees most:
// the introduction, the results page with its repeat question, typing a
// 40-character answer, an edit in the middle of it and Esc on it; the
// introduction and the page also inside GNU screen, whose blanks are painted,
// in kitty, whose scrolled-in rows are, and on the Linux console, which
// takes no SU; what an ending adds to leave its
// last picture in the terminal's own colours. The same figures of an
// ordinary ncurses program are shown beside them.
#include "terminal_figures.h"

#include <unistd.h>

#include <cstdio>
#include <deque>
#include <map>
#include <string>

#include "console/key_codes.h"
#include "console/console.h"
#include "console/line_editor.h"
#include "base/program_end.h"
#include "dialogue/program_flow.h"
#include "figures.h"
#include "platform/protocol/escape_sequences.h"
#include "platform/protocol/terminal_modes.h"
#include "platform/protocol/terminal_renderer.h"
#include "platform/protocol/terminal_replies.h"
#include "screen_text.h"

namespace torvex::bench {

namespace {

// Keys typed one at a time; before each wait the renderer brings the
// terminal up to date, and the bytes it writes are counted under the label
// of the key that follows (the bytes show what the keys before it did).
class MeasuringKeyboard : public Keyboard {
 public:
  MeasuringKeyboard(Screen& screen, TerminalRenderer& renderer, StringSink& sink)
      : screen_(screen), renderer_(renderer), sink_(sink) {}

  void type(std::string_view keys, const std::string& label = "") {
    for (unsigned char c : keys) press(Key::character(c), label);
  }
  void press(Key key, const std::string& label = "") { script_.push_back({key, label}); }

  Key waitKey() override {
    std::size_t before = sink_.text.size();
    renderer_.present(screen_);
    std::size_t written = sink_.text.size() - before;
    if (script_.empty()) return Key::endOfInput();
    Entry entry = script_.front();
    script_.pop_front();
    if (!entry.label.empty()) {
      bytes[entry.label] += written;
      if (!pictures.count(entry.label)) pictures[entry.label] = picture();
    }
    return entry.key;
  }
  bool keyWaiting() override { return false; }
  void discardKeys() override {}
  void shortPause() override {}

  std::map<std::string, std::size_t> bytes;
  // Rows 1-24 as they stood at the first wait of each label.
  std::map<std::string, std::string> pictures;

 private:
  std::string picture() const {
    std::string rows;
    for (int row = 1; row <= kTextRows; ++row) rows += testing::rowTrimmed(screen_, row) + "\n";
    return rows;
  }

  struct Entry {
    Key key;
    std::string label;
  };
  Screen& screen_;
  TerminalRenderer& renderer_;
  StringSink& sink_;
  std::deque<Entry> script_;
};

struct Measured {
  std::map<std::string, std::size_t> bytes;
  std::string resultsPage;  // the picture, for the ncurses program to draw
  std::string introduction;
  std::size_t farewellEnding = 0;     // bytes an ending adds after the farewell
  std::size_t resultsPageEnding = 0;  // and at the results page's question
};

// The last picture in the terminal's own colours, less the attributes reset
// that an ending wrote before it too.
std::size_t endingAdds(const Screen& screen, const TerminalRenderer& renderer) {
  return lastPicture(screen, renderer).before.size() - sequence::kTextAttributes.reset.size();
}

// The characters of the rows without their leading blanks, plus 8 bytes for
// each row of the text area.
double introductionAllowance(const std::string& picture) {
  double allowance = 0;
  std::size_t start = 0;
  while (start < picture.size()) {
    std::size_t end = picture.find('\n', start);
    std::string row = picture.substr(start, end - start);
    std::size_t text = row.find_first_not_of(' ');
    if (text != std::string::npos) allowance += double(row.size() - text);
    allowance += 8;
    start = end + 1;
  }
  return allowance;
}

Measured torvexBytes() {
  Measured measured;
  std::map<std::string, std::size_t>& all = measured.bytes;
  for (const char* terminalKind : {"", " in GNU screen", " in kitty", " on the Linux console", " in an 8-bit set"}) {
    const std::string inTerminal = terminalKind;
    Screen screen;
    StringSink terminal, output;
    TerminalRenderer renderer(terminal);
    if (inTerminal == " on the Linux console") renderer.useDialect(sequence::Dialect::linuxConsole);
    if (inTerminal == " in GNU screen") renderer.paintBlanks();
    if (inTerminal == " in kitty") renderer.paintScrolledRows();
    if (inTerminal == " in an 8-bit set") renderer.drawInLatin1();
    Console console(screen, output, Console::Mode::screen);
    MeasuringKeyboard keyboard(screen, renderer, terminal);
    keyboard.type("1", "introduction" + inTerminal);
    keyboard.type("4.2\r3\r1\r\r100\r", "prompts" + inTerminal);
    keyboard.type("n", "results page" + inTerminal);
    keyboard.type("\r");
    try {
      runProgramFlow(console, keyboard);
    } catch (const NormalEnd&) {
    }
    all.merge(keyboard.bytes);
    if (!inTerminal.empty()) continue;
    measured.resultsPage = keyboard.pictures["results page"];
    measured.introduction = keyboard.pictures["introduction"];
    measured.farewellEnding = endingAdds(screen, renderer);
  }
  {
    // The run ends at the repeat question (a break or a signal there).
    Screen screen;
    StringSink terminal, output;
    TerminalRenderer renderer(terminal);
    Console console(screen, output, Console::Mode::screen);
    MeasuringKeyboard keyboard(screen, renderer, terminal);
    keyboard.type("14.2\r3\r1\r\r100\r");
    try {
      runProgramFlow(console, keyboard);
    } catch (const RunTimeFailure&) {
    }
    measured.resultsPageEnding = endingAdds(screen, renderer);
  }
  {
    Screen screen;
    StringSink terminal, output;
    TerminalRenderer renderer(terminal);
    Console console(screen, output, Console::Mode::screen);
    MeasuringKeyboard keyboard(screen, renderer, terminal);
    console.clearScreen();
    console.writeText("Enter frequency in MHz. ? ");
    std::string answer = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    keyboard.type(answer.substr(0, 1));
    keyboard.type(answer.substr(1), "typing 40");
    for (int i = 0; i < 20; ++i) keyboard.press(keys::kLeft, i == 0 ? "typing 40" : "");
    keyboard.press(keys::kBackspace);
    keyboard.press(keys::kEnd, "mid-line edit");
    keyboard.type("x");
    keyboard.press(keys::kEsc);
    keyboard.type("\r", "Esc");
    LineEditor editor(console, keyboard);
    editor.editLine();
    all.merge(keyboard.bytes);
  }
  return measured;
}

std::map<std::string, std::size_t> ncursesBytes(const std::string& picture) {
  std::map<std::string, std::size_t> all;
#ifdef TORVEX_NCURSES_ECHO
  std::string path = "/tmp/torvex-bench-picture-" + std::to_string(getpid());
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return all;
  std::fwrite(picture.data(), 1, picture.size(), file);
  std::fclose(file);
  std::string command = "TERM=xterm " TORVEX_NCURSES_ECHO " <" + path;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char name[64];
    std::size_t bytes = 0;
    while (std::fscanf(pipe, "%63s %zu", name, &bytes) == 2) all[name] = bytes;
    pclose(pipe);
  }
  std::remove(path.c_str());
#else
  (void)picture;
#endif
  return all;
}

std::string besideNcurses(double ours, const std::map<std::string, std::size_t>& ncurses,
                          const char* name) {
  auto found = ncurses.find(name);
  if (found == ncurses.end() || found->second == 0) return "";
  char note[96];
  std::snprintf(note, sizeof note, "(ncurses %zu bytes; ratio %.2f)", found->second,
                ours / double(found->second));
  return note;
}

}  // namespace

void measureTerminalFigures() {
  Measured measured = torvexBytes();
  std::map<std::string, std::size_t>& ours = measured.bytes;
  std::map<std::string, std::size_t> ncurses = ncursesBytes(measured.resultsPage);
  double page = double(ours["results page"]);
  double typing = double(ours["typing 40"]);
  addFigure({"terminal bytes: introduction", double(ours["introduction"]), "bytes",
             introductionAllowance(measured.introduction), true, ""});
  addFigure({"terminal bytes: results page + question", page, "bytes", 976, true,
             besideNcurses(page, ncurses, "results_page")});
  addFigure({"terminal bytes: typing 40 characters", typing / 40, "bytes/char", 1.5, true,
             besideNcurses(typing, ncurses, "typing_40")});
  // Backspace at position 20 of 40: 20 characters move and one cell blanks.
  addFigure({"terminal bytes: Backspace mid-line", double(ours["mid-line edit"]), "bytes", 21 + 16,
             true, ""});
  addFigure({"terminal bytes: Esc on 40 characters", double(ours["Esc"]), "bytes", 0, true, ""});
  // GNU screen erases in its default colours: every blank cell is painted.
  addFigure({"terminal bytes: introduction in GNU screen", double(ours["introduction in GNU screen"]),
             "bytes", 0, true, ""});
  addFigure({"terminal bytes: results page + question in GNU screen",
             double(ours["results page in GNU screen"]), "bytes", 0, true, ""});
  // kitty fills the rows a scroll brings in with its default colours.
  addFigure({"terminal bytes: introduction in kitty", double(ours["introduction in kitty"]), "bytes",
             0, true, ""});
  addFigure({"terminal bytes: results page + question in kitty",
             double(ours["results page in kitty"]), "bytes", 0, true, ""});
  // The prompts and answers of a pass scroll the introduction away.
  addFigure({"terminal bytes: a pass's prompts and answers", double(ours["prompts"]), "bytes", 0,
             true, ""});
  addFigure({"terminal bytes: a pass's prompts and answers in kitty",
             double(ours["prompts in kitty"]), "bytes", 0, true, ""});
  // The Linux console takes no SU: its scrolls are IND or DL.
  addFigure({"terminal bytes: a pass's prompts and answers on the Linux console",
             double(ours["prompts on the Linux console"]), "bytes", 0, true, ""});
  addFigure({"terminal bytes: results page + question on the Linux console",
             double(ours["results page on the Linux console"]), "bytes", 0, true, ""});
  // In an 8-bit character set each glyph is one byte.
  addFigure({"terminal bytes: results page + question in an 8-bit set",
             double(ours["results page in an 8-bit set"]), "bytes", 0, true, ""});
  // The queries at start, the character set's probe among them.
  addFigure({"terminal bytes: the queries at start", double(TerminalReplies::queries().size()), "bytes", 0,
             true, ""});
  // An ending leaves its last picture in the terminal's own colours.
  addFigure({"terminal bytes: ending after the farewell, added", double(measured.farewellEnding),
             "bytes", 0, true, ""});
  addFigure({"terminal bytes: ending at the results page, added",
             double(measured.resultsPageEnding), "bytes", 0, true, ""});
}

}  // namespace torvex::bench
