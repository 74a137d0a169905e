#include "relalg/memory_reserve.h"

#include <cassert>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "relalg/failure.h"

namespace {

// Enough for the exception, the report and closing the output file.
constexpr std::size_t reserveBytes = std::size_t{64} << 10;

// The handler is a plain function, so what it reads is the process's.
struct reserveState {
  void* block = nullptr;
  // Whether the block was ever set aside. The runtime sets its pool aside
  // before main, with less memory in use, so then it had room for that
  // too, and a throw finds memory there once the block is spent.
  bool setAside = false;
  bool live = false;
};

reserveState reserve;

void onNoMemory() {
  if (reserve.block != nullptr) {
    // Throwing rather than returning for another try: the allocation that
    // failed must not eat the room that the way out needs.
    std::free(reserve.block);
    reserve.block = nullptr;
    throw std::bad_alloc();
  }
  if (reserve.setAside) throw std::bad_alloc();
  reportOutOfMemory(stderr);
  std::_Exit(2);
}

}  // namespace

memoryReserve::memoryReserve() {
  assert(!reserve.live && "one reserve per process");
  reserve.live = true;
  std::set_new_handler(onNoMemory);
  // From malloc, so that the handler gives it back without operator delete.
  reserve.block = std::malloc(reserveBytes);
  reserve.setAside = reserve.block != nullptr;
}

void memoryReserve::renew() noexcept {
  if (!reserve.live || reserve.block != nullptr) return;
  reserve.block = std::malloc(reserveBytes);
  reserve.setAside = reserve.setAside || reserve.block != nullptr;
}

memoryReserve::~memoryReserve() {
  std::set_new_handler(nullptr);
  std::free(reserve.block);
  reserve = reserveState{};
}
