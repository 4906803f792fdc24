<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>client::TDatabaseMonitorDialog</name>
    <message>
        <source>Database Monitor</source>
        <translation>Datenbank-Monitor</translation>
    </message>
    <message>
        <source>No database connection</source>
        <translation>Keine Datenbankverbindung</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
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
    <name>client::TfrmLogin</name>
    <message>
        <source>Skyvane Login-Dialog</source>
        <translation>Skyvane Login-Dialog</translation>
    </message>
    <message>
        <source>Login-Name :</source>
        <translation>Login-Name :</translation>
    </message>
    <message>
        <source>Password :</source>
        <translation>Passwort :</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Invalid !</source>
        <translation>Ungültig !</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Quit program</source>
        <translation>Programm beenden</translation>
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
