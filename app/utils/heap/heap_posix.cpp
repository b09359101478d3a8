#include "utils/heap/heap.h"

#include <cstdlib>  // says whether the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velkan {

void returnFreedMemoryPromptly() {
#if defined(__GLIBC__)
  // The allocator raises its thresholds to the largest block freed so far (up to 32 MB for a
  // direct mapping and twice that for trimming the heap), so after one large free the memory of
  // a whole page's work stays resident when the page goes. Fixed thresholds keep blocks of 4 MB
  // and more in mappings of their own, returned as they are freed, and give back a heap's free
  // end beyond 1 MB; smaller blocks still come from the heap without a system call each.
  mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace velkan
