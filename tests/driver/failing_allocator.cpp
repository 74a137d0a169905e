/*
 * Routes the replaced forms of operator new through one counting step, then to malloc or
 * posix_memalign. The throwing forms differ from the nothrow ones only in turning a null block
 * into std::bad_alloc. A test arms the counter with failAt(), runs the code under test, calls
 * stop() and may then read counted(), since stopping leaves the count in place.
 */
#include "failing_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so allocations made while other static objects are built already find
// counting off.
std::atomic<bool> counting{false};
std::atomic<std::size_t> seen{0};
std::atomic<std::size_t> failing{0};

// Whether this allocation is the one to fail.
bool fails() {
  if (!counting.load(std::memory_order_relaxed)) return false;
  // fetch_add returns the old value, so numbers start at 1 and no two threads share one. After
  // failAt(3) the old values 0, 1, 2 give 1, 2, 3: the third allocation fails and the fourth
  // passes. With 0 nothing matches.
  const std::size_t n = seen.fetch_add(1, std::memory_order_relaxed) + 1;
  return n == failing.load(std::memory_order_relaxed);
}

void* take(std::size_t size, std::size_t alignment) noexcept {
  if (fails()) return nullptr;
  // malloc(0) may return null, which callers would take for exhausted memory.
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  void* block = nullptr;
  return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
}

void* takeOrThrow(std::size_t size, std::size_t alignment) {
  void* block = take(size, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

constexpr std::size_t plain = alignof(std::max_align_t);

}  // namespace

namespace failingAllocator {

void failAt(std::size_t n) {
  // Counting is off while the other two change, so an allocation starting meanwhile is not
  // measured against a half-set pair.
  counting = false;
  seen = 0;
  failing = n;
  counting = true;
}

void stop() { counting = false; }

std::size_t counted() { return seen; }

}  // namespace failingAllocator

void* operator new(std::size_t size) { return takeOrThrow(size, plain); }
void* operator new[](std::size_t size) { return takeOrThrow(size, plain); }
// Calls take() directly, as an exception leaving a noexcept function would end the program.
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return take(size, plain);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return take(size, plain);
}
void* operator new(std::size_t size, std::align_val_t a) {
  return takeOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return takeOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t& /*tag*/) noexcept {
  return take(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t& /*tag*/) noexcept {
  return take(size, static_cast<std::size_t>(a));
}

// free() accepts blocks from both malloc and posix_memalign, and null, so size and alignment can
// be ignored throughout.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t /*size*/) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t& /*tag*/) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t& /*tag*/) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t /*alignment*/) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t /*alignment*/) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  std::free(block);
}
void operator delete(void* block, std::align_val_t /*alignment*/,
                     const std::nothrow_t& /*tag*/) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::align_val_t /*alignment*/,
                       const std::nothrow_t& /*tag*/) noexcept {
  std::free(block);
}
