// The line editor on a headless console: time per line, and the number of
// cells each redisplay writes (counter "cells"). Cells are counted by marking
// the line's rows with a code no key types before the measured key and
// counting the marks that are gone after it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/line_editor.h"
#include "scripted_keyboard.h"

namespace {

using namespace torvex;
using torvex::testing::ScriptedKeyboard;

constexpr std::uint8_t kMark = 0xFF;
const std::string kForty = "The quick brown fox jumps over the dog.!";

struct Scenario {
  std::string before;       // typed in batches, not counted
  std::vector<Key> setup;   // slow keys, not counted
  std::vector<Key> measured;
  bool slow;                // the measured keys one at a time
};

void markRows(Screen& screen) {
  for (int row = 1; row <= 2; ++row) {
    for (int column = 1; column <= kColumns; ++column) screen.put(row, column, kMark);
  }
}

int writtenCells(const Screen& screen) {
  int cells = 0;
  for (int row = 1; row <= 2; ++row) {
    for (int column = 1; column <= kColumns; ++column) cells += screen.cell(row, column).code != kMark;
  }
  return cells;
}

void runScenario(benchmark::State& state, const Scenario& scenario) {
  int cells = 0;
  for (auto _ : state) {
    Screen screen;
    StringSink out;
    Console console(screen, out, Console::Mode::screen);
    ScriptedKeyboard keyboard;
    LineEditor editor(console, keyboard);
    console.clearScreen();
    keyboard.type(scenario.before).pause().pressSlowly(scenario.setup);
    keyboard.then([&] { markRows(screen); });
    if (scenario.slow) {
      keyboard.pressSlowly(scenario.measured);
    } else {
      keyboard.press(scenario.measured).pause();
    }
    keyboard.then([&] { cells = writtenCells(screen); });
    keyboard.press(keys::kEnter);
    benchmark::DoNotOptimize(editor.editLine());
  }
  state.counters["cells"] = cells;
}

std::vector<Key> characters(const std::string& text) {
  std::vector<Key> keys;
  for (unsigned char c : text) keys.push_back(Key::character(c));
  return keys;
}

void BM_Type40OneAtATime(benchmark::State& state) {
  runScenario(state, {"", {}, characters(kForty), true});
}
void BM_Type40TypedAhead(benchmark::State& state) {
  runScenario(state, {"", {}, characters(kForty), false});
}
void BM_BackspaceMidLine(benchmark::State& state) {
  std::vector<Key> back20(20, keys::kLeft);
  runScenario(state, {kForty, back20, {keys::kBackspace}, true});
}
void BM_InsertMidLine(benchmark::State& state) {
  std::vector<Key> back20(20, keys::kLeft);
  back20.push_back(keys::kIns);
  runScenario(state, {kForty, back20, {Key::character('x')}, true});
}
void BM_EscOn40(benchmark::State& state) {
  runScenario(state, {kForty, {}, {keys::kEsc}, true});
}
void BM_HomeThenEndOn40(benchmark::State& state) {
  runScenario(state, {kForty, {}, {keys::kHome, keys::kEnd}, true});
}

BENCHMARK(BM_Type40OneAtATime);
BENCHMARK(BM_Type40TypedAhead);
BENCHMARK(BM_BackspaceMidLine);
BENCHMARK(BM_InsertMidLine);
BENCHMARK(BM_EscOn40);
BENCHMARK(BM_HomeThenEndOn40);

}  // namespace
