<?xml version="1.0" encoding="utf-8"?>
<TS version="2.1" language="de">
<context>
    <name>MainMenu</name>
    <message>
        <source>Detect any object</source>
        <translation>Jedes Objekt erkennen</translation>
    </message>
</context>
</TS>
