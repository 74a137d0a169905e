#include "table/storage.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "field/blocks.h"
#include "field/checked_memory.h"

using blocks::rounded;

storage::~storage() {
  while (last != nullptr) {
    chunk* done = last;
    last = done->previous;
    // The checkers see the whole chunk freed, hidden parts included.
    checkedMemory::showUnset(done, done->bytes);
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
    checkedMemory::hide(start, bytes);
  }
  return start;
}

void* storage::take(std::size_t bytes) {
  assert(bytes > 0);
#ifdef RELALG_PLAIN_ALLOCATION
  // Exactly as many bytes as asked for, so that one more is out of bounds.
  return addChunk(bytes, true);
#else
  const std::size_t size = rounded(bytes);
  if (static_cast<std::size_t>(limit - cursor) < size) {
    if (size > largestChunk / 4) return addChunk(size, true);
    // The chunk is used up as far as it goes; what is left is too short.
    addChunk(std::max(nextChunk, size), false);
    nextChunk = std::min(2 * nextChunk, largestChunk);
  }
  char* piece = cursor;
  cursor += size;
  checkedMemory::showUnset(piece, bytes);
  return piece;
#endif
}
