#pragma once

#include <cstddef>

// Memory for the many small objects of a run: values and row containers,
// millions of them for a large table. Blocks of one size are cut from large
// chunks, so an object carries no allocation header and objects made one
// after another lie together in memory. A freed block is kept for the next
// object of its size; the chunks go back to the system at program exit.
// Builds with sanitizers use plain new and delete instead, so that every
// object is checked on its own.
namespace blocks {

// A block of at least `size` bytes, aligned as a pointer is; for objects of
// no stricter alignment.
void* take(std::size_t size);
// Returns a block that take(size) gave, with the same size.
void give(void* block, std::size_t size) noexcept;

}  // namespace blocks
