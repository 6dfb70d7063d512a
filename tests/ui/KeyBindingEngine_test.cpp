/*
 * Tests drive KeyBindingEngine through a fixture that holds four bindings and records each hook
 * call as a text line, then compare that log and the engine's held, active and toggled slots after
 * each press and release. The hooks given to setHooks read a slot's binding, back up, apply a
 * slot, and go idle. The tests expect a backup only when no binding is in force. They expect a
 * held key to win over the toggle latch, and a release to fall back to the latch or to idle, with
 * -1 meaning no slot.
 */
#include "ui/KeyBindingEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kelvora;

namespace {

// Four bindings as the settings file would give them, and a log of what was applied.
struct Keys : ::testing::Test {
    // Value-initialised, so a slot never passed to bind keeps its default binding; the
    // unassigned-key test expects such a slot to be held but to apply nothing.
    std::array<KeyBinding, 4> bindings{};
    std::vector<std::string> log;
    KeyBindingEngine engine;

    Keys()
    {
        // The lambdas capture this and index bindings when called, not when installed, so an edit
        // made by bind between two presses is what the next press sees.
        engine.setHooks({
            [this](int slot) { return bindings[static_cast<size_t>(slot)]; },
            [this] { log.push_back("backup"); },
            [this](int slot) { log.push_back("apply " + std::to_string(slot)); },
            [this] { log.push_back("idle"); },
        });
    }

    void bind(int slot, KeyMode mode)
    {
        KeyBinding& b = bindings[static_cast<size_t>(slot)];
        b.hasEffectPreset = true;
        b.effectPresetName = "preset " + std::to_string(slot);
        b.mode = mode;
    }

    // Returns the log and empties it, so each expectation sees only the hook calls made since the
    // previous take.
    std::vector<std::string> take()
    {
        auto out = log;
        log.clear();
        return out;
    }
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(Keys, MomentaryAppliesWhileHeldAndTheIdleBindingOnRelease)
{
    bind(0, KeyMode::Momentary);
    engine.press(0);
    EXPECT_EQ(take(), (Log{"backup", "apply 0"}));
    EXPECT_EQ(engine.held(), 0);
    EXPECT_EQ(engine.active(), 0);
    engine.release(0);
    EXPECT_EQ(take(), (Log{"idle"}));
    EXPECT_EQ(engine.active(), -1);
}

TEST_F(Keys, ToggleLatchesUntilPressedAgain)
{
    bind(2, KeyMode::Toggle);
    engine.press(2);
    engine.release(2); // a toggle's release changes nothing
    EXPECT_EQ(take(), (Log{"backup", "apply 2"}));
    EXPECT_EQ(engine.toggled(), 2);
    engine.press(2);
    EXPECT_EQ(take(), (Log{"idle"}));
    EXPECT_EQ(engine.toggled(), -1);
}

TEST_F(Keys, HeldKeyHasPriorityOverTheLatchAndHandsBackToIt)
{
    bind(0, KeyMode::Momentary);
    bind(2, KeyMode::Toggle);
    engine.press(2);
    take();
    // Slot 2's toggle is already applied, so the press applies slot 0 directly with no second
    // backup.
    engine.press(0); // no backup: a binding is already in force
    EXPECT_EQ(take(), (Log{"apply 0"}));
    engine.release(0);
    EXPECT_EQ(take(), (Log{"apply 2"}));
    EXPECT_EQ(engine.active(), 2);
}

TEST_F(Keys, ATogglePressedWhileAKeyIsHeldOnlyMovesTheLatch)
{
    bind(0, KeyMode::Momentary);
    bind(3, KeyMode::Toggle);
    engine.press(0);
    take();
    // With slot 0 held, the toggle only moves the latch to 3; nothing is applied until the held
    // key is released.
    engine.press(3);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(engine.toggled(), 3);
    EXPECT_EQ(engine.active(), 0);
    engine.release(0);
    EXPECT_EQ(take(), (Log{"apply 3"}));
}

TEST_F(Keys, AnUnassignedKeyIsHeldButAppliesNothing)
{
    bind(2, KeyMode::Toggle);
    engine.press(2);
    take();
    engine.press(1); // no preset on Down
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(engine.held(), 1);
    engine.release(1);
    EXPECT_EQ(take(), (Log{"apply 2"}));
}

TEST_F(Keys, ReleasesOfOtherKeysAndSlotsOutOfRangeChangeNothing)
{
    bind(0, KeyMode::Momentary);
    engine.press(0);
    take();
    // press and release return false when they change nothing: a release of a key that is not
    // held, or a slot outside 0..3.
    EXPECT_FALSE(engine.release(1));
    EXPECT_FALSE(engine.press(4));
    EXPECT_FALSE(engine.press(-1));
    EXPECT_FALSE(engine.release(7));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(engine.held(), 0);
}

TEST_F(Keys, BindingsAreReadAnewOnEveryPress)
{
    engine.press(0);
    engine.release(0);
    take();
    bind(0, KeyMode::Toggle); // edited between two presses
    engine.press(0);
    EXPECT_EQ(take(), (Log{"backup", "apply 0"}));
    EXPECT_EQ(engine.toggled(), 0);
}
