// Counts heap allocations for tests of allocation-free paths. Include it in exactly one .cpp of a
// test executable. Sanitizer builds keep their own allocator, so counting is off there and tests
// skip themselves through COURIER_SKIP_WITHOUT_ALLOCATION_COUNTER().
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define COURIER_ALLOCATION_COUNTER 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COURIER_ALLOCATION_COUNTER 0
#endif
#endif
#ifndef COURIER_ALLOCATION_COUNTER
#define COURIER_ALLOCATION_COUNTER 1
#endif

namespace testsupport {
inline std::atomic<long> allocations{0};
inline long AllocationCount() { return allocations.load(std::memory_order_relaxed); }
}  // namespace testsupport

#if COURIER_ALLOCATION_COUNTER
// Every plain form is replaced, nothrow included (std::stable_sort uses it), so no block is freed by
// another allocator than the one that made it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    testsupport::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    testsupport::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    testsupport::allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#define COURIER_SKIP_WITHOUT_ALLOCATION_COUNTER() (void)0
#else
#define COURIER_SKIP_WITHOUT_ALLOCATION_COUNTER() GTEST_SKIP() << "allocation counting is off in sanitizer builds"
#endif
