// A crash signal, or an exception that nothing catches, puts the terminal
// back from the signal handler before the process dies of that signal: the
// settings of the keyboard terminal as found, and the bytes that reset the
// display's modes.
#include "platform/posix/crash_restore.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/protocol/escape_sequences.h"
#include "platform/posix/signals.h"
#include "platform/posix/terminal.h"

namespace torvex {
namespace {

struct Crash {
  const char* name;
  std::function<void()> act;
  int signal;
};

void PrintTo(const Crash& c, std::ostream* os) { *os << c.name; }

#ifndef TORVEX_SANITIZED
volatile int bottomless = -1;  // never reached

[[gnu::noinline]] int deeper(int n) {
  volatile char frame[512];
  frame[0] = static_cast<char>(n);
  if (n == bottomless) return 0;
  return deeper(n + 1) + frame[0];
}
#endif

void throwLost() { throw std::runtime_error("lost"); }

// Here the test's own handlers would catch it; past a noexcept boundary it
// ends in std::terminate as it would past main.
void escaping(void (*thrower)()) noexcept { thrower(); }

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class CrashRestore : public ::testing::TestWithParam<Crash> {};

// The child takes a pseudo-terminal into raw mode with a pipe as its display,
// then crashes.
TEST_P(CrashRestore, PutsTheTerminalBackAndDiesOfTheSignal) {
  int master, slave;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  int display[2];
  ASSERT_EQ(pipe(display), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit noCoreFile{0, 0};
    setrlimit(RLIMIT_CORE, &noCoreFile);
    std::freopen("/dev/null", "w", stderr);  // what terminate says
    signals::install();
    Terminal terminal(slave, display[1]);
    terminal.enterRawMode();
    GetParam().act();
    std::_Exit(0);
  }
  close(display[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  std::string written;
  char buffer[256];
  ssize_t n;
  while ((n = read(display[0], buffer, sizeof buffer)) > 0) written.append(buffer, std::size_t(n));
  termios after{};
  tcgetattr(slave, &after);
  close(display[0]);
  close(master);
  close(slave);

  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), GetParam().signal);
  EXPECT_TRUE(sameSettings(before, after));
  std::string resets(sequence::kWholeScreenScrolls);
  for (const sequence::Setting& mode : sequence::kModes)
    if (sequence::takes(sequence::Dialect::xterm, mode)) resets += mode.reset;
  resets += sequence::kTextAttributes.reset;
  std::string shown = written;
  for (std::string_view kept : {sequence::kSaveCursor, sequence::kRestoreCursor})
    shown.erase(shown.find(kept), kept.size());
  EXPECT_EQ(shown, resets);
}

const Crash kCrashes[] = {
    {"SegmentationFaultRaised", [] { raise(SIGSEGV); }, SIGSEGV},
    {"Abort", [] { std::abort(); }, SIGABRT},
    {"ExceptionNobodyCatches", [] { escaping(throwLost); }, SIGABRT},
    {"FloatingPointSignal", [] { raise(SIGFPE); }, SIGFPE},
    {"BusError", [] { raise(SIGBUS); }, SIGBUS},
    {"IllegalInstruction", [] { raise(SIGILL); }, SIGILL},
    {"TrapSignal", [] { raise(SIGTRAP); }, SIGTRAP},
    {"BadSystemCall", [] { raise(SIGSYS); }, SIGSYS},
#ifndef TORVEX_SANITIZED
    // The sanitizers catch these themselves.
    {"NullPointerWrite", [] { *static_cast<volatile int*>(nullptr) = 1; }, SIGSEGV},
    {"StackOverflow", [] { deeper(0); }, SIGSEGV},
#endif
};

INSTANTIATE_TEST_SUITE_P(Crashes, CrashRestore, ::testing::ValuesIn(kCrashes),
                         [](const ::testing::TestParamInfo<Crash>& info) { return info.param.name; });

}  // namespace
}  // namespace torvex
