// The run's terminal side on any system that draws with escape sequences:
// the renderer and its display, standard output, the terminal's modes, the
// queries and what their replies tell, and how the terminal is given back.
// Each system supplies its clock, its pause, what a crash leaves, the
// writing of the bytes that give the terminal back, and, where its outputs
// may block, the look for a break.
#pragma once

#include <functional>
#include <string_view>

#include "console/screen.h"
#include "platform/protocol/held_output.h"
#include "platform/protocol/picture_session.h"
#include "platform/protocol/terminal_modes.h"
#include "platform/protocol/terminal_renderer.h"

namespace torvex {

// The order of the writes around key waits and at the end is
// PictureSession's; the cursor colour is set at a key wait once replies
// are no longer awaited.
class TerminalSession : public PictureSession {
 public:
  // What the terminal told: the cursor colour set once its own is known,
  // the picture drawn again where GNU screen or kitty was found, or where a
  // terminal in an 8-bit character set was shown glyphs beyond ASCII in
  // UTF-8.
  void takeReply(std::string_view reply) override;
  int replyWaitMs() override;
  ReplyMode replyMode() override;
  bool latin1Input() override { return modes_.replies().eightBitSet(); }
  int awaitLeftMs() override;
  // How long the replies awaited may keep the terminal from going back at
  // most: far longer than any reply takes in full, short enough that a
  // terminal that never ends one cannot hold an ending or a stop.
  static constexpr int kLongestReplyAwaitMs = 2000;

 protected:
  // `display` and `renderer` are both null when there is no terminal to
  // show the screen on.
  TerminalSession(Screen& screen, TerminalModes& modes, HeldOutput& standardOutput,
                  HeldOutput* display, TerminalRenderer* renderer)
      : PictureSession(screen), modes_(modes), standardOutput_(standardOutput),
        drawing_(display, renderer) {}

  TerminalModes& modes() { return modes_; }
  TerminalRenderer* renderer() { return drawing_.renderer; }
  HeldOutput* display() { return drawing_.display; }
  // The queries written to the display, to go out with the next picture;
  // the renderer holds its cursor colour until the terminal's own is known.
  void ask();
  // Queries written and not flushed yet are forgotten, as if never asked
  // (the display dropped them); returns whether there were any.
  bool forgetUnsentQueries();
  // The terminal's size from now on.
  void resize(int rows, int columns);
  // Replies still on their way when the terminal goes back would be read by
  // the shell as typed text: the keyboard awaits and takes them first, and
  // reads a reply begun to its end, within kLongestReplyAwaitMs; once an
  // ending signal has come, within one short pause.
  void awaitDueReplies();
  // Writes the bytes that put the terminal back, leaving the last picture;
  // given up after `giveUpMs` without progress. The next picture is drawn
  // whole.
  void giveTerminalBack(int giveUpMs);

  // The system's part. Milliseconds on a clock that only goes forward.
  virtual long long nowMs() = 0;
  // Whether a signal that ends the run has come (acted on or not).
  virtual bool endingSignalled() { return false; }
  // From now on a crash leaves `last` on the terminal (an empty one: no
  // picture), and the modes as the replies told them.
  virtual void crashLeaves(const LastPicture& /*last*/) {}
  // Puts the terminal's own settings back and writes `modes().restore(last)`
  // to the display, giving up after `giveUpMs` without progress.
  virtual void restoreTerminal(const LastPicture& last, int giveUpMs) = 0;
  // While output is blocked, the only way out is a break: how to tell that
  // one was typed (outputs that never block need not know).
  virtual void watchForBreak(std::function<bool()> /*breakTyped*/) {}

 private:
  // The renderer writing to its display.
  struct Drawing : Picture {
    Drawing(HeldOutput* shownOn, TerminalRenderer* drawnBy) : display(shownOn), renderer(drawnBy) {}
    void present(Screen& screen) override { renderer->present(screen); }
    void redrawAll(Screen& screen) override { renderer->redrawAll(screen); }
    void flush() override { display->flush(); }
    void flushWithin(int timeoutMs) override { display->flushWithin(timeoutMs); }
    HeldOutput* display;
    TerminalRenderer* renderer;
  };

  Picture* picture() override { return drawing_.renderer ? &drawing_ : nullptr; }
  void flushOutput() override { standardOutput_.flush(); }
  void flushOutputWithin() override { standardOutput_.flushWithin(kEndingGiveUpMs); }
  void beforePresent() override;
  void drawn() override { crashLeaves(shown()); }  // ready before the terminal shows the picture
  void written() override { queriesUnsent_ = false; }
  void giveBack() override;
  // The replies still due are awaited through `keys` before the terminal
  // is given back (at every ending and stop), and a blocked output looks
  // among them for a break.
  void keysFromTerminal(DecodingKeyboard& keys) override;
  LastPicture shown() const;

  TerminalModes& modes_;
  HeldOutput& standardOutput_;
  Drawing drawing_;
  DecodingKeyboard* keys_ = nullptr;  // keys from the terminal, once made
  bool givingBack_ = false;      // the replies due are awaited before the terminal goes back
  long long awaitStartedAtMs_ = 0;
  long long signalSeenAtMs_ = -1;  // an ending signal first seen by an await; -1: none
  bool queriesUnsent_ = false;   // written to the display, not flushed yet
};

}  // namespace torvex
