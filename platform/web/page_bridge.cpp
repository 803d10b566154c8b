#include "platform/web/page_bridge.h"

#include <emscripten.h>

#include <algorithm>

namespace {

// take()'s answer as one int across the bridge: the count of bytes copied,
// plus kEventEnded when the event was taken whole; or one of the two
// answers without bytes. The page's script never sees these numbers: the
// bridge below gets them with each call and turns the script's answer
// (null, "break" or {count, whole}) into them.
constexpr int kNothing = -1;
constexpr int kBreakKey = -2;
constexpr int kEventEnded = 0x10000;
constexpr int kCountMask = kEventEnded - 1;  // room is never more than this

}  // namespace

// clang-format off
EM_JS(void, torvex_page_write, (const char* bytes, int length), {
  Module.torvexPage.write(HEAPU8.slice(bytes, bytes + length));
});

EM_JS(int, torvex_page_take, (char* buffer, int room, int nothing, int breakKey, int eventEnded), {
  const taken = Module.torvexPage.take(HEAPU8.subarray(buffer, buffer + room));
  if (taken === null) return nothing;
  if (taken === 'break') return breakKey;
  return taken.count | (taken.whole ? eventEnded : 0);
});

EM_JS(void, torvex_page_discard, (), { Module.torvexPage.discard(); });

// A negative timeoutMs: no limit (null for the page's script).
EM_ASYNC_JS(void, torvex_page_wait, (int timeoutMs), {
  await Module.torvexPage.waitInput(timeoutMs < 0 ? null : timeoutMs);
});
// clang-format on

namespace torvex::page {

void write(std::string_view bytes) {
  if (!bytes.empty()) torvex_page_write(bytes.data(), static_cast<int>(bytes.size()));
}

Taken take(char* buffer, std::size_t room) {
  int got = torvex_page_take(buffer, static_cast<int>(std::min<std::size_t>(room, kCountMask)), kNothing,
                             kBreakKey, kEventEnded);
  if (got == kNothing) return {Taken::Kind::nothing, 0, false};
  if (got == kBreakKey) return {Taken::Kind::breakKey, 0, false};
  return {Taken::Kind::bytes, static_cast<std::size_t>(got & kCountMask), (got & kEventEnded) != 0};
}

void discardInput() { torvex_page_discard(); }

void waitInput(int timeoutMs) { torvex_page_wait(timeoutMs); }

long long nowMs() { return static_cast<long long>(emscripten_get_now()); }

}  // namespace torvex::page
