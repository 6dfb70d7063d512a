<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Kelvora::EffectPanel</name>
    <message>
        <source>Delete band</source>
        <translation>バンドを削除</translation>
    </message>
    <message>
        <source>① Latency: ~11ms</source>
        <translation>① レイテンシ: ~11ms</translation>
    </message>
    <message>
        <source>② Latency: ~10ms</source>
        <translation>② レイテンシ: ~10ms</translation>
    </message>
    <message>
        <source>✅ Learned</source>
        <translation>✅ 学習済み</translation>
    </message>
    <message>
        <source>⬜ Not learned</source>
        <translation>⬜ 未学習</translation>
    </message>
    <message>
        <source>⚠ Not installed: this filter does nothing here. It needs the DeepFilterNet library (%1) beside the plug-in and its model (%2) in the plug-in&apos;s data folder.</source>
        <translation>⚠ 未インストール：この環境では動作しません。プラグインの横に DeepFilterNet ライブラリ (%1)、プラグインのデータフォルダーにモデル (%2) が必要です。</translation>
    </message>
    <message>
        <source>⚠ Not installed: this filter does nothing here. It needs the DeepFilterNet library (%1) beside the plug-in.</source>
        <translation>⚠ 未インストール：この環境では動作しません。プラグインの横に DeepFilterNet ライブラリ (%1) が必要です。</translation>
    </message>
    <message>
        <source>⚠ Not installed: this filter does nothing here. It needs its model (%1) in the plug-in&apos;s data folder.</source>
        <translation>⚠ 未インストール：この環境では動作しません。プラグインのデータフォルダーにモデル (%1) が必要です。</translation>
    </message>
    <message>
        <source>⚠ Not running: the DeepFilterNet library could not start with its model (%1), so this filter does nothing here.</source>
        <translation>⚠ 停止中：DeepFilterNet ライブラリがモデル (%1) で起動できなかったため、この環境では動作しません。</translation>
    </message>
    <message>
        <source>⚠ The AI Noise Filter is switched on but cannot run here, so it removes no noise. Switch to Advanced Mode to see what it needs.</source>
        <translation>⚠ AIノイズフィルターはONですが、この環境では動作しないためノイズは除去されません。必要なものは詳細モードで確認できます。</translation>
    </message>
    <message>
        <source>Noise Reduction</source>
        <translation>ノイズ除去</translation>
    </message>
    <message>
        <source>EQ / Filters</source>
        <translation>EQ / フィルター</translation>
    </message>
    <message>
        <source>Compressor / Limiter</source>
        <translation>コンプレッサー / リミッター</translation>
    </message>
    <message>
        <source>【EQ / Filters】
Adjust volume by frequency!
Low Cut removes low-frequency noise; bands boost or cut specific ranges🎚️</source>
        <translation>【EQ / フィルター】
周波数ごとに音量を調整！
ローカットで低音のノイズを除去、バンドで特定の帯域を持ち上げたり削ったりできるよ🎚️</translation>
    </message>
    <message>
        <source>【Compressor / Limiter】
Automatically reduces volume when you get too loud!
Loud parts get compressed while whispers stay unchanged🎙️</source>
        <translation>【コンプレッサー / リミッター】
声が大きくなりすぎたら自動で音量を抑えるよ！
大きい部分だけ圧縮されて、ささやき声はそのまま🎙️</translation>
    </message>
    <message>
        <source>Ambient Noise Filter</source>
        <translation>環境ノイズフィルター</translation>
    </message>
    <message>
        <source>AI Noise Filter</source>
        <translation>AIノイズフィルター</translation>
    </message>
    <message>
        <source>Noise Gate</source>
        <translation>ノイズゲート</translation>
    </message>
    <message>
        <source>【Ambient Noise Filter】
Removes constant hum from HVAC, PC fans, etc.!

✅ Strength: lets through subtle sounds like claps and whispers
⚠️ Limitation: cannot reduce noise to absolute zero

Increase &apos;Strength&apos; to reduce more noise (too high may affect voice quality)👂</source>
        <translation>【環境ノイズフィルター】
エアコンやPCファンなどの、ずっと鳴っているノイズを除去！

✅ 強み：拍手やささやき声などの細かい音はそのまま通す
⚠️ 弱点：ノイズを完全にゼロにはできない

「強さ」を上げるとノイズがより減るよ（上げすぎると声質に影響することも）👂</translation>
    </message>
    <message>
        <source>【AI Noise Filter (DeepFilterNet3)】
Super-powerful AI filter that removes noise thoroughly!

✅ Strength: near-perfect noise elimination
⚠️ Limitation: may remove non-voice sounds (BGM, SFX)

Use &apos;Attenuation&apos; for strength, &apos;Blend&apos; for mix with original🤖</source>
        <translation>【AIノイズフィルター (DeepFilterNet3)】
ノイズを徹底的に消す超強力なAIフィルター！

✅ 強み：ほぼ完璧にノイズを除去
⚠️ 弱点：声以外の音（BGM・効果音）も消えることがある

「減衰量」で強さ、「ブレンド」で元の声との混ぜ具合を調整🤖</translation>
    </message>
    <message>
        <source>【Noise Gate】
Automatically mutes background noise when you&apos;re not speaking!
Sounds quieter than the Threshold are cut🔇
Great for hiding coughs and keyboard sounds!</source>
        <translation>【ノイズゲート】
話していないときの背景ノイズを自動でミュート！
しきい値より小さい音はカットされるよ🔇
咳やキーボードの音を目立たなくするのにも最適！</translation>
    </message>
    <message>
        <source>🎤 Noise Learn</source>
        <translation>🎤 ノイズ学習</translation>
    </message>
    <message>
        <source>Learn your room&apos;s noise to improve the Ambient Noise Filter accuracy!
Records 3 seconds of silence to measure the room&apos;s noise profile.</source>
        <translation>部屋のノイズを学習して環境ノイズフィルターの精度を上げよう！
3秒間の無音を録音して、部屋のノイズの特徴を測定します。</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>強さ</translation>
    </message>
    <message>
        <source>Attenuation</source>
        <translation>減衰量</translation>
    </message>
    <message>
        <source>Blend</source>
        <translation>ブレンド</translation>
    </message>
    <message>
        <source>+ Add Band</source>
        <translation>+ バンド追加</translation>
    </message>
    <message>
        <source>Noise reduction strength!
Higher = more noise removed, but too high may change voice quality</source>
        <translation>ノイズ除去の強さ！
高いほどノイズが減るけど、上げすぎると声質が変わることも</translation>
    </message>
    <message>
        <source>Noise removal strength (dB)
Higher = more noise removed, but too high may change voice quality</source>
        <translation>ノイズ除去の強さ (dB)
高いほどノイズが減るけど、上げすぎると声質が変わることも</translation>
    </message>
    <message>
        <source>How much AI filter to blend in
100% = full AI filter, 0% = original voice only!</source>
        <translation>AIフィルターを混ぜる量
100% = AIフィルターのみ、0% = 元の声のみ！</translation>
    </message>
    <message>
        <source>Gate threshold
Sounds quieter than this are cut!
Lower = more delicate sounds pass; higher = more noise cut</source>
        <translation>ゲートのしきい値
これより小さい音はカット！
低いほど細かい音も通り、高いほどノイズをよくカット</translation>
    </message>
    <message>
        <source>Time for gate to open
Ms from speaking to audio starting. Smaller = faster response!</source>
        <translation>ゲートが開くまでの時間
話し始めてから音が出るまでのミリ秒。小さいほど反応が速い！</translation>
    </message>
    <message>
        <source>How long to hold the gate open
Keeps gate open briefly to connect short speech pauses</source>
        <translation>ゲートを開けたままにする時間
少しの間開けておいて、話の短い途切れをつなぐ</translation>
    </message>
    <message>
        <source>Gate close time (fade out)
Longer = smoother fade; shorter = sharper cut</source>
        <translation>ゲートが閉じる時間（フェードアウト）
長いほど滑らかに消え、短いほどスパッと切れる</translation>
    </message>
    <message>
        <source>EQ overall on/off</source>
        <translation>EQ全体のオン/オフ</translation>
    </message>
    <message>
        <source>Compressor / Limiter overall on/off</source>
        <translation>コンプレッサー / リミッター全体のオン/オフ</translation>
    </message>
    <message>
        <source>Low Cut (High Pass Filter)
Cuts all sounds below a set frequency!
Use to remove mic rumble or low-frequency hum🔊</source>
        <translation>ローカット（ハイパスフィルター）
設定した周波数より低い音をすべてカット！
マイクのゴロゴロ音や低音のハムノイズの除去に🔊</translation>
    </message>
    <message>
        <source>Low cut frequency boundary
All sounds below this are removed!
Around 100 Hz is usually a good starting point</source>
        <translation>ローカットの境目の周波数
これより低い音はすべて除去！
まずは 100 Hz くらいから始めるのがおすすめ</translation>
    </message>
    <message>
        <source>High Cut (Low Pass Filter)
Cuts all sounds above a set frequency!
Removes harsh high-frequency noise🔉</source>
        <translation>ハイカット（ローパスフィルター）
設定した周波数より高い音をすべてカット！
耳障りな高音ノイズを除去🔉</translation>
    </message>
    <message>
        <source>High cut frequency boundary
All sounds above this are removed!
Voice range is ~100 Hz–8000 Hz, so ~16000 Hz is recommended</source>
        <translation>ハイカットの境目の周波数
これより高い音はすべて除去！
声の帯域は約 100 Hz～8000 Hz なので、16000 Hz くらいがおすすめ</translation>
    </message>
    <message>
        <source>Cut steepness (Q value)
Smaller = gentler cut; larger = sharper cut</source>
        <translation>カットの急峻さ（Q値）
小さいほど緩やかに、大きいほど鋭くカット</translation>
    </message>
    <message>
        <source>Volume threshold where compression starts
Compression kicks in above this level!
Lower = compression starts sooner</source>
        <translation>圧縮が始まる音量のしきい値
このレベルを超えると圧縮がかかる！
低いほど早く圧縮が始まる</translation>
    </message>
    <message>
        <source>Compression ratio
At 2:1, every 2 dB over threshold only results in 1 dB increase
Higher = more aggressive compression!</source>
        <translation>圧縮の比率
2:1 なら、しきい値を 2 dB 超えても 1 dB しか大きくならない
高いほど強く圧縮！</translation>
    </message>
    <message>
        <source>Softness of compression onset
0 = abrupt; higher = smoother onset</source>
        <translation>圧縮のかかり始めの柔らかさ
0 = 急にかかる、高いほど滑らかにかかる</translation>
    </message>
    <message>
        <source>Time for compressor to react
Shorter = faster response to loud sounds</source>
        <translation>コンプレッサーが反応するまでの時間
短いほど大きな音に素早く反応</translation>
    </message>
    <message>
        <source>Makeup gain to compensate for gain reduction
Helps recover loudness after heavy compression✨</source>
        <translation>圧縮で下がった音量を補うメイクアップゲイン
強く圧縮したあとの音量を取り戻せる✨</translation>
    </message>
    <message>
        <source>Volume ceiling
Absolutely limits output to this level!
Prevents clipping (audio distortion)🚫</source>
        <translation>音量の上限
出力をこのレベルで必ず抑える！
音割れ（クリッピング）を防ぐ🚫</translation>
    </message>
</context>
<context>
    <name>Kelvora::HomePanel</name>
    <message>
        <source>Let&apos;s check your mic quality!</source>
        <translation>マイクの音質を診断しましょう！</translation>
    </message>
    <message>
        <source>🔎 Start Diagnosis</source>
        <translation>🔎 診断スタート</translation>
    </message>
    <message>
        <source>🏛 Re-measure with effects on</source>
        <translation>🏛 音質改善状態で測定する</translation>
    </message>
    <message>
        <source>●  LUFS : ——  (measuring...)</source>
        <translation>● LUFS: -- （計測中...）</translation>
    </message>
    <message>
        <source>Not diagnosed yet</source>
        <translation>診断未実施</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>良好</translation>
    </message>
    <message>
        <source>Caution</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Target: -23 to -16</source>
        <translation>目標: -23〜-16</translation>
    </message>
    <message>
        <source>Recording mode: effects are off</source>
        <translation>録音モード: エフェクトはオフです</translation>
    </message>
    <message>
        <source>Sounding great! ✨</source>
        <translation>バッチリの音質だよ！✨</translation>
    </message>
    <message>
        <source>A few things to look at — check the Results tab!</source>
        <translation>少し気になる点があるよ — 結果タブを見てね！</translation>
    </message>
    <message>
        <source>Let&apos;s fix those issues — check the Results tab!</source>
        <translation>問題点を直そう — 結果タブを見てね！</translation>
    </message>
</context>
<context>
    <name>Kelvora::KeyAssignPanel</name>
    <message>
        <source>💾 Save</source>
        <translation>💾 保存</translation>
    </message>
    <message>
        <source>Save assign preset</source>
        <translation>アサインプリセットを保存</translation>
    </message>
    <message>
        <source>📂 Load</source>
        <translation>📂 読込</translation>
    </message>
    <message>
        <source>Load assign preset</source>
        <translation>アサインプリセットを読み込む</translation>
    </message>
    <message>
        <source>🏷 Key name:</source>
        <translation>🏷 キー名:</translation>
    </message>
    <message>
        <source>⏱ Trigger:</source>
        <translation>⏱ トリガー:</translation>
    </message>
    <message>
        <source>🎛 Sound:</source>
        <translation>🎛 音質:</translation>
    </message>
    <message>
        <source>🔁 Toggle</source>
        <translation>🔁 トグル</translation>
    </message>
    <message>
        <source>Press once to apply, press again to disable</source>
        <translation>1回押すと適用、もう1回押すと解除</translation>
    </message>
    <message>
        <source>◎ Momentary</source>
        <translation>◎ モーメンタリー</translation>
    </message>
    <message>
        <source>Apply only while held</source>
        <translation>押している間だけ適用</translation>
    </message>
    <message>
        <source>Default state settings
Preset applied when no key is pressed</source>
        <translation>デフォルト状態の設定
キーを押していないときに適用されるプリセット</translation>
    </message>
    <message>
        <source>e.g. Singing Mode</source>
        <translation>例: 歌枠モード</translation>
    </message>
    <message>
        <source>▼ Click a key to configure</source>
        <translation>▼ キーをクリックして設定</translation>
    </message>
    <message>
        <source> settings</source>
        <translation>の設定</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>上キー</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>下キー</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左キー</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右キー</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>（なし）</translation>
    </message>
    <message>
        <source>The key assignments could not be saved.
Your edits stay in the editor.</source>
        <translation>キーアサインを保存できませんでした。
編集内容はエディターに残っています。</translation>
    </message>
</context>
<context>
    <name>Kelvora::KeyAssignPresetsPanel</name>
    <message>
        <source>🎹 Assign Presets</source>
        <translation>🎹 アサインプリセット</translation>
    </message>
    <message>
        <source>Saved assign presets</source>
        <translation>保存されたアサインプリセット一覧</translation>
    </message>
</context>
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
    <name>Kelvora::PresetLibraryPanel</name>
    <message>
        <source>Load</source>
        <translation>読込</translation>
    </message>
    <message>
        <source>💾 Save</source>
        <translation>💾 保存</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>The new name and note of &quot;%1&quot; could not be saved.
Your changes are still in the card.</source>
        <translation>「%1」の新しい名前とメモを保存できませんでした。
変更内容はカードに残っています。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be deleted.</source>
        <translation>「%1」を削除できませんでした。</translation>
    </message>
</context>
<context>
    <name>Kelvora::PresetsPanel</name>
    <message>
        <source>Saved Presets</source>
        <translation>保存済みプリセット</translation>
    </message>
    <message>
        <source>Presets saved after diagnosis</source>
        <translation>診断後に保存したプリセット</translation>
    </message>
    <message>
        <source>No presets yet.
Run a diagnosis to save one!</source>
        <translation>まだプリセットがありません。
診断して保存してみましょう！</translation>
    </message>
    <message>
        <source>Add a note...</source>
        <translation>メモを追加...</translation>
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
        <source>Type</source>
        <translation>タイプ</translation>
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
<context>
    <name>Kelvora::SoundFxPresetsPanel</name>
    <message>
        <source>🎵 FX Presets</source>
        <translation>🎵 エフェクトプリセット</translation>
    </message>
    <message>
        <source>Saved FX presets</source>
        <translation>保存したエフェクトプリセット</translation>
    </message>
    <message>
        <source>No FX presets yet.
Save one from the 🎵 FX tab!</source>
        <translation>まだエフェクトプリセットがありません。
「🎵 FX」タブで保存してみましょう！</translation>
    </message>
    <message>
        <source>Enter memo...</source>
        <translation>メモを入力...</translation>
    </message>
</context>
<context>
    <name>Kelvora::StoreMessages</name>
    <message>
        <source>No folder for the settings could be found.</source>
        <translation>設定を保存するフォルダーが見つかりませんでした。</translation>
    </message>
    <message>
        <source>The settings folder could not be created.</source>
        <translation>設定フォルダーを作成できませんでした。</translation>
    </message>
    <message>
        <source>The settings file could not be locked against other programs saving it; nothing was saved.</source>
        <translation>ほかのプログラムによる保存と重ならないよう設定ファイルをロックできませんでした。何も保存していません。</translation>
    </message>
    <message>
        <source>Another OBS Studio is saving the settings file and did not finish; nothing was saved. Please try again.</source>
        <translation>別の OBS Studio が設定ファイルを保存中で、終わりませんでした。何も保存していません。もう一度お試しください。</translation>
    </message>
    <message>
        <source>The settings would make the settings file larger than 32 MiB; nothing was saved.</source>
        <translation>設定ファイルが 32 MiB を超えてしまうため、何も保存していません。</translation>
    </message>
    <message>
        <source>The settings file could not be written (is the disk full or write-protected?).</source>
        <translation>設定ファイルを書き込めませんでした（ディスクの空き容量や書き込み権限を確認してください）。</translation>
    </message>
    <message>
        <source>The settings file did not read back as it was written.</source>
        <translation>書き込んだ設定ファイルを正しく読み戻せませんでした。</translation>
    </message>
    <message>
        <source>A damaged settings file could not be set aside before saving.</source>
        <translation>保存の前に、壊れた設定ファイルを退避できませんでした。</translation>
    </message>
    <message>
        <source>The new settings file could not replace the old one.</source>
        <translation>新しい設定ファイルで古いファイルを置き換えられませんでした。</translation>
    </message>
    <message>
        <source>The entry no longer exists in the settings file.</source>
        <translation>その項目は設定ファイルにもうありません。</translation>
    </message>
    <message>
        <source>There was not enough memory.</source>
        <translation>メモリが足りませんでした。</translation>
    </message>
    <message>
        <source>%1 could not be saved.</source>
        <translation>「%1」を保存できませんでした。</translation>
    </message>
    <message>
        <source>The settings file is damaged, so the settings shown come from its backup. Anything saved after the backup was made is missing.

When the next change is saved, the damaged file will be kept as:
%1</source>
        <translation>設定ファイルが壊れているため、バックアップの設定を表示しています。バックアップより後に保存した内容は含まれていません。

壊れたファイルは、次に変更を保存するときに同じフォルダーへ次の名前で保管します:
%1</translation>
    </message>
    <message>
        <source>The settings file cannot be used and there is no usable backup, so the default settings are shown.

When the next change is saved, the unusable file will be kept as:
%1</source>
        <translation>設定ファイルを読み込めず、使えるバックアップもないため、初期設定を表示しています。

読み込めないファイルは、次に変更を保存するときに同じフォルダーへ次の名前で保管します:
%1</translation>
    </message>
    <message>
        <source>The settings file was damaged, so the settings were restored from the backup. Anything saved after the backup was made is missing.

The damaged file was kept as:
%1</source>
        <translation>設定ファイルが壊れていたため、バックアップから設定を復元しました。バックアップより後に保存した内容は含まれていません。

壊れたファイルは次の名前で保管しています:
%1</translation>
    </message>
    <message>
        <source>The settings file could not be used and there was no usable backup, so the settings were reset to the defaults.

The unusable file was kept as:
%1</source>
        <translation>設定ファイルを読み込めず、使えるバックアップもなかったため、設定を初期状態に戻しました。

読み込めなかったファイルは次の名前で保管しています:
%1</translation>
    </message>
</context>
<context>
    <name>Kelvora::WizardDialog</name>
    <message>
        <source>Diagnose</source>
        <translation>診断</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>結果</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>音質</translation>
    </message>
    <message>
        <source>FX</source>
        <translation>FX</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>🔧 Apply recommended settings</source>
        <translation>🔧 おすすめ設定を適用</translation>
    </message>
    <message>
        <source>💾 Save preset</source>
        <translation>💾 プリセット保存</translation>
    </message>
    <message>
        <source>🔄 Run diagnosis again</source>
        <translation>🔄 もう一度診断する</translation>
    </message>
    <message>
        <source>🔄 Revert to diagnosis settings</source>
        <translation>🔄 診断時の設定に戻す</translation>
    </message>
    <message>
        <source>Reverts to the recommended settings auto-generated by diagnosis.
Use this when you want to undo your manual changes.</source>
        <translation>診断で自動生成されたおすすめ設定に戻します。
手動で変えた設定を元に戻したいときに使ってね。</translation>
    </message>
    <message>
        <source>🎹 Key Assign</source>
        <translation>🎹 キーアサイン</translation>
    </message>
    <message>
        <source>🎛 Sound</source>
        <translation>🎛 音質</translation>
    </message>
    <message>
        <source>🎹 Assign</source>
        <translation>🎹 アサイン</translation>
    </message>
    <message>
        <source>Run the diagnosis to see advice here.</source>
        <translation>診断するとここにアドバイスが表示されます。</translation>
    </message>
    <message>
        <source>Save Preset</source>
        <translation>プリセット保存</translation>
    </message>
    <message>
        <source>Enter a preset name:</source>
        <translation>プリセット名を入力してください:</translation>
    </message>
    <message>
        <source>Enter preset name:</source>
        <translation>プリセット名を入力してください:</translation>
    </message>
    <message>
        <source>Save Assign Preset</source>
        <translation>アサインプリセット保存</translation>
    </message>
    <message>
        <source>(while pressed)</source>
        <translation>（押している間）</translation>
    </message>
    <message>
        <source>(toggled on)</source>
        <translation>（切替中）</translation>
    </message>
    <message>
        <source>🌟 Easy Mode</source>
        <translation>🌟 かんたんモード</translation>
    </message>
    <message>
        <source>⚙ Advanced Mode</source>
        <translation>⚙ 詳細モード</translation>
    </message>
    <message>
        <source>Send Feedback</source>
        <translation>フィードバックを送る</translation>
    </message>
    <message>
        <source>Credits</source>
        <translation>クレジット</translation>
    </message>
    <message>
        <source>Planning &amp; Development</source>
        <translation>企画・開発</translation>
    </message>
    <message>
        <source>Illustration</source>
        <translation>イラスト</translation>
    </message>
    <message>
        <source>Special Thanks</source>
        <translation>スペシャルサンクス</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Reset to defaults?</source>
        <translation>デフォルトに戻しますか？</translation>
    </message>
    <message>
        <source>The key assignments</source>
        <translation>キーアサイン</translation>
    </message>
    <message>
        <source>The recording mode</source>
        <translation>録音モード</translation>
    </message>
    <message>
        <source>Manual adjustment preset</source>
        <translation>手動調整プリセット</translation>
    </message>
    <message>
        <source>Save Sound FX Preset</source>
        <translation>サウンドエフェクトのプリセット保存</translation>
    </message>
</context>
<context>
    <name>Kelvora::WizardPanel</name>
    <message>
        <source>🎵 Dynamic</source>
        <translation>🎵 ダイナミック</translation>
    </message>
    <message>
        <source>✨ Condenser</source>
        <translation>✨ コンデンサー</translation>
    </message>
    <message>
        <source>❓ Unknown</source>
        <translation>❓ わからない</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>もう一度</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>次へ</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>スタート</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>スキップ</translation>
    </message>
    <message>
        <source>← Cancel</source>
        <translation>← キャンセル</translation>
    </message>
    <message>
        <source>🔌 USB Mic</source>
        <translation>🔌 USB</translation>
    </message>
    <message>
        <source>Save Preset</source>
        <translation>プリセット保存</translation>
    </message>
    <message>
        <source>Enter preset name:</source>
        <translation>プリセット名を入力してください:</translation>
    </message>
</context>
</TS>
