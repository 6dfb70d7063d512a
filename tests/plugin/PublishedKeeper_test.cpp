// The link from a filter's state to its host settings: what it writes, and that the
// host's destroy waits for a write in flight and lets none start after it.

#include "plugin/ObsFilterState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace Kelvora;

namespace {

struct Writes {
    std::vector<std::string> texts;
    PublishedKeeper::Writer writer()
    {
        return [this](const std::string& json) { texts.push_back(json); };
    }
};

} // namespace

TEST(PublishedKeeper, WritesWhatIsKeptAndWritesItAgainOnRequest)
{
    Writes host;
    PublishedKeeper keeper;
    keeper.writeAgain(); // nothing linked, nothing kept
    keeper.link(host.writer(), "restored");
    keeper.writeAgain();
    keeper.keep("first");
    keeper.writeAgain();
    EXPECT_EQ(host.texts, (std::vector<std::string>{"restored", "first", "first"}));
}

TEST(PublishedKeeper, NothingKeptNothingWrittenAgain)
{
    Writes host;
    PublishedKeeper keeper;
    keeper.link(host.writer(), "");
    keeper.writeAgain();
    EXPECT_TRUE(host.texts.empty()) << "an empty text would clear what the host holds";
}

TEST(PublishedKeeper, NothingReachesTheHostAfterUnlink)
{
    Writes host;
    PublishedKeeper keeper;
    keeper.link(host.writer(), "restored");
    keeper.unlink();
    keeper.keep("late");
    keeper.writeAgain();
    EXPECT_TRUE(host.texts.empty());
}

// The host frees the source as soon as its destroy returns: a write that started before
// must have ended by then.
TEST(PublishedKeeper, UnlinkWaitsForAWriteInFlight)
{
    std::atomic<bool> writing{false};
    std::atomic<bool> written{false};
    PublishedKeeper keeper;
    keeper.link(
        [&](const std::string&) {
            writing = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            written = true;
        },
        "");
    auto publish = std::async(std::launch::async, [&] { keeper.keep("slow"); });
    while (!writing)
        std::this_thread::yield();
    keeper.unlink();
    EXPECT_TRUE(written);
    publish.get();
}
