<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>ReportWidget</name>
    <message>
        <source>Provider</source>
        <translation>Поставщик</translation>
    </message>
    <message>
        <source>January</source>
        <translation>Январь</translation>
    </message>
    <message>
        <source>Return to main screen</source>
        <translation>На главный экран</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Refund money</source>
        <translation>Возврат денег</translation>
    </message>
</context>
<context>
    <name>SettingsWidget</name>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
</context>
<context>
    <name>SettingsContent</name>
    <message>
        <source>System printer</source>
        <translation>Системный принтер</translation>
    </message>
</context>
</TS>
