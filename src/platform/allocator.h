#pragma once
// How the C library's allocator serves a program that decodes and traces
// large images on several threads. Called first thing in main().
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qv {

inline void tune_allocator() {
#if defined(__GLIBC__)
    // Images (blocks of 4 MB and more) are handed back to the system as soon
    // as they are freed: glibc's sliding threshold would otherwise keep them
    // in the heap of the thread that made them, where the other threads
    // (decoding, tracing, writing) cannot use them and the peak memory grows.
    // Smaller blocks stay in the heaps, reused without fresh pages.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    // The heaps grow 16 MB at a time rather than by the block asked for:
    // the tracing threads' many small blocks cost a system call each time a
    // heap grew (about a tenth of the CPU time of a 12 MP trace). Pages not
    // yet written take no memory.
    mallopt(M_TOP_PAD, 16 << 20);
#endif
}

// Hands the free pages of every heap back to the system. A heap of a thread
// keeps what its thread freed (potrace's drawing, freed after sampling) for
// that thread alone: the steps after it would take fresh pages beside it.
inline void release_free_memory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace qv
