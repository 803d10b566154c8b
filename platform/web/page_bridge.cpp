#include "platform/web/page_bridge.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, torvex_page_write, (const char* bytes, int length), {
  Module.torvexPage.write(HEAPU8.slice(bytes, bytes + length));
});

// The bytes copied, plus 0x10000 when the event is taken whole; -1 for none,
// -2 for a Ctrl-Break.
EM_JS(int, torvex_page_take, (char* buffer, int room), {
  return Module.torvexPage.take(HEAPU8, buffer, room);
});

EM_JS(void, torvex_page_discard, (), { Module.torvexPage.discard(); });

EM_ASYNC_JS(void, torvex_page_wait, (int timeoutMs), {
  await Module.torvexPage.waitInput(timeoutMs);
});
// clang-format on

namespace torvex::page {

void write(std::string_view bytes) {
  if (!bytes.empty()) torvex_page_write(bytes.data(), static_cast<int>(bytes.size()));
}

Taken take(char* buffer, std::size_t room) {
  int got = torvex_page_take(buffer, static_cast<int>(room));
  if (got == -1) return {Taken::Kind::nothing, 0, false};
  if (got == -2) return {Taken::Kind::breakKey, 0, false};
  return {Taken::Kind::bytes, static_cast<std::size_t>(got & 0xFFFF), (got & 0x10000) != 0};
}

void discardInput() { torvex_page_discard(); }

void waitInput(int timeoutMs) { torvex_page_wait(timeoutMs); }

long long nowMs() { return static_cast<long long>(emscripten_get_now()); }

}  // namespace torvex::page
