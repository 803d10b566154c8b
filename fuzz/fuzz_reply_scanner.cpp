// Arbitrary bytes through the reply scanner, in every mode, with more bytes
// to come and without: each answer is one the scanner may give, a reply is
// the same reply whatever follows it and every piece of it before its end
// needs more, its 7-bit form scans as the same reply, and the terminal
// replies' reader takes it. The first byte of the input chooses the mode and
// whether the bytes continue a control sequence dropped for its length; the
// rest is the front of what the terminal sent. The replies include the
// cursor position report, while replies are due.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/protocol/reply_scanner.h"
#include "platform/protocol/terminal_replies.h"

namespace {

using torvex::ReplyMode;
using torvex::ReplyRest;
using torvex::ReplyScan;

void check(bool condition) {
  if (!condition) std::abort();
}

// What any scan may answer for `bytes`.
void checkScan(const ReplyScan& scan, std::string_view bytes, bool moreMayCome, ReplyRest rest) {
  switch (scan.is) {
    case ReplyScan::Is::notReply:
      break;
    case ReplyScan::Is::needMore:
      check(moreMayCome);
      break;
    case ReplyScan::Is::reply: {
      check(scan.length >= 2 && scan.length <= bytes.size() && scan.length <= torvex::kLongestReply);
      const std::string& text = scan.reply;
      check(text.size() >= 4 && text[0] == '\x1b');
      // Nothing in it but printable ASCII, up to its terminator.
      const std::size_t end = text.ends_with("\x1b\\") ? text.size() - 2 : text.ends_with('\a') ? text.size() - 1 : text.size();
      for (std::size_t i = 1; i < end; ++i) check(text[i] >= 0x20 && text[i] < 0x7F);
      // A cursor position report, never with row 1 (that is F3 with
      // modifiers): CSI, a row of two or more, a column.
      if (text[1] == '[' && text.back() == 'R' && text[2] >= '0' && text[2] <= '9') {
        check(!text.starts_with("\x1b[1;"));
        const std::size_t separator = text.find(';');
        check(separator != std::string::npos && separator > 2 && separator + 2 < text.size());
      }
      break;
    }
    case ReplyScan::Is::dropped:
      check(scan.length <= bytes.size());
      break;
    case ReplyScan::Is::keyInside: {
      check(scan.length < bytes.size() && (scan.length > 0 || rest != ReplyRest::none));
      const unsigned char c = static_cast<unsigned char>(bytes[scan.length]);
      check(c < 0x20 && c != 0x1b && c != 0x00 && c != 0x18 && c != 0x1a);
      break;
    }
  }
  if (scan.is != ReplyScan::Is::dropped) check(scan.rest == ReplyRest::none);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const ReplyMode mode = static_cast<ReplyMode>(data[0] % 2);
  const ReplyRest rest = static_cast<ReplyRest>((data[0] >> 2) % 3);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  for (const bool more : {true, false}) {
    const ReplyScan scan = torvex::scanReply(bytes, mode, more, rest);
    checkScan(scan, bytes, more, rest);
    if (scan.is != ReplyScan::Is::reply || rest != ReplyRest::none) continue;
    // The reply ends where it ends: what follows changes nothing, and each
    // piece of it before its end needs more (once past what may be a key's
    // start where no reply is awaited: ESC, ESC [).
    const ReplyScan alone = torvex::scanReply(bytes.substr(0, scan.length), mode, more);
    check(alone.is == ReplyScan::Is::reply && alone.length == scan.length && alone.reply == scan.reply);
    const std::size_t firstCut = mode == ReplyMode::due || bytes[0] != '\x1b' ? 1 : 3;
    for (std::size_t cut = firstCut; cut < scan.length; ++cut) {
      const ReplyScan piece = torvex::scanReply(bytes.substr(0, cut), mode, true);
      check(piece.is == ReplyScan::Is::needMore);
    }
    // Its 7-bit form is the same reply in every mode that takes it.
    const ReplyScan again = torvex::scanReply(scan.reply, ReplyMode::due, more);
    check(again.is == ReplyScan::Is::reply && again.length == scan.reply.size() && again.reply == scan.reply);
    torvex::TerminalReplies reader;
    reader.take(scan.reply);
  }
  return 0;
}
