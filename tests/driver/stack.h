#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <stdexcept>

// The stack a run gets in the tests: the 8 MiB a program gets by default,
// so that a test shows a whole run fits in it. Sanitizer builds and
// unoptimised builds, whose frames are far larger, get a larger stack: the
// limit on nesting is made for the optimised program.
#if defined(RELALG_SANITIZE) || !defined(__OPTIMIZE__)
constexpr std::size_t programStackBytes = std::size_t{256} << 20;
#else
constexpr std::size_t programStackBytes = std::size_t{8} << 20;
#endif

// Runs `body` on a thread with a stack of programStackBytes.
inline void onProgramStack(const std::function<void()>& body) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, programStackBytes);
  pthread_t thread;
  auto trampoline = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  const int failed =
      pthread_create(&thread, &attr, trampoline, const_cast<std::function<void()>*>(&body));
  pthread_attr_destroy(&attr);
  if (failed != 0) throw std::runtime_error("cannot start a thread for the run");
  pthread_join(thread, nullptr);
}
