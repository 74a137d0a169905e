#pragma once

// Makes a lack of memory end a program as "relalg: out of memory" and
// status 2 wherever the program can still run, from its first allocation.
//
// Throwing std::bad_alloc takes memory of its own, which the C++ runtime
// finds on the heap or in a pool it sets aside before main. Under a tight
// address-space limit it can have neither, and a throw then aborts the
// program. So the reserve sets aside a little memory first and, while it
// lives, the allocator's new-handler works as follows: the first failure
// gives the reserve back and throws, which then finds room, as does
// whatever the program does on its way out; later failures throw as they
// would without it. When not even the reserve could be set aside, no throw
// could succeed, and a failure writes the message and ends the process at
// once, without unwinding and without allocating.
//
// Made first thing in main, once per process; the reserve goes back, and
// the handler with it, when it is destroyed.
class memoryReserve {
 public:
  memoryReserve();
  ~memoryReserve();
  memoryReserve(const memoryReserve&) = delete;
  memoryReserve& operator=(const memoryReserve&) = delete;

  // Sets the reserve aside again once a failure has spent it, for a program
  // that goes on after running out of memory (grading goes on with the next
  // submission) and has released what it held: its next failure then
  // throws as the first did. Does nothing while the reserve is held, when
  // no reserve lives, or when the memory is not there.
  static void renew() noexcept;
};
