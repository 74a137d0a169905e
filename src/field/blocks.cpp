#include "field/blocks.h"

#include <new>
#include <vector>

#ifdef RELALG_PLAIN_ALLOCATION

void* blocks::take(std::size_t size) { return ::operator new(size); }
void blocks::give(void* block, std::size_t /*size*/) noexcept { ::operator delete(block); }

#else

namespace {

// The objects held here need no more than pointer alignment.
constexpr std::size_t grain = alignof(void*);
constexpr std::size_t largest = 64;
constexpr std::size_t chunkBytes = std::size_t{1} << 18;

struct freeBlock {
  freeBlock* next;
};

struct pools {
  freeBlock* free[largest / grain + 1] = {};
  std::vector<void*> chunks;
  char* cursor = nullptr;
  char* limit = nullptr;

  pools() = default;
  pools(const pools&) = delete;
  pools& operator=(const pools&) = delete;
  ~pools() {
    for (void* chunk : chunks) ::operator delete(chunk);
  }
};

pools& state() {
  static pools p;
  return p;
}

std::size_t rounded(std::size_t size) { return (size + grain - 1) / grain * grain; }

}  // namespace

void* blocks::take(std::size_t size) {
  if (size > largest) return ::operator new(size);
  size = rounded(size);
  pools& p = state();
  freeBlock*& head = p.free[size / grain];
  if (head != nullptr) {
    freeBlock* block = head;
    head = block->next;
    return block;
  }
  if (static_cast<std::size_t>(p.limit - p.cursor) < size) {
    p.chunks.reserve(p.chunks.size() + 1);  // so that the push cannot throw
    char* chunk = static_cast<char*>(::operator new(chunkBytes));
    p.chunks.push_back(chunk);
    p.cursor = chunk;
    p.limit = chunk + chunkBytes;
  }
  void* block = p.cursor;
  p.cursor += size;
  return block;
}

void blocks::give(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (size > largest) {
    ::operator delete(block);
    return;
  }
  freeBlock*& head = state().free[rounded(size) / grain];
  head = new (block) freeBlock{head};
}

#endif
