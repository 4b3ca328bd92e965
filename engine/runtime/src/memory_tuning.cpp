#include "memory_tuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vrinko {

void tuneAllocatorForPictures() {
#if defined(__GLIBC__)
  // Rasters are large (hundreds of kilobytes to megabytes), made on worker threads and freed on
  // the drawing thread when no longer drawn. glibc raises its mapping threshold each time such a
  // block is freed, after which the next ones come from the threads' heaps and stay resident
  // after they are freed (about 50 MiB more in a window). A fixed threshold keeps every block
  // from 128 KiB up in its own mapping, given back to the system when freed.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace vrinko
