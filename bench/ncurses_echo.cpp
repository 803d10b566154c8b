// For comparison only: the bytes an ordinary ncurses program writes to an
// xterm for a picture given on standard input (torvex's results page, drawn
// after a clear) and for echoing typed keys one at a time, measured on a pseudo-terminal. Prints "name bytes" lines.
#include <curses.h>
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

// The picture to draw: 24 rows on standard input.
std::vector<std::string> readPicture() {
  std::vector<std::string> rows;
  std::string row;
  int c;
  while ((c = std::getchar()) != EOF) {
    if (c == '\n') {
      rows.push_back(row);
      row.clear();
    } else {
      row += char(c);
    }
  }
  return rows;
}

}  // namespace

int main() {
  std::vector<std::string> picture = readPicture();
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
  for (std::size_t row = 0; row < picture.size(); ++row) mvaddstr(int(row), 0, picture[row].c_str());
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
