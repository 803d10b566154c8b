// Every byte sequence torvex sends to a terminal to do more than show a
// character, named here and nowhere else (ECMA-48 and DEC private modes as
// xterm, VTE, rxvt, tmux, screen and the Linux console take them):
//
//   BEL        \a               the audible alert
//   BS         \b               cursor one column left
//   CR         \r               cursor to column 1
//   IND        ESC D            cursor one row down; at the bottom margin the
//                               scroll region moves up one row
//   NEL        ESC E            like IND, and to column 1
//   ST         ESC \            ends a string (one a C1 control byte began,
//                               in a terminal of an 8-bit character set)
//   DECSC      ESC 7            cursor position (and attributes) saved
//   DECRC      ESC 8            cursor position (and attributes) back as saved
//   CUU        CSI n A          cursor n rows up, stopping at the top margin
//   CUD        CSI n B          cursor n rows down, stopping at the bottom margin
//   CUF        CSI n C          cursor n columns right
//   CUB        CSI n D          cursor n columns left
//   CUP        CSI r ; c H      cursor to row r, column c (CSI r H: column 1;
//                               CSI H: row 1, column 1)
//   ED         CSI J            erase from the cursor to the end of the screen
//              CSI 1 J          erase from the start of the screen to the cursor
//              CSI 2 J          erase the whole screen
//   EL         CSI K            erase from the cursor to the end of the line
//              CSI 2 K          erase the whole line
//   SU         CSI n S          the scroll region moves up n rows (not on the
//                               Linux console, nor in Eterm)
//   DL         CSI n M          n rows deleted at the cursor's, those below it
//                               in the scroll region moving up
//   DECSTBM    CSI t ; b r      scroll region rows t to b; the cursor goes home
//              CSI r            scroll region the whole screen
//   DECAWM     CSI ? 7 l / h    autowrap off / on
//   DECTCEM    CSI ? 25 l / h   cursor hidden / shown
//   DECSCUSR   CSI 2 SP q       cursor a steady block (the insert shape)
//              CSI 4 SP q       cursor a steady underline (the normal shape)
//              CSI 0 SP q       cursor in the terminal's own shape
//              CSI n SP q       cursor in shape n, as the terminal reported it
//              CSI ? 2 c        the Linux console's cursor an underline (the
//                               normal shape; the console takes no DECSCUSR)
//              CSI ? 4 c        its cursor the lower half of the cell (insert)
//              CSI ? 0 c        its cursor in its default size
//   DECCKM     CSI ? 1 h / l    cursor keys send SS3 / CSI sequences
//   DECKPAM    ESC =            keypad sends its application codes
//   DECKPNM    ESC >            keypad sends what the main keyboard sends
//   OSC 12     OSC 12 ; c BEL   cursor drawn in colour c
//   OSC 112    OSC 112 ST       cursor in the terminal's own colour (ended by
//                               ST: mlterm drops the sequence that follows
//                               an OSC 112 ended by BEL; never sent to
//                               rxvt-unicode, which ignores it and shows
//                               the ST's backslash)
//
// and the queries it sends once at start, whose answers come in among the
// keys (platform/protocol/terminal_replies.h reads them):
//
//   DECRQSS    DCS $ q SP q ST  which cursor shape (DECSCUSR) is set?
//   OSC 12     OSC 12 ; ? ST    which cursor colour is set?
//   DA2        CSI > c          which terminal is it (GNU screen answers 83,
//                               kitty 1;4000, rxvt-unicode 85)?
//   DSR 6      CSI 6 n          where is the cursor? (CSI r ; c R), asked
//                               after a two-byte UTF-8 character written at
//                               row 2, column 1: a terminal in UTF-8 moved
//                               one column, one in an 8-bit set two
//   DA1        CSI c            primary device attributes; every terminal
//                               answers, after the queries before it
//   SGR        CSI 0;37;40 m    attributes reset, light grey on black (the text
//                               attribute of every cell)
//              CSI 0 m          attributes reset: the terminal's own colours
//
// Counts of 1 are left out (CSI A is CSI 1 A).
//
// The Windows console takes only what Microsoft documents for it (its
// "Console Virtual Terminal Sequences"; the table is
// platform/protocol/console_sequences.h): there torvex sends no IND and no
// NEL (scrolls are SU, line steps CUD and CR), no DECAWM (the console's own
// wrap mode stands in for it), no keypad transmit (the keys come as the
// console's key events) and no cursor colour, and asks nothing.
#pragma once

#include <string>
#include <string_view>

namespace torvex::sequence {

inline constexpr char kBell = '\a';
inline constexpr char kBackspace = '\b';
inline constexpr char kCarriageReturn = '\r';
inline constexpr std::string_view kIndex = "\x1b" "D";
inline constexpr std::string_view kNextLine = "\x1b" "E";
inline constexpr std::string_view kStringTerminator = "\x1b\\";
inline constexpr std::string_view kSaveCursor = "\x1b" "7";
inline constexpr std::string_view kRestoreCursor = "\x1b" "8";
inline constexpr std::string_view kCursorHome = "\x1b[H";
inline constexpr std::string_view kEraseBelow = "\x1b[J";
inline constexpr std::string_view kEraseAbove = "\x1b[1J";
inline constexpr std::string_view kEraseScreen = "\x1b[2J";
inline constexpr std::string_view kEraseToLineEnd = "\x1b[K";
inline constexpr std::string_view kEraseLine = "\x1b[2K";
inline constexpr std::string_view kWholeScreenScrolls = "\x1b[r";
inline constexpr std::string_view kCursorBlock = "\x1b[2 q";
inline constexpr std::string_view kCursorUnderline = "\x1b[4 q";
inline constexpr std::string_view kConsoleCursorHalfBlock = "\x1b[?4c";
inline constexpr std::string_view kConsoleCursorUnderline = "\x1b[?2c";

// The displays whose sets of sequences differ from xterm's.
enum class Dialect : unsigned char { xterm, linuxConsole, windowsConsole };

// Which of the terminal's answers tells how to put a setting back.
enum class Answer : unsigned char { none, cursorShape, cursorColour };

// A setting torvex changes and the sequence that puts it back. Where the
// terminal answered what it had (`answer`), that is put back instead.
struct Setting {
  std::string_view set;
  std::string_view reset;
  Answer answer = Answer::none;
  // False: left alone on the Linux console, whose application keypad sends
  // + - * / as the codes of other keys and which has no cursor colour.
  bool onLinuxConsole = true;
  // False: not sent to the Windows console, which does not document it.
  bool onWindowsConsole = true;
  // False: sent to the Linux console alone.
  bool onOtherTerminals = true;
};

// Whether a display of this dialect is sent the setting.
constexpr bool takes(Dialect dialect, const Setting& setting) {
  if (dialect == Dialect::linuxConsole) return setting.onLinuxConsole;
  if (dialect == Dialect::windowsConsole) return setting.onWindowsConsole;
  return setting.onOtherTerminals;
}

// The cells' colours; set first and reset last.
inline constexpr Setting kTextAttributes = {"\x1b[0;37;40m", "\x1b[0m"};

// The Windows console wraps as its mode says (the wrap delayed at the last
// column, or none at the end of line): it is sent no DECAWM.
inline constexpr Setting kAutowrapOff = {"\x1b[?7l", "\x1b[?7h", Answer::none, true, false};
// The Linux console takes no DECSCUSR: its cursor's size is its own sequence's.
inline constexpr Setting kCursorShape = {{}, "\x1b[0 q", Answer::cursorShape, false};
inline constexpr Setting kConsoleCursorSize = {{}, "\x1b[?0c", Answer::none, true, false, false};
inline constexpr Setting kCursorHidden = {"\x1b[?25l", "\x1b[?25h"};
// Keypad transmit mode, as full-screen programs switch it on: DECCKM and
// DECKPAM (st sends its editing keys in their standard form only then).
inline constexpr Setting kKeypadTransmit = {"\x1b[?1h\x1b=", "\x1b[?1l\x1b>", Answer::none, false, false};
// Light grey, the colour of the text: a cursor drawn in the terminal's
// foreground colour may be black on the black cells.
// It is set only once the terminal has answered what colour it had (or will
// not answer): alacritty answers with the colour sent behind the query.
inline constexpr Setting kCursorColour = {"\x1b]12;#aaaaaa\a", "\x1b]112\x1b\\",
                                          Answer::cursorColour, false, false};

// The modes torvex runs in, set in this order after the attributes when the
// picture starts over, and reset in this order at the end, so that a mode
// added here is put back too. A mode without a `set` is changed while torvex
// runs (the cursor shape at each key wait); the scroll region, set for each
// scroll, is put back first of all with kWholeScreenScrolls. The shape goes
// back before the colour, so that nothing a terminal might drop after
// OSC 112 is the shape.
inline constexpr Setting kModes[] = {kAutowrapOff, kKeypadTransmit, kCursorShape, kConsoleCursorSize,
                                     kCursorColour, kCursorHidden};

// The queries, in the order sent.
inline constexpr std::string_view kAskCursorShape = "\x1bP$q q\x1b\\";
inline constexpr std::string_view kAskCursorColour = "\x1b]12;?\x1b\\";
inline constexpr std::string_view kAskSecondaryAttributes = "\x1b[>c";
inline constexpr std::string_view kAskPrimaryAttributes = "\x1b[c";
inline constexpr std::string_view kAskCursorPosition = "\x1b[6n";

std::string cursorUp(int rows);
std::string cursorDown(int rows);
std::string cursorForward(int columns);
std::string cursorBack(int columns);
std::string scrollUp(int rows);
std::string deleteLines(int rows);
// CUP in full; cursorToRow gives the short form for column 1.
std::string cursorPosition(int row, int column);
std::string cursorToRow(int row);
std::string scrollRegion(int top, int bottom);
std::string cursorStyle(int style);
std::string cursorColour(std::string_view colour);

}  // namespace torvex::sequence
