/*
 * Checks that PresetHandoff gives a reader a record that later publishes never overwrite, and that
 * each acquire returns the newest record published so far. One test runs single-threaded with
 * three publishes between acquires. The other runs a publisher thread against a reading loop that
 * rereads fields to catch torn or reordered records.
 */
#include "audio/PresetHandoff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A record whose fields must always agree: a torn or half-written read shows as a mismatch.
struct Stamp {
    int a = 0;
    int b = 0;
    int c = 0;
};

TEST(PresetHandoff, TwoPublishesWithinOneBlockNeverTouchTheSlotBeingRead)
{
    Kelvora::PresetHandoff<Stamp> h;
    h.reset({});
    // The reference is held across the following publishes, as the audio thread would hold it for
    // a block.
    const Stamp& reading = h.acquire();
    h.publish({1, 1, 1});
    h.publish({2, 2, 2});
    h.publish({3, 3, 3});
    EXPECT_EQ(reading.a, 0) << "the slot the audio thread holds was written";
    // The intermediate records 1 and 2 are skipped: acquire returns only the last publish.
    EXPECT_EQ(h.acquire().a, 3);
    EXPECT_EQ(h.latest().a, 3);
    EXPECT_EQ(h.acquire().a, 3) << "no new publish: the same record stays";
}

TEST(PresetHandoff, EveryBlockSeesExactlyOneWholeRecordUnderConcurrentPublishing)
{
    Kelvora::PresetHandoff<Stamp> h;
    h.reset({});
    std::atomic<bool> stop{false};
    std::thread gui([&] {
        for (int i = 1; i < 200000; ++i)
            h.publish({i, i, i});
        stop = true;
    });
    int last = 0;
    long blocks = 0;
    // The reader keeps going until the publisher has finished and at least 1000 blocks have been
    // read, so reading overlaps publishing.
    while (!stop.load() || blocks < 1000) {
        const Stamp& s = h.acquire();
        const int a = s.a;
        // Rereading b 50 times gives the publisher time to overwrite the held slot if acquire
        // handed out one still being written.
        for (int spin = 0; spin < 50; ++spin)
            ASSERT_EQ(s.b, a) << "record changed while it was being read";
        ASSERT_EQ(s.c, a);
        ASSERT_GE(a, last) << "an older record came back";
        last = a;
        ++blocks;
    }
    gui.join();
    // After join, the last value published (the loop stops at 199999) must be the one acquired.
    EXPECT_EQ(h.acquire().a, 199999);
}

} // namespace
