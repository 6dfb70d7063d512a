#pragma once
// The edge of "a noise profile is learned", as every user of the rule is tested against
// it: a band just above the analyser's -96 floor is not a learned room, one just above
// -95 dB is.

namespace KelvoraTest {

struct LearnedNoiseCase {
    float loudestDb; // the one band above the floor
    bool learned;
};

inline constexpr LearnedNoiseCase kLearnedNoiseCases[] = {{-95.5f, false}, {-94.5f, true}};

} // namespace KelvoraTest
