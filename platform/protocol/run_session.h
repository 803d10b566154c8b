// The run's side of the terminal or console, on every system: the order in
// which a run leaves it, the redraw asked for while it was in other hands,
// the short pause, and the run's keyboard, made on the session and wired to
// it. Each system supplies the steps themselves and its keyboard's kind.
#pragma once

#include <type_traits>
#include <utility>

#include "base/program_end.h"
#include "console/keyboard.h"
#include "platform/protocol/decoding_keyboard.h"
#include "platform/protocol/wait_hooks.h"

namespace torvex {

class RunSession : public WaitHooks {
 public:
  RunSession() = default;
  RunSession(const RunSession&) = delete;
  RunSession& operator=(const RunSession&) = delete;
  ~RunSession() override { delete keyboard_; }

  // After the run: the last picture, then the held output, then a redraw
  // still asked for; an ending met on the way (a signal, an output failure)
  // joins the outcome, a break typed meanwhile is given up. After a signal
  // nothing more is drawn. Then what is still held is written as far as the
  // devices take it, and the terminal is given back.
  RunOutcome finish(RunOutcome outcome);

  // The run's keyboard, `Keys(args..., *this)`: its waits are this
  // session's. Keys decoded from a terminal are told to the session too,
  // which awaits the replies still due through them and looks among them
  // for a break while output is blocked. Made once; the session keeps it.
  template <class Keys, class... Args>
  Keyboard& makeKeyboard(Args&&... args) {
    Keys* made = new Keys(std::forward<Args>(args)..., *this);
    keyboard_ = made;
    if constexpr (std::is_base_of_v<DecodingKeyboard, Keys>) keysFromTerminal(*made);
    return *made;
  }

 protected:
  // The whole picture is drawn again at the next redrawIfPending.
  void askRedraw() { redrawPending_ = true; }
  // Draws the whole picture again if that was asked for; a stop during the
  // redraw's own flush asks for another.
  void redrawIfPending();

  // The steps a system supplies. Brings the picture up to date and writes it.
  virtual void presentLast() = 0;
  // Writes standard output's held bytes.
  virtual void flushOutput() = 0;
  // Draws the whole picture again and writes it (nothing without one).
  virtual void redrawAll() = 0;
  // Writes what the display and standard output still hold, as far as they
  // take it within a while; never throws.
  virtual void flushWithin() = 0;
  // Puts the terminal or console back as the run found it.
  virtual void giveBack() = 0;
  // The keyboard made reads a terminal (a system whose terminal answers
  // queries, or whose output may block, takes it).
  virtual void keysFromTerminal(DecodingKeyboard& /*keys*/) {}

 private:
  // Owned (<memory> reaches the system's headers with some libraries).
  Keyboard* keyboard_ = nullptr;
  bool redrawPending_ = false;  // the terminal was in other hands, or changed size
};

}  // namespace torvex
