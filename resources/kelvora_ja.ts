<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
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
        <source>The key assignments could not be saved: the settings file could not be written.
Your edits stay in the editor.</source>
        <translation>キーアサインを保存できませんでした: 設定ファイルに書き込めません。
編集した内容はエディターに残っています。</translation>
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
        <source>The new name and note of &quot;%1&quot; could not be saved: the settings file could not be written.
Your changes are still in the card.</source>
        <translation>「%1」の新しい名前とメモを保存できませんでした: 設定ファイルに書き込めません。
入力した内容はカードに残っています。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be deleted: the settings file could not be written.</source>
        <translation>「%1」を削除できませんでした: 設定ファイルに書き込めません。</translation>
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
</TS>
