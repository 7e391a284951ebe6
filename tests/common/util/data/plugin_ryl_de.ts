<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>MainMenu</name>
    <message>
        <location filename="../../plugin_ryl/PluginUi.cpp" line="120"/>
        <source>Quick Find</source>
        <translation>Schnellsuche</translation>
    </message>
    <message>
        <source>Detect any object</source>
        <translation type="unfinished">Beliebiges Objekt erkennen</translation>
    </message>
    <message>
        <source>Untranslated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Also untranslated</source>
        <translation type="unfinished"/>
    </message>
    <message>
        <source>Size &lt;min&gt; &amp; &lt;max&gt;</source>
        <translation>Größe &lt;min&gt; &amp; &lt;max&gt;</translation>
    </message>
    <message>
        <source>First line
second line</source>
        <translation>Erste Zeile
zweite Zeile</translation>
    </message>
    <message>
        <source>Twice</source>
        <translation>Erste Fassung</translation>
    </message>
    <message>
        <source>Twice</source>
        <translation>Zweite Fassung</translation>
    </message>
</context>
<context>
    <name>Task_Wizard</name>
    <message>
        <comment>message box title</comment>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Script is invalid or too complex.</source>
        <translation>Das Skript ist ungültig oder zu komplex.</translation>
    </message>
</context>
</TS>
