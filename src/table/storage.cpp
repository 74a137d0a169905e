#include "table/storage.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "field/blocks.h"

#ifdef RELALG_BLOCKS_ASAN
#include <sanitizer/asan_interface.h>
#endif
#ifdef RELALG_VALGRIND
#include <valgrind/memcheck.h>
#endif

namespace {

constexpr std::size_t grain = alignof(void*);
constexpr std::size_t rounded(std::size_t size) { return (size + grain - 1) / grain * grain; }

#if defined(RELALG_BLOCKS_CHECKED) && !defined(RELALG_PLAIN_ALLOCATION)
void hide([[maybe_unused]] void* space, [[maybe_unused]] std::size_t bytes) {
#ifdef RELALG_BLOCKS_ASAN
  ASAN_POISON_MEMORY_REGION(space, bytes);
#endif
#ifdef RELALG_VALGRIND
  VALGRIND_MAKE_MEM_NOACCESS(space, bytes);
#endif
}
void show([[maybe_unused]] void* space, [[maybe_unused]] std::size_t bytes) {
#ifdef RELALG_BLOCKS_ASAN
  ASAN_UNPOISON_MEMORY_REGION(space, bytes);
#endif
#ifdef RELALG_VALGRIND
  VALGRIND_MAKE_MEM_UNDEFINED(space, bytes);
#endif
}
#else
void hide(void* /*space*/, std::size_t /*bytes*/) {}
void show(void* /*space*/, std::size_t /*bytes*/) {}
#endif

}  // namespace

storage::~storage() {
  while (last != nullptr) {
    chunk* done = last;
    last = done->previous;
    // The checkers see the whole chunk freed, hidden parts included.
    show(done, done->bytes);
    ::operator delete(done);
  }
}

char* storage::addChunk(std::size_t bytes, bool own) {
  const std::size_t header = rounded(sizeof(chunk));
  const std::size_t total = header + bytes;
  void* space = ::operator new(total);
  last = new (space) chunk{last, total};
  held += total;
  char* start = static_cast<char*>(space) + header;
  if (!own) {
    cursor = start;
    limit = start + bytes;
    hide(start, bytes);
  }
  return start;
}

void* storage::take(std::size_t bytes) {
  assert(bytes > 0);
  const std::size_t size = rounded(bytes);
#ifdef RELALG_PLAIN_ALLOCATION
  return addChunk(size, true);
#else
  if (static_cast<std::size_t>(limit - cursor) < size) {
    if (size > largestChunk / 4) return addChunk(size, true);
    // The chunk is used up as far as it goes; what is left is too short.
    addChunk(std::max(nextChunk, size), false);
    nextChunk = std::min(2 * nextChunk, largestChunk);
  }
  char* piece = cursor;
  cursor += size;
  show(piece, bytes);
  return piece;
#endif
}
