// torvex::bit_cast: the bits of one trivially copyable value as another of
// the same size. It is std::bit_cast where the C++ library has it; the web
// build's library (emscripten's libc++) has none, and there it is the
// compiler's own __builtin_bit_cast, which std::bit_cast is made of.
#pragma once

#include <bit>
#include <type_traits>

namespace torvex {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

}  // namespace torvex
