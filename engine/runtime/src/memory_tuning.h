#pragma once

namespace vrinko {

// Sets how the C library's allocator treats large blocks, once, before anything is allocated in
// bulk (see memory_tuning.cpp for why).
void tuneAllocatorForPictures();

}  // namespace vrinko
