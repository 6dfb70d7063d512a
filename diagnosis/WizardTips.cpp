/*
 * Holds a fixed, read-only table of recording tips, each in Japanese and English and tagged with a
 * microphone type and a wizard step, and returns the tips that match a request. wizardTips first
 * normalises the requested type with normalizedMicType, then scans the whole table and copies
 * every matching text in the chosen language, keeping table order. No state is kept between calls,
 * so the function can be called in any order and repeatedly.
 */
#include "diagnosis/WizardTips.h"

#include "diagnosis/Evaluate.h"

#include <iterator>

namespace Kelvora {

namespace {

// One row of the table. type and step select the row, and ja and en are two translations of the
// same tip. The pointers refer to string literals, so the table owns no memory.
struct Tip {
    MicType type;
    // Wizard step the tip belongs to. The rows use 1 to 5, but not every type has every step:
    // Unknown has no rows for steps 2 and 3, so those requests return nothing.
    int step;
    const char* ja;
    const char* en;
};

// Every text starts with the light bulb and a space; they belong to the text.
const Tip kTips[] = {
    {MicType::Dynamic, 1, "💡 口から指3本分の距離がベスト！近すぎると低音ボワン、離すと声が細くなるよ",
     "💡 Best distance: about 3 fingers from your mouth! Too close = boomy bass, too far = thin voice"},
    {MicType::Dynamic, 1, "💡 マイクはお口にまっすぐ向けてね！横向きになると急に音が遠くなるよ 🎤",
     "💡 Point the mic straight at your mouth! Off-angle and the sound drops suddenly 🎤"},
    {MicType::Dynamic, 1, "💡 スタンドに固定するとノイズが激減！手持ちは「ゴソゴソ」音の原因に 📵",
     "💡 Mounting on a stand cuts noise big-time! Hand-holding causes rustle sounds 📵"},
    {MicType::Dynamic, 2, "💡 大声でも距離はキープ！近づきすぎると音割れするよ ⚠️",
     "💡 Keep your distance even when loud! Getting too close causes clipping ⚠️"},
    {MicType::Dynamic, 2, "💡 大声で揺れやすいから、スタンドしっかり固定してね！",
     "💡 Loud voice makes things shake — secure your stand firmly!"},
    {MicType::Dynamic, 3, "💡 小さい声は少しマイクに近づいてもOK！でも5cmは空けてね",
     "💡 For soft voice you can get a bit closer! But keep at least 5cm of space"},
    {MicType::Dynamic, 3, "💡 ゆっくりはっきり話すと診断精度が上がるよ ✨",
     "💡 Speaking slowly and clearly improves diagnosis accuracy ✨"},
    {MicType::Dynamic, 4, "💡 「パ・ポ・ボ」の破裂音でポップノイズが出やすいよ 💨",
     "💡 'Pa', 'Po', 'Bo' plosives are prone to pop noise 💨"},
    {MicType::Dynamic, 4, "💡 スポンジ（ウインドスクリーン）があれば付けてみて！",
     "💡 A foam windscreen helps a lot if you have one!"},
    {MicType::Dynamic, 4, "💡 マイクに少し角度をつけると吹かれが減るよ",
     "💡 Angling the mic slightly reduces plosive blasts"},
    {MicType::Dynamic, 5, "💡 エアコンや扇風機を一時的に止めると完璧！ 🔇",
     "💡 Temporarily turning off AC/fans is ideal! 🔇"},
    {MicType::Dynamic, 5, "💡 キーボードのカチャカチャも拾うよ。静かに待ってね 👂",
     "💡 Keyboard clicks are picked up too. Stay still 👂"},
    {MicType::Condenser, 1, "💡 ロゴがある方が正面！裏側で録ると音がこもるよ 😱",
     "💡 The logo side is the front! Recording from the back muffles the sound 😱"},
    {MicType::Condenser, 1, "💡 拳り拳1・5〜2個分くらい離すのがベストな距離！",
     "💡 About 1.5-2 fist widths away is the ideal distance!"},
    {MicType::Condenser, 1, "💡 ポップガードを付けると吹かれ防止＆マイクも長持ち 🛡️",
     "💡 A pop filter prevents plosives and extends mic life 🛡️"},
    {MicType::Condenser, 2, "💡 音が割れるなら、マイクの「PAD（-10dB）」スイッチをONにして！",
     "💡 If sound clips, turn ON the mic's 'PAD (-10dB)' switch!"},
    {MicType::Condenser, 2, "💡 大声のときは少し離れると音割れしにくいよ",
     "💡 Moving back a bit when loud helps prevent clipping"},
    {MicType::Condenser, 3, "💡 コンデンサーは感度が高いから、小さい声でもバッチリ録れるよ！",
     "💡 Condenser mics are very sensitive — even whispers come through clearly!"},
    {MicType::Condenser, 3, "💡 近づきすぎると湿気でマイクが傷むよ💦 少し距離をとってね",
     "💡 Don't get too close — moisture can damage the mic 💦"},
    {MicType::Condenser, 4, "💡 ポップガードがあると吹かれノイズが激減するよ！ 🛡️",
     "💡 A pop filter drastically reduces plosive noise! 🛡️"},
    {MicType::Condenser, 4, "💡 マイクの真正面より少し斜め上から話すのもテクニック！",
     "💡 Speaking from slightly above and off-axis is a pro technique!"},
    {MicType::Condenser, 5, "💡 コンデンサーはPCのファン音まで拾う繊細さ！なるべく静かにしてね",
     "💡 Condensers pick up even PC fan noise — try to be extra quiet"},
    {MicType::Condenser, 5, "💡 録音中は息もなるべく静かに 🤫",
     "💡 Try to breathe quietly during recording 🤫"},
    {MicType::USB, 1, "💡 口15〜20cmくらいが目安の距離！",
     "💡 About 15-20cm from your mouth is the target distance!"},
    {MicType::USB, 1, "💡 なるべく静かな部屋で録ると格段にきれいになるよ 🎤",
     "💡 Recording in a quiet room makes a huge difference 🎤"},
    {MicType::USB, 2, "💡 ソフトのメーターが赤くなったら、声を少し下げるか離れてみて！",
     "💡 If the software meter goes red, lower your voice or move back!"},
    {MicType::USB, 3, "💡 OBSのマイクゲインを上げると小さい声も録りやすくなるよ！",
     "💡 Raising the OBS mic gain makes soft voices easier to record!"},
    {MicType::USB, 4, "💡 スポンジ（ウインドスクリーン）があると吹かれが減るよ！",
     "💡 A foam windscreen reduces plosive breath noise!"},
    {MicType::USB, 4, "💡 「パ行」の言葉を強めに言うとポップノイズが出やすいよ 💨",
     "💡 Saying 'Pa' words forcefully produces pop noise 💨"},
    {MicType::USB, 5, "💡 PCのファン音やエアコンに気をつけて 🔇",
     "💡 Watch out for PC fan noise and AC 🔇"},
    {MicType::USB, 5, "💡 USBケーブルが抜けかけてないか確認してみてね！",
     "💡 Double-check your USB cable isn't coming loose!"},
    {MicType::Unknown, 1, "💡 マイクは口にまっすぐ向けてね！",
     "💡 Point the mic straight at your mouth!"},
    {MicType::Unknown, 1, "💡 距離は10〜20cmくらいから試してみよう",
     "💡 Try starting about 10-20cm away"},
    {MicType::Unknown, 1, "💡 静かな部屋で録ると診断精度が上がるよ 🎤",
     "💡 Recording in a quiet room improves diagnosis accuracy 🎤"},
    {MicType::Unknown, 4, "💡 「パ・ポ・ボ」の破裂音を強めに発音してみてね 💨",
     "💡 Try pronouncing 'Pa', 'Po', 'Bo' plosives strongly 💨"},
    {MicType::Unknown, 5, "💡 できるだけ部屋を静かにしてね 🔇",
     "💡 Make the room as quiet as possible 🔇"},
};

} // namespace

std::vector<std::string> wizardTips(MicType type, int step, bool english)
{
    // Rows are compared with the normalised type, not the raw one, so which rows a given value
    // reaches is decided by normalizedMicType.
    const MicType row = normalizedMicType(type);
    // Starts empty and stays empty when no row matches, for example step 0, step 6, or Unknown at
    // step 3.
    std::vector<std::string> tips;
    // A full linear scan of all 36 rows. Matches keep their table order, so Condenser at step 2
    // gives the PAD-switch tip first and the move-back tip second.
    for (const Tip& t : kTips)
        if (t.type == row && t.step == step)
            tips.emplace_back(english ? t.en : t.ja);
    // The texts are copied into new strings, so the caller's vector does not depend on the table.
    return tips;
}

} // namespace Kelvora
