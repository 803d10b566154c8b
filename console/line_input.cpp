/*
 * Asks a question until the typed line converts, then hands back the float or string; both loops
 * read through takeAnswer and refuse through reject, so each retry shows the prompt again.
 */
#include "console/line_input.h"

#include "numbers/number_item.h"
#include "numbers/text_item.h"

namespace torvex {

std::string LineInput::takeAnswer(std::string_view prompt) {
  console_.writeText(prompt);
  console_.writeChar('?');
  console_.writeChar(' ');
  std::string line = editor_.editLine();
  console_.endTypedLine();
  return line;
}

// The rows after a rejected answer: a blank row, the message if there is one,
// and "Redo from start".
void LineInput::reject(std::string_view message) {
  console_.endLine();
  if (!message.empty()) console_.printLine(message);
  console_.printLine("Redo from start");
}

float LineInput::askSingle(std::string_view prompt) {
  for (;;) {
    NumberItem item = convertNumberItem(takeAnswer(prompt));
    switch (item.outcome) {
      case NumberItem::Outcome::value: return item.value;
      case NumberItem::Outcome::overflow: reject("Overflow"); break;
      case NumberItem::Outcome::typeMismatch: reject("Type mismatch"); break;
      case NumberItem::Outcome::redo: reject(""); break;
    }
  }
}

std::string LineInput::askText(std::string_view prompt) {
  for (;;) {
    // An empty string inside the optional still counts as an answer. Only nullopt, which an
    // unquoted line with a comma gives, leads to another round.
    if (auto text = convertTextItem(takeAnswer(prompt))) return *text;
    reject("");
  }
}

}  // namespace torvex
