// allocation_counter.h - counting replacements of the program's allocation
// functions, for the tests that a step or a query allocates nothing.  On
// Linux every library of the process allocates through them.
//
// Include it in exactly one source file of a test program: it defines the
// replaceable operator new and delete of the whole program.
#ifndef VHOST_PHYS_TESTS_ALLOCATION_COUNTER_H
#define VHOST_PHYS_TESTS_ALLOCATION_COUNTER_H

#include <atomic>
#include <cstdlib>
#include <new>

namespace allocation_counter {

inline std::atomic<long> g_allocations{0};

// The number of allocations so far.
inline long Count() { return g_allocations.load(); }

}  // namespace allocation_counter

// The deallocation functions pair with malloc, which the compiler cannot see
// through the replaced operator new.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    ++allocation_counter::g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocation_counter::g_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#endif  // VHOST_PHYS_TESTS_ALLOCATION_COUNTER_H
