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
    <name>client::TMainForm</name>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>User-Interface</source>
        <translation>Benutzeroberfläche</translation>
    </message>
    <message>
        <source>Project Manager</source>
        <translation>Projektverwaltung</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>Neues Projekt</translation>
    </message>
    <message>
        <source>Close Project</source>
        <translation>Projekt schließen</translation>
    </message>
    <message>
        <source>Refresh Lift-Data</source>
        <translation>Aufzugsdaten aktualisieren</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Skyvane-Settings</source>
        <translation>Skyvane-Einstellungen</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>Floor-Pos.</source>
        <translation>Etagen-Pos.</translation>
    </message>
    <message>
        <source>Keypad</source>
        <translation>Tastatur</translation>
    </message>
    <message>
        <source>Lift-Details</source>
        <translation>Aufzugsdetails</translation>
    </message>
    <message>
        <source>Error-List</source>
        <translation>Fehlerliste</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <source>VKT-Recording</source>
        <translation>VKT-Aufzeichnung</translation>
    </message>
    <message>
        <source>Scheduler</source>
        <translation>Zeitplaner</translation>
    </message>
    <message>
        <source>Set Time</source>
        <translation>Uhrzeit stellen</translation>
    </message>
    <message>
        <source>Rec.Playback</source>
        <translation>Aufz.-Wiedergabe</translation>
    </message>
    <message>
        <source>Modem Dial</source>
        <translation>Modem wählen</translation>
    </message>
    <message>
        <source>Cancel Dialing</source>
        <translation>Wählen abbrechen</translation>
    </message>
    <message>
        <source>Modem Hangup</source>
        <translation>Modem auflegen</translation>
    </message>
    <message>
        <source>Dial Number</source>
        <translation>Rufnummer</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>Modem</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Monitoring</source>
        <translation>Überwachung</translation>
    </message>
    <message>
        <source>Tree Off</source>
        <translation>Baum aus</translation>
    </message>
    <message>
        <source>Tree On</source>
        <translation>Baum ein</translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation>Projekt laden</translation>
    </message>
    <message>
        <source>Modem-Dialing</source>
        <translation>Modem wählt</translation>
    </message>
    <message>
        <source>Update View</source>
        <translation>Ansicht aktualisieren</translation>
    </message>
    <message>
        <source>Loading View</source>
        <translation>Ansicht wird geladen</translation>
    </message>
    <message>
        <source>Group View</source>
        <translation>Gruppenansicht</translation>
    </message>
    <message>
        <source>SingleLift View</source>
        <translation>Einzelaufzugsansicht</translation>
    </message>
    <message>
        <source>Custom View</source>
        <translation>Eigene Ansicht</translation>
    </message>
    <message>
        <source>Escalator View</source>
        <translation>Fahrtreppenansicht</translation>
    </message>
    <message>
        <source>Load Recording...</source>
        <translation>Aufzeichnung wird geladen...</translation>
    </message>
    <message>
        <source>The campus description %1 cannot be read: %2</source>
        <translation>Die Anlagenbeschreibung %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The campus description %1 cannot be written: %2</source>
        <translation>Die Anlagenbeschreibung %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The project in %1 cannot be opened: it has no %2, and no project files could be imported in its place</source>
        <translation>Das Projekt in %1 kann nicht geöffnet werden: %2 fehlt, und keine Projektdateien konnten an ihrer Stelle importiert werden</translation>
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
