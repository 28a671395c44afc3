// How the program asks the C library to manage its memory.
#pragma once

#include <cstdlib> // defines __GLIBC__ with the GNU C library

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace atpl::app {

/// Blocks of a mebibyte or more (decoded figures, window buffers) are mapped
/// on their own and handed back to the system when freed, and free memory of
/// more than a mebibyte at the top of the heap is handed back too. Left to
/// itself, the C library raises both limits after the first large block is
/// freed (which may happen before main), and every later figure comes from
/// the heap, which keeps it after it is freed. Called once, before the first
/// window.
inline void handLargeBlocksBack() {
#ifdef __GLIBC__
    constexpr int kLarge = 1 << 20;
    ::mallopt(M_MMAP_THRESHOLD, kLarge);
    ::mallopt(M_TRIM_THRESHOLD, kLarge);
#endif
}

} // namespace atpl::app
