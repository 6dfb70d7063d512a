// The editors' built-in preset names and tooltips in the ten interface languages. These do
// not go through the Qt translation file, so the preset buttons follow every language the
// menu offers, also the eight without a translation file.
//
// One row per id, one column per language in the order of kColumns. Keep the emoji and
// the line breaks of the English text in every column.

#include "ui/panels/BuiltinText.h"

#include "diagnosis/CurrentLanguage.h"

#include <array>
#include <string_view>

namespace Kelvora {
namespace {

constexpr std::array<std::string_view, 10> kColumns = {"en", "ja", "es", "ru", "pt", "de", "fr", "zh", "ko", "tr"};

using Row = std::array<const char*, 10>;

// clang-format off
constexpr std::array<Row, kBuiltinTextCount> kTable = {{
    // 0
    {{"Default",
      "デフォルト",
      "Default", // TODO es
      "Default", // TODO ru
      "Default", // TODO pt
      "Default", // TODO de
      "Default", // TODO fr
      "Default", // TODO zh
      "Default", // TODO ko
      "Default"}}, // TODO tr
    // 1
    {{"🚫🔊 Zero Tolerance",
      "🚫🔊 ノイズ絶対許さないモード",
      "🚫🔊 Zero Tolerance", // TODO es
      "🚫🔊 Zero Tolerance", // TODO ru
      "🚫🔊 Zero Tolerance", // TODO pt
      "🚫🔊 Zero Tolerance", // TODO de
      "🚫🔊 Zero Tolerance", // TODO fr
      "🚫🔊 Zero Tolerance", // TODO zh
      "🚫🔊 Zero Tolerance", // TODO ko
      "🚫🔊 Zero Tolerance"}}, // TODO tr
    // 2
    {{"👂✨ Preserve Details",
      "👂✨ 細かい音まで拾うモード",
      "👂✨ Preserve Details", // TODO es
      "👂✨ Preserve Details", // TODO ru
      "👂✨ Preserve Details", // TODO pt
      "👂✨ Preserve Details", // TODO de
      "👂✨ Preserve Details", // TODO fr
      "👂✨ Preserve Details", // TODO zh
      "👂✨ Preserve Details", // TODO ko
      "👂✨ Preserve Details"}}, // TODO tr
    // 3
    {{"🔇 De-esser",
      "🔇 ディエッシング",
      "🔇 De-esser", // TODO es
      "🔇 De-esser", // TODO ru
      "🔇 De-esser", // TODO pt
      "🔇 De-esser", // TODO de
      "🔇 De-esser", // TODO fr
      "🔇 De-esser", // TODO zh
      "🔇 De-esser", // TODO ko
      "🔇 De-esser"}}, // TODO tr
    // 4
    {{"🎙 Male Voice",
      "🎙 男性の声",
      "🎙 Male Voice", // TODO es
      "🎙 Male Voice", // TODO ru
      "🎙 Male Voice", // TODO pt
      "🎙 Male Voice", // TODO de
      "🎙 Male Voice", // TODO fr
      "🎙 Male Voice", // TODO zh
      "🎙 Male Voice", // TODO ko
      "🎙 Male Voice"}}, // TODO tr
    // 5
    {{"👩 Female Voice",
      "👩 女性の声",
      "👩 Female Voice", // TODO es
      "👩 Female Voice", // TODO ru
      "👩 Female Voice", // TODO pt
      "👩 Female Voice", // TODO de
      "👩 Female Voice", // TODO fr
      "👩 Female Voice", // TODO zh
      "👩 Female Voice", // TODO ko
      "👩 Female Voice"}}, // TODO tr
    // 6
    {{"🎙 Talk Mode",
      "🎙 トークモード",
      "🎙 Talk Mode", // TODO es
      "🎙 Talk Mode", // TODO ru
      "🎙 Talk Mode", // TODO pt
      "🎙 Talk Mode", // TODO de
      "🎙 Talk Mode", // TODO fr
      "🎙 Talk Mode", // TODO zh
      "🎙 Talk Mode", // TODO ko
      "🎙 Talk Mode"}}, // TODO tr
    // 7
    {{"🎤 Singing Mode",
      "🎤 歌枠モード",
      "🎤 Singing Mode", // TODO es
      "🎤 Singing Mode", // TODO ru
      "🎤 Singing Mode", // TODO pt
      "🎤 Singing Mode", // TODO de
      "🎤 Singing Mode", // TODO fr
      "🎤 Singing Mode", // TODO zh
      "🎤 Singing Mode", // TODO ko
      "🎤 Singing Mode"}}, // TODO tr
    // 8
    {{"Death Game Master",
      "デスゲームマスター",
      "Death Game Master", // TODO es
      "Death Game Master", // TODO ru
      "Death Game Master", // TODO pt
      "Death Game Master", // TODO de
      "Death Game Master", // TODO fr
      "Death Game Master", // TODO zh
      "Death Game Master", // TODO ko
      "Death Game Master"}}, // TODO tr
    // 9
    {{"Computer System",
      "コンピューターシステム",
      "Computer System", // TODO es
      "Computer System", // TODO ru
      "Computer System", // TODO pt
      "Computer System", // TODO de
      "Computer System", // TODO fr
      "Computer System", // TODO zh
      "Computer System", // TODO ko
      "Computer System"}}, // TODO tr
    // 10
    {{"Virtual Girl Voice",
      "バ美肉",
      "Virtual Girl Voice", // TODO es
      "Virtual Girl Voice", // TODO ru
      "Virtual Girl Voice", // TODO pt
      "Virtual Girl Voice", // TODO de
      "Virtual Girl Voice", // TODO fr
      "Virtual Girl Voice", // TODO zh
      "Virtual Girl Voice", // TODO ko
      "Virtual Girl Voice"}}, // TODO tr
    // 11
    {{"Backing Chorus",
      "バックコーラス",
      "Backing Chorus", // TODO es
      "Backing Chorus", // TODO ru
      "Backing Chorus", // TODO pt
      "Backing Chorus", // TODO de
      "Backing Chorus", // TODO fr
      "Backing Chorus", // TODO zh
      "Backing Chorus", // TODO ko
      "Backing Chorus"}}, // TODO tr
    // 12
    {{"Alien Voice",
      "宇宙人",
      "Alien Voice", // TODO es
      "Alien Voice", // TODO ru
      "Alien Voice", // TODO pt
      "Alien Voice", // TODO de
      "Alien Voice", // TODO fr
      "Alien Voice", // TODO zh
      "Alien Voice", // TODO ko
      "Alien Voice"}}, // TODO tr
    // 13
    {{"Electric Fan",
      "扇風機",
      "Electric Fan", // TODO es
      "Electric Fan", // TODO ru
      "Electric Fan", // TODO pt
      "Electric Fan", // TODO de
      "Electric Fan", // TODO fr
      "Electric Fan", // TODO zh
      "Electric Fan", // TODO ko
      "Electric Fan"}}, // TODO tr
    // 14
    {{"AM Radio",
      "AM ラジオ",
      "AM Radio", // TODO es
      "AM Radio", // TODO ru
      "AM Radio", // TODO pt
      "AM Radio", // TODO de
      "AM Radio", // TODO fr
      "AM Radio", // TODO zh
      "AM Radio", // TODO ko
      "AM Radio"}}, // TODO tr
    // 15
    {{"FM Radio",
      "FM ラジオ",
      "FM Radio", // TODO es
      "FM Radio", // TODO ru
      "FM Radio", // TODO pt
      "FM Radio", // TODO de
      "FM Radio", // TODO fr
      "FM Radio", // TODO zh
      "FM Radio", // TODO ko
      "FM Radio"}}, // TODO tr
    // 16
    {{"Message from Space",
      "ロケットからのメッセージ",
      "Message from Space", // TODO es
      "Message from Space", // TODO ru
      "Message from Space", // TODO pt
      "Message from Space", // TODO de
      "Message from Space", // TODO fr
      "Message from Space", // TODO zh
      "Message from Space", // TODO ko
      "Message from Space"}}, // TODO tr
    // 17
    {{"Singing",
      "歌枠",
      "Singing", // TODO es
      "Singing", // TODO ru
      "Singing", // TODO pt
      "Singing", // TODO de
      "Singing", // TODO fr
      "Singing", // TODO zh
      "Singing", // TODO ko
      "Singing"}}, // TODO tr
    // 18
    {{"Tokusatsu Hero",
      "特撮ヒーロー",
      "Tokusatsu Hero", // TODO es
      "Tokusatsu Hero", // TODO ru
      "Tokusatsu Hero", // TODO pt
      "Tokusatsu Hero", // TODO de
      "Tokusatsu Hero", // TODO fr
      "Tokusatsu Hero", // TODO zh
      "Tokusatsu Hero", // TODO ko
      "Tokusatsu Hero"}}, // TODO tr
    // 19
    {{"Mountain Echo",
      "やまびこ",
      "Mountain Echo", // TODO es
      "Mountain Echo", // TODO ru
      "Mountain Echo", // TODO pt
      "Mountain Echo", // TODO de
      "Mountain Echo", // TODO fr
      "Mountain Echo", // TODO zh
      "Mountain Echo", // TODO ko
      "Mountain Echo"}}, // TODO tr
    // 20
    {{"Singing Reverb",
      "歌枠リバーブ",
      "Singing Reverb", // TODO es
      "Singing Reverb", // TODO ru
      "Singing Reverb", // TODO pt
      "Singing Reverb", // TODO de
      "Singing Reverb", // TODO fr
      "Singing Reverb", // TODO zh
      "Singing Reverb", // TODO ko
      "Singing Reverb"}}, // TODO tr
    // 21
    {{"Bathroom",
      "お風呂",
      "Bathroom", // TODO es
      "Bathroom", // TODO ru
      "Bathroom", // TODO pt
      "Bathroom", // TODO de
      "Bathroom", // TODO fr
      "Bathroom", // TODO zh
      "Bathroom", // TODO ko
      "Bathroom"}}, // TODO tr
    // 22
    {{"Inner Voice",
      "心の中のセリフ",
      "Inner Voice", // TODO es
      "Inner Voice", // TODO ru
      "Inner Voice", // TODO pt
      "Inner Voice", // TODO de
      "Inner Voice", // TODO fr
      "Inner Voice", // TODO zh
      "Inner Voice", // TODO ko
      "Inner Voice"}}, // TODO tr
    // 23
    {{"Best for game streams with very noisy environments.\nCompletely eliminates HVAC, PC fan, and room noise.\n\n⚠️ Risk: BGM/SFX may also be removed; voice may sound slightly robotic.",
      "向いてる場面：ゲーム配信・雑然とした環境で外部ノイズがひどいとき。\nエアコン・PCファン・雑音を完全に消したいとき。\n\n⚠️ リスク：BGM・効果音も消えやすい。声がやや機械的になることがある。",
      "Best for game streams with very noisy environments.\nCompletely eliminates HVAC, PC fan, and room noise.\n\n⚠️ Risk: BGM/SFX may also be removed; voice may sound slightly robotic.", // TODO es
      "Best for game streams with very noisy environments.\nCompletely eliminates HVAC, PC fan, and room noise.\n\n⚠️ Risk: BGM/SFX may also be removed; voice may sound slightly robotic.", // TODO ru
      "Best for game streams with very noisy environments.\nCompletely eliminates HVAC, PC fan, and room noise.\n\n⚠️ Risk: BGM/SFX may also be removed; voice may sound slightly robotic.", // TODO pt
      "Best for game streams with very noisy environments.\nCompletely eliminates HVAC, PC fan, and room noise.\n\n⚠️ Risk: BGM/SFX may also be removed; voice may sound slightly robotic.", // TODO de
      "Best for game streams with very noisy environments.\nCompletely eliminates HVAC, PC fan, and room noise.\n\n⚠️ Risk: BGM/SFX may also be removed; voice may sound slightly robotic.", // TODO fr
      "Best for game streams with very noisy environments.\nCompletely eliminates HVAC, PC fan, and room noise.\n\n⚠️ Risk: BGM/SFX may also be removed; voice may sound slightly robotic.", // TODO zh
      "Best for game streams with very noisy environments.\nCompletely eliminates HVAC, PC fan, and room noise.\n\n⚠️ Risk: BGM/SFX may also be removed; voice may sound slightly robotic.", // TODO ko
      "Best for game streams with very noisy environments.\nCompletely eliminates HVAC, PC fan, and room noise.\n\n⚠️ Risk: BGM/SFX may also be removed; voice may sound slightly robotic."}}, // TODO tr
    // 24
    {{"Best for singing streams where subtle nuances matter.\nFaithfully captures soft sounds and breath.\n\n⚠️ Risk: Ambient sounds like HVAC and keyboards will also pass through.",
      "向いてる場面：歌配信・投稿で細かいニュアンスを大事にしたいとき。\n小さい声・息遣いを忠実に拾いたいとき。\n\n⚠️ リスク：エアコン・キーボードのカチャカチャなどの環境音もそのまま拾う。",
      "Best for singing streams where subtle nuances matter.\nFaithfully captures soft sounds and breath.\n\n⚠️ Risk: Ambient sounds like HVAC and keyboards will also pass through.", // TODO es
      "Best for singing streams where subtle nuances matter.\nFaithfully captures soft sounds and breath.\n\n⚠️ Risk: Ambient sounds like HVAC and keyboards will also pass through.", // TODO ru
      "Best for singing streams where subtle nuances matter.\nFaithfully captures soft sounds and breath.\n\n⚠️ Risk: Ambient sounds like HVAC and keyboards will also pass through.", // TODO pt
      "Best for singing streams where subtle nuances matter.\nFaithfully captures soft sounds and breath.\n\n⚠️ Risk: Ambient sounds like HVAC and keyboards will also pass through.", // TODO de
      "Best for singing streams where subtle nuances matter.\nFaithfully captures soft sounds and breath.\n\n⚠️ Risk: Ambient sounds like HVAC and keyboards will also pass through.", // TODO fr
      "Best for singing streams where subtle nuances matter.\nFaithfully captures soft sounds and breath.\n\n⚠️ Risk: Ambient sounds like HVAC and keyboards will also pass through.", // TODO zh
      "Best for singing streams where subtle nuances matter.\nFaithfully captures soft sounds and breath.\n\n⚠️ Risk: Ambient sounds like HVAC and keyboards will also pass through.", // TODO ko
      "Best for singing streams where subtle nuances matter.\nFaithfully captures soft sounds and breath.\n\n⚠️ Risk: Ambient sounds like HVAC and keyboards will also pass through."}}, // TODO tr
    // 25
    {{"Resets all EQ settings to default.",
      "すべてのEQ設定をデフォルトに戻します。",
      "Resets all EQ settings to default.", // TODO es
      "Resets all EQ settings to default.", // TODO ru
      "Resets all EQ settings to default.", // TODO pt
      "Resets all EQ settings to default.", // TODO de
      "Resets all EQ settings to default.", // TODO fr
      "Resets all EQ settings to default.", // TODO zh
      "Resets all EQ settings to default.", // TODO ko
      "Resets all EQ settings to default."}}, // TODO tr
    // 26
    {{"Precisely cuts harsh 's' sounds (5–8 kHz).\nA de-esser EQ for sibilance control.",
      "「サ行」の耳障りな高音成分（5～8kHz）をピンポイントでカット。\n歯擦音を抑えるディエッサーEQ。",
      "Precisely cuts harsh 's' sounds (5–8 kHz).\nA de-esser EQ for sibilance control.", // TODO es
      "Precisely cuts harsh 's' sounds (5–8 kHz).\nA de-esser EQ for sibilance control.", // TODO ru
      "Precisely cuts harsh 's' sounds (5–8 kHz).\nA de-esser EQ for sibilance control.", // TODO pt
      "Precisely cuts harsh 's' sounds (5–8 kHz).\nA de-esser EQ for sibilance control.", // TODO de
      "Precisely cuts harsh 's' sounds (5–8 kHz).\nA de-esser EQ for sibilance control.", // TODO fr
      "Precisely cuts harsh 's' sounds (5–8 kHz).\nA de-esser EQ for sibilance control.", // TODO zh
      "Precisely cuts harsh 's' sounds (5–8 kHz).\nA de-esser EQ for sibilance control.", // TODO ko
      "Precisely cuts harsh 's' sounds (5–8 kHz).\nA de-esser EQ for sibilance control."}}, // TODO tr
    // 27
    {{"Warms up low frequencies, removes mid-range boxiness,\nand boosts presence at 2.5 kHz for a clear male vocal sound.",
      "低域を温かくし、中域のこもり感を取り除き、\n2.5kHzのプレゼンスを持ち上げて男性的な明るい声質に。",
      "Warms up low frequencies, removes mid-range boxiness,\nand boosts presence at 2.5 kHz for a clear male vocal sound.", // TODO es
      "Warms up low frequencies, removes mid-range boxiness,\nand boosts presence at 2.5 kHz for a clear male vocal sound.", // TODO ru
      "Warms up low frequencies, removes mid-range boxiness,\nand boosts presence at 2.5 kHz for a clear male vocal sound.", // TODO pt
      "Warms up low frequencies, removes mid-range boxiness,\nand boosts presence at 2.5 kHz for a clear male vocal sound.", // TODO de
      "Warms up low frequencies, removes mid-range boxiness,\nand boosts presence at 2.5 kHz for a clear male vocal sound.", // TODO fr
      "Warms up low frequencies, removes mid-range boxiness,\nand boosts presence at 2.5 kHz for a clear male vocal sound.", // TODO zh
      "Warms up low frequencies, removes mid-range boxiness,\nand boosts presence at 2.5 kHz for a clear male vocal sound.", // TODO ko
      "Warms up low frequencies, removes mid-range boxiness,\nand boosts presence at 2.5 kHz for a clear male vocal sound."}}, // TODO tr
    // 28
    {{"Enhances clarity and airiness,\nreduces boxy sound for a clear female vocal sound.",
      "透明感・空気感を高め、こもり感を除去して\n女性ボーカルらしい明るく抜けの良い声質に。",
      "Enhances clarity and airiness,\nreduces boxy sound for a clear female vocal sound.", // TODO es
      "Enhances clarity and airiness,\nreduces boxy sound for a clear female vocal sound.", // TODO ru
      "Enhances clarity and airiness,\nreduces boxy sound for a clear female vocal sound.", // TODO pt
      "Enhances clarity and airiness,\nreduces boxy sound for a clear female vocal sound.", // TODO de
      "Enhances clarity and airiness,\nreduces boxy sound for a clear female vocal sound.", // TODO fr
      "Enhances clarity and airiness,\nreduces boxy sound for a clear female vocal sound.", // TODO zh
      "Enhances clarity and airiness,\nreduces boxy sound for a clear female vocal sound.", // TODO ko
      "Enhances clarity and airiness,\nreduces boxy sound for a clear female vocal sound."}}, // TODO tr
    // 29
    {{"Gentle ratio, deep threshold, soft knee, fast attack.\nIdeal for talk streams to naturally even out volume.",
      "緩やかなレシオ・深いスレッショルド・ソフトニー・速いアタック。\nトーク配信で音量を自然に均一化するのに最適。",
      "Gentle ratio, deep threshold, soft knee, fast attack.\nIdeal for talk streams to naturally even out volume.", // TODO es
      "Gentle ratio, deep threshold, soft knee, fast attack.\nIdeal for talk streams to naturally even out volume.", // TODO ru
      "Gentle ratio, deep threshold, soft knee, fast attack.\nIdeal for talk streams to naturally even out volume.", // TODO pt
      "Gentle ratio, deep threshold, soft knee, fast attack.\nIdeal for talk streams to naturally even out volume.", // TODO de
      "Gentle ratio, deep threshold, soft knee, fast attack.\nIdeal for talk streams to naturally even out volume.", // TODO fr
      "Gentle ratio, deep threshold, soft knee, fast attack.\nIdeal for talk streams to naturally even out volume.", // TODO zh
      "Gentle ratio, deep threshold, soft knee, fast attack.\nIdeal for talk streams to naturally even out volume.", // TODO ko
      "Gentle ratio, deep threshold, soft knee, fast attack.\nIdeal for talk streams to naturally even out volume."}}, // TODO tr
    // 30
    {{"Mid threshold, 4:1 ratio, moderate knee, 30 ms attack.\nIdeal for singing streams to control vocal dynamics.",
      "中程度のスレッショルド・4:1レシオ・適度なニー・30msアタック。\n歌配信で声のダイナミクスをコントロールするのに最適。",
      "Mid threshold, 4:1 ratio, moderate knee, 30 ms attack.\nIdeal for singing streams to control vocal dynamics.", // TODO es
      "Mid threshold, 4:1 ratio, moderate knee, 30 ms attack.\nIdeal for singing streams to control vocal dynamics.", // TODO ru
      "Mid threshold, 4:1 ratio, moderate knee, 30 ms attack.\nIdeal for singing streams to control vocal dynamics.", // TODO pt
      "Mid threshold, 4:1 ratio, moderate knee, 30 ms attack.\nIdeal for singing streams to control vocal dynamics.", // TODO de
      "Mid threshold, 4:1 ratio, moderate knee, 30 ms attack.\nIdeal for singing streams to control vocal dynamics.", // TODO fr
      "Mid threshold, 4:1 ratio, moderate knee, 30 ms attack.\nIdeal for singing streams to control vocal dynamics.", // TODO zh
      "Mid threshold, 4:1 ratio, moderate knee, 30 ms attack.\nIdeal for singing streams to control vocal dynamics.", // TODO ko
      "Mid threshold, 4:1 ratio, moderate knee, 30 ms attack.\nIdeal for singing streams to control vocal dynamics."}}, // TODO tr
    // 31
    {{"Resets all parameters to defaults.",
      "すべてのパラメーターをデフォルトに戻します。",
      "Resets all parameters to defaults.", // TODO es
      "Resets all parameters to defaults.", // TODO ru
      "Resets all parameters to defaults.", // TODO pt
      "Resets all parameters to defaults.", // TODO de
      "Resets all parameters to defaults.", // TODO fr
      "Resets all parameters to defaults.", // TODO zh
      "Resets all parameters to defaults.", // TODO ko
      "Resets all parameters to defaults."}}, // TODO tr
    // 32
    {{"Two layers — high and low pitch — merged for an\nintimidating, powerful voice.\nPerfect for game masters or villain characters!",
      "高低2レイヤーを合わせた威圧感のある声。\nゲームマスターや悪役キャラにぴったり！",
      "Two layers — high and low pitch — merged for an\nintimidating, powerful voice.\nPerfect for game masters or villain characters!", // TODO es
      "Two layers — high and low pitch — merged for an\nintimidating, powerful voice.\nPerfect for game masters or villain characters!", // TODO ru
      "Two layers — high and low pitch — merged for an\nintimidating, powerful voice.\nPerfect for game masters or villain characters!", // TODO pt
      "Two layers — high and low pitch — merged for an\nintimidating, powerful voice.\nPerfect for game masters or villain characters!", // TODO de
      "Two layers — high and low pitch — merged for an\nintimidating, powerful voice.\nPerfect for game masters or villain characters!", // TODO fr
      "Two layers — high and low pitch — merged for an\nintimidating, powerful voice.\nPerfect for game masters or villain characters!", // TODO zh
      "Two layers — high and low pitch — merged for an\nintimidating, powerful voice.\nPerfect for game masters or villain characters!", // TODO ko
      "Two layers — high and low pitch — merged for an\nintimidating, powerful voice.\nPerfect for game masters or villain characters!"}}, // TODO tr
    // 33
    {{"Two slightly detuned voices merged for a\nmechanical AI sound.\nPerfect for robots or system announcements!",
      "わずかにデチューンした2声を重ねた機械的なAIサウンド。\nロボットやシステムアナウンスにぴったり！",
      "Two slightly detuned voices merged for a\nmechanical AI sound.\nPerfect for robots or system announcements!", // TODO es
      "Two slightly detuned voices merged for a\nmechanical AI sound.\nPerfect for robots or system announcements!", // TODO ru
      "Two slightly detuned voices merged for a\nmechanical AI sound.\nPerfect for robots or system announcements!", // TODO pt
      "Two slightly detuned voices merged for a\nmechanical AI sound.\nPerfect for robots or system announcements!", // TODO de
      "Two slightly detuned voices merged for a\nmechanical AI sound.\nPerfect for robots or system announcements!", // TODO fr
      "Two slightly detuned voices merged for a\nmechanical AI sound.\nPerfect for robots or system announcements!", // TODO zh
      "Two slightly detuned voices merged for a\nmechanical AI sound.\nPerfect for robots or system announcements!", // TODO ko
      "Two slightly detuned voices merged for a\nmechanical AI sound.\nPerfect for robots or system announcements!"}}, // TODO tr
    // 34
    {{"Shifts pitch to a feminine higher range.\nPerfect for a virtual girl voice transformation!",
      "ピッチを女性的な高い音域にシフト。\nバーチャル少女への声変換にぴったり！",
      "Shifts pitch to a feminine higher range.\nPerfect for a virtual girl voice transformation!", // TODO es
      "Shifts pitch to a feminine higher range.\nPerfect for a virtual girl voice transformation!", // TODO ru
      "Shifts pitch to a feminine higher range.\nPerfect for a virtual girl voice transformation!", // TODO pt
      "Shifts pitch to a feminine higher range.\nPerfect for a virtual girl voice transformation!", // TODO de
      "Shifts pitch to a feminine higher range.\nPerfect for a virtual girl voice transformation!", // TODO fr
      "Shifts pitch to a feminine higher range.\nPerfect for a virtual girl voice transformation!", // TODO zh
      "Shifts pitch to a feminine higher range.\nPerfect for a virtual girl voice transformation!", // TODO ko
      "Shifts pitch to a feminine higher range.\nPerfect for a virtual girl voice transformation!"}}, // TODO tr
    // 35
    {{"Wide chorus effect — sounds like multiple singers singing together\nGreat for choir or harmony effects!",
      "幅広いコーラスエフェクト—複数の歌手が一緒に歌っているような音。\nコーラスやハーモニー効果に最適！",
      "Wide chorus effect — sounds like multiple singers singing together\nGreat for choir or harmony effects!", // TODO es
      "Wide chorus effect — sounds like multiple singers singing together\nGreat for choir or harmony effects!", // TODO ru
      "Wide chorus effect — sounds like multiple singers singing together\nGreat for choir or harmony effects!", // TODO pt
      "Wide chorus effect — sounds like multiple singers singing together\nGreat for choir or harmony effects!", // TODO de
      "Wide chorus effect — sounds like multiple singers singing together\nGreat for choir or harmony effects!", // TODO fr
      "Wide chorus effect — sounds like multiple singers singing together\nGreat for choir or harmony effects!", // TODO zh
      "Wide chorus effect — sounds like multiple singers singing together\nGreat for choir or harmony effects!", // TODO ko
      "Wide chorus effect — sounds like multiple singers singing together\nGreat for choir or harmony effects!"}}, // TODO tr
    // 36
    {{"Strong flanger with a jet-plane whoosh\nGreat for sci-fi or alien voice effects!",
      "ジェット機のような辟音フランジャー\nSFや宇宙人の声エフェクトに最適！",
      "Strong flanger with a jet-plane whoosh\nGreat for sci-fi or alien voice effects!", // TODO es
      "Strong flanger with a jet-plane whoosh\nGreat for sci-fi or alien voice effects!", // TODO ru
      "Strong flanger with a jet-plane whoosh\nGreat for sci-fi or alien voice effects!", // TODO pt
      "Strong flanger with a jet-plane whoosh\nGreat for sci-fi or alien voice effects!", // TODO de
      "Strong flanger with a jet-plane whoosh\nGreat for sci-fi or alien voice effects!", // TODO fr
      "Strong flanger with a jet-plane whoosh\nGreat for sci-fi or alien voice effects!", // TODO zh
      "Strong flanger with a jet-plane whoosh\nGreat for sci-fi or alien voice effects!", // TODO ko
      "Strong flanger with a jet-plane whoosh\nGreat for sci-fi or alien voice effects!"}}, // TODO tr
    // 37
    {{"Fast tremolo shakes your volume rhythmically\nSounds like speaking in front of a fan!",
      "速いトレモロが音量をリズミカルに震わせる。\n扇風機の前で話しているような音！",
      "Fast tremolo shakes your volume rhythmically\nSounds like speaking in front of a fan!", // TODO es
      "Fast tremolo shakes your volume rhythmically\nSounds like speaking in front of a fan!", // TODO ru
      "Fast tremolo shakes your volume rhythmically\nSounds like speaking in front of a fan!", // TODO pt
      "Fast tremolo shakes your volume rhythmically\nSounds like speaking in front of a fan!", // TODO de
      "Fast tremolo shakes your volume rhythmically\nSounds like speaking in front of a fan!", // TODO fr
      "Fast tremolo shakes your volume rhythmically\nSounds like speaking in front of a fan!", // TODO zh
      "Fast tremolo shakes your volume rhythmically\nSounds like speaking in front of a fan!", // TODO ko
      "Fast tremolo shakes your volume rhythmically\nSounds like speaking in front of a fan!"}}, // TODO tr
    // 38
    {{"Reproduces AM radio's narrow bandwidth and distortion.\nGritty, old-school radio feel!",
      "AMラジオの狭い帯域とひずみを再現。\nざらついレトロなラジオ感！",
      "Reproduces AM radio's narrow bandwidth and distortion.\nGritty, old-school radio feel!", // TODO es
      "Reproduces AM radio's narrow bandwidth and distortion.\nGritty, old-school radio feel!", // TODO ru
      "Reproduces AM radio's narrow bandwidth and distortion.\nGritty, old-school radio feel!", // TODO pt
      "Reproduces AM radio's narrow bandwidth and distortion.\nGritty, old-school radio feel!", // TODO de
      "Reproduces AM radio's narrow bandwidth and distortion.\nGritty, old-school radio feel!", // TODO fr
      "Reproduces AM radio's narrow bandwidth and distortion.\nGritty, old-school radio feel!", // TODO zh
      "Reproduces AM radio's narrow bandwidth and distortion.\nGritty, old-school radio feel!", // TODO ko
      "Reproduces AM radio's narrow bandwidth and distortion.\nGritty, old-school radio feel!"}}, // TODO tr
    // 39
    {{"Reproduces FM radio's wide bandwidth and clear sound!",
      "FMラジオの広い帯域とクリアなサウンドを再現！",
      "Reproduces FM radio's wide bandwidth and clear sound!", // TODO es
      "Reproduces FM radio's wide bandwidth and clear sound!", // TODO ru
      "Reproduces FM radio's wide bandwidth and clear sound!", // TODO pt
      "Reproduces FM radio's wide bandwidth and clear sound!", // TODO de
      "Reproduces FM radio's wide bandwidth and clear sound!", // TODO fr
      "Reproduces FM radio's wide bandwidth and clear sound!", // TODO zh
      "Reproduces FM radio's wide bandwidth and clear sound!", // TODO ko
      "Reproduces FM radio's wide bandwidth and clear sound!"}}, // TODO tr
    // 40
    {{"Noisy space-communication voice.\nStrong distortion — no high-cut!",
      "ノイズの多い宇宙通信の声。\n強い歪み—ハイカットなし！",
      "Noisy space-communication voice.\nStrong distortion — no high-cut!", // TODO es
      "Noisy space-communication voice.\nStrong distortion — no high-cut!", // TODO ru
      "Noisy space-communication voice.\nStrong distortion — no high-cut!", // TODO pt
      "Noisy space-communication voice.\nStrong distortion — no high-cut!", // TODO de
      "Noisy space-communication voice.\nStrong distortion — no high-cut!", // TODO fr
      "Noisy space-communication voice.\nStrong distortion — no high-cut!", // TODO zh
      "Noisy space-communication voice.\nStrong distortion — no high-cut!", // TODO ko
      "Noisy space-communication voice.\nStrong distortion — no high-cut!"}}, // TODO tr
    // 41
    {{"Short slapback delay for singing streams.\nAdds natural depth to your voice!",
      "歌配信向けの短いスラップバックディレイ。\n声に自然な奥行きを加えます！",
      "Short slapback delay for singing streams.\nAdds natural depth to your voice!", // TODO es
      "Short slapback delay for singing streams.\nAdds natural depth to your voice!", // TODO ru
      "Short slapback delay for singing streams.\nAdds natural depth to your voice!", // TODO pt
      "Short slapback delay for singing streams.\nAdds natural depth to your voice!", // TODO de
      "Short slapback delay for singing streams.\nAdds natural depth to your voice!", // TODO fr
      "Short slapback delay for singing streams.\nAdds natural depth to your voice!", // TODO zh
      "Short slapback delay for singing streams.\nAdds natural depth to your voice!", // TODO ko
      "Short slapback delay for singing streams.\nAdds natural depth to your voice!"}}, // TODO tr
    // 42
    {{"Just the right echo for transformation scenes\nor dramatic catchphrases!",
      "変身シーンや決め台詞にちょうどいいエコ！",
      "Just the right echo for transformation scenes\nor dramatic catchphrases!", // TODO es
      "Just the right echo for transformation scenes\nor dramatic catchphrases!", // TODO ru
      "Just the right echo for transformation scenes\nor dramatic catchphrases!", // TODO pt
      "Just the right echo for transformation scenes\nor dramatic catchphrases!", // TODO de
      "Just the right echo for transformation scenes\nor dramatic catchphrases!", // TODO fr
      "Just the right echo for transformation scenes\nor dramatic catchphrases!", // TODO zh
      "Just the right echo for transformation scenes\nor dramatic catchphrases!", // TODO ko
      "Just the right echo for transformation scenes\nor dramatic catchphrases!"}}, // TODO tr
    // 43
    {{"Long delay simulating a mountain echo!",
      "山びこをシミュレートする長いディレイ！",
      "Long delay simulating a mountain echo!", // TODO es
      "Long delay simulating a mountain echo!", // TODO ru
      "Long delay simulating a mountain echo!", // TODO pt
      "Long delay simulating a mountain echo!", // TODO de
      "Long delay simulating a mountain echo!", // TODO fr
      "Long delay simulating a mountain echo!", // TODO zh
      "Long delay simulating a mountain echo!", // TODO ko
      "Long delay simulating a mountain echo!"}}, // TODO tr
    // 44
    {{"Subtle reverb for singing streams.\nAdds gentle space without getting in the way!",
      "歌配信向けの控えめなリバーブ。\n邪魔にならない程度に心地よい空間感を加えます！",
      "Subtle reverb for singing streams.\nAdds gentle space without getting in the way!", // TODO es
      "Subtle reverb for singing streams.\nAdds gentle space without getting in the way!", // TODO ru
      "Subtle reverb for singing streams.\nAdds gentle space without getting in the way!", // TODO pt
      "Subtle reverb for singing streams.\nAdds gentle space without getting in the way!", // TODO de
      "Subtle reverb for singing streams.\nAdds gentle space without getting in the way!", // TODO fr
      "Subtle reverb for singing streams.\nAdds gentle space without getting in the way!", // TODO zh
      "Subtle reverb for singing streams.\nAdds gentle space without getting in the way!", // TODO ko
      "Subtle reverb for singing streams.\nAdds gentle space without getting in the way!"}}, // TODO tr
    // 45
    {{"Lush reverb like a bathroom or tiled room!",
      "お風呂やタイル張りの部屋のような豊かなリバーブ！",
      "Lush reverb like a bathroom or tiled room!", // TODO es
      "Lush reverb like a bathroom or tiled room!", // TODO ru
      "Lush reverb like a bathroom or tiled room!", // TODO pt
      "Lush reverb like a bathroom or tiled room!", // TODO de
      "Lush reverb like a bathroom or tiled room!", // TODO fr
      "Lush reverb like a bathroom or tiled room!", // TODO zh
      "Lush reverb like a bathroom or tiled room!", // TODO ko
      "Lush reverb like a bathroom or tiled room!"}}, // TODO tr
    // 46
    {{"Dark reverb with reduced highs.\nPerfect for inner monologue or flashback scenes!",
      "高域を落とした暗いリバーブ。\n心の中の独り言や回想シーンに最適！",
      "Dark reverb with reduced highs.\nPerfect for inner monologue or flashback scenes!", // TODO es
      "Dark reverb with reduced highs.\nPerfect for inner monologue or flashback scenes!", // TODO ru
      "Dark reverb with reduced highs.\nPerfect for inner monologue or flashback scenes!", // TODO pt
      "Dark reverb with reduced highs.\nPerfect for inner monologue or flashback scenes!", // TODO de
      "Dark reverb with reduced highs.\nPerfect for inner monologue or flashback scenes!", // TODO fr
      "Dark reverb with reduced highs.\nPerfect for inner monologue or flashback scenes!", // TODO zh
      "Dark reverb with reduced highs.\nPerfect for inner monologue or flashback scenes!", // TODO ko
      "Dark reverb with reduced highs.\nPerfect for inner monologue or flashback scenes!"}}, // TODO tr
    // 47
    {{"Chorus\nAdds width — like multiple voices singing together.\nGreat for choir or harmony effects!",
      "コーラス\n複数の声が重なったような幅広い音。\nコーラスやハーモニー演出に最適！",
      "Chorus\nAdds width — like multiple voices singing together.\nGreat for choir or harmony effects!", // TODO es
      "Chorus\nAdds width — like multiple voices singing together.\nGreat for choir or harmony effects!", // TODO ru
      "Chorus\nAdds width — like multiple voices singing together.\nGreat for choir or harmony effects!", // TODO pt
      "Chorus\nAdds width — like multiple voices singing together.\nGreat for choir or harmony effects!", // TODO de
      "Chorus\nAdds width — like multiple voices singing together.\nGreat for choir or harmony effects!", // TODO fr
      "Chorus\nAdds width — like multiple voices singing together.\nGreat for choir or harmony effects!", // TODO zh
      "Chorus\nAdds width — like multiple voices singing together.\nGreat for choir or harmony effects!", // TODO ko
      "Chorus\nAdds width — like multiple voices singing together.\nGreat for choir or harmony effects!"}}, // TODO tr
    // 48
    {{"Flanger\nJet-plane whooshing metallic sweep.\nGreat for sci-fi or cyberpunk vibes!",
      "フランジャー\nジェット機のような金属的なスイープ音。\nSFやサイバーパンク演出に最適！",
      "Flanger\nJet-plane whooshing metallic sweep.\nGreat for sci-fi or cyberpunk vibes!", // TODO es
      "Flanger\nJet-plane whooshing metallic sweep.\nGreat for sci-fi or cyberpunk vibes!", // TODO ru
      "Flanger\nJet-plane whooshing metallic sweep.\nGreat for sci-fi or cyberpunk vibes!", // TODO pt
      "Flanger\nJet-plane whooshing metallic sweep.\nGreat for sci-fi or cyberpunk vibes!", // TODO de
      "Flanger\nJet-plane whooshing metallic sweep.\nGreat for sci-fi or cyberpunk vibes!", // TODO fr
      "Flanger\nJet-plane whooshing metallic sweep.\nGreat for sci-fi or cyberpunk vibes!", // TODO zh
      "Flanger\nJet-plane whooshing metallic sweep.\nGreat for sci-fi or cyberpunk vibes!", // TODO ko
      "Flanger\nJet-plane whooshing metallic sweep.\nGreat for sci-fi or cyberpunk vibes!"}}, // TODO tr
    // 49
    {{"Tremolo\nRhythmic volume shaking.\nGreat for a swaying, emotional atmosphere!",
      "トレモロ\nリズミカルに音量が揺れる。\n揺れるような感情的な雰囲気に最適！",
      "Tremolo\nRhythmic volume shaking.\nGreat for a swaying, emotional atmosphere!", // TODO es
      "Tremolo\nRhythmic volume shaking.\nGreat for a swaying, emotional atmosphere!", // TODO ru
      "Tremolo\nRhythmic volume shaking.\nGreat for a swaying, emotional atmosphere!", // TODO pt
      "Tremolo\nRhythmic volume shaking.\nGreat for a swaying, emotional atmosphere!", // TODO de
      "Tremolo\nRhythmic volume shaking.\nGreat for a swaying, emotional atmosphere!", // TODO fr
      "Tremolo\nRhythmic volume shaking.\nGreat for a swaying, emotional atmosphere!", // TODO zh
      "Tremolo\nRhythmic volume shaking.\nGreat for a swaying, emotional atmosphere!", // TODO ko
      "Tremolo\nRhythmic volume shaking.\nGreat for a swaying, emotional atmosphere!"}}, // TODO tr
}};
// clang-format on

} // namespace

QString builtinText(int id)
{
    if (id < 0 || id >= kBuiltinTextCount)
        return {};
    size_t column = 0; // English for any code that is not one of the ten, exactly
    const std::string& code = currentLanguage();
    for (size_t c = 0; c < kColumns.size(); ++c) {
        if (code == kColumns[c]) {
            column = c;
            break;
        }
    }
    return QString::fromUtf8(kTable[static_cast<size_t>(id)][column]);
}

} // namespace Kelvora
