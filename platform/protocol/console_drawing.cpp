/*
 * Fixes the renderer's dialect before anything is drawn, and turns the last picture into the
 * ending's bytes.
 */
#include "platform/protocol/console_drawing.h"

namespace torvex {

ConsoleDrawing::ConsoleDrawing(ByteSink& display) : renderer_(display) {
  renderer_.useDialect(sequence::Dialect::windowsConsole);
}

std::string ConsoleDrawing::ending(const Screen& screen) const {
  return modes_.restore(lastPicture(screen, renderer_));
}

}  // namespace torvex
