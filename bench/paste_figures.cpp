// A 20 MB paste at the frequency prompt of the real binary on a
// pseudo-terminal: the time from its first byte to the next prompt (every
// key taken), and the peak memory by then.
#include "paste_figures.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "figures.h"
#include "process_figures.h"

namespace torvex::bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kPasteBytes = 20'000'000;

long peakMemoryKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      long kib = -1;
      status >> kib;
      return kib;
    }
    status.ignore(1 << 10, '\n');
  }
  return -1;
}

// The terminal side of the run: writes what is given while reading (and
// keeping the tail of) what torvex writes.
class Terminal {
 public:
  // Writes must not block: torvex may itself be waiting for its output to
  // be read.
  explicit Terminal(int master) : master_(master) {
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }

  bool write(std::string_view bytes) {
    while (!bytes.empty()) {
      pollfd p{master_, POLLIN | POLLOUT, 0};
      if (poll(&p, 1, 5000) <= 0) return false;
      if ((p.revents & POLLIN) && !read()) return false;
      if (!(p.revents & POLLOUT)) {
        if (p.revents & (POLLHUP | POLLERR)) return false;
        continue;
      }
      ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
      else if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    }
    return true;
  }

  bool readUntil(std::string_view text) {
    while (tail_.find(text) == std::string::npos) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0 || !read()) return false;
    }
    return true;
  }

 private:
  // False once torvex has gone.
  bool read() {
    char buffer[65536];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (n <= 0) return false;
    // What was read last, and enough before it for a text read in two pieces.
    if (tail_.size() > 256) tail_.erase(0, tail_.size() - 256);
    tail_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  int master_;
  std::string tail_;
};

}  // namespace

void measurePasteFigures(const char* binary) {
  int master = -1;
  pid_t child = startOnTerminal(binary, master);
  Terminal terminal(master);
  bool ok = terminal.readUntil("Enter frequency in MHz. ? ");
  const std::string zeros(1 << 16, '0');
  auto start = Clock::now();
  ok = ok && terminal.write("14.2");
  for (std::size_t sent = 4; ok && sent < kPasteBytes; sent += zeros.size())
    ok = terminal.write(std::string_view(zeros).substr(0, std::min(zeros.size(), kPasteBytes - sent)));
  ok = ok && terminal.write("\r") && terminal.readUntil("Enter diameter of loop in feet. ? ");
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  long peakKiB = peakMemoryKiB(child);
  if (!ok) std::fprintf(stderr, "the paste was not taken\n");
  kill(child, SIGTERM);
  close(master);
  waitpid(child, nullptr, 0);
  addFigure({"peak memory (20 MB paste)", double(peakKiB), "KiB", 8192, true, ""});
  addFigure({"time to take a 20 MB paste", seconds, "s", 0, true, ""});
}

}  // namespace torvex::bench
