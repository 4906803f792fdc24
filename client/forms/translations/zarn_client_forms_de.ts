<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>client::TCriticalEventListModel</name>
    <message>
        <location filename="../TCriticalEventListModel.cpp" line="79"/>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <location filename="../TCriticalEventListModel.cpp" line="81"/>
        <source>Lift</source>
        <translation>Aufzug</translation>
    </message>
    <message>
        <location filename="../TCriticalEventListModel.cpp" line="83"/>
        <source>ErrNum</source>
        <translation>FehlNr</translation>
    </message>
    <message>
        <location filename="../TCriticalEventListModel.cpp" line="85"/>
        <source>Critical Event</source>
        <translation>Kritisches Ereignis</translation>
    </message>
</context>
<context>
    <name>client::TDatabaseMonitorDialog</name>
    <message>
        <location filename="../TDatabaseMonitorDialog.cpp" line="111"/>
        <source>Database Monitor</source>
        <translation>Datenbank-Monitor</translation>
    </message>
    <message>
        <location filename="../TDatabaseMonitorDialog.cpp" line="112"/>
        <source>No database connection</source>
        <translation>Keine Datenbankverbindung</translation>
    </message>
    <message>
        <location filename="../TDatabaseMonitorDialog.cpp" line="113"/>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <location filename="../TDatabaseMonitorDialog.cpp" line="114"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>client::TFailureListModel</name>
    <message>
        <location filename="../TFailureListModel.cpp" line="92"/>
        <source>Lift</source>
        <translation>Aufzug</translation>
    </message>
    <message>
        <location filename="../TFailureListModel.cpp" line="92"/>
        <source>Failure</source>
        <translation>Störung</translation>
    </message>
</context>
<context>
    <name>client::TMainForm</name>
    <message>
        <location filename="../TMainForm.cpp" line="397"/>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="398"/>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="399"/>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="400"/>
        <source>User-Interface</source>
        <translation>Benutzeroberfläche</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="401"/>
        <source>Project Manager</source>
        <translation>Projektverwaltung</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="402"/>
        <source>New Project</source>
        <translation>Neues Projekt</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="403"/>
        <source>Close Project</source>
        <translation>Projekt schließen</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="404"/>
        <source>Refresh Lift-Data</source>
        <translation>Aufzugsdaten aktualisieren</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="405"/>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="406"/>
        <source>Skyvane-Settings</source>
        <translation>Skyvane-Einstellungen</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="407"/>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="408"/>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="410"/>
        <source>Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="411"/>
        <source>Floor-Pos.</source>
        <translation>Etagen-Pos.</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="412"/>
        <source>Keypad</source>
        <translation>Tastatur</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="413"/>
        <source>Lift-Details</source>
        <translation>Aufzugsdetails</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="414"/>
        <source>Error-List</source>
        <translation>Fehlerliste</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="415"/>
        <source>Statistics</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="416"/>
        <source>VKT-Recording</source>
        <translation>VKT-Aufzeichnung</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="417"/>
        <source>Scheduler</source>
        <translation>Zeitplaner</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="418"/>
        <source>Set Time</source>
        <translation>Uhrzeit stellen</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="419"/>
        <source>Rec.Playback</source>
        <translation>Aufz.-Wiedergabe</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="420"/>
        <source>Modem Dial</source>
        <translation>Modem wählen</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="421"/>
        <source>Cancel Dialing</source>
        <translation>Wählen abbrechen</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="422"/>
        <source>Modem Hangup</source>
        <translation>Modem auflegen</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="423"/>
        <source>Dial Number</source>
        <translation>Rufnummer</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="424"/>
        <source>Modem</source>
        <translation>Modem</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="425"/>
        <source>Playback</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="426"/>
        <source>Monitoring</source>
        <translation>Überwachung</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="761"/>
        <source>Tree Off</source>
        <translation>Baum aus</translation>
    </message>
    <message>
        <location filename="../TMainForm.cpp" line="761"/>
        <source>Tree On</source>
        <translation>Baum ein</translation>
    </message>
    <message>
        <location filename="../TMainFormProjects.cpp" line="43"/>
        <source>Load Project</source>
        <translation>Projekt laden</translation>
    </message>
    <message>
        <location filename="../TMainFormProjects.cpp" line="197"/>
        <source>Modem-Dialing</source>
        <translation>Modem wählt</translation>
    </message>
    <message>
        <location filename="../TMainFormProjects.cpp" line="203"/>
        <source>Update View</source>
        <translation>Ansicht aktualisieren</translation>
    </message>
    <message>
        <location filename="../TMainFormView.cpp" line="55"/>
        <source>Loading View</source>
        <translation>Ansicht wird geladen</translation>
    </message>
    <message>
        <location filename="../TMainFormView.cpp" line="72"/>
        <source>Group View</source>
        <translation>Gruppenansicht</translation>
    </message>
    <message>
        <location filename="../TMainFormView.cpp" line="75"/>
        <source>SingleLift View</source>
        <translation>Einzelaufzugsansicht</translation>
    </message>
    <message>
        <location filename="../TMainFormView.cpp" line="78"/>
        <source>Custom View</source>
        <translation>Eigene Ansicht</translation>
    </message>
    <message>
        <location filename="../TMainFormView.cpp" line="81"/>
        <source>Escalator View</source>
        <translation>Fahrtreppenansicht</translation>
    </message>
    <message>
        <location filename="../TMainFormView.cpp" line="125"/>
        <source>Load Recording...</source>
        <translation>Aufzeichnung wird geladen...</translation>
    </message>
    <message>
        <location filename="../TMainFormProjects.cpp" line="57"/>
        <source>The campus description %1 cannot be read: %2</source>
        <translation>Die Anlagenbeschreibung %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location filename="../TMainFormProjects.cpp" line="98"/>
        <source>The campus description %1 cannot be written: %2</source>
        <translation>Die Anlagenbeschreibung %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location filename="../TMainFormProjects.cpp" line="90"/>
        <source>The project in %1 cannot be opened: it has no %2, and no project files could be imported in its place</source>
        <translation>Das Projekt in %1 kann nicht geöffnet werden: %2 fehlt, und keine Projektdateien konnten an ihrer Stelle importiert werden</translation>
    </message>
    <message>
        <location filename="../TMainFormAlarms.cpp" line="137"/>
        <location filename="../TMainFormAlarms.cpp" line="138"/>
        <source>Delete List</source>
        <translation>Liste löschen</translation>
    </message>
    <message>
        <location filename="../TMainFormAlarms.cpp" line="139"/>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <location filename="../TMainFormAlarms.cpp" line="159"/>
        <source>Escalator Failure</source>
        <translation>Rolltreppenstörung</translation>
    </message>
</context>
<context>
    <name>client::TfrmAbout</name>
    <message>
        <location filename="../TfrmAbout.cpp" line="146"/>
        <source>Info about Skyvane</source>
        <translation>Info über Skyvane</translation>
    </message>
    <message>
        <location filename="../TfrmAbout.cpp" line="147"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>client::TfrmDefect</name>
    <message>
        <location filename="../TfrmDefect.cpp" line="75"/>
        <source>Skyvane - Critical Failure</source>
        <translation>Skyvane - Kritische Störung</translation>
    </message>
    <message>
        <location filename="../TfrmDefect.cpp" line="76"/>
        <source>Lift: </source>
        <translation>Aufzug: </translation>
    </message>
    <message>
        <location filename="../TfrmDefect.cpp" line="77"/>
        <source>Group: </source>
        <translation>Gruppe: </translation>
    </message>
    <message>
        <location filename="../TfrmDefect.cpp" line="78"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>client::TfrmLogin</name>
    <message>
        <location filename="../TfrmLogin.cpp" line="224"/>
        <source>Skyvane Login-Dialog</source>
        <translation>Skyvane Login-Dialog</translation>
    </message>
    <message>
        <location filename="../TfrmLogin.cpp" line="225"/>
        <source>Login-Name :</source>
        <translation>Login-Name :</translation>
    </message>
    <message>
        <location filename="../TfrmLogin.cpp" line="226"/>
        <source>Password :</source>
        <translation>Passwort :</translation>
    </message>
    <message>
        <location filename="../TfrmLogin.cpp" line="227"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../TfrmLogin.cpp" line="228"/>
        <source>Invalid !</source>
        <translation>Ungültig !</translation>
    </message>
    <message>
        <location filename="../TfrmLogin.cpp" line="229"/>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <location filename="../TfrmLogin.cpp" line="230"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location filename="../TfrmLogin.cpp" line="231"/>
        <source>Quit program</source>
        <translation>Programm beenden</translation>
    </message>
</context>
<context>
    <name>client::TfrmModemAnwahl</name>
    <message>
        <location filename="../TfrmModemAnwahl.cpp" line="20"/>
        <source>Modem - Error</source>
        <translation>Modem - Fehler</translation>
    </message>
    <message>
        <location filename="../TfrmModemAnwahl.cpp" line="67"/>
        <source>Skyvane - ModemServer</source>
        <translation>Skyvane - ModemServer</translation>
    </message>
    <message>
        <location filename="../TfrmModemAnwahl.cpp" line="68"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>client::TfrmWait</name>
    <message>
        <location filename="../TfrmWait.cpp" line="39"/>
        <source>Loading View</source>
        <translation>Ansicht wird geladen</translation>
    </message>
    <message>
        <location filename="../TfrmWait.cpp" line="90"/>
        <source>TIMEOUT</source>
        <translation>ZEITÜBERSCHREITUNG</translation>
    </message>
</context>
</TS>
