// The key-binding engine reads the whole settings file on every arrow-key press and
// release, and every store operation reads and writes it whole: the cost of turning a
// well-filled document into text and back is what a key press pays on the GUI thread.

#include "settings/SettingsDocument.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A heavily used file: `n` saved presets of each kind, n key layouts, a full history.
Kelvora::SettingsDocument filledDocument(int n) {
    Kelvora::SettingsDocument doc;
    for (int i = 0; i < n; ++i) {
        Kelvora::SavedEffectPreset p;
        p.name = "Preset " + std::to_string(i);
        p.description = "\xe5\xa3\xb0\xe3\x81\xae\xe8\xaa\xac\xe6\x98\x8e";
        p.comp.ratio = 3.5f;
        doc.presets.push_back(p);
        Kelvora::SavedSoundFxPreset fx;
        fx.name = "Effect " + std::to_string(i);
        fx.pitch.semitonesA = 4.5f;
        doc.soundFxPresets.push_back(fx);
        Kelvora::KeyAssignPreset k;
        k.name = "Layout " + std::to_string(i);
        doc.keyAssignPresets.push_back(k);
    }
    for (size_t i = 0; i < Kelvora::kMaxDiagnosisHistory; ++i) {
        Kelvora::DiagnosisHistoryEntry e;
        e.result.items.resize(6);
        doc.diagnosisHistory.push_back(e);
    }
    return doc;
}

void BM_ParseSettingsDocument(benchmark::State& state) {
    const std::string text = Kelvora::serializeSettingsDocument(filledDocument(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto doc = Kelvora::parseSettingsDocument(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["fileKiB"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_ParseSettingsDocument)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_SerializeSettingsDocument(benchmark::State& state) {
    const Kelvora::SettingsDocument doc = filledDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string text = Kelvora::serializeSettingsDocument(doc);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SerializeSettingsDocument)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
