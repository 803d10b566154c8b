// One run of the torvex binary on a pseudo-terminal. The parent keeps the
// master (read into a VtermScreen) and the slave (to look at its termios after
// the run); standard input and output of the child may be redirected while
// the pseudo-terminal stays its controlling terminal.
#pragma once

#include <termios.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vterm_screen.h"

namespace torvex::e2e {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

inline constexpr Millis kWait = 5000ms;

struct ExitStatus {
  bool signalled = false;
  int value = 0;  // the exit code, or the signal number
  bool operator==(const ExitStatus&) const = default;
  static ExitStatus code(int c) { return {false, c}; }
  static ExitStatus signal(int s) { return {true, s}; }
};
std::string describe(const ExitStatus& status);

// For a standard descriptor of SessionOptions: closed in the child.
inline constexpr int kClosed = -2;

struct SessionOptions {
  int rows = 25;
  int columns = 80;
  int stdinFd = -1;   // -1: the pseudo-terminal; or kClosed
  int stdoutFd = -1;  // -1: the pseudo-terminal; or kClosed
  int stderrFd = -1;  // -1: the pseudo-terminal; or kClosed
  bool controllingTerminal = true;
  // Standard input the pseudo-terminal opened for writing only.
  bool inputWriteOnly = false;
  // Keeps the child's process group from being orphaned, as a shell's job is,
  // so that SIGTSTP stops it (the kernel drops stop signals of orphaned groups).
  bool likeAJob = false;
  // The program and its arguments; empty: the torvex binary alone.
  std::vector<std::string> command{};
  // Its environment (torvex itself reads none).
  std::vector<std::string> environment{};
  // Whether the terminal answers what the program asks of it (device
  // attributes, the cursor's shape); off, the program gets no reply at all.
  bool answersQueries = true;
  // How long after each query the terminal's answer comes (a slow link).
  Millis answerDelay = 0ms;
  // The terminal is in an 8-bit character set (Latin-1), not in UTF-8.
  bool latin1 = false;
};

class PtySession {
 public:
  explicit PtySession(SessionOptions options = {});
  ~PtySession();  // kills the child if it still runs
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Types bytes on the terminal's keyboard, reading the child's output
  // whenever the terminal does not take more.
  void send(std::string_view bytes);
  // Reads what the child wrote, for at most `timeout` or until nothing comes.
  void pump(Millis timeout = 0ms);

  // Pumps until `done` holds; false on time-out.
  bool waitFor(const std::function<bool()>& done, Millis timeout = kWait);
  bool waitForText(int row, std::string_view text, Millis timeout = kWait);
  bool waitForCursor(TerminalCursor at, Millis timeout = kWait);

  const VtermScreen& screen() const { return screen_; }
  VtermScreen& screen() { return screen_; }
  std::string row(int r) const { return screen_.row(r); }
  std::vector<std::string> picture() const { return screen_.picture(); }
  TerminalCursor cursor() const { return screen_.cursor(); }
  int bells() const { return screen_.bells(); }
  const std::string& raw() const { return raw_; }

  // Waits for the child to end (reading its output meanwhile).
  std::optional<ExitStatus> waitExit(Millis timeout = kWait);
  // Sends `key` every little while until the child ends: a key pause drops
  // keys typed before it, so one key alone may come too early.
  std::optional<ExitStatus> pressUntilExit(std::string_view key, Millis timeout = kWait);
  // True once the child has stopped (SIGTSTP); reads output meanwhile unless
  // told not to.
  bool waitStopped(Millis timeout = kWait, bool readOutput = true);
  bool running();

  pid_t pid() const { return pid_; }
  void signal(int sig);
  // Sends `sig` to the terminal's foreground process group, as the
  // terminal's own keys do (Ctrl-Z: SIGTSTP) under a shell.
  void signalForeground(int sig);
  // The terminal's foreground process group (under a shell: the shell's own
  // group while it waits for a command).
  pid_t foregroundGroup() const;
  // Window size change, as a terminal window being resized does it.
  void resize(int rows, int columns);
  // The terminal goes away under the running child.
  void closeMaster();
  // Sends every answer still on its way, each once it is due.
  void sendLateAnswers();
  // Typed bytes that the child has not read yet, whole lines or not.
  int unreadInput() const;
  // Whether the child waits in the kernel (/proc/PID/stat's state S: for
  // input, for output the terminal does not take, for a time) rather than
  // running or waiting to run.
  bool childAsleep() const;
  // Whether the terminal's queue takes more of the child's output now: a
  // terminal nobody reads fills it, and a write to it then blocks.
  bool takesOutput() const;
  // The child's peak resident memory so far (VmHWM), in KiB; -1 if unknown.
  long peakMemoryKiB() const;

  termios termiosAtStart() const { return startTermios_; }
  termios termiosNow() const;

 private:
  void startChild(const SessionOptions& options);
  bool reap(bool block);

  VtermScreen screen_;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  pid_t helpers_[2] = {-1, -1};  // with likeAJob
  std::optional<ExitStatus> status_;
  termios startTermios_{};
  std::string raw_;
  bool answersQueries_ = true;
  Millis answerDelay_ = 0ms;
  struct LateAnswer {
    std::chrono::steady_clock::time_point due;
    std::string bytes;
  };
  std::vector<LateAnswer> lateAnswers_;
  void sendDueAnswers();
};

bool sameTermios(const termios& a, const termios& b);

}  // namespace torvex::e2e
