// How much a piece of code allocates: the program's operator new and delete
// count the bytes in use while the meter runs, and the peak is kept. The
// resident size is read as well, for memory that does not come through
// operator new (C allocations, the low heap's mappings).
#pragma once
#include <cstddef>

namespace reliability {

struct MemoryUse {
    std::size_t peakHeapBytes = 0;      // through operator new, above what was in use at the start
    std::size_t peakResidentBytes = 0;  // growth of the process's peak resident size
};

// Starts counting (the peak is reset).
void StartMeter();
// Stops counting and gives the peaks since StartMeter. The resident figure
// is only meaningful once per process: measure each reader in a child.
MemoryUse StopMeter();

}  // namespace reliability
