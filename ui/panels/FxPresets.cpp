/*
 * Builds the tables of built-in one-click presets for five effect sections: pitch, modulation,
 * radio, delay and reverb. Each table function calls `row` to turn UTF-8 texts into a preset
 * definition. Within each table, a local `voice` factory turns a handful of numbers into an apply
 * function that switches that effect on and writes only those fields. Row 0 of every table instead
 * assigns the effect's default-constructed settings struct. Every call builds and returns a fresh
 * vector, so callers may keep or change their copy freely.
 */
#include "ui/panels/FxPresets.h"

namespace Kelvora {

namespace {

using Def = SoundFxPanel::FxPresetDef;

// Names and descriptions are the Japanese construction texts; the editor's retranslateUi
// replaces them with the built-in texts of the current language.
const char* const kDefaultName = "デフォルト";
const char* const kDefaultDescription = "すべてのパラメーターを初期値に戻します。";

// The texts are UTF-8 byte strings, so they are decoded with fromUtf8. The apply function is moved
// into the definition because it may own captured values.
Def row(const char* name, const char* description, std::function<void(SoundFxPreset&)> apply)
{
    return Def{QString::fromUtf8(name), QString::fromUtf8(description), std::move(apply)};
}

} // namespace

// The resulting order of rows is the order of the section's preset buttons.
std::vector<SoundFxPanel::FxPresetDef> sPitchPresets()
{
    // The voices leave the formant equaliser as the user set it.
    const auto voice = [](float semitonesA, float formantShiftA, bool layerB, float semitonesB,
                          float formantShiftB, float mixAB) {
        // The closure captures by value, so each table entry keeps its own numbers after `voice`
        // returns. wetMix is always set to 1.0 here, so a voice plays fully processed.
        return [=](SoundFxPreset& p) {
            p.pitch.enabled = true;
            p.pitch.semitonesA = semitonesA;
            p.pitch.formantShiftA = formantShiftA;
            p.pitch.wetMix = 1.0f;
            p.pitch.layerBEnabled = layerB;
            p.pitch.semitonesB = semitonesB;
            p.pitch.formantShiftB = formantShiftB;
            // mixAB is written even when layer B stays off. The third row, for example, passes
            // false with B semitones, formant and mix all at 0.
            p.pitch.mixAB = mixAB;
        };
    };
    // Row 0 replaces the whole pitch struct, enabled flag included, while the voices below write
    // only the eight fields set in `voice`.
    return {
        row(kDefaultName, kDefaultDescription, [](SoundFxPreset& p) { p.pitch = PitchSettings{}; }),
        row("デスゲームマスター",
            "高低2レイヤーを合わせた威圧感のある声。\nゲームマスターや悪役キャラにぴったり！",
            voice(12.0f, 0.3f, true, -12.0f, -0.34f, 0.66f)),
        row("コンピューターシステム",
            "わずかにデチューンした2声を重ねた機械的なAIサウンド。\nロボットやシステムアナウンスにぴったり！",
            voice(4.7f, 0.31f, true, 3.4f, 0.35f, 0.5f)),
        row("バ美肉", "ピッチを女性的な高い音域にシフト。\nバーチャル少女への声変換にぴったり！",
            voice(6.0f, -0.16f, false, 0.0f, 0.0f, 0.0f)),
    };
}

std::vector<SoundFxPanel::FxPresetDef> sModPresets()
{
    const auto voice = [](ModType type, float rate, float depth, float feedback, float wetMix) {
        return [=](SoundFxPreset& p) {
            p.mod.enabled = true;
            // The settings field stores the modulation type as a 32-bit integer, so the enumerator
            // is cast to that stored value.
            p.mod.type = static_cast<int32_t>(type);
            p.mod.rate = rate;
            p.mod.depth = depth;
            p.mod.feedback = feedback;
            p.mod.wetMix = wetMix;
        };
    };
    return {
        row(kDefaultName, kDefaultDescription, [](SoundFxPreset& p) { p.mod = ModSettings{}; }),
        row("バックコーラス",
            "幅広いコーラスエフェクト。複数の歌手が一緒に歌っているような音。\nコーラスやハーモニー効果に最適！",
            voice(ModType::Chorus, 1.1f, 0.56f, 0.0f, 0.4f)),
        row("宇宙人", "ジェット機のような轟音のフランジャー。\nSFや宇宙人の声エフェクトに最適！",
            voice(ModType::Flanger, 6.0f, 0.76f, 0.63f, 1.0f)),
        row("扇風機", "速いトレモロが音量をリズミカルに震わせる。\n扇風機の前で話しているような音！",
            voice(ModType::Tremolo, 10.0f, 0.71f, 0.0f, 1.0f)),
    };
}

std::vector<SoundFxPanel::FxPresetDef> sRadioPresets()
{
    const auto voice = [](float lowCutHz, float highCutHz, float overdrive) {
        // Only the two band edges and the overdrive amount are written; any other radio fields
        // keep their current values.
        return [=](SoundFxPreset& p) {
            p.radio.enabled = true;
            p.radio.lowCutHz = lowCutHz;
            p.radio.highCutHz = highCutHz;
            p.radio.overdrive = overdrive;
        };
    };
    return {
        row(kDefaultName, kDefaultDescription, [](SoundFxPreset& p) { p.radio = RadioSettings{}; }),
        row("AM ラジオ", "AMラジオの狭い帯域とひずみを再現。\nざらついたレトロなラジオ感！",
            voice(954.0f, 2546.0f, 1.0f)),
        row("FM ラジオ", "FMラジオの広い帯域とクリアなサウンドを再現！", voice(233.0f, 8000.0f, 0.09f)),
        row("ロケットからのメッセージ", "ノイズの多い宇宙通信の声。\n強いひずみ、ハイカットなし！",
            voice(1810.0f, 8000.0f, 0.87f)),
    };
}

std::vector<SoundFxPanel::FxPresetDef> sDelayPresets()
{
    const auto voice = [](float timeMs, float feedback, float wetMix) {
        // The three numbers are the echo time in milliseconds, the share of the echo fed back, and
        // the wet mix.
        return [=](SoundFxPreset& p) {
            p.delay.enabled = true;
            p.delay.timeMs = timeMs;
            p.delay.feedback = feedback;
            p.delay.wetMix = wetMix;
        };
    };
    return {
        row(kDefaultName, kDefaultDescription, [](SoundFxPreset& p) { p.delay = DelaySettings{}; }),
        row("歌枠", "歌配信向けの短いスラップバックディレイ。\n声に自然な奥行きを加えます！",
            voice(180.0f, 0.1f, 0.05f)),
        row("特撮ヒーロー", "変身シーンや決め台詞にちょうどいいエコー！", voice(212.0f, 0.33f, 0.2f)),
        row("やまびこ", "山びこをシミュレートする長いディレイ！", voice(1000.0f, 0.15f, 0.07f)),
    };
}

std::vector<SoundFxPanel::FxPresetDef> sReverbPresets()
{
    const auto voice = [](float roomSize, float damping, float wetMix, float lowCutHz, float duckingAmount) {
        // lowCutHz and duckingAmount are written as given, so a row passing 0.0 ducking sets
        // ducking to zero rather than leaving it unchanged.
        return [=](SoundFxPreset& p) {
            p.reverb.enabled = true;
            p.reverb.roomSize = roomSize;
            p.reverb.damping = damping;
            p.reverb.wetMix = wetMix;
            p.reverb.lowCutHz = lowCutHz;
            p.reverb.duckingAmount = duckingAmount;
        };
    };
    return {
        row(kDefaultName, kDefaultDescription, [](SoundFxPreset& p) { p.reverb = ReverbSettings{}; }),
        row("歌枠リバーブ", "歌配信向けの控えめなリバーブ。\n邪魔にならない程度に心地よい空間感を加えます！",
            voice(0.79f, 0.31f, 0.05f, 325.0f, 0.28f)),
        row("お風呂", "お風呂やタイル張りの部屋のような豊かなリバーブ！", voice(0.76f, 0.0f, 0.19f, 20.0f, 0.0f)),
        row("心の中のセリフ", "高域を落とした暗いリバーブ。\n心の中の独り言や回想シーンに最適！",
            voice(0.9f, 0.67f, 0.22f, 1469.0f, 0.0f)),
    };
}

} // namespace Kelvora
