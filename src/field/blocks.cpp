#include "field/blocks.h"

#include <cassert>
#include <new>

#ifdef RELALG_PLAIN_ALLOCATION

void* blocks::take(std::size_t size) {
  assert(size > 0);
  return ::operator new(size);
}
void blocks::give(void* block, std::size_t /*size*/) noexcept { ::operator delete(block); }

#else

#include "field/checked_memory.h"

namespace {

using blocks::grain;
using blocks::rounded;

constexpr std::size_t chunkBytes = std::size_t{1} << 18;

// The start of every chunk, linking it to the chunk made before it: adding a
// chunk needs no memory beyond the chunk itself, so it cannot fail halfway.
struct chunk {
  chunk* previous;
};
constexpr std::size_t headerBytes = rounded(sizeof(chunk));

struct freeBlock {
  freeBlock* next;
};

// What the memory checkers are told. Blocks are marked with the size they
// were taken with, so that the bytes rounding adds are inaccessible too.

// Memory the program must not touch: chunk space no block has come from
// yet, and the link a free block holds.
void hide(void* space, std::size_t bytes) { checkedMemory::hide(space, bytes); }

// The link of a free block, while the pools read or write it.
void showLink(void* block) { checkedMemory::showSet(block, sizeof(freeBlock)); }

void markTaken([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size) {
#ifdef RELALG_BLOCKS_ASAN
  ASAN_UNPOISON_MEMORY_REGION(block, size);
#endif
#ifdef RELALG_VALGRIND
  VALGRIND_MALLOCLIKE_BLOCK(block, size, 0, 0);
#endif
}

// Reports a block that is given a second time: ASan finds it poisoned,
// valgrind finds it not handed out.
void markGiven([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size) {
#ifdef RELALG_BLOCKS_ASAN
  static_cast<void>(*static_cast<const volatile char*>(block));
  ASAN_POISON_MEMORY_REGION(block, rounded(size));
#endif
#ifdef RELALG_VALGRIND
  VALGRIND_FREELIKE_BLOCK(block, 0);
#endif
}

struct pools {
  freeBlock* free[blocks::largest / grain + 1] = {};
  chunk* last = nullptr;
  char* cursor = nullptr;
  char* limit = nullptr;
#ifdef RELALG_BLOCKS_CHECKED
  // Given blocks in the order they were given, oldest at `nextHeld` once the
  // ring is full.
  struct given {
    void* block;
    std::size_t size;
  };
  given held[blocks::heldBack] = {};
  std::size_t nextHeld = 0;
#endif

  pools() = default;
  pools(const pools&) = delete;
  pools& operator=(const pools&) = delete;
  ~pools() {
    while (last != nullptr) {
      chunk* done = last;
      last = done->previous;
      ::operator delete(done);
    }
  }

  void addChunk() {
    void* space = ::operator new(chunkBytes);
    last = new (space) chunk{last};
    cursor = static_cast<char*>(space) + headerBytes;
    limit = static_cast<char*>(space) + chunkBytes;
    hide(cursor, chunkBytes - headerBytes);
  }

  void release(void* block, std::size_t size) {
    freeBlock*& head = free[rounded(size) / grain];
    showLink(block);
    head = new (block) freeBlock{head};
    hide(block, sizeof(freeBlock));
  }
};

pools& state() {
  static pools p;
  return p;
}

}  // namespace

void* blocks::take(std::size_t size) {
  assert(size > 0);
  if (size > largest) return ::operator new(size);
  const std::size_t bytes = rounded(size);
  pools& p = state();
  freeBlock*& head = p.free[bytes / grain];
  void* block = head;
  if (block != nullptr) {
    showLink(block);
    head = head->next;
    hide(block, sizeof(freeBlock));
  } else {
    if (static_cast<std::size_t>(p.limit - p.cursor) < bytes) p.addChunk();
    block = p.cursor;
    p.cursor += bytes;
  }
  markTaken(block, size);
  return block;
}

void blocks::give(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (size > largest) {
    ::operator delete(block);
    return;
  }
  markGiven(block, size);
  pools& p = state();
#ifdef RELALG_BLOCKS_CHECKED
  pools::given& oldest = p.held[p.nextHeld];
  p.nextHeld = (p.nextHeld + 1) % heldBack;
  if (oldest.block != nullptr) p.release(oldest.block, oldest.size);
  oldest = {block, size};
#else
  p.release(block, size);
#endif
}

#endif
