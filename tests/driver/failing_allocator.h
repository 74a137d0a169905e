#pragma once

#include <cstddef>

// Linked into a test program, this replaces the global operator new and
// delete so that a test can make one allocation fail as if memory had run
// out: the throwing forms raise std::bad_alloc, the nothrow forms return
// nullptr. Only the one allocation fails; later ones succeed again, as they
// may when memory is freed.
namespace failingAllocator {

// Starts counting allocations afresh; the `n`th one from now fails (1 for
// the very next). 0 counts without failing any.
void failAt(std::size_t n);
// Stops counting and failing.
void stop();
// The allocations counted since the last failAt().
std::size_t counted();

}  // namespace failingAllocator
