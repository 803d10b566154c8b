#include "platform/windows/handle_sink.h"

#include "base/program_end.h"
#include "platform/protocol/utf8_piece.h"
#include "platform/windows/control.h"

namespace torvex {

namespace {

constexpr std::size_t kBufferSize = 16384;
// The console's WriteFile takes at most this much at once on some systems.
// Each piece ends at the end of a UTF-8 character: the console turns each
// write into characters by itself.
constexpr std::size_t kPiece = 16384;

void throwIfEnding() {
  if (int signal = control::ending()) throw SignalEnding{signal};
}

// Writes the bytes in pieces; 0, or the error that stopped them.
DWORD writeBytes(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(wholeCharacterPiece(bytes, kPiece));
    if (!WriteFile(handle, bytes.data(), piece, &written, nullptr)) {
      const DWORD error = GetLastError();
      return error != 0 ? error : ERROR_WRITE_FAULT;
    }
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes.remove_prefix(written);
  }
  return 0;
}

}  // namespace

void HandleSink::write(std::string_view bytes) {
  throwIfEnding();
  held_.append(bytes);
  if (held_.size() >= kBufferSize) flush();
}

void HandleSink::flush() {
  throwIfEnding();
  if (held_.empty()) return;
  const DWORD error = writeBytes(handle_, held_);
  discard();
  if (error == 0) return;
  throwIfEnding();
  if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA) throw SignalEnding{control::kBrokenPipe};
  if (device_ == Device::console) throw SignalEnding{control::kHangUp};
  throw OutputFailure{static_cast<int>(error)};
}

void HandleSink::flushWithin() {
  writeBytes(handle_, held_);
  discard();
}

void HandleSink::discard() { held_.clear(); }

bool writeAll(HANDLE handle, std::string_view bytes) { return writeBytes(handle, bytes) == 0; }

}  // namespace torvex
