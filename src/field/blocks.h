#pragma once

#include <cstddef>

// RELALG_BLOCKS_ASAN: the build runs AddressSanitizer. RELALG_BLOCKS_CHECKED:
// the pools are in use and report to a memory checker.
#if defined(__SANITIZE_ADDRESS__)
#define RELALG_BLOCKS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RELALG_BLOCKS_ASAN 1
#endif
#endif
#if !defined(RELALG_PLAIN_ALLOCATION) && (defined(RELALG_BLOCKS_ASAN) || defined(RELALG_VALGRIND))
#define RELALG_BLOCKS_CHECKED 1
#endif

// Memory for the many small objects of a run: values and row containers,
// millions of them for a large table. Blocks of one size are cut from large
// chunks, so an object carries no allocation header and objects made one
// after another lie together in memory. A freed block is kept for the next
// object of its size; the chunks go back to the system at program exit.
//
// Builds with sanitizers use plain new and delete instead, so that every
// object is checked on its own, unless RELALG_SANITIZE_POOLS keeps the
// pools. Under AddressSanitizer, and under valgrind when built with
// RELALG_VALGRIND, the pools tell the memory checker about every block: a
// block is inaccessible from give() until take() hands it out again, giving
// a block twice is reported, and a given block waits behind `heldBack`
// others before it is reused, so that a late use still finds it
// inaccessible.
namespace blocks {

#ifdef RELALG_BLOCKS_CHECKED
inline constexpr std::size_t heldBack = std::size_t{1} << 16;
#else
inline constexpr std::size_t heldBack = 0;
#endif

// The objects held in blocks, and in a table's storage, need no more than
// pointer alignment; `rounded(size)` is what an object of `size` bytes
// takes there.
inline constexpr std::size_t grain = alignof(void*);
constexpr std::size_t rounded(std::size_t size) { return (size + grain - 1) / grain * grain; }

// Sizes up to this come from the pools; larger ones go to operator new.
inline constexpr std::size_t largest = 64;

// A block of at least `size` bytes, aligned as a pointer is; for objects of
// no stricter alignment. `size` must not be zero. Raises std::bad_alloc
// when no memory is left, leaving the pools as they were.
void* take(std::size_t size);
// Returns a block that take(size) gave, with the same size; a null block is
// ignored.
void give(void* block, std::size_t size) noexcept;

}  // namespace blocks
