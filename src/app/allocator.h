// How the program asks the C library to manage its memory.
#pragma once

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace atpl::app {

/// Blocks of a mebibyte or more (decoded figures, window buffers) are mapped
/// on their own and handed back to the system when freed. Left to itself, the
/// C library raises that limit to the size of the first such block freed, and
/// every later figure comes from the heap, which keeps it after it is freed.
/// Called once, before the first window.
inline void handLargeBlocksBack() {
#ifdef __GLIBC__
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

} // namespace atpl::app
