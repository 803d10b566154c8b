// The signals torvex acts on. The handlers only note what came and wake a
// waiting poll through a pipe; the waits and writes act on the notes.
#pragma once

namespace torvex::signals {

// Handlers, all without SA_RESTART, for every signal whose default action
// ends the process (SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGALRM, the real-time
// signals and the like: ending the run), for SIGTSTP, SIGCONT, SIGWINCH and
// SIGTTIN (so that a read from the background fails instead of stopping);
// SIGPIPE ignored. An ending signal or SIGTSTP that the process was started
// with ignored (nohup) stays ignored. Crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
// SIGSYS, SIGTRAP) put the terminal back in their handler, on a stack of
// their own, and end the process as the signal does.
void install();

// Readable after any of those signals; poll it beside the descriptor waited on.
int wakeDescriptor();
void drainWake();

// The first ending signal that came, or 0.
int ending();
// Each true once per arrival (several arrivals may count as one).
bool takeStop();
bool takeContinue();
bool takeResize();
// A read of the terminal from the background was refused (SIGTTIN).
bool takeBackgroundRead();

// Stops the process as SIGTSTP would; returns once it is continued.
void stopProcess();
// Stops the process as a background job that reads the terminal is stopped
// (SIGTTIN); returns once it is continued. A process group without a shell
// to continue it (an orphaned one) is not stopped: it returns at once.
void stopInBackground();
// Ends the process as `signal` would, whatever torvex did with it.
[[noreturn]] void endBy(int signal);

}  // namespace torvex::signals
