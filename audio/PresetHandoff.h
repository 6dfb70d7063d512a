#pragma once
// The one hand-off from the GUI thread to the audio thread: a wait-free triple buffer.
// The GUI writes a slot that the audio thread cannot be reading, then swaps it into the
// shared "middle" position; the audio thread, once per block, swaps the middle into its
// own front slot if something new arrived. Neither side ever waits, and two publishes
// within one audio block simply replace the middle slot: the slot being read is never
// written. The audio thread reads its slot in place and never copies a record (strings
// would allocate).

#include <array>
#include <atomic>
#include <cstdint>

namespace Kelvora {

template <typename T>
class PresetHandoff {
public:
    PresetHandoff() = default;
    PresetHandoff(const PresetHandoff&) = delete;
    PresetHandoff& operator=(const PresetHandoff&) = delete;

    // GUI thread. Puts every slot back to `value`; only while the audio thread is not
    // running (prepare time).
    void reset(const T& value)
    {
        for (auto& s : slots_)
            s = value;
        latest_ = value;
        front_ = 0;
        back_ = 1;
        middle_.store(2, std::memory_order_release);
    }

    // GUI thread.
    void publish(const T& value)
    {
        slots_[back_] = value;
        latest_ = value;
        back_ = static_cast<uint8_t>(middle_.exchange(back_ | kFresh, std::memory_order_acq_rel) & kIndex);
    }

    // GUI thread: the record most recently published.
    const T& latest() const { return latest_; }

    // Audio thread, once per block: the newest published record. The reference stays
    // valid and unchanged until the next call to acquire().
    const T& acquire() noexcept
    {
        if (middle_.load(std::memory_order_relaxed) & kFresh)
            front_ = static_cast<uint8_t>(middle_.exchange(front_, std::memory_order_acq_rel) & kIndex);
        return slots_[front_];
    }

private:
    static constexpr uint8_t kIndex = 0x3;
    static constexpr uint8_t kFresh = 0x4;

    std::array<T, 3> slots_{};
    T latest_{};
    std::atomic<uint8_t> middle_{2};
    uint8_t front_ = 0; // audio thread only
    uint8_t back_ = 1;  // GUI thread only
};

} // namespace Kelvora
