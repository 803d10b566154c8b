// The decimal form of a Single: its exact value rounded half up to 16
// significant digits, and the rounding of such a form to fewer digits.
#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <string_view>

namespace torvex {

// Up to 16 decimal digit characters, held in place (no allocation).
class DigitString {
 public:
  static constexpr std::size_t kCapacity = 16;

  DigitString() = default;
  DigitString(std::string_view text) { assign(text); }
  DigitString(const char* text) : DigitString(std::string_view(text)) {}

  void assign(std::string_view text) {
    size_ = text.size() < kCapacity ? text.size() : kCapacity;
    text_.fill(0);
    text.copy(text_.data(), size_);
  }
  // The first `size` of the kCapacity characters at `text`.
  void assignWhole(const char (&text)[kCapacity], std::size_t size) {
    for (std::size_t i = 0; i < kCapacity; ++i) text_[i] = i < size ? text[i] : 0;
    size_ = size;
  }
  std::string_view view() const { return {text_.data(), size_}; }
  std::size_t size() const { return size_; }
  char& operator[](std::size_t i) { return text_[i]; }
  char operator[](std::size_t i) const { return text_[i]; }
  char back() const { return text_[size_ - 1]; }
  void shrink(std::size_t size) {
    for (std::size_t i = size; i < size_; ++i) text_[i] = 0;
    size_ = size;
  }
  bool operator==(const DigitString&) const = default;

 private:
  std::array<char, kCapacity> text_{};
  std::size_t size_ = 0;
};

inline std::ostream& operator<<(std::ostream& out, const DigitString& digits) { return out << digits.view(); }

struct DecimalForm {
  bool negative = false;
  DigitString digits = "0";  // 1 to 16 digits, no trailing zeros; "0" for zero
  int point = 0;             // value = 0.d1d2...dn x 10^point
  bool operator==(const DecimalForm&) const = default;
  bool isZero() const { return digits.size() == 1 && digits[0] == '0'; }
};

inline std::ostream& operator<<(std::ostream& out, const DecimalForm& form) {
  return out << (form.negative ? "-" : "") << "0." << form.digits << "E" << form.point;
}

// The exact value of `value` rounded half up to 16 significant digits. Zero of
// either sign is "0" with point 0 and not negative. For an infinity or a NaN
// the result is that zero form with the value's sign.
DecimalForm decimalForm(float value);

// `form` rounded half up to `keep` (0 or more) significant digits. A value
// that rounds to zero keeps its sign.
DecimalForm roundedTo(DecimalForm form, int keep);

}  // namespace torvex
