#include "numbers/decimal_scan.h"

namespace torvex {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isExponentLetter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

void addMantissaDigit(DecimalText& text, int digit) {
  text.hasDigits = true;
  if (text.significantDigits == 0 && digit == 0) {
    if (text.hasPoint) --text.scale;  // a leading zero behind the point
    return;
  }
  if (text.significantDigits < kMaxSignificantDigits) {
    text.significand = text.significand * 10 + digit;
    ++text.significantDigits;
    if (text.hasPoint) --text.scale;
  } else if (!text.hasPoint) {
    ++text.scale;  // dropped, but it still counts a place before the point
  }
}

// Digits and points; returns the position after the mantissa. `closed` is
// set when a second point ended the number, so no exponent can follow.
std::size_t scanMantissa(std::string_view line, std::size_t position, DecimalText& text,
                    bool& closed) {
  while (position < line.size()) {
    char c = line[position];
    if (isDigit(c)) {
      addMantissaDigit(text, c - '0');
    } else if (c == '.' && !text.hasPoint) {
      text.hasPoint = true;
    } else if (c == '.' && !text.hasDigits) {
      // A second point with no digit before it still belongs to the number
      // and ends it.
      closed = true;
      return skipBlanks(line, position + 1);
    } else {
      return position;
    }
    position = skipBlanks(line, position + 1);
  }
  return position;
}

// Sign and digits after the exponent letter; returns the position after them.
std::size_t scanExponent(std::string_view line, std::size_t position, DecimalText& text) {
  bool negative = false;
  if (position < line.size() && (line[position] == '+' || line[position] == '-')) {
    negative = line[position] == '-';
    position = skipBlanks(line, position + 1);
  }
  int value = 0;
  while (position < line.size() && isDigit(line[position])) {
    value = value * 10 + (line[position] - '0');
    if (value > kMaxExponent) value = kMaxExponent;
    position = skipBlanks(line, position + 1);
  }
  text.exponent = negative ? -value : value;
  return position;
}

}  // namespace

std::size_t skipBlanks(std::string_view line, std::size_t position) {
  while (position < line.size() && line[position] == ' ') ++position;
  return position;
}

DecimalText scanDecimal(std::string_view line, std::size_t start) {
  DecimalText text;
  std::size_t position = skipBlanks(line, start);
  if (position < line.size() && (line[position] == '+' || line[position] == '-')) {
    text.negative = line[position] == '-';
    position = skipBlanks(line, position + 1);
  }
  bool closed = false;
  position = scanMantissa(line, position, text, closed);
  if (!closed && position < line.size() && isExponentLetter(line[position])) {
    text.hasExponent = true;
    position = scanExponent(line, skipBlanks(line, position + 1), text);
  }
  text.end = position;
  return text;
}

}  // namespace torvex
