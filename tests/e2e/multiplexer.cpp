/*
 * Gives a test a private directory and turns it into the command line and environment that start
 * screen or tmux with torvex inside. The constructor creates the directory and a small
 * configuration, options() builds a description that names those paths without starting anything,
 * and the destructor runs the clean-up commands and deletes the directory. A session started from
 * options() depends on those paths, so the Multiplexer has to outlive it.
 */
#include "multiplexer.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace torvex::e2e {

namespace {

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

// Runs a command to its end, its output thrown away.
void runQuietly(const std::vector<std::string>& command, const std::vector<std::string>& env) {
  pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv, envp;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execve(argv[0], argv.data(), envp.data());
    // _exit skips the atexit handlers and the stdio buffers copied from the test process, which
    // exit would run and flush a second time.
    _exit(127);
  }
  if (child > 0) waitpid(child, nullptr, 0);
}

}  // namespace

std::string nameOf(MultiplexerKind kind) {
  return kind == MultiplexerKind::screen ? "GnuScreen" : "Tmux";
}

Multiplexer::Multiplexer(MultiplexerKind kind) : kind_(kind) {
  // mkdtemp writes the final name over the X's, so this has to be a writable array and is read
  // again below.
  char pattern[] = "/tmp/torvex-e2e-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
  directory_ = pattern;
  if (kind_ == MultiplexerKind::screen) {
    // screen insists on a socket directory that only its owner can enter, hence 0700.
    mkdir((directory_ + "/sockets").c_str(), 0700);
    writeFile(directory_ + "/screenrc", "startup_message off\n");
  } else {
    writeFile(directory_ + "/tmux.conf", "set -g status off\n");
  }
}

Multiplexer::~Multiplexer() {
  if (kind_ == MultiplexerKind::tmux) {
    // The -S path reaches only the server of this directory; a tmux server on the user's default
    // socket is left alone.
    runQuietly({"/usr/bin/tmux", "-S", directory_ + "/socket", "kill-server"}, {});
  } else {
    runQuietly({"/usr/bin/screen", "-wipe"}, {"SCREENDIR=" + directory_ + "/sockets"});
  }
  runQuietly({"/bin/rm", "-rf", directory_}, {});
}

SessionOptions Multiplexer::options() const {
  SessionOptions options;
  options.environment = {"TERM=xterm", "HOME=" + directory_, "PATH=/usr/bin:/bin",
                         "SHELL=/bin/sh", "LANG=C.UTF-8"};
  if (kind_ == MultiplexerKind::screen) {
    options.environment.push_back("SCREENDIR=" + directory_ + "/sockets");
    options.command = {"/usr/bin/screen", "-U", "-c", directory_ + "/screenrc", "-S", "torvex",
                       TORVEX_BINARY};
  } else {
    options.command = {"/usr/bin/tmux", "-u", "-S", directory_ + "/socket", "-f",
                       directory_ + "/tmux.conf", "new-session", TORVEX_BINARY};
  }
  return options;
}

}  // namespace torvex::e2e
