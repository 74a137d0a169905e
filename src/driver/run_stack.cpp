#include "driver/run_stack.h"

// g++ marks AddressSanitizer with a macro, clang with a feature.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
#define RELALG_LARGE_FRAMES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RELALG_LARGE_FRAMES 1
#endif
#endif

#ifdef RELALG_LARGE_FRAMES

#include <pthread.h>

#include <cstddef>

namespace {

// The deepest queries took up to 48 MB under g++'s sanitizers and 11 MB in
// clang's unoptimised build (docs/performance.md); the stack is only
// address space until it is used.
constexpr std::size_t largeFramesStack = std::size_t{256} << 20;

struct call {
  int (*work)(void*);
  void* context;
  int status;
};

void* trampoline(void* arg) {
  call* c = static_cast<call*>(arg);
  c->status = c->work(c->context);
  return nullptr;
}

}  // namespace

std::optional<int> onRunStack(int (*work)(void*), void* context) {
  call c{work, context, 0};
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return std::nullopt;
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attr, largeFramesStack) == 0 &&
                       pthread_create(&thread, &attr, trampoline, &c) == 0;
  pthread_attr_destroy(&attr);
  if (!started) return std::nullopt;
  pthread_join(thread, nullptr);
  return c.status;
}

#else

std::optional<int> onRunStack(int (*work)(void*), void* context) { return work(context); }

#endif
