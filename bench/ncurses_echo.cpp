// For comparison only (the same page as torvex shows for 14.2 MHz, a 3 ft
// loop of 1 in conductor and 100 W): the bytes an ordinary ncurses program writes to an
// xterm for the same results page (after a clear) and for echoing typed keys
// one at a time, measured on a pseudo-terminal. Prints "name bytes" lines.
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int master = -1;

// Everything the program has written to the terminal since the last call.
std::size_t drain() {
  std::size_t total = 0;
  char buffer[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) return total;
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return total;
    total += std::size_t(n);
  }
}

void feed(const std::string& bytes) {
  if (write(master, bytes.data(), bytes.size()) < 0) std::perror("write");
}

const std::vector<std::string> kPage = {
    "          SPECIFICATIONS FOR A SMALL HF TRANSMITTING LOOP ANTENNA",
    "                            Ver. 2.7 by QX0QX",
    "",
    "                         Frequency =    14.200 MHz",
    "                     Loop Diameter =     3.000 feet",
    "                Conductor Diameter =     1.000 inches",
    "        Additional Resistance Loss =     0.000 milliohms",
    "                             Power =   100.000 watts",
    "                  Conductor Length =     9.425 feet",
    "                Loop Circumference =    13.628 % wavelength,  49.063 degrees",
    "                         Loop Area =     7.069 square feet",
    "              Radiation Resistance =    68.665 milliohms",
    "                   Loss Resistance =    35.373 milliohms",
    "                        Efficiency =    66.000 %",
    "                              Loss =    -1.805 dB (relative to 100% efficiency)",
    "                   Loop Inductance =     2.095 uH",
    "           Distributed Capacitance =     7.728 pF",
    "         Required Tuning Capacitor =    59.969 pF",
    "               Capacitor Potential =  4097.228 volts",
    "             Minimum Plate Spacing =    54.630 mils (X 0.001 inches)",
    "                    Quality Factor =   898.212",
    "                         Bandwidth =    15.809 kHz",
};

}  // namespace

int main() {
  int slave = -1;
  winsize size{25, 80, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return 1;
  FILE* terminal = fdopen(slave, "r+");
  SCREEN* screen = newterm("xterm", terminal, terminal);
  if (!screen) return 1;
  set_term(screen);
  cbreak();
  noecho();
  drain();

  // A screen full of dialogue, then the page after a clear.
  for (int row = 0; row < 24; ++row) mvaddstr(row, 0, "Enter diameter of loop in feet. ? 3");
  refresh();
  drain();
  clear();
  for (std::size_t row = 0; row < kPage.size(); ++row) mvaddstr(int(row), 0, kPage[row].c_str());
  mvaddstr(23, 0, "                    Do you want to run the program again? ");
  refresh();
  std::printf("results_page %zu\n", drain());

  // Typing 40 characters, each echoed and shown as it comes.
  clear();
  mvaddstr(0, 0, "Enter frequency in MHz. ? ");
  refresh();
  drain();
  std::size_t typed = 0;
  for (int i = 0; i < 40; ++i) {
    feed(std::string(1, char('a' + i % 26)));
    int key = getch();
    addch(chtype(key));
    refresh();
    typed += drain();
  }
  std::printf("typing_40 %zu\n", typed);
  endwin();
  return 0;
}
