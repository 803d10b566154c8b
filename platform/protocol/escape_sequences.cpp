/*
 * Builds the terminal sequences whose numbers or colour are known only at run time, each returned
 * as a new string for the caller to send; nothing is range-checked.
 */
#include "platform/protocol/escape_sequences.h"

namespace torvex::sequence {

namespace {

constexpr std::string_view kCsi = "\x1b[";

// CSI n and the final byte, with n left out when it is 1.
std::string counted(int n, char finalByte) {
  std::string bytes(kCsi);
  // Only 1 is left out: cursorUp(3) gives ESC [ 3 A, but 0 is written out and terminals take it as
  // 1.
  if (n != 1) bytes += std::to_string(n);
  bytes += finalByte;
  return bytes;
}

}  // namespace

std::string cursorUp(int rows) { return counted(rows, 'A'); }
std::string cursorDown(int rows) { return counted(rows, 'B'); }
std::string cursorForward(int columns) { return counted(columns, 'C'); }
std::string cursorBack(int columns) { return counted(columns, 'D'); }
std::string scrollUp(int rows) { return counted(rows, 'S'); }
std::string deleteLines(int rows) { return counted(rows, 'M'); }

std::string cursorPosition(int row, int column) {
  return std::string(kCsi) + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string cursorToRow(int row) { return std::string(kCsi) + std::to_string(row) + "H"; }

std::string scrollRegion(int top, int bottom) {
  return std::string(kCsi) + std::to_string(top) + ";" + std::to_string(bottom) + "r";
}

// The space belongs to the sequence: without it the final q would name another function.
std::string cursorStyle(int style) { return std::string(kCsi) + std::to_string(style) + " q"; }

std::string cursorColour(std::string_view colour) {
  // The colour goes in unchanged, so "?" would make this a query.
  return "\x1b]12;" + std::string(colour) + "\a";
}

}  // namespace torvex::sequence
