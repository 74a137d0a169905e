#include "field/blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#ifdef RELALG_VALGRIND
#include <valgrind/memcheck.h>
#endif

#ifdef RELALG_BLOCKS_ASAN
// The sanitizer runtime's view of its heap, declared by clang's header;
// g++ has no header for these.
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
extern "C" int __sanitizer_get_ownership(const volatile void* p);
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif
#endif

namespace {

constexpr std::size_t grain = alignof(void*);

#ifdef RELALG_PLAIN_ALLOCATION
constexpr bool pooled = false;
#else
constexpr bool pooled = true;
#endif

// A block taken for a test and the byte it was filled with, so that a
// block overlapping another one shows up as a changed byte.
struct filledBlock {
  unsigned char* bytes;
  std::size_t size;
  unsigned char fill;
};

filledBlock takeFilled(std::size_t size, std::size_t serial) {
  const filledBlock b{static_cast<unsigned char*>(blocks::take(size)), size,
                      static_cast<unsigned char>(serial * 37 + 1)};
  std::memset(b.bytes, b.fill, size);
  return b;
}

// Checks that every block still holds its fill, then gives them all back.
void expectIntactAndGive(const std::vector<filledBlock>& taken) {
  for (const filledBlock& b : taken) {
    EXPECT_TRUE(
        std::all_of(b.bytes, b.bytes + b.size, [&b](unsigned char c) { return c == b.fill; }))
        << "block of " << b.size << " bytes was overwritten";
    blocks::give(b.bytes, b.size);
  }
}

bool aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % grain == 0; }

// Gives `n` new blocks of `size`, which pushes the blocks given before them
// out of the queue that holds given blocks back.
void pushOutHeldBlocks(std::size_t n, std::size_t size) {
  std::vector<void*> fresh(n);
  for (void*& f : fresh) f = blocks::take(size);
  for (void* f : fresh) blocks::give(f, size);
}

TEST(Blocks, EverySizeIsAlignedAndApartFromTheOthers) {
  std::vector<filledBlock> taken;
  for (int round = 0; round < 3; ++round)
    for (std::size_t size = 1; size <= blocks::largest + 2 * grain; ++size) {
      taken.push_back(takeFilled(size, taken.size()));
      EXPECT_TRUE(aligned(taken.back().bytes)) << size;
    }
  expectIntactAndGive(taken);
}

TEST(Blocks, LargeSizesComeFromOperatorNew) {
  // The last is larger than a chunk of the pools.
  for (const std::size_t size : {blocks::largest + 1, std::size_t{1000}, std::size_t{1} << 20}) {
    const filledBlock b = takeFilled(size, size);
    EXPECT_TRUE(aligned(b.bytes)) << size;
#ifdef RELALG_BLOCKS_ASAN
    EXPECT_TRUE(__sanitizer_get_ownership(b.bytes)) << size;
    EXPECT_EQ(__sanitizer_get_allocated_size(b.bytes), size);
#endif
    expectIntactAndGive({b});
  }
#ifdef RELALG_BLOCKS_ASAN
  for (std::size_t size = 1; size <= blocks::largest; ++size) {
    void* b = blocks::take(size);
    EXPECT_EQ(__sanitizer_get_ownership(b) != 0, !pooled) << size;
    blocks::give(b, size);
  }
#endif
}

TEST(Blocks, ManyChunksKeepEveryBlockApart) {
  // Some 16 MiB of blocks, in sizes that do not divide a chunk evenly.
  std::vector<filledBlock> taken;
  const std::size_t sizes[] = {56, 40, 64, 24};
  for (std::size_t i = 0; i < 350000; ++i) taken.push_back(takeFilled(sizes[i % 4], i));
  expectIntactAndGive(taken);
}

TEST(Blocks, AGivenBlockReturnsForItsSizeClassOnly) {
  if (!pooled) GTEST_SKIP() << "every block comes from operator new";
  for (std::size_t top = grain; top <= blocks::largest; top += grain) {
    const std::size_t smallest = top - grain + 1;
    const std::size_t neighbour = top == grain ? top + grain : top - grain;
    void* block = blocks::take(smallest);
    blocks::give(block, smallest);
    pushOutHeldBlocks(blocks::heldBack, neighbour);
    void* other = blocks::take(neighbour);
    EXPECT_NE(other, block) << "a block of " << smallest << " bytes came back for " << neighbour;
    void* again = blocks::take(top);
    EXPECT_EQ(again, block) << "a block of " << smallest << " bytes did not come back for " << top;
    blocks::give(other, neighbour);
    blocks::give(again, top);
  }
}

#ifdef RELALG_BLOCKS_CHECKED
TEST(Blocks, AGivenBlockWaitsBehindHeldBackOthers) {
  const std::size_t size = 24;
  void* block = blocks::take(size);
  blocks::give(block, size);
  for (std::size_t i = 0; i < blocks::heldBack; ++i) {
    void* next = blocks::take(size);
    ASSERT_NE(next, block) << "reused after " << i << " others";
    blocks::give(next, size);
  }
  void* again = blocks::take(size);
  EXPECT_EQ(again, block);
  blocks::give(again, size);
}
#endif

#if defined(RELALG_BLOCKS_ASAN) && !defined(RELALG_PLAIN_ALLOCATION)

// Each misuse of a pooled block, and the start of the report ASan gives.
struct misuse {
  const char* name;
  std::function<void()> act;
  const char* report;
};

TEST(BlocksDeathTest, AsanReportsMisusedBlocks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<misuse> misuses = {
      {"read after give",
       [] {
         auto* b = static_cast<volatile char*>(blocks::take(24));
         blocks::give(const_cast<char*>(b), 24);
         static_cast<void>(b[0]);
       },
       "AddressSanitizer: use-after-poison on address .*READ of size 1"},
      {"write after give",
       [] {
         auto* b = static_cast<volatile char*>(blocks::take(40));
         blocks::give(const_cast<char*>(b), 40);
         b[39] = 1;
       },
       "AddressSanitizer: use-after-poison on address .*WRITE of size 1"},
      {"give twice",
       [] {
         void* b = blocks::take(16);
         blocks::give(b, 16);
         blocks::give(b, 16);
       },
       "AddressSanitizer: use-after-poison on address .*READ of size 1"},
  };
  for (const misuse& m : misuses) EXPECT_DEATH(m.act(), m.report) << m.name;
}

#endif

#ifdef RELALG_VALGRIND

// Misuses that memcheck must count. tests/field/memcheck_pools.sh runs
// these under valgrind; run without it they would be undefined, and skip.
TEST(MemcheckSeesPools, UseAfterGiveAndGivingTwice) {
  if (RUNNING_ON_VALGRIND == 0) GTEST_SKIP() << "needs valgrind";
  const std::vector<std::pair<const char*, std::function<void()>>> misuses = {
      {"read after give",
       [] {
         auto* b = static_cast<volatile char*>(blocks::take(24));
         blocks::give(const_cast<char*>(b), 24);
         static_cast<void>(b[0]);
       }},
      {"read past the size taken",
       [] {
         auto* b = static_cast<volatile char*>(blocks::take(20));
         static_cast<void>(b[20]);
         blocks::give(const_cast<char*>(b), 20);
       }},
      {"give twice",
       [] {
         void* b = blocks::take(16);
         blocks::give(b, 16);
         blocks::give(b, 16);
       }},
  };
  for (const auto& [name, act] : misuses) {
    const unsigned before = VALGRIND_COUNT_ERRORS;
    act();
    EXPECT_EQ(VALGRIND_COUNT_ERRORS, before + 1) << name;
  }
}

TEST(MemcheckSeesPools, LeakedBlock) {
  if (RUNNING_ON_VALGRIND == 0) GTEST_SKIP() << "needs valgrind";
  auto leaked = [] {
    unsigned long lost = 0;
    [[maybe_unused]] unsigned long dubious = 0;
    [[maybe_unused]] unsigned long reachable = 0;
    [[maybe_unused]] unsigned long suppressed = 0;
    VALGRIND_DO_LEAK_CHECK;
    VALGRIND_COUNT_LEAKS(lost, dubious, reachable, suppressed);
    return lost;
  };
  const unsigned long before = leaked();
  // Hidden from memcheck's scan for pointers while it looks for leaks.
  const std::uintptr_t mask = 0x5a5a5a5a5a5a5a5a;
  const std::uintptr_t hidden = reinterpret_cast<std::uintptr_t>(blocks::take(24)) ^ mask;
  EXPECT_EQ(leaked(), before + 24);
  blocks::give(reinterpret_cast<void*>(hidden ^ mask), 24);
  EXPECT_EQ(leaked(), before);
}

#endif

}  // namespace
