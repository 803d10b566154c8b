// Loaded into the torvex binary by an end-to-end test (LD_PRELOAD): memory
// that runs out on cue. Once the file named by TORVEX_TEST_NO_MEMORY exists,
// every operator new fails as it does when the system has no memory left:
// the new-handler is called, or std::bad_alloc thrown when there is none.
#include <sys/stat.h>

#include <cstdlib>
#include <new>

namespace {

bool memoryLeft() {
  static const char* const cue = std::getenv("TORVEX_TEST_NO_MEMORY");
  struct stat status {};
  return cue == nullptr || stat(cue, &status) != 0;
}

}  // namespace

void* operator new(std::size_t size) {
  for (;;) {
    if (memoryLeft()) {
      if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    }
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
