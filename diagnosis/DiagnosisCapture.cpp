/*
 * Keeps one diagnosis's snapshots per step, each recording step's list reserved up front. addFrame
 * appends only while the current step is one of Normal to Silence and its list holds fewer than
 * 512 snapshots. nextStep advances the step, and reset and clearStep empty the lists without
 * giving up their reserved room.
 */
#include "diagnosis/DiagnosisCapture.h"

namespace Kelvora {

DiagnosisCapture::DiagnosisCapture()
{
    // Only steps 1 to 5 get the 512-snapshot reservation; the other four lists stay unallocated
    // because addFrame never fills them.
    for (int s = 0; s < kDiagnosisStepCount; ++s)
        if (stepRecords(s))
            stepFrames[static_cast<size_t>(s)].reserve(kMaxFramesPerStep);
    reset();
}

void DiagnosisCapture::reset()
{
    step = DiagnosisStep::MicSelect;
    micType = MicType::Unknown;
    for (auto& frames : stepFrames)
        frames.clear();
}

bool DiagnosisCapture::stepRecords(int s)
{
    return s >= DiagnosisStep::Normal && s <= DiagnosisStep::Silence;
}

bool DiagnosisCapture::addFrame(const AudioMetrics& m)
{
    if (!stepRecords(step))
        return false;
    auto& frames = stepFrames[static_cast<size_t>(step)];
    // At the cap the snapshot is dropped and false is returned, so a step that runs long keeps its
    // first 512 snapshots.
    if (frames.size() >= static_cast<size_t>(kMaxFramesPerStep))
        return false;
    frames.push_back(m);
    return true;
}

void DiagnosisCapture::nextStep()
{
    if (step < DiagnosisStep::Done)
        ++step;
}

const std::vector<AudioMetrics>& DiagnosisCapture::framesOfStep(int i) const
{
    static const std::vector<AudioMetrics> none;
    if (i < 0 || i >= kDiagnosisStepCount)
        return none;
    return stepFrames[static_cast<size_t>(i)];
}

void DiagnosisCapture::clearStep(int i)
{
    if (i >= 0 && i < kDiagnosisStepCount)
        stepFrames[static_cast<size_t>(i)].clear();
}

} // namespace Kelvora
