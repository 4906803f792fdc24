<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>client::TfrmAbout</name>
    <message>
        <source>Info about Skyvane</source>
        <translation>Info über Skyvane</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>client::TfrmModemAnwahl</name>
    <message>
        <source>Modem - Error</source>
        <translation>Modem - Fehler</translation>
    </message>
    <message>
        <source>Skyvane - ModemServer</source>
        <translation>Skyvane - ModemServer</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>client::TfrmWait</name>
    <message>
        <source>Loading View</source>
        <translation>Ansicht wird geladen</translation>
    </message>
    <message>
        <source>TIMEOUT</source>
        <translation>ZEITÜBERSCHREITUNG</translation>
    </message>
</context>
</TS>
