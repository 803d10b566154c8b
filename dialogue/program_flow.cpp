/*
 * Shows the introduction, then runs passes of entry, calculation and results until the answer is
 * not y or Y. One editor and one input object serve all the passes, while the values of a pass
 * live only inside runPass.
 */
#include "dialogue/program_flow.h"

#include "console/line_editor.h"
#include "console/line_input.h"
#include "base/program_end.h"
#include "dialogue/introduction.h"
#include "dialogue/parameter_entry.h"
#include "loop/loop_model.h"
#include "dialogue/results_page.h"

namespace torvex {

namespace {

constexpr std::string_view kRepeatQuestion =
    "                    Do you want to run the program again";
constexpr std::string_view kFarewell = "                           73 & Thank You.";

void runPass(Console& console, LineInput& input) {
  console.printLine("");
  LoopInputs inputs = enterParameters(console, input);
  LoopResults results = computeLoop(inputs);
  printResultsPage(console, inputs, results);
}

}  // namespace

void runProgramFlow(Console& console, Keyboard& keyboard) {
  LineEditor editor(console, keyboard);
  LineInput input(console, editor);

  console.clearScreen();
  for (std::string_view line : kIntroduction) console.printLine(line);
  for (;;) {
    runPass(console, input);
    console.printLine("");
    console.printText(kRepeatQuestion);
    // The question is already on the screen, so the empty prompt adds just "? ". After a refused
    // line only that "? " returns, without the question.
    std::string repeatAnswer = input.askText("");
    console.clearScreen();
    // The whole text is compared: "yes" ends the loop, while a y with blanks around it continues,
    // since the conversion strips them.
    if (repeatAnswer != "y" && repeatAnswer != "Y") break;
  }
  console.printLine(kFarewell);
  endProgram();
}

}  // namespace torvex
