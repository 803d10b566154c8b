// Any bytes through the reader of the Windows console's documented
// sequences: the pieces join to the bytes, none is empty, text pieces hold
// no control byte, every sequence piece begins with ESC or is one control
// byte, and an entry found is one of the table's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/protocol/console_sequences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace torvex::console_sequences;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string joined;
  const auto table = documented();
  for (const Piece& piece : read(bytes)) {
    if (piece.bytes.empty()) std::abort();
    joined += piece.bytes;
    const auto first = static_cast<unsigned char>(piece.bytes[0]);
    if (piece.text) {
      if (piece.entry) std::abort();
      for (char c : piece.bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) std::abort();
      }
    } else if (first != 0x1b && piece.bytes.size() != 1) {
      std::abort();
    }
    if (piece.entry && (piece.entry < table.data() || piece.entry >= table.data() + table.size())) std::abort();
  }
  if (joined != bytes) std::abort();
  undocumented(bytes);
  return 0;
}
