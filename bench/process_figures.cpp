// Figures measured on the real binary: passes per second from a redirected
// input file, the time from start to the first prompt on a pseudo-terminal,
// and the peak memory of a run, each beside the same figure of the floor
// program (batch_floor.cpp), measured in turn with it, and held to a ratio
// to it: a loaded machine slows both alike.
#include "process_figures.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "figures.h"

namespace torvex::bench {

pid_t startOnTerminal(const char* binary, int& master, const char* argument) {
  winsize size{25, 80, 0, 0};
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    char* argv[] = {const_cast<char*>(binary), const_cast<char*>(argument), nullptr};
    char* envp[] = {nullptr};
    execve(binary, argv, envp);
    _exit(127);
  }
  return child;
}

namespace {

using Clock = std::chrono::steady_clock;

std::string batchInput(int passes) {
  std::string input;
  for (int i = 0; i < passes; ++i) {
    input += "14.2\n3\n1\n\n100\n";
    input += i + 1 < passes ? "y\n" : "n\n";
  }
  return input;
}

// Runs the binary with standard input from `inputPath` and standard output to
// /dev/null, with no controlling terminal. Returns seconds and peak KiB.
bool runBatch(const char* binary, const std::string& inputPath, double& seconds, long& peakKiB) {
  auto start = Clock::now();
  pid_t child = fork();
  if (child == 0) {
    setsid();
    int in = open(inputPath.c_str(), O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(out, 1);
    char* argv[] = {const_cast<char*>(binary), nullptr};
    char* envp[] = {nullptr};
    execve(binary, argv, envp);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  seconds = std::chrono::duration<double>(Clock::now() - start).count();
  peakKiB = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct StartUp {
  double seconds = -1;  // from fork to the first prompt's "? " on the terminal
  std::size_t bytes = 0;  // written to the terminal by then, the cursor shown
};

// What xterm answers to torvex's queries (cursor shape, cursor colour,
// secondary and primary device attributes).
constexpr std::string_view kXtermReplies =
    "\x1bP1$r2 q\x1b\\\x1b]12;rgb:0000/0000/0000\x1b\\\x1b[>41;379;0c\x1b[?64;1;2;6;9;15;22c";

// `answers`: the terminal answers the queries as soon as it has them, as
// xterm does; otherwise it answers nothing.
StartUp startUp(const char* binary, bool answers, const char* argument = nullptr) {
  int master = -1;
  auto start = Clock::now();
  pid_t child = startOnTerminal(binary, master, argument);
  std::string seen;
  StartUp result;
  char buffer[4096];
  // Until the prompt shows, then whatever follows within 50 ms.
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, result.seconds < 0 ? 5000 : 50) <= 0) break;
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    bool asked = seen.find("\x1b[c") != std::string::npos;
    seen.append(buffer, std::size_t(n));
    if (answers && !asked && seen.find("\x1b[c") != std::string::npos) {
      ssize_t written = write(master, kXtermReplies.data(), kXtermReplies.size());
      (void)written;
    }
    if (result.seconds < 0 && seen.find("Enter frequency in MHz. ? ") != std::string::npos)
      result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  result.bytes = seen.size();
  kill(child, SIGTERM);
  close(master);
  waitpid(child, nullptr, 0);
  return result;
}

// The best of `runs` for the binary and for the floor, taken in turn.
struct Batch {
  double seconds = 1e9, floorSeconds = 1e9;
  long peakKiB = 0, floorPeakKiB = 0;
};

Batch raceTheFloor(const char* binary, const std::string& inputPath, int runs) {
  Batch batch;
  for (int run = 0; run < runs; ++run) {
    for (bool floor : {false, true}) {
      double seconds = 0;
      long peakKiB = 0;
      if (!runBatch(floor ? TORVEX_BATCH_FLOOR : binary, inputPath, seconds, peakKiB))
        std::fprintf(stderr, "batch run failed: %s\n", floor ? TORVEX_BATCH_FLOOR : binary);
      (floor ? batch.floorSeconds : batch.seconds) =
          std::min(floor ? batch.floorSeconds : batch.seconds, seconds);
      (floor ? batch.floorPeakKiB : batch.peakKiB) = peakKiB;
    }
  }
  return batch;
}

char note[96];
const char* noted(const char* format, double value) {
  std::snprintf(note, sizeof note, format, value);
  return note;
}

}  // namespace

void measureBatchFigures(const char* binary, double floorRatioTarget) {
  const int passes = 100000;
  std::string path = "/tmp/torvex-bench-input-" + std::to_string(getpid());
  FILE* file = std::fopen(path.c_str(), "w");
  std::string input = batchInput(passes);
  std::fwrite(input.data(), 1, input.size(), file);
  std::fclose(file);
  Batch batch = raceTheFloor(binary, path, 5);
  std::remove(path.c_str());

  addFigure({"batch passes per second (redirected)", passes / batch.seconds, "passes/s", 0, false,
             noted("floor: %.0f", passes / batch.floorSeconds)});
  addFigure({"batch rate, to the floor's", batch.floorSeconds / batch.seconds, "ratio",
             floorRatioTarget, false, ""});
  addFigure({"peak memory (batch run), to the floor's", double(batch.peakKiB) / batch.floorPeakKiB,
             "ratio", 1.5, true, noted("%.0f KiB", double(batch.peakKiB))});
}

void measureProcessFigures(const char* binary, double floorRatioTarget) {
  measureBatchFigures(binary, floorRatioTarget);

  // The floor's first prompt: a process started on a terminal that prints it.
  std::vector<double> floorTimes;
  for (int run = 0; run < 9; ++run)
    floorTimes.push_back(startUp(TORVEX_BATCH_FLOOR, false, "--prompt").seconds * 1e3);
  std::sort(floorTimes.begin(), floorTimes.end());
  const double floorMs = floorTimes[floorTimes.size() / 2];

  for (bool answers : {false, true}) {
    std::vector<double> times;
    std::size_t bytes = 0;
    for (int run = 0; run < 9; ++run) {
      StartUp once = startUp(binary, answers);
      times.push_back(once.seconds * 1e3);
      bytes = once.bytes;
    }
    std::sort(times.begin(), times.end());
    const double ms = times[times.size() / 2];
    addFigure({answers ? "start-up to the first prompt, xterm's replies, to the floor's"
                       : "start-up to the first prompt, no reply, to the floor's",
               ms / floorMs, "ratio", 2, true, noted("%.2f ms", ms)});
    if (!answers)
      addFigure({"terminal bytes: introduction (binary on a pty)", double(bytes), "bytes", 0, true, ""});
  }
  addFigure({"floor: start-up to its prompt (median of 9)", floorMs, "ms", 0, true, ""});
}

}  // namespace torvex::bench
