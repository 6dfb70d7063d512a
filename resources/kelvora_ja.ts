<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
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
