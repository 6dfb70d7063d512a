#pragma once
// Counts heap allocations and mutex locks made by the calling thread while a guard is
// alive, so a test can show that the audio path allocates nothing and takes no lock.
//   KelvoraTest::RealtimeGuard guard;
//   chain.process(...);
//   EXPECT_EQ(guard.allocations(), 0u);
//   EXPECT_EQ(guard.locks(), 0u);
// Lock counting interposes pthread_mutex_lock; it is off under ThreadSanitizer, which
// intercepts the same call, and on Windows, where a program cannot put its own function
// in place of a library's (locks() then reads 0; countsLocks() says which).

#include <cstddef>

namespace KelvoraTest {

class RealtimeGuard {
public:
    RealtimeGuard();
    ~RealtimeGuard();
    RealtimeGuard(const RealtimeGuard&) = delete;
    RealtimeGuard& operator=(const RealtimeGuard&) = delete;

    size_t allocations() const;
    size_t locks() const;
    static bool countsLocks();

private:
    size_t allocStart_;
    size_t lockStart_;
};

} // namespace KelvoraTest
