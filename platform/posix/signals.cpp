#include "platform/posix/signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/posix/crash_restore.h"

namespace torvex::signals {

namespace {

volatile sig_atomic_t endingSignal = 0;
volatile sig_atomic_t stopRequested = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t backgroundRead = 0;
int wakePipe[2] = {-1, -1};

// Signals whose default action ends the process and that torvex lets end the
// run in order: noted here, acted on at the next wait or write.
constexpr int kEndingSignals[] = {
    SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Signals that may mean the program itself went wrong, or that come from
// abort: the handler puts the terminal back at once and ends the process as
// the signal does.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
// The crash handler's own stack, so that it runs even when the stack has run
// out.
alignas(16) char crashStack[64 * 1024];

void note(int signal) {
  switch (signal) {
    case SIGTSTP: stopRequested = 1; break;
    case SIGCONT: continued = 1; break;
    case SIGWINCH: resized = 1; break;
    case SIGTTIN: backgroundRead = 1; break;
    default:
      if (endingSignal == 0) endingSignal = signal;
  }
  int saved = errno;
  if (wakePipe[1] >= 0) {
    char byte = 0;
    ssize_t ignored = write(wakePipe[1], &byte, 1);
    (void)ignored;
  }
  errno = saved;
}

// Sets `handler` for `signal`; false when the system refuses it.
bool handle(int signal, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  return sigaction(signal, &action, nullptr) == 0;
}

// The same, unless the process was started with the signal ignored (nohup,
// a shell's job started in the background without job control): it stays
// ignored, as the caller asked.
void handleUnlessIgnored(int signal, void (*handler)(int)) {
  struct sigaction inherited {};
  if (sigaction(signal, nullptr, &inherited) != 0) return;  // no such signal here
  if ((inherited.sa_flags & SA_SIGINFO) == 0 && inherited.sa_handler == SIG_IGN) return;
  handle(signal, handler);
}

void crashed(int signal) {
  crash_restore::run();
  endBy(signal);
}

// Without a stack of their own (refused), the handlers run on the usual one.
void handleCrashes() {
  stack_t stack{};
  stack.ss_sp = crashStack;
  stack.ss_size = sizeof crashStack;
  const int flags = sigaltstack(&stack, nullptr) == 0 ? SA_ONSTACK : 0;
  for (int signal : kCrashSignals) handle(signal, crashed, flags);
}

bool take(volatile sig_atomic_t& flag) {
  if (!flag) return false;
  flag = 0;
  return true;
}

void openWakePipe() {
  if (pipe(wakePipe) != 0) return;
  for (int fd : wakePipe) {
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
}

}  // namespace

void install() {
  openWakePipe();
  for (int signal : kEndingSignals) handleUnlessIgnored(signal, note);
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) handleUnlessIgnored(signal, note);
#endif
  handleCrashes();
  handleUnlessIgnored(SIGTSTP, note);
  handle(SIGCONT, note);
  handle(SIGWINCH, note);
  handle(SIGTTIN, note);
  handle(SIGPIPE, SIG_IGN);
}

int wakeDescriptor() { return wakePipe[0]; }

void drainWake() {
  char bytes[64];
  while (wakePipe[0] >= 0 && read(wakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

int ending() { return endingSignal; }
bool takeStop() { return take(stopRequested); }
bool takeContinue() { return take(continued); }
bool takeResize() { return take(resized); }
bool takeBackgroundRead() { return take(backgroundRead); }

// Raised with torvex's own handler still set, the signal would only be
// noted again: without the default action, nothing is raised.
void stopProcess() {
  if (!handle(SIGTSTP, SIG_DFL)) return;
  raise(SIGTSTP);
  handle(SIGTSTP, note);
}

void stopInBackground() {
  if (!handle(SIGTTIN, SIG_DFL)) return;
  raise(SIGTTIN);
  handle(SIGTTIN, note);
}

// Should the default action not come of it, the exit status says the same.
void endBy(int signal) {
  handle(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace torvex::signals
