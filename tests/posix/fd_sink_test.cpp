#include "platform/posix/fd_sink.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/program_end.h"
#include "emulated_threads.h"

namespace torvex {
namespace {

// SIGPIPE ignored, as the program has it, while a test writes to pipes.
class IgnoredSigpipe {
 public:
  IgnoredSigpipe() { previous_ = signal(SIGPIPE, SIG_IGN); }
  ~IgnoredSigpipe() { signal(SIGPIPE, previous_); }

 private:
  void (*previous_)(int);
};

// Descriptors a case opens, closed after it.
struct Descriptors {
  ~Descriptors() {
    for (int fd : open) close(fd);
  }
  int keep(int fd) {
    open.push_back(fd);
    return fd;
  }
  std::vector<int> open;
};

// A pipe whose reader has gone.
int pipeWithoutReader(Descriptors& fds) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  close(ends[0]);
  return fds.keep(ends[1]);
}

int fullDevice(Descriptors& fds) { return fds.keep(open("/dev/full", O_WRONLY)); }

// A terminal whose other side has gone: writes fail with EIO.
int terminalWithoutMaster(Descriptors& fds) {
  int master = -1, slave = -1;
  EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  close(master);
  return fds.keep(slave);
}

int closedDescriptor(Descriptors& fds) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  close(ends[0]);
  close(ends[1]);
  (void)fds;
  return ends[1];
}

TEST(FdSinkTest, WriteErrorsBecomeEndings) {
  struct Case {
    const char* what;
    int (*open)(Descriptors&);
    FdSink::Device device;
    int signal;  // the SignalEnding expected, or 0
    int error;   // else the OutputFailure's error
  };
  const Case cases[] = {
      {"pipe without reader", pipeWithoutReader, FdSink::Device::stream, SIGPIPE, 0},
      {"pipe without reader as terminal", pipeWithoutReader, FdSink::Device::terminal, SIGPIPE, 0},
      {"full device", fullDevice, FdSink::Device::stream, 0, ENOSPC},
      {"full device as terminal", fullDevice, FdSink::Device::terminal, 0, ENOSPC},
      {"terminal gone", terminalWithoutMaster, FdSink::Device::terminal, SIGHUP, 0},
      {"terminal gone as a stream", terminalWithoutMaster, FdSink::Device::stream, 0, EIO},
      {"closed descriptor", closedDescriptor, FdSink::Device::stream, 0, EBADF},
  };
  IgnoredSigpipe ignored;
  for (const Case& c : cases) {
    Descriptors fds;
    FdSink sink(c.open(fds), c.device);
    sink.write("bytes");
    try {
      sink.flush();
      ADD_FAILURE() << c.what << ": the flush succeeded";
    } catch (const SignalEnding& ending) {
      EXPECT_EQ(ending.signal, c.signal) << c.what;
      EXPECT_EQ(c.error, 0) << c.what << ": a signal ending, not an output failure";
    } catch (const OutputFailure& failure) {
      EXPECT_EQ(failure.error, c.error) << c.what;
      EXPECT_EQ(c.signal, 0) << c.what << ": an output failure, not a signal ending";
    }
    // What was held is dropped: a second flush has nothing to write.
    EXPECT_NO_THROW(sink.flush()) << c.what;
  }
}

// A descriptor that takes nothing for now (EAGAIN) is waited for; the bytes
// arrive whole and in order once it takes them again.
TEST(FdSinkTest, FullNonBlockingPipeIsWaitedFor) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  for (int end : ends) ASSERT_EQ(fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK), 0);
  FdSink sink(ends[1], FdSink::Device::stream);
  std::string sent;
  for (int i = 0; sent.size() < 200000; ++i) sent += "line " + std::to_string(i) + "\r\n";
  std::string received;
  int waits = 0;
  sink.whileWaiting([&] {
    ++waits;
    char bytes[8192];
    ssize_t n = read(ends[0], bytes, sizeof bytes);
    if (n > 0) received.append(bytes, static_cast<std::size_t>(n));
  });
  ASSERT_NO_THROW({
    sink.write(sent);
    sink.flush();
  });
  close(ends[1]);
  char bytes[8192];
  for (ssize_t n; (n = read(ends[0], bytes, sizeof bytes)) > 0;) received.append(bytes, static_cast<std::size_t>(n));
  close(ends[0]);
  EXPECT_EQ(received, sent);
  EXPECT_GT(waits, 1);
}

// A pipe that nobody reads and that still has some room: no write waits
// inside the kernel for more room than the pipe has, so the flush comes
// back to its own wait, where the break typed is seen. Should a write wait
// there, the pipe's reader goes away after a while: the case then fails
// with a broken pipe rather than hangs.
TEST(FdSinkTest, BreakWhileAPipeWithRoomLeftTakesNoMore) {
  SKIP_IF_NO_SECOND_THREAD();
  IgnoredSigpipe ignored;
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string some(1000, 'x');  // the pipe's pages not filled evenly
  ASSERT_EQ(write(ends[1], some.data(), some.size()), static_cast<ssize_t>(some.size()));
  FdSink sink(ends[1], FdSink::Device::stream);
  sink.watchForBreak([] { return true; });
  std::atomic<bool> done{false};
  std::thread reader([&] {
    for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!done.exchange(true)) close(ends[0]);
  });
  EXPECT_THROW(
      {
        sink.write(std::string(200000, 'y'));
        sink.flush();
      },
      BreakRequest);
  if (!done.exchange(true)) close(ends[0]);
  reader.join();
  close(ends[1]);
}

// The last output of a run: what does not go within the time is dropped,
// and no failure is thrown.
TEST(FdSinkTest, FlushWithinNeverThrows) {
  IgnoredSigpipe ignored;
  for (int (*open)(Descriptors&) : {pipeWithoutReader, fullDevice, terminalWithoutMaster, closedDescriptor}) {
    Descriptors fds;
    FdSink sink(open(fds), FdSink::Device::terminal);
    sink.write("bytes");
    EXPECT_NO_THROW(sink.flushWithin(0));
  }
}

TEST(FdSinkTest, WriteWithinGivesUpOnADescriptorThatTakesNothing) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK), 0);
  EXPECT_TRUE(writeWithin(ends[1], "taken", 0));
  std::string filler(1 << 16, 'x');
  while (write(ends[1], filler.data(), filler.size()) > 0) {
  }
  EXPECT_FALSE(writeWithin(ends[1], "not taken", 0));
  close(ends[0]);
  close(ends[1]);
}

// A terminal may read each piece before the next is written: no piece ends
// inside a UTF-8 character, and stray bytes that are no character still go
// out whole. A packet socket keeps the pieces apart.
TEST(FdSinkTest, WriteWithinNeverCutsACharacter) {
  struct Case {
    std::size_t before;  // ASCII bytes before the character
    std::string character;
  };
  const std::vector<Case> cases = {
      {255, "\xe2\x95\x90"},      {254, "\xe2\x95\x90"}, {255, "\xc3\xa8"},
      {253, "\xf0\x9f\x98\x80"}, {256, "\xe2\x95\x90"}, {250, std::string(8, '\x80')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
    std::string bytes = std::string(c.before, 'a') + c.character + std::string(600, 'b');
    EXPECT_TRUE(writeWithin(ends[1], bytes, 1000));
    close(ends[1]);
    std::string received;
    char piece[4096];
    ssize_t n;
    while ((n = read(ends[0], piece, sizeof piece)) > 0) {
      bool strayOnly = c.character[0] == '\x80';
      if (!strayOnly) {
        EXPECT_NE(static_cast<unsigned char>(piece[0]) & 0xc0, 0x80) << "piece cut at " << received.size();
      }
      received.append(piece, static_cast<std::size_t>(n));
    }
    close(ends[0]);
    EXPECT_EQ(received, bytes);
  }
}

}  // namespace
}  // namespace torvex
