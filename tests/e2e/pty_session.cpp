/*
 * Runs a program on a pseudo-terminal of its own, so that a test can type at it, read its output
 * and see it stop or end. The constructor opens the terminal, notes its settings and forks; the
 * child sets up its session, signals and descriptors and then execs. Output moves only through
 * pump, which reads the master, keeps the raw bytes, feeds the screen and sends the screen's
 * replies back as typed input. waitFor and waitExit loop around pump, and send pumps too when the
 * terminal is full, so that neither side blocks the other. The child's end can be collected once
 * only and is kept in status_.
 */
#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "peak_memory.h"

#ifndef TORVEX_BINARY
#error "TORVEX_BINARY must name the torvex binary"
#endif

namespace torvex::e2e {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// A group is orphaned unless one of its members has a parent in another
// group of the same session. A helper in a group of its own gets a child that
// joins the session leader's group and waits there; both go when the leader
// ends. The helper reports both process ids on `report`.
void keepGroupFromOrphaning(int report) {
  pid_t leader = getpid();
  int ready[2];
  // Without the pipe no helper is made and nothing is reported; startChild then reads too few
  // bytes and throws.
  if (pipe(ready) != 0) return;
  if (fork() == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setpgid(0, 0);
    // The braces evaluate left to right, so the first id is the helper's own, taken before the
    // fork, and the second is its child's (0 in that child).
    pid_t helpers[2] = {getpid(), fork()};
    if (helpers[1] == 0) {
      // Set again here because a forked child does not inherit the parent-death signal.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      setpgid(0, leader);
      char one = 1;
      (void)!write(ready[1], &one, 1);
      for (;;) pause();
    }
    (void)!write(report, helpers, sizeof helpers);
    for (;;) pause();
  }
  // Blocks until the second helper has joined the group, so that the program does not start in a
  // group that is still orphaned.
  char one;
  (void)!read(ready[0], &one, 1);
  close(ready[0]);
  close(ready[1]);
}

// NULL-terminated pointers to the strings, made before the fork.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  // The pointers borrow the strings' own storage: the vector must stay alive and unchanged until
  // the exec.
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void execChild(const SessionOptions& options, int slave, const char* slaveName,
                            int report, char* const argv[], char* const envp[]) {
  // A new session has no controlling terminal yet, and only a session leader can take one, so this
  // comes before TIOCSCTTY.
  setsid();
  if (options.controllingTerminal) ioctl(slave, TIOCSCTTY, 0);
  if (options.likeAJob) keepGroupFromOrphaning(report);
  // Ignored signals stay ignored across an exec, and the parent ignores SIGPIPE; the signal mask
  // cleared below is inherited in the same way.
  for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
  const rlimit noCoreFile{0, 0};  // a run that ends by SIGQUIT or a crash signal leaves none
  setrlimit(RLIMIT_CORE, &noCoreFile);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const int wanted[3] = {options.stdinFd, options.stdoutFd, options.stderrFd};
  // A descriptor to be closed gets the slave for now. Its number thus stays occupied, and the open
  // below cannot land on it.
  for (int fd = 0; fd < 3; ++fd) dup2(wanted[fd] >= 0 ? wanted[fd] : slave, fd);
  if (options.inputWriteOnly) {
    // A duplicate of the slave would keep its read and write access, so the terminal is opened
    // anew by name.
    int writeOnly = open(slaveName, O_WRONLY | O_NOCTTY);
    if (writeOnly >= 0) dup2(writeOnly, 0);
  }
  close_range(3, ~0U, 0);
  for (int fd = 0; fd < 3; ++fd)
    if (wanted[fd] == kClosed) close(fd);
  execve(argv[0], argv, envp);
  // A failed exec shows as exit code 127. _exit skips the exit handlers and stdio buffers copied
  // from the parent.
  _exit(127);
}

}  // namespace

std::string describe(const ExitStatus& status) {
  return (status.signalled ? "signal " : "exit ") + std::to_string(status.value);
}

// Compares field by field, so that padding in the structure cannot make equal settings differ.
bool sameTermios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

PtySession::PtySession(SessionOptions options)
    : screen_(options.rows, options.columns, options.latin1), answersQueries_(options.answersQueries),
      answerDelay_(options.answerDelay) {
  ::signal(SIGPIPE, SIG_IGN);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) fail("openpty");
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // With a non-blocking master a full terminal queue gives EAGAIN in send, which can then read
  // output instead of hanging.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Taken before the fork, so that nothing the child does can be part of the starting state.
  if (tcgetattr(slave_, &startTermios_) != 0) fail("tcgetattr");
  startChild(options);
}

void PtySession::startChild(const SessionOptions& options) {
  int report[2] = {-1, -1};
  if (options.likeAJob) {
    // The helpers outlive torvex by a moment; they come back to this process
    // to be reaped instead of staying behind as zombies.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    if (pipe2(report, O_CLOEXEC) != 0) fail("pipe");
  }
  std::vector<std::string> command = options.command;
  if (command.empty()) command.push_back(TORVEX_BINARY);
  std::vector<std::string> environment = options.environment;
  std::vector<char*> argv = pointersTo(command);
  std::vector<char*> envp = pointersTo(environment);
  // The name is looked up here because ttyname_r is not async-signal-safe and so has no place
  // between fork and exec.
  char slaveName[256] = "";
  if (ttyname_r(slave_, slaveName, sizeof slaveName) != 0) fail("ttyname");
  pid_ = fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) execChild(options, slave_, slaveName, report[1], argv.data(), envp.data());
  if (options.likeAJob) {
    // While this process held a write end, the read below could never see end of file if no report
    // came.
    close(report[1]);
    if (read(report[0], helpers_, sizeof helpers_) != sizeof helpers_) fail("helpers");
    close(report[0]);
  }
}

PtySession::~PtySession() {
  // Once the child has been reaped its id may belong to another process, so it is signalled only
  // while status_ is empty.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (pid_t helper : helpers_) {
    // Without likeAJob both ids are -1, and kill(-1) would signal every process this one may
    // reach. The first helper is reaped first: the second is its child and comes to this process
    // only when it has ended.
    if (helper <= 0) continue;
    kill(helper, SIGKILL);
    waitpid(helper, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

// Handles partial writes by dropping what was taken and trying again. Throws on errors other than
// a full queue or an interruption, for one after closeMaster.
void PtySession::send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (errno != EAGAIN && errno != EINTR) fail("write to the terminal");
    // Waits for output as well as for room: the child may itself be stuck writing, and would then
    // never read the input that fills the queue.
    pollfd p{master_, POLLIN | POLLOUT, 0};
    if (poll(&p, 1, 100) > 0 && (p.revents & POLLIN)) pump();
  }
}

// Due answers leave the list before they are sent, because send may call pump, which comes back
// here and would send them twice.
void PtySession::sendDueAnswers() {
  const auto now = Clock::now();
  std::string due;
  std::erase_if(lateAnswers_, [&](const LateAnswer& answer) {
    if (answer.due > now) return false;
    due += answer.bytes;
    return true;
  });
  if (!due.empty()) send(due);
}

void PtySession::sendLateAnswers() {
  while (!lateAnswers_.empty() && master_ >= 0) {
    std::this_thread::sleep_for(1ms);
    sendDueAnswers();
  }
}

void PtySession::pump(Millis timeout) {
  if (master_ < 0) return;
  sendDueAnswers();
  if (!lateAnswers_.empty()) {
    // The delay is the same for each answer, so the front one is due first. The wait is cut to end
    // by then, and kept from going below 0, which poll takes as no time limit.
    timeout = std::min(timeout, std::chrono::duration_cast<Millis>(lateAnswers_.front().due - Clock::now()));
    timeout = std::max(timeout, 0ms);
  }
  pollfd p{master_, POLLIN, 0};
  int wait = static_cast<int>(timeout.count());
  while (poll(&p, 1, wait) > 0 && (p.revents & POLLIN)) {
    char buffer[8192];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    raw_.append(buffer, static_cast<std::size_t>(n));
    screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    std::string replies = screen_.takeReplies();
    if (answersQueries_ && !replies.empty()) {
      if (answerDelay_ > 0ms) lateAnswers_.push_back({Clock::now() + answerDelay_, replies});
      else send(replies);
    }
    // Only the first poll waits; further rounds take what is already there.
    wait = 0;
  }
}

// Output is read and the condition tested before the deadline is looked at, so even a timeout of 0
// gets one full try.
bool PtySession::waitFor(const std::function<bool()>& done, Millis timeout) {
  auto deadline = Clock::now() + timeout;
  pump();
  while (!done()) {
    if (Clock::now() > deadline) return false;
    pump(10ms);
  }
  return true;
}

bool PtySession::waitForText(int row, std::string_view text, Millis timeout) {
  return waitFor([&] { return screen_.row(row).find(text) != std::string::npos; }, timeout);
}

bool PtySession::waitForCursor(TerminalCursor at, Millis timeout) {
  return waitFor([&] { return screen_.cursor() == at; }, timeout);
}

// Keeps the first result, since waitpid gives a child's end only once. Exit code 3 becomes {false,
// 3}, death by signal 9 {true, 9}; a stopped child is not reported here.
bool PtySession::reap(bool block) {
  if (status_) return true;
  int raw = 0;
  pid_t r = waitpid(pid_, &raw, block ? 0 : WNOHANG);
  if (r != pid_) return false;
  if (WIFEXITED(raw)) status_ = ExitStatus::code(WEXITSTATUS(raw));
  else if (WIFSIGNALED(raw)) status_ = ExitStatus::signal(WTERMSIG(raw));
  return status_.has_value();
}

std::optional<ExitStatus> PtySession::waitExit(Millis timeout) {
  auto deadline = Clock::now() + timeout;
  while (!reap(false)) {
    if (Clock::now() > deadline) return std::nullopt;
    if (master_ >= 0) pump(10ms);
    else std::this_thread::sleep_for(10ms);
  }
  // Fetches what the child wrote just before it ended; the slave held open by this process keeps
  // that output readable.
  pump();
  return status_;
}

// Each round waits 100 ms before it types, so a child that has already ended gets no key, and the
// default 5000 ms allow about 50 presses. The last waitExit catches an end brought on by the final
// key.
std::optional<ExitStatus> PtySession::pressUntilExit(std::string_view key, Millis timeout) {
  auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    if (auto status = waitExit(100ms)) return status;
    send(key);
  }
  return waitExit(0ms);
}

// A stop is reported by waitpid only once, so a second call for the same stop waits for another
// one and times out.
bool PtySession::waitStopped(Millis timeout, bool readOutput) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    int raw = 0;
    pid_t r = waitpid(pid_, &raw, WNOHANG | WUNTRACED);
    if (r == pid_ && WIFSTOPPED(raw)) {
      if (readOutput) pump();
      return true;
    }
    if (r == pid_) {  // ended instead of stopping
      // This waitpid has reaped the child, so the status must be stored here: reap could not get
      // it again.
      status_ = WIFEXITED(raw) ? ExitStatus::code(WEXITSTATUS(raw))
                               : ExitStatus::signal(WTERMSIG(raw));
      return false;
    }
    if (Clock::now() > deadline) return false;
    if (readOutput) pump(10ms);
    else std::this_thread::sleep_for(1ms);
  }
}

bool PtySession::running() { return !reap(false); }

void PtySession::signal(int sig) { kill(pid_, sig); }

void PtySession::signalForeground(int sig) {
  const pid_t group = foregroundGroup();
  // A negative id addresses a group. If the lookup failed with -1, the call would become kill(1,
  // sig) and aim at process 1.
  if (group > 0) kill(-group, sig);
}

pid_t PtySession::foregroundGroup() const { return tcgetpgrp(master_); }

void PtySession::resize(int rows, int columns) {
  screen_.resize(rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // When the size changes, the kernel sends SIGWINCH to the terminal's foreground group.
  ioctl(master_, TIOCSWINSZ, &size);
}

// Reads the remaining output first, as it is lost with the master. With master_ at -1, pump does
// nothing and waitExit sleeps between its checks.
void PtySession::closeMaster() {
  pump();
  close(master_);
  master_ = -1;
}

// In canonical mode only whole lines count, and a reply has no line end:
// the count is taken without it.
int PtySession::unreadInput() const {
  // Typed bytes reach the line discipline from the terminal's queue a moment
  // after the write; a poll for input on the slave brings them there now,
  // so that none is missed.
  pollfd p{slave_, POLLIN, 0};
  poll(&p, 1, 0);
  termios now{};
  const bool canonical = tcgetattr(slave_, &now) == 0 && (now.c_lflag & ICANON);
  if (canonical) {
    termios uncooked = now;
    // For the typed bytes "ab" without Enter, FIONREAD gives 0 in canonical mode and 2 without it.
    // The child shares these settings, so they are put back right after the count.
    uncooked.c_lflag &= ~ICANON;
    tcsetattr(slave_, TCSANOW, &uncooked);
  }
  int n = 0;
  ioctl(slave_, FIONREAD, &n);
  if (canonical) tcsetattr(slave_, TCSANOW, &now);
  return n;
}

bool PtySession::childAsleep() const {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid_));
  FILE* file = std::fopen(path, "r");
  if (!file) return false;
  char text[512];
  std::size_t n = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  text[n] = 0;
  // "PID (name) STATE ...": the name may hold blanks and parentheses.
  const char* close = std::strrchr(text, ')');
  // Starts from the last parenthesis: in "12 (a) b) S 1" the state is the S two places behind it.
  return close && close[1] == ' ' && close[2] == 'S';
}

bool PtySession::takesOutput() const {
  pollfd p{slave_, POLLOUT, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLOUT);
}

long PtySession::peakMemoryKiB() const { return testing::peakMemoryKiB(pid_); }

termios PtySession::termiosNow() const {
  termios t{};
  tcgetattr(slave_, &t);
  return t;
}

}  // namespace torvex::e2e
