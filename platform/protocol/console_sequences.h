// What the Windows console documents that it does with the bytes written to
// it, as a table: the escape sequences of Microsoft's "Console Virtual
// Terminal Sequences" page (learn.microsoft.com/windows/console/
// console-virtual-terminal-sequences), each with the Windows version the
// page names for it, and the control characters that SetConsoleMode's
// ENABLE_PROCESSED_OUTPUT names. A reader splits bytes into text and
// sequences and finds each sequence in the table, with the parameters the
// page allows it; what torvex.exe's escape-sequence painter writes is
// checked against it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvex::console_sequences {

enum class Kind : unsigned char {
  control,  // one byte below 0x20
  escape,   // ESC and the bytes after it, no parameters
  csi,      // ESC [, parameters, intermediates, the final byte
  osc,      // ESC ] number ; text, ended by ST (ESC \) or BEL
};

// What a CSI sequence's parameters may be.
enum class Parameters : unsigned char {
  none,       // none at all
  count,      // one, or none: a distance of at most 32,767
  position,   // up to two such numbers, each one that may be left out
  selective,  // one of `values`, or none
  fixed,      // exactly one of `values`
  graphics,   // SGR: up to 16 of the page's values, 38 and 48 with theirs
};

struct Documented {
  std::string_view code;  // the page's shorthand ("CUP"), or its description
  std::string_view form;  // as the page writes it
  Kind kind;
  // control: the byte; escape: the bytes after ESC; csi: the private
  // marker; osc: the number.
  std::string_view lead;
  std::string_view intermediates{};  // csi
  char final = 0;                    // csi
  Parameters parameters = Parameters::none;
  std::string_view values{};  // selective and fixed: the values, space-separated
  // The Windows version the page names for it; empty where it names none
  // (every sequence needs ENABLE_VIRTUAL_TERMINAL_PROCESSING, Windows 10).
  std::string_view since{};
};

// Every documented output sequence and control character.
std::span<const Documented> documented();

// One piece of written bytes: printable text, or one sequence.
struct Piece {
  std::string_view bytes;
  // The table's entry for a sequence; null for text and for anything the
  // table does not hold (`text` tells them apart).
  const Documented* entry = nullptr;
  bool text = false;
};

// The bytes as pieces, in order; their bytes joined are `bytes` again. A
// sequence cut off by the end is one undocumented piece.
std::vector<Piece> read(std::string_view bytes);

// The sequences among `bytes` that the table does not hold, each shown with
// ESC written as "ESC " and other control bytes in hexadecimal.
std::vector<std::string> undocumented(std::string_view bytes);

// A sequence's bytes made readable, as undocumented writes them.
std::string shown(std::string_view bytes);

}  // namespace torvex::console_sequences
