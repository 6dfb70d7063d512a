// A writer process is killed (SIGKILL) at random points while it saves generation after
// generation; after every kill the settings file must be a complete document of either
// the last generation it reported or the one it was writing.

#include "settings/Platform.h"
#include "settings/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace Kelvora;
using KelvoraTest::TempDir;

namespace {

constexpr int kPresets = 300; // makes one save long enough to be hit in its middle

long generationOf(const std::string& mark)
{
    return mark.rfind("gen ", 0) == 0 ? std::strtol(mark.c_str() + 4, nullptr, 10) : -1;
}

// The generation of a document, or -1 when its parts disagree (a torn document).
long wholeGeneration(const SettingsDocument& doc)
{
    const long g = generationOf(doc.settings.lastPresetName);
    if (doc.presets.size() != static_cast<size_t>(kPresets))
        return -1;
    for (const SavedEffectPreset& p : doc.presets)
        if (generationOf(p.description) != g)
            return -1;
    return g;
}

struct Writer {
    pid_t pid = -1;
    int out = -1;
};

Writer startWriter(const std::string& folder)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(KELVORA_STORE_WRITER, KELVORA_STORE_WRITER, folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Everything the writer printed until it died: the last generation it finished.
long lastReported(int fd, long before)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    std::istringstream lines(text);
    long g = before;
    for (long v; lines >> v;)
        g = v;
    return g;
}

} // namespace

TEST(SettingsStoreCrash, KilledWriterLeavesTheOldOrTheNewDocument)
{
    TempDir dir;
    SettingsStore store(dir.str());
    SettingsDocument doc = store.load();
    doc.settings.lastPresetName = "gen 0";
    for (int i = 0; i < kPresets; ++i) {
        SavedEffectPreset p;
        p.name = "preset " + std::to_string(i);
        p.description = "gen 0";
        doc.presets.push_back(p);
    }
    ASSERT_TRUE(store.save(doc));

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 80000);
    long current = 0;
    int killedMidSave = 0, killedBetweenSaves = 0, tornTemporary = 0;
    for (int round = 0; round < 120; ++round) {
        const Writer w = startWriter(dir.str());
        ASSERT_GT(w.pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_EQ(::kill(w.pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(w.pid, &status, 0), w.pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);
        const long reported = lastReported(w.out, current);

        const std::optional<SettingsDocument> onDisk = SettingsStore::tryLoadFile(store.settingsPath());
        ASSERT_TRUE(onDisk.has_value()) << "round " << round << ": no complete settings file";
        const long g = wholeGeneration(*onDisk);
        ASSERT_TRUE(g == reported || g == reported + 1)
            << "round " << round << ": file holds generation " << g << ", writer reported " << reported;
        ASSERT_EQ(wholeGeneration(store.load()), g) << "a load reads the settings file itself";
        if (pathExists(store.backupPath())) {
            const std::optional<SettingsDocument> backup = SettingsStore::tryLoadFile(store.backupPath());
            ASSERT_TRUE(backup.has_value()) << "round " << round << ": torn backup";
            EXPECT_GE(wholeGeneration(*backup), 0);
        }
        if (pathExists(store.temporaryPath()) && !SettingsStore::tryLoadFile(store.temporaryPath()))
            ++tornTemporary;
        (g == reported + 1 ? killedMidSave : killedBetweenSaves)++;
        current = g;
    }
    EXPECT_GT(current, 0) << "the writer never finished a save; the kills came too early";
    std::printf("generations %ld; kills between the rename and the report %d, elsewhere %d, "
                "while the temporary file was half written %d\n",
                current, killedMidSave, killedBetweenSaves, tornTemporary);
}
