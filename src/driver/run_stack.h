#pragma once

#include <optional>

// The stack a whole run of a program needs for the deepest query it
// evaluates, parser::maxNesting levels. An optimised build's frames fit
// that in the 8 MiB stack a program's main thread gets by default. The
// sanitizers' frames, with their red zones, and an unoptimised build's are
// several times larger: such a build runs the program on a thread of its
// own with a larger stack, so that every build evaluates every query
// within the limit.

// Calls `work(context)` on the run's stack and returns what it returns;
// nothing when no thread could be started for it, for lack of memory.
// `work` must not throw.
std::optional<int> onRunStack(int (*work)(void*), void* context);

// The same for any callable that returns int and does not throw.
template <class job>
std::optional<int> onRunStack(job& work) {
  return onRunStack([](void* w) { return (*static_cast<job*>(w))(); }, &work);
}
