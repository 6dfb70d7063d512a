<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Kelvora::LevelMeterPanel</name>
    <message>
        <source>Bypass: temporarily disable all effects</source>
        <translation>バイパス: エフェクトを一時的に全てオフにする</translation>
    </message>
    <message>
        <source>↺ Reset</source>
        <translation>↺ リセット</translation>
    </message>
    <message>
        <source>Reset all parameters to default</source>
        <translation>全パラメーターをデフォルトに戻す</translation>
    </message>
    <message>
        <source>💾 Save</source>
        <translation>💾 保存</translation>
    </message>
    <message>
        <source>Save current effect settings as a preset</source>
        <translation>現在のエフェクト設定をプリセットに保存</translation>
    </message>
    <message>
        <source>📂 Load</source>
        <translation>📂 読込</translation>
    </message>
    <message>
        <source>Load a saved preset</source>
        <translation>保存済みプリセットを読み込む</translation>
    </message>
</context>
<context>
    <name>Kelvora::SoundFxPanel</name>
    <message>
        <source>Pitch Shifter &amp; Formant</source>
        <translation>ピッチシフター＆フォルマント</translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation>モジュレーション</translation>
    </message>
    <message>
        <source>Radio</source>
        <translation>ラジオ</translation>
    </message>
    <message>
        <source>Delay &amp; Echo</source>
        <translation>ディレイ＆エコー</translation>
    </message>
    <message>
        <source>Reverb</source>
        <translation>リバーブ</translation>
    </message>
    <message>
        <source>【Pitch Shifter &amp; Formant】
Change your voice pitch freely!
Two independent layers (A/B) can be processed and mixed🎵
Formant EQ adjusts voice texture by frequency band!</source>
        <translation>【ピッチシフター＆フォルマント】
声の高さを自由に変えられます！
独立した2つのレイヤー（A/B）を処理してミックスできます🎵
フォルマントEQで周波数帯ごとに声質を調整！</translation>
    </message>
    <message>
        <source>【Modulation】
Periodically modulates your voice!
Chorus: adds width, sounds like multiple singers🎤
Flanger: jet-plane whooshing sound✈️
Tremolo: volume shakes rhythmically🌊</source>
        <translation>【モジュレーション】
声を周期的に揺らします！
コーラス：広がりが出て、複数人で歌っているような音に🎤
フランジャー：ジェット機のようなシュワーッという音✈️
トレモロ：音量がリズミカルに揺れる🌊</translation>
    </message>
    <message>
        <source>【Radio Effect】
Makes your voice sound like an old radio or telephone📻
Narrow the frequency range with Low Cut / High Cut and add Drive for a gritty feel!</source>
        <translation>【ラジオエフェクト】
古いラジオや電話のような声にします📻
ローカット／ハイカットで帯域を狭め、ドライブでざらつきを加えよう！</translation>
    </message>
    <message>
        <source>【Delay &amp; Echo】
Delays your voice and layers it back!
Time = echo interval; Feedback = echo repeats; Wet = echo strength🏔️</source>
        <translation>【ディレイ＆エコー】
声を遅らせて重ねます！
タイム＝エコーの間隔、フィードバック＝エコーの繰り返し、ウェット＝エコーの強さ🏔️</translation>
    </message>
    <message>
        <source>【Reverb】
Simulates room acoustics!
Room Size = small room to large hall; Damp = absorption; Wet = reverb strength🎸</source>
        <translation>【リバーブ】
部屋の響きを再現します！
ルームサイズ＝小部屋から大ホールまで、ダンプ＝吸音、ウェット＝残響の強さ🎸</translation>
    </message>
    <message>
        <source>Pitch Shifter &amp; Formant on/off
Raise/lower your voice pitch and change vocal texture!</source>
        <translation>ピッチシフター＆フォルマントのオン/オフ
声の高さを上げ下げして声質を変えよう！</translation>
    </message>
    <message>
        <source>Modulation effect on/off
Effect that shakes and modulates your voice!</source>
        <translation>モジュレーションのオン/オフ
声を揺らして変調するエフェクト！</translation>
    </message>
    <message>
        <source>Radio effect on/off</source>
        <translation>ラジオエフェクトのオン/オフ</translation>
    </message>
    <message>
        <source>Delay &amp; Echo on/off</source>
        <translation>ディレイ＆エコーのオン/オフ</translation>
    </message>
    <message>
        <source>Reverb on/off</source>
        <translation>リバーブのオン/オフ</translation>
    </message>
    <message>
        <source>Drag to reorder</source>
        <translation>ドラッグで並べ替え</translation>
    </message>
    <message>
        <source>st</source>
        <translation>半音</translation>
    </message>
    <message>
        <source>Pitch A</source>
        <translation>ピッチA</translation>
    </message>
    <message>
        <source>【Layer A】Amount to shift pitch (in semitones)
+ = higher, - = lower🎵</source>
        <translation>【レイヤーA】ピッチをずらす量（半音単位）
＋＝高く、－＝低く🎵</translation>
    </message>
    <message>
        <source>Formant A</source>
        <translation>声質A</translation>
    </message>
    <message>
        <source>【Layer A】Changes voice thickness and texture
+ = thinner/higher, - = thicker/deeper</source>
        <translation>【レイヤーA】声の太さと質感を変えます
＋＝細く高い声、－＝太く低い声</translation>
    </message>
    <message>
        <source>Mix ratio of Layer A and Layer B
0% = Layer A only, 100% = Layer B only, 50% = equal mix!</source>
        <translation>レイヤーAとレイヤーBのミックス比率
0%＝レイヤーAのみ、100%＝レイヤーBのみ、50%＝半々！</translation>
    </message>
    <message>
        <source>Pitch B</source>
        <translation>ピッチB</translation>
    </message>
    <message>
        <source>【Layer B】Amount to shift pitch (in semitones)
Use a different pitch from Layer A for a doubled-voice effect!</source>
        <translation>【レイヤーB】ピッチをずらす量（半音単位）
レイヤーAと違うピッチにすると、二重の声になります！</translation>
    </message>
    <message>
        <source>Formant B</source>
        <translation>声質B</translation>
    </message>
    <message>
        <source>【Layer B】Changes voice thickness and texture</source>
        <translation>【レイヤーB】声の太さと質感を変えます</translation>
    </message>
    <message>
        <source>Dry/Wet blend of pitch-shifted and original audio
0% = original only, 100% = full pitch shift, 50% = equal mix!</source>
        <translation>ピッチを変えた音と元の音のドライ/ウェット比率
0%＝元の音のみ、100%＝ピッチシフトのみ、50%＝半々！</translation>
    </message>
    <message>
        <source>Enable Layer B</source>
        <translation>レイヤーBを有効にする</translation>
    </message>
    <message>
        <source>Splits audio into 2 layers with independent pitch shifting
Use the MIX knob to blend the two layers!</source>
        <translation>音声を2つのレイヤーに分けて別々にピッチシフト
MIXノブで2つのレイヤーを混ぜよう！</translation>
    </message>
    <message>
        <source>Formant EQ (5-band)</source>
        <translation>フォルマントEQ（5バンド）</translation>
    </message>
    <message>
        <source>5-band formant EQ
Enable to expand the analyzer and knobs
Fine-tune voice texture by frequency band!</source>
        <translation>5バンドのフォルマントEQ
有効にするとアナライザーとノブが開きます
周波数帯ごとに声質を細かく調整！</translation>
    </message>
    <message>
        <source>Gain%1</source>
        <translation>ゲイン%1</translation>
    </message>
    <message>
        <source>Band %1 center frequency
Adjust to match voice formants</source>
        <translation>バンド%1の中心周波数
声のフォルマントに合わせて調整</translation>
    </message>
    <message>
        <source>Band %1 gain
+ = boost, - = cut</source>
        <translation>バンド%1のゲイン
＋＝持ち上げ、－＝カット</translation>
    </message>
    <message>
        <source>Band %1 bandwidth (Q)
Higher = narrower, sharper EQ curve</source>
        <translation>バンド%1の帯域幅（Q）
高いほど狭く鋭いEQカーブに</translation>
    </message>
    <message>
        <source>Room</source>
        <translation>ルーム</translation>
    </message>
    <message>
        <source>Room size
Small = small room, large = concert hall acoustics🏛️</source>
        <translation>部屋の大きさ
小さい＝小部屋、大きい＝コンサートホールの響き🏛️</translation>
    </message>
    <message>
        <source>Damp</source>
        <translation>ダンプ</translation>
    </message>
    <message>
        <source>Sound absorption (damping)
Higher = treble fades faster (warmer reverb);
Lower = bright sparkling reverb remains</source>
        <translation>吸音（ダンピング）
高いほど高音が早く消える（温かい残響）
低いほど明るくきらびやかな残響が残る</translation>
    </message>
    <message>
        <source>Low Cut</source>
        <translation>ローカット</translation>
    </message>
    <message>
        <source>Low cut applied to reverb signal
Cuts muddy low-end from the reverb sound</source>
        <translation>残響にかけるローカット
残響のこもった低音をカット</translation>
    </message>
    <message>
        <source>Ducking</source>
        <translation>ダッキング</translation>
    </message>
    <message>
        <source>Auto-reduce reverb while speaking
Higher = voice stays clearer over reverb tail!</source>
        <translation>話している間は残響を自動で下げる
高いほど残響に埋もれず声がはっきり！</translation>
    </message>
    <message>
        <source>Reverb wet/dry ratio
100% = full reverb, 0% = original only. ~20–40% is usually natural🎙️</source>
        <translation>リバーブのウェット/ドライ比率
100%＝残響のみ、0%＝元の音のみ。20～40%くらいが自然🎙️</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>タイム</translation>
    </message>
    <message>
        <source>Echo return time
Short = fast echo, long = distant mountain echo effect🏔️</source>
        <translation>エコーが返ってくるまでの時間
短い＝速いエコー、長い＝遠くの山びこ🏔️</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>FB</translation>
    </message>
    <message>
        <source>Number of echo repeats
Higher = more repetitions! Too high = infinite echo⚠️</source>
        <translation>エコーの繰り返し回数
高いほど何度も繰り返す！高すぎると終わらないエコーに⚠️</translation>
    </message>
    <message>
        <source>Wet</source>
        <translation>ウェット</translation>
    </message>
    <message>
        <source>Echo wet/dry ratio
100% = full echo, 0% = original only. ~30% is usually natural</source>
        <translation>エコーのウェット/ドライ比率
100%＝エコーのみ、0%＝元の音のみ。30%くらいが自然</translation>
    </message>
    <message>
        <source>Low cut boundary
Higher = more low-end cut, making it sound more telephone-like📞</source>
        <translation>ローカットの境目
高いほど低音が削れて電話っぽい音に📞</translation>
    </message>
    <message>
        <source>High Cut</source>
        <translation>ハイカット</translation>
    </message>
    <message>
        <source>High cut boundary
Lower = more high-end cut, making it sound more muffled📻</source>
        <translation>ハイカットの境目
低いほど高音が削れてこもった音に📻</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>ドライブ</translation>
    </message>
    <message>
        <source>Distortion amount
Higher = grittier, loudspeaker-like sound! Moderate distortion is key📢</source>
        <translation>ひずみの量
高いほどざらついた拡声器のような音に！ほどほどのひずみがコツ📢</translation>
    </message>
    <message>
        <source>Rate</source>
        <translation>レート</translation>
    </message>
    <message>
        <source>Modulation speed (cycles per second)
Faster = rapid oscillation; slower = gentle swaying🌊</source>
        <translation>揺れの速さ（1秒あたりの周期）
速い＝細かく震える、遅い＝ゆったり揺れる🌊</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>デプス</translation>
    </message>
    <message>
        <source>Modulation depth (amount of oscillation)
Higher = more dramatic effect!</source>
        <translation>揺れの深さ（揺れ幅）
高いほど効果が派手に！</translation>
    </message>
    <message>
        <source>Amount of effect signal fed back to input
Higher = more metallic resonance (especially effective on Flanger)</source>
        <translation>エフェクト音を入力に戻す量
高いほど金属的な響きに（特にフランジャーで効果的）</translation>
    </message>
    <message>
        <source>Effect wet/dry ratio
100% = full effect, 0% = original only. ~50% is usually natural</source>
        <translation>エフェクトのウェット/ドライ比率
100%＝エフェクトのみ、0%＝元の音のみ。50%くらいが自然</translation>
    </message>
    <message>
        <source>Chorus</source>
        <translation>コーラス</translation>
    </message>
    <message>
        <source>Flanger</source>
        <translation>フランジャー</translation>
    </message>
    <message>
        <source>Tremolo</source>
        <translation>トレモロ</translation>
    </message>
</context>
</TS>
