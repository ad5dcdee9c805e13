/*
 * Replaces the program's global operator new and delete so that, between StartMeter and StopMeter,
 * each block's usable size is added to or taken from a live byte count whose highest value is
 * kept. The calls share the counting flag and atomics. StopMeter also gives the growth of peak
 * resident size since the start.
 */
#include "allocation_meter.h"

#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace reliability {

namespace {

std::atomic<bool> gCounting{false};
std::atomic<long long> gLive{0};
std::atomic<long long> gPeak{0};
long gResidentAtStart = 0;  // kilobytes

void Added(void* p) {
    if (!gCounting.load(std::memory_order_relaxed) || !p) return;
    // fetch_add returns the old total, so the size is added again to get the new one; usable size
    // may exceed the requested size.
    const long long now = gLive.fetch_add(static_cast<long long>(::malloc_usable_size(p))) +
                          static_cast<long long>(::malloc_usable_size(p));
    long long peak = gPeak.load();
    // A failed exchange reloads peak, so the loop ends once the peak is at least now.
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
}

void Removed(void* p) {
    // Subtracts the same usable size that Added counted for this pointer.
    if (gCounting.load(std::memory_order_relaxed) && p) gLive.fetch_sub(static_cast<long long>(::malloc_usable_size(p)));
}

// The current resident size in kilobytes.
long ResidentKb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    // Resident pages times 4 gives kilobytes with 4 KB pages; a failed open or parse gives 0.
    return resident * 4;
}

}  // namespace

void StartMeter() {
    gLive = 0;
    gPeak = 0;
    gResidentAtStart = ResidentKb();
    // Set last, so the reset and the fopen inside ResidentKb are not counted.
    gCounting = true;
}

MemoryUse StopMeter() {
    gCounting = false;
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    MemoryUse m;
    m.peakHeapBytes = static_cast<std::size_t>(gPeak.load() > 0 ? gPeak.load() : 0);
    const long grown = u.ru_maxrss - gResidentAtStart;
    // ru_maxrss is in kilobytes: 20500 against 20000 at the start gives 500 * 1024 = 512000 bytes.
    m.peakResidentBytes = grown > 0 ? static_cast<std::size_t>(grown) * 1024 : 0;
    return m;
}

}  // namespace reliability

// Blocks freed while the meter runs that were allocated before it started
// make the count go below zero for a while; the peak is what matters.
void* operator new(std::size_t n) {
    // A size of zero still yields a distinct non-null block.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    reliability::Added(p);
    return p;
}
// The array and sized forms forward to the scalar ones, so counting happens in one place.
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    void* p = std::malloc(n ? n : 1);
    reliability::Added(p);
    return p;
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return ::operator new(n, t); }
void operator delete(void* p) noexcept {
    reliability::Removed(p);
    std::free(p);
}
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
