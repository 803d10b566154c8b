// Every way a run on the terminal can end other than the dialogue's own:
// signals, a terminal that goes away, standard output that cannot be
// written, standard input of random bytes, and a stop and continue. Each
// leaves the terminal as it found it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <random>
#include <thread>

#include "expected_screens.h"
#include "pty_session.h"
#include "terminal_checks.h"

namespace torvex::e2e {
namespace {

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
      read = fds[0];
      write = fds[1];
    }
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  void closeRead() {
    if (read >= 0) close(read);
    read = -1;
  }
  void closeWrite() {
    if (write >= 0) close(write);
    write = -1;
  }
  std::string readAll() {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(read, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }
};

std::string signalName(int signal) {
  if (signal == SIGRTMIN) return "RTMIN";
  if (signal == SIGRTMAX) return "RTMAX";
  return sigabbrev_np(signal);
}

// Every signal whose default action ends the process ends torvex as that
// signal would, with the terminal put back first: the crash signals by their
// handler, the others through the run's own endings.
class Signals : public ::testing::TestWithParam<int> {};

TEST_P(Signals, WhileWaitingForAKey) {
  PtySession s;
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send("14");
  ASSERT_TRUE(s.waitForCursor({24, 29}));
  s.signal(GetParam());
  auto status = s.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::signal(GetParam())) << describe(*status);
  EXPECT_EQ(terminalRestoredProblems(s), "");
  EXPECT_EQ(s.cursor(), (TerminalCursor{24, 29}));
  EXPECT_EQ(s.row(24), padded(std::string(kFrequencyPrompt) + "14"));
}

INSTANTIATE_TEST_SUITE_P(Endings, Signals,
                         ::testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGUSR1, SIGUSR2,
                                           SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL,
                                           SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX, SIGSEGV, SIGBUS,
                                           SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return signalName(info.param);
                         });

// Whether `holds` comes true within `timeout` with the terminal left
// unread, looked at every millisecond.
bool comesTrueUnread(const std::function<bool()>& holds, Millis timeout = kWait) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// torvex waits in the kernel while `holds`, at two looks a millisecond
// apart: a child that bytes have just woken is running by the second.
bool asleepWhile(PtySession& s, const std::function<bool()>& holds) {
  for (int look = 0; look < 2; ++look) {
    if (look > 0) std::this_thread::sleep_for(1ms);
    if (!s.childAsleep() || !holds()) return false;
  }
  return true;
}

// torvex is stuck writing: asleep while the terminal takes no more output.
bool stuckWriting(PtySession& s) {
  return asleepWhile(s, [&] { return !s.takesOutput(); });
}

// Nobody reads the terminal while passes are typed: each results page that
// torvex draws while it waits at the repeat question adds to the output until
// the terminal's queue is full and torvex is stuck writing. After each
// answer it has either read what was typed and waits for more, or is stuck.
bool blockOnOutput(PtySession& s) {
  for (int i = 0; i < 200; ++i) {
    s.send(i % 2 == 0 ? "14.2\r3\r1\r\r100\r" : "y\r");
    bool stuck = false;
    bool settled = comesTrueUnread([&] {
      stuck = stuckWriting(s);
      return stuck || asleepWhile(s, [&] { return s.unreadInput() == 0; });
    });
    if (stuck) return true;
    if (!settled) return false;
  }
  return false;
}

class SignalsWhileBlocked : public ::testing::TestWithParam<int> {};

TEST_P(SignalsWhileBlocked, WhileOutputIsBlocked) {
  PtySession s;
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  ASSERT_TRUE(blockOnOutput(s)) << "the output never blocked";
  ASSERT_TRUE(s.running());
  s.signal(GetParam());
  auto status = s.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::signal(GetParam())) << describe(*status);
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

INSTANTIATE_TEST_SUITE_P(Endings, SignalsWhileBlocked,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return signalName(info.param);
                         });

TEST(Endings, TerminalClosedUnderARunningProgram) {
  PtySession s;
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.closeMaster();
  auto status = s.waitExit(3000ms);
  ASSERT_TRUE(status) << "still running after its terminal went away";
  EXPECT_EQ(*status, ExitStatus::signal(SIGHUP)) << describe(*status);
}

// Standard output is a pipe whose reader leaves after 100 bytes: the next
// write ends torvex by SIGPIPE, and the terminal is put back.
TEST(Endings, StandardOutputPipeClosed) {
  Pipe out;
  PtySession s(SessionOptions{.stdoutFd = out.write});
  out.closeWrite();
  std::string got;
  while (got.size() < 100) {
    pollfd p{out.read, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1) << "no output on the pipe";
    char buffer[100];
    ssize_t n = read(out.read, buffer, 100 - got.size());
    ASSERT_GT(n, 0);
    got.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(got.substr(0, 2), "\r\n");  // the introduction's empty first line
  out.closeRead();
  ASSERT_TRUE(waitForTerminalTaken(s));
  s.send("14.2\r");
  auto status = s.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::signal(SIGPIPE)) << describe(*status);
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

TEST(Endings, StandardOutputFull) {
  int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  Pipe err;
  PtySession s(SessionOptions{.stdoutFd = full, .stderrFd = err.write});
  close(full);
  err.closeWrite();
  s.pump(100ms);
  if (s.running()) s.send("14.2\r3\r1\r\r100\rn\r");
  auto status = s.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::code(1)) << describe(*status);
  EXPECT_EQ(err.readAll(), "torvex: cannot write standard output: No space left on device\n");
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

// Random bytes as keys: the run ends in one of its own ways, without a key
// pause (standard input is not the terminal) and without stray control bytes.
class RandomInput : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomInput, EndsInOneOfItsOwnWays) {
  std::mt19937 random(GetParam());
  std::string bytes(3000, '\0');
  for (char& b : bytes) b = static_cast<char>(random() & 0xff);
  int input = fileWith(bytes);
  ASSERT_GE(input, 0);
  PtySession s(SessionOptions{.stdinFd = input});
  close(input);
  auto status = s.waitExit();
  ASSERT_TRUE(status) << joined(s.picture());
  ASSERT_FALSE(status->signalled) << describe(*status);
  const std::string& raw = s.raw();
  std::string shown;  // the rows run together: texts that wrap stay whole
  for (const std::string& row : s.picture()) shown += row;
  bool broke = shown.find("*Break*") != std::string::npos;
  bool failed = shown.find(" in module TORVEX   at address ") != std::string::npos;
  bool ended = s.row(1) == padded(kFarewell);
  EXPECT_TRUE(broke || failed || ended) << joined(s.picture());
  EXPECT_EQ(status->value, failed ? 1 : 0);
  EXPECT_EQ(raw.find(kHitAnyKey), std::string::npos);
  EXPECT_EQ(strayControls(raw), std::vector<std::string>{});
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

INSTANTIATE_TEST_SUITE_P(Endings, RandomInput, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

// Under an address-space limit too tight for the run, memory runs out
// wherever it happens to (the screen being made, say): from the limit where
// the program cannot even be loaded up to the first where it runs, every
// limit, a page apart, either keeps it from being loaded (the loader's
// status 127) or ends the run with "torvex: out of memory" on standard
// error, status 1, and the terminal as it was.
TEST(Endings, OutOfMemory) {
#ifdef TORVEX_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than any tight limit allows";
#else
  enum class Outcome { notLoaded, outOfMemory, runs, other };
  auto runUnder = [](long kib, std::string& trace) {
    PtySession s(SessionOptions{
        .command = {"/bin/sh", "-c", "ulimit -v " + std::to_string(kib) + " && exec " TORVEX_BINARY}});
    bool prompted = false;
    s.waitFor([&] {
      prompted = s.row(s.cursor().row).starts_with(kFrequencyPrompt) && s.screen().cursorVisible();
      return prompted || !s.running();
    });
    trace = "still running, no prompt";
    if (s.running()) return prompted ? Outcome::runs : Outcome::other;
    auto status = s.waitExit();
    trace = status ? describe(*status) : "no status";
    if (status == ExitStatus::code(127)) return Outcome::notLoaded;
    trace += ", " + terminalRestoredProblems(s) + "\n" + ::testing::PrintToString(s.raw());
    const bool reported = s.raw().ends_with("torvex: out of memory\r\n");
    return status == ExitStatus::code(1) && reported && terminalRestoredProblems(s).empty()
               ? Outcome::outOfMemory
               : Outcome::other;
  };
  constexpr long kPageKiB = 4;
  std::string trace;
  long kib = 2048;
  while (kib < 65536 && runUnder(kib, trace) == Outcome::notLoaded) kib += 256;
  int outOfMemory = 0;
  for (kib -= 256;; kib += kPageKiB) {
    const Outcome outcome = runUnder(kib, trace);
    if (outcome == Outcome::runs) break;
    ASSERT_TRUE(outcome != Outcome::other) << "under " << kib << " KiB: " << trace;
    if (outcome == Outcome::outOfMemory) ++outOfMemory;
  }
  EXPECT_GT(outOfMemory, 0) << "memory never ran out below " << kib << " KiB";
#endif
}

// Memory that runs out in the middle of the run, the terminal in raw mode
// and a picture drawn (the allocations made to fail from then on): the run
// ends with "torvex: out of memory" on standard error, status 1, and the
// terminal put back.
TEST(Endings, OutOfMemoryDuringTheRun) {
#ifndef TORVEX_NO_MEMORY
  GTEST_SKIP() << "no allocations made to fail under the sanitizers";
#else
  char directory[] = "/tmp/torvex-memory-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string cue = std::string(directory) + "/none-left";
  PtySession s(SessionOptions{.environment = {"LD_PRELOAD=" TORVEX_NO_MEMORY, "TORVEX_TEST_NO_MEMORY=" + cue}});
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  std::FILE* flag = std::fopen(cue.c_str(), "w");
  ASSERT_NE(flag, nullptr);
  std::fclose(flag);
  s.send("14.2\r3\r1\r\r100\ry\r");
  auto ended = s.waitExit();
  std::remove(cue.c_str());
  rmdir(directory);
  ASSERT_TRUE(ended) << "memory never ran out";
  EXPECT_EQ(*ended, ExitStatus::code(1)) << describe(*ended);
  // Memory may run out before the keys are read; the terminal, put back,
  // then echoes them after the message, and nothing else may follow it.
  const std::string message = "torvex: out of memory\r\n";
  const std::size_t at = s.raw().rfind(message);
  ASSERT_NE(at, std::string::npos) << ::testing::PrintToString(s.raw());
  const std::string after = s.raw().substr(at + message.size());
  EXPECT_TRUE(std::string("14.2\r\n3\r\n1\r\n\r\n100\r\ny\r\n").starts_with(after))
      << ::testing::PrintToString(after);
  EXPECT_EQ(terminalRestoredProblems(s), "");
#endif
}

// Stopped, the terminal is as before the run; continued, torvex takes the
// terminal again and draws the whole picture anew.
TEST(Endings, StopAndContinue) {
  PtySession s(SessionOptions{.likeAJob = true});
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send("14");
  ASSERT_TRUE(s.waitForCursor({24, 29}));
  std::vector<std::string> before = s.picture();

  s.signal(SIGTSTP);
  ASSERT_TRUE(s.waitStopped()) << "did not stop";
  EXPECT_EQ(terminalRestoredProblems(s), "");

  s.screen().feed("\x1b[H\x1b[2J");
  s.signal(SIGCONT);
  ASSERT_TRUE(s.waitFor([&] {
    return s.row(24) == before[23] && s.cursor() == TerminalCursor{24, 29} &&
           s.screen().cursorVisible();
  })) << joined(s.picture());
  EXPECT_EQ(joined(s.picture()), joined(before));
  EXPECT_FALSE(sameTermios(s.termiosAtStart(), s.termiosNow()));

  s.send(".2\r");
  ASSERT_TRUE(waitForPrompt(s, kDiameterPrompt)) << joined(s.picture());
  EXPECT_EQ(s.row(21), padded(std::string(kFrequencyPrompt) + "14.2"));
  EXPECT_EQ(s.row(22), padded(kHint14MHz));
}

// A stop while torvex cannot write to the terminal takes effect at once, the
// settings given back; continued, what it had not written yet reaches the
// terminal and the picture is whole: another stop and continue, whose full
// redraw starts from a terminal that was read all along, changes nothing.
TEST(Endings, StopWhileOutputIsBlocked) {
  PtySession s(SessionOptions{.likeAJob = true});
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  ASSERT_TRUE(blockOnOutput(s)) << "the output never blocked";
  s.signal(SIGTSTP);
  ASSERT_TRUE(s.waitStopped(1000ms, false)) << "did not stop while its output was blocked";
  EXPECT_TRUE(sameTermios(s.termiosAtStart(), s.termiosNow()));

  s.signal(SIGCONT);
  // Settled: every key read and answered, the picture still for a while
  // (torvex may hold keys it has read and not yet answered).
  auto settled = [&] {
    s.pump(300ms);
    std::string before = joined(s.picture());
    s.pump(300ms);
    return s.unreadInput() == 0 && s.screen().cursorVisible() && joined(s.picture()) == before;
  };
  ASSERT_TRUE(s.waitFor(settled));
  std::vector<std::string> picture = s.picture();
  TerminalCursor cursor = s.cursor();
  std::string bottom = picture[cursor.row - 1].substr(0, cursor.column - 1);
  EXPECT_TRUE(bottom == kFrequencyPrompt || bottom == kRepeatQuestion) << joined(picture);

  s.signal(SIGTSTP);
  ASSERT_TRUE(s.waitStopped());
  EXPECT_EQ(terminalRestoredProblems(s), "");
  s.signal(SIGCONT);
  ASSERT_TRUE(s.waitFor(settled));
  EXPECT_EQ(joined(s.picture()), joined(picture));
  EXPECT_EQ(s.cursor(), cursor);
}

// Standard output a pipe that nobody reads for a while: stopped while torvex
// waits to write there, the stop comes at once; continued, every byte it
// held reaches the pipe, and the transcript is whole.
TEST(Endings, StopWhileStandardOutputIsBlocked) {
  Pipe out;
  PtySession s(SessionOptions{.stdoutFd = out.write, .likeAJob = true});
  out.closeWrite();
  ASSERT_TRUE(waitForTerminalTaken(s));
  const std::string pass = "14.2\r3\r1\r\r100\r";
  int passes = 0;
  bool blocked = false;
  while (!blocked && passes < 200) {
    s.send(pass + "y\r");
    ++passes;
    for (int wait = 0; wait < 20 && (wait == 0 || s.unreadInput() > 0); ++wait) {
      usleep(5000);
      s.pump();
    }
    blocked = s.unreadInput() > 0;
  }
  ASSERT_TRUE(blocked) << "standard output never blocked";
  s.signal(SIGTSTP);
  ASSERT_TRUE(s.waitStopped(1000ms)) << "did not stop while standard output was blocked";
  EXPECT_EQ(terminalRestoredProblems(s), "");
  s.signal(SIGCONT);
  ASSERT_TRUE(waitForTerminalTaken(s));  // keys typed before would be the shell's

  s.send(pass + "n\r");
  ++passes;
  std::string transcript;
  auto readPipe = [&](int timeoutMs) {
    pollfd p{out.read, POLLIN, 0};
    char buffer[65536];
    ssize_t n;
    while (poll(&p, 1, timeoutMs) > 0 && (n = read(out.read, buffer, sizeof buffer)) > 0)
      transcript.append(buffer, static_cast<std::size_t>(n));
  };
  // The helpers that keep the job's group from being orphaned hold the pipe
  // too: the end of the run, not of the pipe, ends the reading.
  ASSERT_TRUE(s.waitFor([&] {
    readPipe(0);
    return !s.running();
  }));
  readPipe(0);
  auto status = s.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
  int asked = 0;
  const std::string answered = std::string(kFrequencyPrompt) + "14.2\r\n";
  for (std::size_t at = transcript.find(answered); at != std::string::npos;
       at = transcript.find(answered, at + 1))
    ++asked;
  EXPECT_EQ(asked, passes);
  EXPECT_TRUE(transcript.ends_with(std::string(kFarewell) + "\r\n"));
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

// Standard output a pipe that nobody reads: once the write has been blocked
// for a second, Ctrl-C ends the run as a break, with the terminal put back;
// before that it waits with the other keys.
TEST(BlockedOutput, CtrlCEndsTheRunAsABreak) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  fcntl(ends[1], F_SETPIPE_SZ, 4096);
  const std::string filling(65536, 'x');
  while (write(ends[1], filling.data(), filling.size()) > 0) {
  }
  fcntl(ends[1], F_SETFL, 0);  // full, and blocking for torvex
  PtySession s(SessionOptions{.stdoutFd = ends[1]});
  ASSERT_TRUE(waitForTerminalTaken(s));
  s.pump(1200ms);
  EXPECT_TRUE(s.running());
  s.send("\x03");
  auto status = s.waitExit(3000ms);
  ASSERT_TRUE(status) << "still blocked";
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
  EXPECT_EQ(terminalRestoredProblems(s), "");
  close(ends[0]);
  close(ends[1]);
}

// Standard output a pipe that nobody reads and that still has room when
// torvex writes a whole buffer to it (it is not filled to its end, and the
// run writes in pieces of its own sizes): no write waits inside the kernel
// for room that never comes, so Ctrl-C, typed after the passes, is seen all
// the same and ends the run as a break, with the terminal put back.
TEST(BlockedOutput, CtrlCWhileThePipeStillHasRoom) {
  Pipe out;
  const std::string some(1000, 'x');  // the pipe's pages not filled evenly
  ASSERT_EQ(write(out.write, some.data(), some.size()), static_cast<ssize_t>(some.size()));
  PtySession s(SessionOptions{.stdoutFd = out.write});
  ASSERT_TRUE(waitForTerminalTaken(s));
  std::string passes;
  for (int i = 0; i < 200; ++i) passes += "14.2\r3\r1\r\r100\ry\r";
  s.send(passes);
  s.pump(1500ms);
  ASSERT_TRUE(s.running()) << "the pipe took the whole transcript";
  std::optional<ExitStatus> status;
  for (int breaks = 0; breaks < 2 && !status; ++breaks) {
    s.send("\x03");
    status = s.waitExit(3000ms);
  }
  ASSERT_TRUE(status) << "still blocked after two breaks";
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

// The terminal itself takes no more output (nobody reads it): Ctrl-C,
// once the picture has waited for a second, is a break all the same, and
// the picture with "*Break*" is there once the terminal reads again.
TEST(BlockedOutput, CtrlCOnATerminalThatTakesNothing) {
  PtySession s;
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  s.send("14");
  ASSERT_TRUE(waitForPrompt(s, std::string(kFrequencyPrompt) + "14"));
  // Each change of size draws the whole picture again; the terminal reads
  // none of it. After each torvex has drawn and waits for a key, or is
  // stuck writing.
  bool stuck = false;
  for (int i = 1; i <= 400 && !stuck; ++i) {
    s.resize(25, 80 + i % 2);
    ASSERT_TRUE(comesTrueUnread([&] {
      stuck = stuckWriting(s);
      return stuck || asleepWhile(s, [&] { return s.takesOutput(); });
    }));
  }
  ASSERT_TRUE(stuck) << "the terminal took every picture";
  // Ending at 80 columns, the same picture once more.
  if (s.screen().columns() != 80) s.resize(25, 80);
  // The key waits unread while torvex is stuck; it reads it for a break once
  // the picture has waited for a second.
  s.send("\x03");
  ASSERT_TRUE(comesTrueUnread([&] { return s.unreadInput() == 0; })) << "the break key never read";
  ASSERT_TRUE(s.waitForText(25, kHitAnyKey)) << joined(s.picture());
  EXPECT_EQ(s.row(24), padded(std::string(kFrequencyPrompt) + "14*Break*"));
  EXPECT_EQ(s.row(22), padded(""));
  auto status = s.pressUntilExit("x");
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

// Started in the background of an interactive shell with SIGTTOU ignored:
// torvex leaves the terminal alone and stops as a background job that reads
// it would; brought to the foreground it runs as ever.
TEST(JobControl, StartedInTheBackground) {
  PtySession s(SessionOptions{.command = {"/bin/bash", "--norc", "--noprofile", "-i"},
                              .environment = {"PATH=/usr/bin:/bin", "PS1=$ ", "TERM=xterm"}});
  ASSERT_TRUE(s.waitForText(1, "$ ")) << joined(s.picture());
  s.send("trap '' TTOU; " TORVEX_BINARY " &\r");
  // The shell tells of the stop when asked.
  auto stopped = [&] { return joined(s.picture()).find("Stopped") != std::string::npos; };
  for (int i = 0; i < 25 && !stopped(); ++i) {
    s.waitFor([] { return false; }, 200ms);
    s.send("jobs\r");
    s.waitFor(stopped, 100ms);
  }
  ASSERT_TRUE(stopped()) << joined(s.picture());
  EXPECT_EQ(s.raw().find("\x1b[c"), std::string::npos);     // no query
  EXPECT_EQ(s.raw().find("\x1b[?7l"), std::string::npos);   // autowrap as it was
  EXPECT_EQ(s.raw().find("\x1b[2J"), std::string::npos);    // the shell's screen kept
  s.send("fg\r");
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt)) << joined(s.picture());
  s.send("14.2\r3\r1\r\r100\rn\r");
  ASSERT_TRUE(s.waitFor([&] { return joined(s.picture()).find(kFarewell) != std::string::npos; }))
      << joined(s.picture());
  s.send("exit\r");
  EXPECT_TRUE(s.waitExit());
}

// Stopped under an interactive shell that ignores SIGTTOU and continued as
// a background job (Ctrl-Z, then bg): torvex leaves the shell's terminal as
// the shell has it and stops as a background job that reads it would; once
// brought back (fg) it runs to its end, and the shell keeps the settings it
// had before the run. The shell reads its lines without line editing, so
// that nothing but torvex changes the settings while the shell waits.
TEST(JobControl, ContinuedInTheBackground) {
  char directory[] = "/tmp/torvex-job-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  PtySession s(SessionOptions{.command = {"/bin/bash", "--norc", "--noprofile", "--noediting", "-i"},
                              .environment = {"PATH=/usr/bin:/bin", "PS1=$ ", "TERM=xterm"}});
  ASSERT_TRUE(s.waitForText(1, "$ ")) << joined(s.picture());
  s.send("trap '' TTOU\r");
  // The terminal's settings as the shell gives them to a foreground job.
  int asked = 0;
  auto shellSettings = [&] {
    const std::string file = std::string(directory) + "/" + std::to_string(++asked);
    s.send("stty -g > " + file + "\r");
    std::string settings;
    s.waitFor([&] {
      settings.clear();
      if (FILE* f = std::fopen(file.c_str(), "r")) {
        char line[1024];
        if (std::fgets(line, sizeof line, f)) settings = line;
        std::fclose(f);
      }
      return settings.ends_with("\n");
    });
    std::remove(file.c_str());
    return settings;
  };
  const std::string before = shellSettings();
  ASSERT_FALSE(before.empty()) << joined(s.picture());

  s.send(TORVEX_BINARY "\r");
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt)) << joined(s.picture());
  s.signalForeground(SIGTSTP);
  ASSERT_TRUE(s.waitFor([&] { return joined(s.picture()).find("Stopped") != std::string::npos; }))
      << joined(s.picture());
  const std::size_t continued = s.raw().size();
  s.send("bg\r");
  // The shell tells of the second stop when asked.
  auto stoppedAgain = [&] { return s.raw().find("Stopped", continued) != std::string::npos; };
  for (int i = 0; i < 25 && !stoppedAgain(); ++i) {
    s.waitFor([] { return false; }, 200ms);
    s.send("jobs\r");
    s.waitFor(stoppedAgain, 100ms);
  }
  ASSERT_TRUE(stoppedAgain()) << joined(s.picture());
  EXPECT_EQ(shellSettings(), before) << "after bg";

  s.send("fg\r");
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt)) << joined(s.picture());
  s.send("14.2\r3\r1\r\r100\rn\r");
  ASSERT_TRUE(s.waitFor([&] { return joined(s.picture()).find(kFarewell) != std::string::npos; }))
      << joined(s.picture());
  // Ended: the shell has the terminal again.
  ASSERT_TRUE(s.waitFor([&] { return s.foregroundGroup() == s.pid(); })) << joined(s.picture());
  EXPECT_EQ(shellSettings(), before) << "after the run";
  s.send("exit\r");
  EXPECT_TRUE(s.waitExit());
  rmdir(directory);
}

// Every ending leaves what stays on the screen (the farewell, a failure
// report, "*Break*") in the terminal's own colours and every other cell
// erased in them, so that the shell goes on on its own background (a
// terminal whose background is not black); the crash restore as well.
struct OwnColoursCase {
  const char* name;
  std::function<bool(PtySession&)> end;
  std::string shown;  // text that stays on the screen
  std::string input = {};  // a redirected standard input; empty: the terminal
};

class OwnColoursAtTheEnd : public ::testing::TestWithParam<OwnColoursCase> {};

TEST_P(OwnColoursAtTheEnd, WholeTerminal) {
  for (int columns : {80, 100}) {
    const std::string& input = GetParam().input;
    PtySession s(SessionOptions{
        .rows = 30, .columns = columns, .stdinFd = input.empty() ? -1 : fileWith(input)});
    if (input.empty()) {
      ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
      s.send("\x14");  // the key row shown: it leaves with the rest
      ASSERT_TRUE(s.waitForText(25, "10"));
    }
    ASSERT_TRUE(GetParam().end(s)) << joined(s.picture());
    const std::vector<std::string> before = s.picture();
    ASSERT_TRUE(s.waitExit());
    EXPECT_EQ(terminalRestoredProblems(s), "");
    std::string shown = joined(s.picture());
    EXPECT_NE(shown.find(GetParam().shown), std::string::npos) << shown;
    EXPECT_EQ(s.row(25), padded("", columns));
    for (int r = 1; r <= 30; ++r)
      for (int c = 1; c <= columns; ++c)
        ASSERT_TRUE(s.screen().terminalColours(r, c)) << r << "," << c << "\n" << shown;
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(trimmed(s.row(r)), trimmed(before[r - 1])) << r;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, OwnColoursAtTheEnd,
    ::testing::Values(
        OwnColoursCase{"Farewell",
                       [](PtySession& s) {
                         return runPass(s, kPass14MHz) && (s.send("n\r"), true) &&
                                s.waitForText(1, "73 & Thank You.");
                       },
                       "73 & Thank You."},
        OwnColoursCase{"FailureReport",
                       // The whole report: its end may come in a write of its own.
                       [](PtySession& s) { return s.waitForText(24, "at address 1000:0042"); },
                       "Input past end of file in module TORVEX", "14.2\r"},
        OwnColoursCase{"Break",
                       [](PtySession& s) {
                         s.send("14\x03");
                         return s.waitForText(25, std::string(kHitAnyKey)) &&
                                s.pressUntilExit("x").has_value();
                       },
                       "14*Break*"},
        OwnColoursCase{"Signal",
                       [](PtySession& s) {
                         s.send("14");
                         return s.waitForText(24, "? 14") && (s.signal(SIGTERM), true);
                       },
                       "? 14"},
        OwnColoursCase{"Crash",
                       [](PtySession& s) {
                         s.send("14");
                         return s.waitForText(24, "? 14") && (s.signal(SIGSEGV), true);
                       },
                       "? 14"}),
    [](const ::testing::TestParamInfo<OwnColoursCase>& info) { return info.param.name; });

}  // namespace
}  // namespace torvex::e2e
