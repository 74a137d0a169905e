#pragma once

#include <cstddef>

#include "field/blocks.h"

#ifdef RELALG_BLOCKS_ASAN
#include <sanitizer/asan_interface.h>
#endif
#ifdef RELALG_VALGRIND
#include <valgrind/memcheck.h>
#endif

// What memory that the program carves up itself tells a memory checker:
// AddressSanitizer in its builds, valgrind's memcheck in builds with
// RELALG_VALGRIND. Elsewhere these do nothing.
namespace checkedMemory {

// The program must not touch these bytes until they are shown again.
inline void hide([[maybe_unused]] void* space, [[maybe_unused]] std::size_t bytes) {
#ifdef RELALG_BLOCKS_ASAN
  ASAN_POISON_MEMORY_REGION(space, bytes);
#endif
#ifdef RELALG_VALGRIND
  VALGRIND_MAKE_MEM_NOACCESS(space, bytes);
#endif
}

// The program may use these bytes; what they hold means nothing yet.
inline void showUnset([[maybe_unused]] void* space, [[maybe_unused]] std::size_t bytes) {
#ifdef RELALG_BLOCKS_ASAN
  ASAN_UNPOISON_MEMORY_REGION(space, bytes);
#endif
#ifdef RELALG_VALGRIND
  VALGRIND_MAKE_MEM_UNDEFINED(space, bytes);
#endif
}

// The program may read these bytes, which hold what it wrote before it
// hid them.
inline void showSet([[maybe_unused]] void* space, [[maybe_unused]] std::size_t bytes) {
#ifdef RELALG_BLOCKS_ASAN
  ASAN_UNPOISON_MEMORY_REGION(space, bytes);
#endif
#ifdef RELALG_VALGRIND
  VALGRIND_MAKE_MEM_DEFINED(space, bytes);
#endif
}

}  // namespace checkedMemory
