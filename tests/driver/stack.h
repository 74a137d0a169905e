#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <stdexcept>

// Runs `body` on a thread whose stack is the 8 MiB a program gets by
// default, so that a test shows a whole run fits in it. Sanitizer builds
// and unoptimised builds, whose frames are far larger, get a larger stack:
// the limit on nesting is made for the optimised program.
inline void onProgramStack(const std::function<void()>& body) {
#if defined(RELALG_SANITIZE) || !defined(__OPTIMIZE__)
  const std::size_t bytes = std::size_t{256} << 20;
#else
  const std::size_t bytes = std::size_t{8} << 20;
#endif
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, bytes);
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
