#include "allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_Allocations{0};

}  // namespace

// Out of line, so that the compiler does not pair an inlined new with a delete it cannot see.
[[gnu::noinline]] void* operator new(std::size_t size) {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace w9 {

long AllocationCount() { return g_Allocations.load(std::memory_order_relaxed); }

}  // namespace w9
