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
</TS>
