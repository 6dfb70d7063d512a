// Store operations in processes of their own. A writer process is killed (SIGKILL,
// TerminateProcess) at random points while it saves generation after generation; after every kill the
// settings file must be a complete document of either the last generation it reported or
// the one it was writing. Several processes save presets on one file at the same time;
// every save they were told succeeded must be in the file at the end.

#include "settings/Platform.h"
#include "settings/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Kelvora;
using KelvoraTest::besideThisProgram;
using KelvoraTest::ChildProcess;
using KelvoraTest::TempDir;

namespace {

constexpr int kPresets = 80; // a file large enough that a kill can tear its writing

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

ChildProcess startProcess(const std::vector<std::string>& args)
{
    return ChildProcess(besideThisProgram(KELVORA_STORE_WRITER), args);
}

ChildProcess startWriter(const std::string& folder)
{
    return ChildProcess(besideThisProgram(KELVORA_STORE_WRITER), {folder});
}

// Everything the writer printed until it died: the last generation it finished.
long lastReported(ChildProcess& writer, long before)
{
    std::istringstream lines(writer.readAll());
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

    // How long the writer takes from its start to its first finished save, on this
    // machine and build (sanitizers make it many times slower): the kills are spread
    // over two such spans, so that they land in starts, loads, writes and renames.
    const auto started = std::chrono::steady_clock::now();
    ChildProcess probe = startWriter(dir.str());
    ASSERT_TRUE(probe.started());
    char first = 0;
    while (probe.read(&first, 1) == 1 && first != '\n') {
    }
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    probe.kill();
    probe.wait();
    const long probed = lastReported(probe, 1);
    ASSERT_EQ(first, '\n') << "the writer never finished a save";

    std::mt19937 random(12345);
    std::uniform_int_distribution<long> delayUs(0, 2 * static_cast<long>(span.count()));
    const std::optional<SettingsDocument> afterProbe = SettingsStore::tryLoadFile(store.settingsPath());
    ASSERT_TRUE(afterProbe.has_value());
    long current = wholeGeneration(*afterProbe);
    ASSERT_TRUE(current == probed || current == probed + 1) << current << " after " << probed;
    int killedMidSave = 0, killedBetweenSaves = 0, tornTemporary = 0;
    for (int round = 0; round < 80; ++round) {
        ChildProcess w = startWriter(dir.str());
        ASSERT_TRUE(w.started());
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_TRUE(w.kill());
        const ChildProcess::Exit exit = w.wait();
        ASSERT_TRUE(exit.killed) << "the writer stopped by itself with " << exit.code;
        const long reported = lastReported(w, current);

        const std::optional<SettingsDocument> onDisk = SettingsStore::tryLoadFile(store.settingsPath());
        ASSERT_TRUE(onDisk.has_value()) << "round " << round << ": no complete settings file";
        const long g = wholeGeneration(*onDisk);
        ASSERT_TRUE(g == reported || g == reported + 1)
            << "round " << round << ": file holds generation " << g << ", writer reported " << reported;
        ASSERT_EQ(wholeGeneration(store.load()), g) << "a load reads the settings file itself";
        if (pathExists(store.backupPath())) {
            const std::optional<SettingsDocument> backup = SettingsStore::tryLoadFile(store.backupPath());
            ASSERT_TRUE(backup.has_value()) << "round " << round << ": torn backup";
            // The file the latest save replaced (the same file when the kill came between
            // the backup and the rename), or the first file, made before the writer ran.
            const long b = wholeGeneration(*backup);
            EXPECT_TRUE(b == g || b == g - 1 || backup->presets.empty())
                << "round " << round << ": backup of generation " << b << " beside " << g;
        }
        for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind("settings.json.tmp", 0) == 0
                && !SettingsStore::tryLoadFile(e.path().string()))
                ++tornTemporary;
        (g == reported + 1 ? killedMidSave : killedBetweenSaves)++;
        current = g;
    }
    std::printf("span %ld us; generations %ld; kills between the rename and the report %d, elsewhere %d, "
                "while the temporary file was half written %d\n",
                static_cast<long>(span.count()), current, killedMidSave, killedBetweenSaves, tornTemporary);
}

// The helper fails allocations from the n-th on, for every n, in each kind of store
// operation; an exception leaving the store would abort it.
TEST(SettingsStoreOutOfMemory, NoOperationThrowsAndTheFileStaysWhole)
{
#ifdef _WIN32
    // Under Wine every file call is a round trip to its server: the loads alone take five
    // minutes, the whole run well over half an hour. The Windows branches of the platform
    // file allocate only inside their own catch-all.
    GTEST_SKIP() << "not run in the Windows build: thousands of store runs, each of them slow under Wine";
#else
    TempDir dir, config;
    // Thousands of runs each flush a file to the disk; in memory that costs nothing.
    std::string folder = dir.str();
    std::string shm = "/dev/shm/kelvora-oom-XXXXXX";
    if (::mkdtemp(shm.data()))
        folder = shm;
    const std::string command = "XDG_CONFIG_HOME='" + config.str() + "' " KELVORA_STORE_OOM " '" + folder + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = ::pclose(pipe);
    if (folder != dir.str()) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the helper died (an exception escaped?):\n" << output;
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "allocation failures cannot be injected under a sanitizer";
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("load: "), std::string::npos) << output;
#endif
}

// Four processes (four OBS instances) save presets of their own on one file at once,
// while this process keeps reading the settings file and the backup. Before the saves
// took a lock, presets went missing (two changes read the same file and the later rename
// dropped the earlier one) and a backup could be emptied together with the live file.
TEST(SettingsStoreConcurrency, EveryPresetAProcessWasToldIsSavedIsInTheFile)
{
    TempDir dir;
    SettingsStore store(dir.str());
    ASSERT_EQ(store.load().presets.size(), 0u); // the file with the built-ins

    constexpr int kProcesses = 4, kSaves = 8;
    std::vector<ChildProcess> writers;
    for (int p = 0; p < kProcesses; ++p) {
        writers.push_back(startProcess({dir.str(), "presets", "process " + std::to_string(p), std::to_string(kSaves)}));
        ASSERT_TRUE(writers.back().started());
    }

    // Readers take no lock; every read must find a complete file, of the settings and of
    // the backup alike.
    int reads = 0, backupReads = 0;
    size_t seen = 0;
    for (;;) {
        bool running = false;
        for (ChildProcess& w : writers)
            running = w.running() || running;
        const std::optional<SettingsDocument> doc = SettingsStore::tryLoadFile(store.settingsPath());
        ASSERT_TRUE(doc.has_value()) << "a reader met no complete settings file after " << reads << " reads";
        EXPECT_GE(doc->presets.size(), seen) << "a saved preset went missing";
        seen = doc->presets.size();
        ++reads;
        if (pathExists(store.backupPath())) {
            ASSERT_TRUE(SettingsStore::tryLoadFile(store.backupPath()).has_value()) << "a torn or empty backup";
            ++backupReads;
        }
        if (!running)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::set<std::string> acknowledged;
    std::map<std::string, int> failures; // error number -> count
    for (int p = 0; p < kProcesses; ++p) {
        std::istringstream lines(writers[p].readAll());
        for (std::string word; lines >> word;) {
            int i = -1, error = 0;
            if (word == "ok" && lines >> i)
                acknowledged.insert("process " + std::to_string(p) + " " + std::to_string(i));
            else if (word == "failed" && lines >> i >> error)
                ++failures[std::to_string(error)];
        }
    }
    for (ChildProcess& w : writers)
        w.wait();

    const SettingsDocument final = store.load();
    std::set<std::string> stored;
    for (const SavedEffectPreset& p : final.presets)
        EXPECT_TRUE(stored.insert(p.name).second) << p.name << " saved twice";
    // Each result told the truth: what was acknowledged is there, and nothing else.
    EXPECT_EQ(stored, acknowledged);
    // A save may only fail for having waited too long for the others (on a machine
    // slowed by sanitizers); most must get through.
    const std::string busy = std::to_string(static_cast<int>(StoreError::Busy));
    for (const auto& [error, count] : failures)
        EXPECT_EQ(error, busy) << count << " saves failed with error " << error;
    EXPECT_GT(acknowledged.size(), static_cast<size_t>(kProcesses * kSaves / 2));
    ASSERT_TRUE(SettingsStore::tryLoadFile(store.backupPath()).has_value());
    EXPECT_EQ(SettingsStore::tryLoadFile(store.backupPath())->presets.size(), final.presets.size() - 1)
        << "the backup is the file the last save replaced";
    std::printf("%d reads of the settings file, %d of the backup; %zu of %d saves acknowledged\n", reads,
                backupReads, acknowledged.size(), kProcesses * kSaves);
}

#ifdef _WIN32
// Windows refuses to replace a file that any program holds open, whether it shares delete
// (as the store's own readers do, for the milliseconds of a read) or not (as most programs
// and virus scanners open files). Another process's save that meets such a reader waits
// for it to let go instead of failing.
TEST(SettingsStoreConcurrency, SaveWaitsForAReaderThatHoldsTheFileOpen)
{
    struct Case {
        const char* what;
        DWORD share;
    };
    const Case cases[] = {
        {"a reader sharing delete", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
        {"a reader not sharing delete", FILE_SHARE_READ | FILE_SHARE_WRITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        SettingsStore store(dir.str());
        ASSERT_TRUE(store.load().presets.empty());
        HANDLE reader = CreateFileW(KelvoraTest::fsPath(store.settingsPath()).c_str(), GENERIC_READ, c.share, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(reader, INVALID_HANDLE_VALUE);
        ChildProcess writer(besideThisProgram(KELVORA_STORE_WRITER), {dir.str(), "presets", "other", "1"});
        ASSERT_TRUE(writer.started());
        // The writer's temporary file shows that its save has begun; its rename follows
        // within milliseconds, while the reader still holds the file.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool saving = false;
        while (!saving && writer.running() && std::chrono::steady_clock::now() < giveUp) {
            for (const auto& e : std::filesystem::directory_iterator(dir.path()))
                saving = saving || e.path().filename().string().rfind("settings.json.tmp", 0) == 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        CloseHandle(reader);
        EXPECT_TRUE(saving) << "the writer's save was never seen";
        EXPECT_EQ(writer.readLine(), "ok 0");
        const SettingsDocument after = store.load();
        ASSERT_EQ(after.presets.size(), 1u);
        EXPECT_EQ(after.presets[0].name, "other 0");
    }
}
#endif
