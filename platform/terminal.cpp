#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "platform/escape_sequences.h"
#include "platform/fd_sink.h"

namespace torvex {

TerminalSize terminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return kFallbackSize;
  return {size.ws_row, size.ws_col};
}

void Terminal::enterRawMode() {
  if (keyboardFd_ < 0) return;
  termios settings{};
  if (tcgetattr(keyboardFd_, &settings) != 0) return;
  if (!savedValid_) {
    saved_ = settings;
    savedValid_ = true;
  }
  settings.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  settings.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag &= ~(CSIZE | PARENB);
  settings.c_cflag |= CS8;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  tcsetattr(keyboardFd_, TCSANOW, &settings);
  raw_ = true;
}

void Terminal::restore(int row, int column) {
  if (displayFd_ >= 0) {
    // The scroll region first: setting it homes the cursor.
    std::string bytes(sequence::kWholeScreenScrolls);
    bytes += sequence::cursorPosition(row, column);
    for (const sequence::Setting& mode : sequence::kModes) bytes += mode.reset;
    bytes += sequence::kTextAttributes.reset;
    writeWithin(displayFd_, bytes, kGiveUpMs);
  }
  if (raw_ && savedValid_) tcsetattr(keyboardFd_, TCSANOW, &saved_);
  raw_ = false;
}

}  // namespace torvex
