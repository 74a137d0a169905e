#pragma once

#include <cstddef>

// Memory that one owner (a loaded table) keeps for many small objects made
// one after another and released together: pieces are cut from chunks in
// the order they are asked for, so objects made in order lie in order, and
// releasing the storage frees its chunks without visiting the objects.
// Nothing is ever given back on its own and no destructor runs: what is
// made here must need none, or have it run by whoever made it.
//
// Builds with RELALG_PLAIN_ALLOCATION take every piece from operator new on
// its own, so that a memory checker sees each object's bounds. Where the
// pools report to a memory checker (RELALG_BLOCKS_CHECKED, blocks.h), the
// part of a chunk no piece has come from yet is inaccessible until take()
// hands it out.
class storage {
 public:
  storage() = default;
  ~storage();
  storage(const storage&) = delete;
  storage& operator=(const storage&) = delete;

  // `bytes` bytes (not zero), aligned as a pointer is, valid until the
  // storage goes. Raises std::bad_alloc when no memory is left, leaving the
  // storage as it was.
  void* take(std::size_t bytes);

  // The bytes taken from the system so far, headers and unused ends of
  // chunks included.
  std::size_t reserved() const { return held; }

 private:
  // Chunks start small, so that a table of a few rows costs little, and
  // double up to `largestChunk`; a piece larger than a quarter of that gets
  // a chunk of its own.
  static constexpr std::size_t firstChunk = std::size_t{1} << 10;
  static constexpr std::size_t largestChunk = std::size_t{1} << 20;

  struct chunk {
    chunk* previous;
    std::size_t bytes;
  };
  // Adds a chunk of at least `bytes` usable bytes; when `own` it holds one
  // piece alone and the current chunk stays current.
  char* addChunk(std::size_t bytes, bool own);

  chunk* last = nullptr;
  char* cursor = nullptr;
  char* limit = nullptr;
  std::size_t nextChunk = firstChunk;
  std::size_t held = 0;
};
