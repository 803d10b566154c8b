// The native binary's final screen for a key script, read by libvterm on a
// pseudo-terminal of 80x25: what the web page's screen is compared with
// (tools/test-web).
//
//   torvex_screen_of_keys [--each] <script
//
// The script has one input event a line, its bytes in hex: each is typed
// once the program has been quiet for a while, as the page's tests type
// theirs. Prints the 25 rows, then "cursor ROW COLUMN", then how the run
// ended ("exit 0", say) or "running". With --each, the rows and the cursor
// also before the first event and after each but the last, each screen
// followed by a line "--" (the real Linux console's test, tests/console).
#include <cstdio>
#include <iostream>
#include <string>

#include "pty_session.h"

namespace {

using namespace torvex::e2e;

// Reads until the program has written nothing for a while: longer than a
// key pause, which drops the keys typed during it.
void settle(PtySession& session) {
  std::size_t seen;
  do {
    seen = session.raw().size();
    session.pump(Millis(150));
  } while (session.raw().size() != seen);
}

std::string bytesOf(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

void printScreen(const PtySession& session) {
  for (const std::string& row : session.picture()) std::printf("%s\n", row.c_str());
  TerminalCursor cursor = session.cursor();
  std::printf("cursor %d %d\n", cursor.row, cursor.column);
}

}  // namespace

int main(int argc, char** argv) {
  const bool each = argc > 1 && std::string(argv[1]) == "--each";
  PtySession session;
  session.waitFor([&session] { return !session.raw().empty(); });
  settle(session);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    if (each) printScreen(session), std::printf("--\n");
    if (session.running()) session.send(bytesOf(line));
    settle(session);
  }
  std::optional<ExitStatus> status = session.waitExit(Millis(1000));
  printScreen(session);
  if (status) std::printf("%s\n", describe(*status).c_str());
  else std::printf("running\n");
  return 0;
}
