/*
 * Counts the heap allocations and mutex locks made on the calling thread by replacing the global
 * `operator new`/`delete` and, on POSIX, `pthread_mutex_lock`. The counters are thread-local and
 * count only while at least one guard on that thread is alive. A guard records both counts when it
 * is constructed and reports the difference. Under AddressSanitizer or ThreadSanitizer nothing is
 * replaced, because those tools supply their own versions of these calls.
 */
#include "support/RealtimeGuard.h"

#include <cstdlib>
#include <new>
#ifndef _WIN32
#include <dlfcn.h>
#include <pthread.h>
#endif

namespace {
// The totals are never reset. Guards read differences from them, so several guards can run one
// after another or nested.
thread_local size_t tAllocations = 0;
thread_local size_t tLocks = 0;
// This is a depth rather than a flag, so counting continues until the last nested guard ends.
thread_local int tWatching = 0;

void* countedAlloc(size_t n)
{
    if (tWatching)
        ++tAllocations;
    // A zero-byte request asks for 1 byte, so a null from `malloc` only ever means failure.
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void* countedAlignedAlloc(size_t n, std::align_val_t al)
{
    if (tWatching)
        ++tAllocations;
    const size_t a = static_cast<size_t>(al);
    // `aligned_alloc` needs a size that is a multiple of the alignment, so the size is rounded up.
    // Example: n=10 with a=64 gives 64, and n=0 gives 64.
    const size_t size = ((n ? n : 1) + a - 1) / a * a;
#ifdef _WIN32
    if (void* p = _aligned_malloc(size, a))
        return p;
#else
    if (void* p = std::aligned_alloc(a, size))
        return p;
#endif
    throw std::bad_alloc();
}
// Aligned blocks must be freed with the allocator's matching call, which is `_aligned_free` on
// Windows.
void alignedFree(void* p) noexcept
{
#ifdef _WIN32
    _aligned_free(p);
#else
    std::free(p);
#endif
}
} // namespace

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KELVORA_NO_INTERPOSE 1
#endif
#endif
#else
#define KELVORA_NO_INTERPOSE 1
#endif

#ifndef KELVORA_NO_INTERPOSE
void* operator new(size_t n) { return countedAlloc(n); }
void* operator new[](size_t n) { return countedAlloc(n); }
// The nothrow form turns `bad_alloc` into a null return.
void* operator new(size_t n, const std::nothrow_t&) noexcept
{
    try {
        return countedAlloc(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(size_t n, std::align_val_t a) { return countedAlignedAlloc(n, a); }
void* operator new[](size_t n, std::align_val_t a) { return countedAlignedAlloc(n, a); }
// The plain forms allocate with `malloc`, so `free` matches them.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { alignedFree(p); }
void operator delete[](void* p, std::align_val_t) noexcept { alignedFree(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { alignedFree(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { alignedFree(p); }

#ifndef _WIN32
extern "C" int pthread_mutex_lock(pthread_mutex_t* m)
{
    using Fn = int (*)(pthread_mutex_t*);
    // The library's own function is looked up once, on the first lock, through `RTLD_NEXT`. Each
    // call is counted before it is forwarded, whether or not it would block.
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (tWatching)
        ++tLocks;
    return real(m);
}
#endif
#endif

namespace KelvoraTest {

// Because the counters are thread-local, a guard counts only work on the thread that created it.
RealtimeGuard::RealtimeGuard() : allocStart_(tAllocations), lockStart_(tLocks) { ++tWatching; }
RealtimeGuard::~RealtimeGuard() { --tWatching; }
size_t RealtimeGuard::allocations() const { return tAllocations - allocStart_; }
size_t RealtimeGuard::locks() const { return tLocks - lockStart_; }

bool RealtimeGuard::countsLocks()
{
#if defined(KELVORA_NO_INTERPOSE) || defined(_WIN32)
    return false;
#else
    return true;
#endif
}

} // namespace KelvoraTest
