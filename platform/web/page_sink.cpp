/*
 * Gathers output in one string, so that many small writes cross to the page's script as one call.
 */
#include "platform/web/page_sink.h"

#include "platform/web/page_bridge.h"

namespace torvex {

namespace {
constexpr std::size_t kHeldAtMost = 64 * 1024;
}  // namespace

void PageSink::write(std::string_view bytes) {
  held_.append(bytes);
  if (held_.size() >= kHeldAtMost) flush();
}

void PageSink::flush() {
  page::write(held_);
  held_.clear();
}

}  // namespace torvex
