/*
 * Sums up one recorded step's analyser frames as medians and percentiles. summarizeStep copies
 * each metric into its own vector because medianOf and percentileOf both reorder what they are
 * given, and it reads the loudest peak off the end of the vector that percentileOf has just
 * sorted.
 */
#include "diagnosis/StepSummary.h"

#include <algorithm>
#include <cmath>

namespace Kelvora {

float medianOf(std::vector<float>& values)
{
    if (values.empty())
        return -96.0f;
    // For an even count the median is the mean of the two middle values: for {1, 4, 2, 3}, mid is
    // 2, nth_element puts 3 there, the largest value in front of it is 2, and the result is 2.5.
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
    const float upper = values[mid];
    if (values.size() % 2 == 1)
        return upper;
    // nth_element leaves every smaller value in front of mid.
    const float lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid));
    return (upper + lower) * 0.5f;
}

float percentileOf(std::vector<float>& values, float p)
{
    if (values.empty())
        return -96.0f;
    std::sort(values.begin(), values.end());
    // The fractional rank is (n - 1) * p: for 10 values and p 0.95 it is 8.55, which gives 0.55 *
    // values[9] + 0.45 * values[8].
    const float x = static_cast<float>(values.size() - 1) * p;
    const float lo = std::floor(x);
    const float hi = std::ceil(x);
    const auto loIndex = static_cast<size_t>(lo);
    const auto hiIndex = static_cast<size_t>(hi);
    if (loIndex == hiIndex)
        return values[loIndex];
    const float f = x - lo;
    return f * values[hiIndex] + (1.0f - f) * values[loIndex];
}

StepSummary summarizeStep(const std::vector<AudioMetrics>& frames)
{
    StepSummary s;
    if (frames.empty())
        return s;
    s.frameCount = static_cast<int32_t>(frames.size());
    // Fewer than five frames still fill in every figure, but the step is marked not valid.
    s.valid = s.frameCount >= 5;

    std::vector<float> levels, peaks, floors, lows, mids, highs;
    for (auto* list : {&levels, &peaks, &floors, &lows, &mids, &highs})
        list->reserve(frames.size());
    for (const AudioMetrics& m : frames) {
        levels.push_back(m.blockRmsDb);
        peaks.push_back(m.peakDb);
        floors.push_back(m.noiseFloorDb);
        lows.push_back(m.lowBandDb);
        mids.push_back(m.midBandDb);
        highs.push_back(m.highBandDb);
        s.anyClipped = s.anyClipped || m.clipped;
    }

    s.medianLevelDb = medianOf(levels);
    s.p95PeakDb = percentileOf(peaks, 0.95f);
    // Correct only because the 95th percentile of the peaks is taken first.
    s.maxPeakDb = peaks.back(); // sorted ascending by percentileOf
    s.minFloorDb = *std::min_element(floors.begin(), floors.end());
    s.medianLowDb = medianOf(lows);
    s.medianMidDb = medianOf(mids);
    s.medianHighDb = medianOf(highs);
    return s;
}

} // namespace Kelvora
