/*
 * Each describe overload prints one settings record field by field, and the preset overload joins
 * the records one per line with the effect order last, so a failed string comparison of two
 * presets points at the line that differs. busyPreset builds a fresh preset on every call and
 * returns it by value, so tests can change their copy freely.
 */
#pragma once
// Sound-effects presets for the editor tests: a readable dump that compares whole records
// (a differing field shows by name in the failure), and a preset with every field away
// from its default, inside the knobs' ranges and exact at the knobs' steps.

#include "audio/Presets.h"

#include <iomanip>
#include <sstream>
#include <string>

namespace KelvoraTest {

inline std::string describe(const Kelvora::PitchSettings& s)
{
    std::ostringstream o;
    // Nine significant digits are enough to tell any two different floats apart, so values that
    // differ only in the last bit still print differently.
    o << std::setprecision(9) << "pitch{on=" << s.enabled << " stA=" << s.semitonesA << " fmtA=" << s.formantShiftA
      << " wet=" << s.wetMix << " B=" << s.layerBEnabled << " stB=" << s.semitonesB << " fmtB=" << s.formantShiftB
      << " mixAB=" << s.mixAB << " eq=" << s.formantEqEnabled;
    // Every band of fband is printed as [hz gain q], in array order, however many bands the array
    // holds.
    for (const auto& b : s.fband)
        o << " [" << b.hz << ' ' << b.gainDb << ' ' << b.q << ']';
    o << '}';
    return o.str();
}

inline std::string describe(const Kelvora::ModSettings& s)
{
    std::ostringstream o;
    o << std::setprecision(9) << "mod{on=" << s.enabled << " type=" << s.type << " rate=" << s.rate
      << " depth=" << s.depth << " fb=" << s.feedback << " wet=" << s.wetMix << '}';
    return o.str();
}

inline std::string describe(const Kelvora::RadioSettings& s)
{
    std::ostringstream o;
    o << std::setprecision(9) << "radio{on=" << s.enabled << " lo=" << s.lowCutHz << " hi=" << s.highCutHz
      << " drive=" << s.overdrive << '}';
    return o.str();
}

inline std::string describe(const Kelvora::DelaySettings& s)
{
    std::ostringstream o;
    o << std::setprecision(9) << "delay{on=" << s.enabled << " ms=" << s.timeMs << " fb=" << s.feedback
      << " wet=" << s.wetMix << '}';
    return o.str();
}

inline std::string describe(const Kelvora::ReverbSettings& s)
{
    std::ostringstream o;
    o << std::setprecision(9) << "reverb{on=" << s.enabled << " room=" << s.roomSize << " damp=" << s.damping
      << " wet=" << s.wetMix << " lo=" << s.lowCutHz << " duck=" << s.duckingAmount << '}';
    return o.str();
}

// The five slots are printed by index and match the fixed size of the std::array parameter; the
// values are integers, so no precision is set.
inline std::string describeOrder(const std::array<int32_t, 5>& order)
{
    std::ostringstream o;
    o << "order{" << order[0] << ' ' << order[1] << ' ' << order[2] << ' ' << order[3] << ' ' << order[4] << '}';
    return o.str();
}

inline std::string describe(const Kelvora::SoundFxPreset& p)
{
    std::ostringstream o;
    // Name and description are quoted so that an empty name or stray blanks at either end can be
    // seen in a failure message.
    o << std::setprecision(9) << "name=\"" << p.name << "\" desc=\"" << p.description << "\" in=" << p.inputGainDb
      << " out=" << p.outputGainDb << '\n'
      << describe(p.pitch) << '\n'
      << describe(p.mod) << '\n'
      << describe(p.radio) << '\n'
      << describe(p.delay) << '\n'
      << describe(p.reverb) << '\n'
      << describeOrder(p.effectOrder);
    return o.str();
}

inline Kelvora::SoundFxPreset busyPreset()
{
    Kelvora::SoundFxPreset p;
    // The values are positional, so they land in PitchSettings' fields in declaration order;
    // reordering that struct would silently move them.
    p.pitch = {true, 5.5f, -0.25f, 0.75f, true, -7.0f, 0.5f, 0.25f, true,
               {{{300.0f, -3.0f, 2.0f}, {900.0f, 4.5f, 0.7f}, {1800.0f, -6.0f, 3.0f}, {3000.0f, 2.0f, 5.0f},
                 {6000.0f, 12.0f, 8.0f}}}};
    // The modulation type is stored as int32_t, so the enum value is cast.
    p.mod = {true, static_cast<int32_t>(Kelvora::ModType::Flanger), 2.5f, 0.25f, 0.75f, 0.75f};
    p.radio = {true, 500.0f, 3000.0f, 0.5f};
    p.delay = {true, 125.0f, 0.5f, 0.25f};
    p.reverb = {true, 0.75f, 0.25f, 0.5f, 250.0f, 0.5f};
    // A permutation of 0 to 4: each effect index appears exactly once, and the order is not the
    // identity.
    p.effectOrder = {4, 2, 0, 3, 1};
    return p;
}

} // namespace KelvoraTest
