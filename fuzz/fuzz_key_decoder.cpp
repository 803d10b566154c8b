// Arbitrary bytes through the key decoder, whole and in arbitrary pieces,
// and the terminal replies it cuts out through their reader; then once more
// with the short wait running out between pieces and the replies due only
// up to a point. The first byte of the input chooses the pieces, whether
// replies are due and whether bytes beyond ASCII are Latin-1 characters;
// the rest is the stream.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/protocol/key_decoder.h"
#include "platform/protocol/terminal_replies.h"

namespace {

using torvex::Key;
using torvex::KeyDecoder;
using torvex::SpecialKey;

void check(bool condition) {
  if (!condition) std::abort();
}

std::vector<std::string> replies;  // of the current input, in order

void takeKeys(KeyDecoder& decoder, std::vector<Key>& keys) {
  while (std::optional<Key> key = decoder.next()) keys.push_back(*key);
  while (std::optional<std::string> reply = decoder.takeReply()) replies.push_back(*reply);
}

// Times out and checks that nothing stays held afterwards.
void finish(KeyDecoder& decoder, std::vector<Key>& keys) {
  decoder.timeOut();
  check(!decoder.incomplete());
  takeKeys(decoder, keys);
  decoder.timeOut();
  check(!decoder.next());
}

// What goes back to the terminal from its replies: one sequence, nothing
// of the reply that could act as another control; or nothing at all (the
// cursor colour of rxvt-unicode, which takes no reset, when unreported).
void checkReset(const std::string& bytes) {
  if (bytes.empty()) return;
  check(bytes.size() >= 3 && bytes[0] == '\x1b');
  // Ended by BEL or by ST (ESC \).
  const std::size_t last = bytes.back() == '\a'       ? bytes.size() - 1
                           : bytes.ends_with("\x1b\\") ? bytes.size() - 2
                                                      : bytes.size();
  for (std::size_t i = 1; i < last; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    check(c >= 0x20 && c < 0x7F);
  }
}

// A key as the decoder may hand it out.
void checkKey(const Key& key) {
  check(key.kind != Key::Kind::endOfInput);
  if (key.kind == Key::Kind::character) {
    check(key.special == SpecialKey::unknown && key.modifiers == 0);
    return;
  }
  check(key.modifiers <= 7);
  if (key.special == SpecialKey::function) check(key.code >= 1 && key.code <= 12);
  else if (key.special == SpecialKey::altCharacter) check(key.modifiers == torvex::kAlt);
  else check(key.code == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::uint32_t seed = data[0];
  // Replies come out in their 7-bit forms.
  const bool due = (data[0] & 1) != 0;
  // From a terminal in an 8-bit character set: bytes beyond ASCII are Latin-1.
  const bool latin1 = (data[0] & 2) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  // Whole: as much as the decoder takes at a time.
  replies.clear();
  KeyDecoder whole;
  whole.setReplyMode(due ? torvex::ReplyMode::due : torvex::ReplyMode::none);
  whole.setLatin1Input(latin1);
  std::vector<Key> wholeKeys;
  for (std::string_view rest = bytes; !rest.empty();) {
    const std::size_t taken = whole.feed(rest);
    check(taken > 0);
    rest.remove_prefix(taken);
    takeKeys(whole, wholeKeys);
    check(whole.room() > 0);
  }
  finish(whole, wholeKeys);
  const std::vector<std::string> wholeReplies = replies;
  replies.clear();

  KeyDecoder pieces;
  pieces.setReplyMode(due ? torvex::ReplyMode::due : torvex::ReplyMode::none);
  pieces.setLatin1Input(latin1);
  std::vector<Key> pieceKeys;
  for (std::size_t at = 0; at < bytes.size();) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t length = 1 + (seed >> 16) % 8;
    check(pieces.feed(bytes.substr(at, length)) == bytes.substr(at, length).size());
    at += length;
    takeKeys(pieces, pieceKeys);
    // Nothing left waiting means a time-out now would change nothing.
    if (!pieces.incomplete()) {
      const std::size_t before = pieceKeys.size();
      pieces.timeOut();
      takeKeys(pieces, pieceKeys);
      check(pieceKeys.size() == before);
    }
  }
  finish(pieces, pieceKeys);

  check(pieceKeys == wholeKeys);
  check(replies == wholeReplies);
  torvex::TerminalReplies reader;
  for (const std::string& reply : wholeReplies) {
    check(reply.size() >= 4 && reply[0] == '\x1b');
    reader.take(reply);
  }
  checkReset(reader.reset(torvex::sequence::kCursorShape));
  checkReset(reader.reset(torvex::sequence::kCursorColour));
  // Each key and each reply takes one byte at least; a reply cut short or
  // too long is dropped.
  check(wholeKeys.size() + wholeReplies.size() <= bytes.size());
  for (const Key& key : wholeKeys) checkKey(key);

  // The short wait running out after some pieces, and the replies due until
  // the window closes part way: nothing waits after the last time-out, a
  // reply is never held so long that the decoder fills, and every key is
  // one the decoder may give.
  replies.clear();
  KeyDecoder timed;
  timed.setLatin1Input(latin1);
  std::vector<Key> timedKeys;
  const std::size_t windowEnd = bytes.size() * ((seed >> 8) % 4) / 3;
  for (std::size_t at = 0; at < bytes.size();) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t length = std::min<std::size_t>(1 + (seed >> 16) % 8, bytes.size() - at);
    timed.setReplyMode(due && at < windowEnd ? torvex::ReplyMode::due : torvex::ReplyMode::none);
    check(timed.feed(bytes.substr(at, length)) == length);
    at += length;
    takeKeys(timed, timedKeys);
    check(timed.room() >= KeyDecoder::kCapacity / 2);
    if ((seed >> 12) % 3 == 0) {
      timed.keyTimeOut();
      takeKeys(timed, timedKeys);
      check(timed.waiting() != KeyDecoder::Wait::key);
    }
  }
  finish(timed, timedKeys);
  for (const Key& key : timedKeys) checkKey(key);
  for (const std::string& reply : replies) check(reply.size() >= 2 && reply[0] == '\x1b');
  return 0;
}
