// Keys from a terminal on any system: the bytes it sends decoded into PC
// keys. Bytes that could begin a longer sequence (a lone Escape) wait
// kEscapeTimeoutMs for the rest; while the terminal's replies are awaited,
// what may still begin one waits for its next byte, and a reply begun is
// read to its end, until kReplySilenceMs pass without a byte. Replies go to
// the hooks, never into the keys.
// Input is read only when no decoded key is left and no more than the
// decoder has room for, so a paste of any length waits in the system's
// buffer. Each system supplies the read itself, with its wait.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "platform/protocol/key_decoder.h"
#include "platform/protocol/session_keyboard.h"
#include "platform/protocol/wait_hooks.h"

namespace torvex {

class DecodingKeyboard : public SessionKeyboard {
 public:
  // How long bytes that could begin a longer sequence wait for its rest
  // before they are taken as they stand: longer than a terminal takes to
  // send one key's sequence, shorter than a person types two keys.
  static constexpr int kEscapeTimeoutMs = 25;
  // How long a reply begun waits for its next byte before what came of it
  // is dropped: far longer than a terminal, however slow its link, pauses
  // inside one reply.
  static constexpr int kReplySilenceMs = 1000;

  // Reads only when no key is decoded yet, and never waits.
  bool keyWaiting() override;
  // Drops the keys decoded and the input not read yet; replies still due
  // among them are taken first.
  void discardKeys() override;

  // Before the terminal is given back (an ending, a stop): waits for the
  // replies still due, as long as they are, and reads a reply begun to its
  // end, awaited or not, so that nothing of one is left for the shell; all
  // of it within the hooks' awaitLeftMs. Keys read meanwhile stay typed
  // ahead, in order.
  void awaitReplies();
  // Whether Ctrl-C or Ctrl-Break is among the keys typed so far; reads what
  // the input holds without waiting. The keys stay typed ahead.
  bool breakWaiting();

 protected:
  explicit DecodingKeyboard(WaitHooks& hooks) : SessionKeyboard(hooks) {}

  // What a read found.
  struct Input {
    enum class Kind {
      nothing,      // no input within the time, or an interrupted read
      bytes,        // `count` bytes
      breakKey,     // the system's own Ctrl-Break, not a byte
      gone,         // the input cannot be read any more (only from readQuietly)
      interrupted,  // a signal came first (only from readQuietly)
    };
    Kind kind = Kind::nothing;
    std::size_t count = 0;
    // The bytes end what the terminal sent at once and no sequence goes on
    // past them (a terminal that sends every key whole): bytes that could
    // begin a longer sequence are taken as they stand at once.
    bool whole = false;
  };
  // Waits up to `timeoutMs` (0: not at all, -1: no limit) for input,
  // acting on signals meanwhile, and reads up to room() bytes of it into
  // `buffer` (KeyDecoder::kCapacity bytes). Input that is gone ends the run
  // (throws).
  virtual Input read(char* buffer, int timeoutMs) = 0;
  // The same for the waits of an ending or a stop, and the look for a break
  // while output is blocked: signals are not acted on but end the wait
  // (Kind::interrupted), and input that is gone is Kind::gone.
  virtual Input readQuietly(char* buffer, int timeoutMs) { return read(buffer, timeoutMs); }
  // How many bytes the decoder has room for; asked after a wait, which a
  // look for a break may have filled it in.
  std::size_t room() const { return decoder_.room(); }
  // Drops the input not read yet.
  virtual void dropInput() = 0;

 private:
  std::optional<Key> keyAtHand() override;
  Key nextKey() override;
  void followReplyMode();
  std::optional<Key> decoded();
  // A reply (or what may begin one while they are awaited) waits for its rest.
  bool replyBegun() const;
  bool passReplies();
  std::optional<Key> decodedWithReplies();
  void decodeAhead(std::size_t most);
  bool take(const Input& input, const char* bytes);
  bool readSome(int timeoutMs);

  KeyDecoder decoder_;
  std::deque<Key> typedAhead_;  // decoded and not yet taken, before what the decoder holds
};

}  // namespace torvex
