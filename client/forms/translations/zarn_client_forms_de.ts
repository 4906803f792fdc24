<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>client::DiagnoseDetailsPage</name>
    <message>
        <source>Service-Mode</source>
        <translation>Service-Modus</translation>
    </message>
    <message>
        <source>Service due</source>
        <translation>Service fällig</translation>
    </message>
    <message>
        <source>Car Light</source>
        <translation>Kabinenlicht</translation>
    </message>
    <message>
        <source>Parking</source>
        <translation>Parken</translation>
    </message>
    <message>
        <source>Homing</source>
        <translation>Referenzfahrt</translation>
    </message>
    <message>
        <source>Group-Member</source>
        <translation>Gruppenmitglied</translation>
    </message>
    <message>
        <source>In Group</source>
        <translation>In Gruppe</translation>
    </message>
    <message>
        <source>Min Wait Timer</source>
        <translation>Mindestwartezeit</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Bündig</translation>
    </message>
    <message>
        <source>Zone</source>
        <translation>Zone</translation>
    </message>
    <message>
        <source>Zone Enabled</source>
        <translation>Zone freigegeben</translation>
    </message>
    <message>
        <source>Approaching</source>
        <translation>Einfahrt</translation>
    </message>
    <message>
        <source>Relevelling Up</source>
        <translation>Nachholen auf</translation>
    </message>
    <message>
        <source>Relevelling Down</source>
        <translation>Nachholen ab</translation>
    </message>
    <message>
        <source>Motor-Close</source>
        <translation>Motor zu</translation>
    </message>
    <message>
        <source>Motor-Open</source>
        <translation>Motor auf</translation>
    </message>
    <message>
        <source>Limitswitch-Closed</source>
        <translation>Endschalter zu</translation>
    </message>
    <message>
        <source>Limitswitch-Opened</source>
        <translation>Endschalter auf</translation>
    </message>
    <message>
        <source>Reversing</source>
        <translation>Reversieren</translation>
    </message>
    <message>
        <source>Photocell</source>
        <translation>Lichtschranke</translation>
    </message>
    <message>
        <source>Reversing-Switch</source>
        <translation>Reversierkontakt</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>Verriegelt</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Up-Peak</source>
        <translation>Aufwärtsspitze</translation>
    </message>
    <message>
        <source>Down-Peak </source>
        <translation>Abwärtsspitze </translation>
    </message>
    <message>
        <source>CLOSING</source>
        <translation>SCHLIESST</translation>
    </message>
    <message>
        <source>OPENING</source>
        <translation>ÖFFNET</translation>
    </message>
    <message>
        <source>OPEN</source>
        <translation>OFFEN</translation>
    </message>
    <message>
        <source>CLOSED</source>
        <translation>GESCHLOSSEN</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>FEHLER</translation>
    </message>
    <message>
        <source>Motor Hours:</source>
        <translation>Motorstunden:</translation>
    </message>
    <message>
        <source>Drive Count:</source>
        <translation>Fahrten:</translation>
    </message>
    <message>
        <source>Door-Cycles A:</source>
        <translation>Türzyklen A:</translation>
    </message>
    <message>
        <source>Door-Cycles B:</source>
        <translation>Türzyklen B:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Neuron ID:</source>
        <translation>Neuron-ID:</translation>
    </message>
    <message>
        <source>Order-ID :</source>
        <translation>Auftrag :</translation>
    </message>
    <message>
        <source>Lift-ID Name :</source>
        <translation>Anlage :</translation>
    </message>
    <message>
        <source>KOB/VKT:</source>
        <translation>KOB/VKT:</translation>
    </message>
    <message>
        <source>LLI (hex):</source>
        <translation>LLI (hex):</translation>
    </message>
    <message>
        <source>Load Sensor:</source>
        <translation>Lastmessung:</translation>
    </message>
    <message>
        <source>Position (mm):</source>
        <translation>Position (mm):</translation>
    </message>
    <message>
        <source>Motor:</source>
        <translation>Motor:</translation>
    </message>
    <message>
        <source>Drive Status:</source>
        <translation>Fahrstatus:</translation>
    </message>
    <message>
        <source>Velocity:</source>
        <translation>Geschwindigkeit:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Traffic-Program:</source>
        <translation>Verkehrsprogramm:</translation>
    </message>
    <message>
        <source>Service/Counter:</source>
        <translation>Service/Zähler:</translation>
    </message>
    <message>
        <source>Identification:</source>
        <translation>Kennung:</translation>
    </message>
    <message>
        <source>Misc:</source>
        <translation>Sonstiges:</translation>
    </message>
    <message>
        <source>Positioning:</source>
        <translation>Positionierung:</translation>
    </message>
    <message>
        <source>Drive:</source>
        <translation>Antrieb:</translation>
    </message>
    <message>
        <source>Door-A:</source>
        <translation>Tür A:</translation>
    </message>
    <message>
        <source>Door-B:</source>
        <translation>Tür B:</translation>
    </message>
    <message>
        <source>Safety Circuit:</source>
        <translation>Sicherheitskreis:</translation>
    </message>
    <message>
        <source>Group:</source>
        <translation>Gruppe:</translation>
    </message>
    <message>
        <source>System-State / Special Mode:</source>
        <translation>Systemzustand / Sonderbetrieb:</translation>
    </message>
    <message>
        <source>Car-Prio On</source>
        <translation>Innenvorrang ein</translation>
    </message>
    <message>
        <source>Car-Prio Off</source>
        <translation>Innenvorrang aus</translation>
    </message>
    <message>
        <source>Loading-Mode On</source>
        <translation>Ladebetrieb ein</translation>
    </message>
    <message>
        <source>Loading-Mode Off</source>
        <translation>Ladebetrieb aus</translation>
    </message>
    <message>
        <source>Rescue-Drive Off</source>
        <translation>Rettungsfahrt aus</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>AUS</translation>
    </message>
    <message>
        <source>DOWN</source>
        <translation>AB</translation>
    </message>
    <message>
        <source>UP</source>
        <translation>AUF</translation>
    </message>
    <message>
        <source>INACTIVE</source>
        <translation>INAKTIV</translation>
    </message>
    <message>
        <source>START</source>
        <translation>START</translation>
    </message>
    <message>
        <source>DRIVE</source>
        <translation>FAHRT</translation>
    </message>
    <message>
        <source>LANDING</source>
        <translation>EINFAHRT</translation>
    </message>
    <message>
        <source>BRAKING</source>
        <translation>BREMSEN</translation>
    </message>
    <message>
        <source>STOP</source>
        <translation>HALT</translation>
    </message>
    <message>
        <source>V-Level</source>
        <translation>V-Bündig</translation>
    </message>
    <message>
        <source>V-Homing</source>
        <translation>V-Referenz</translation>
    </message>
    <message>
        <source>V-ReLevel.</source>
        <translation>V-Nachholen</translation>
    </message>
    <message>
        <source>NOT EXISTING</source>
        <translation>NICHT VORHANDEN</translation>
    </message>
</context>
<context>
    <name>client::DiagnoseTerminalPage</name>
    <message>
        <source>Add general Debug-Info</source>
        <translation>Allgemeine Debug-Info anzeigen</translation>
    </message>
    <message>
        <source>Clear Lines</source>
        <translation>Zeilen löschen</translation>
    </message>
</context>
<context>
    <name>client::TDatabaseMonitorDialog</name>
    <message>
        <location filename="../debugger/TDatabaseMonitorDialog.cpp" line="111"/>
        <source>Database Monitor</source>
        <translation>Datenbank-Monitor</translation>
    </message>
    <message>
        <location filename="../debugger/TDatabaseMonitorDialog.cpp" line="112"/>
        <source>No database connection</source>
        <translation>Keine Datenbankverbindung</translation>
    </message>
    <message>
        <location filename="../debugger/TDatabaseMonitorDialog.cpp" line="113"/>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <location filename="../debugger/TDatabaseMonitorDialog.cpp" line="114"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>client::TFailureListModel</name>
    <message>
        <location filename="../alarms/TFailureListModel.cpp" line="92"/>
        <source>Lift</source>
        <translation>Aufzug</translation>
    </message>
    <message>
        <location filename="../alarms/TFailureListModel.cpp" line="92"/>
        <source>Failure</source>
        <translation>Störung</translation>
    </message>
</context>
<context>
    <name>client::TMainForm</name>
    <message>
        <source>Go parking in this floor</source>
        <translation>In dieser Etage parken</translation>
    </message>
    <message>
        <source>Set this floor as parking-floor</source>
        <translation>Diese Etage als Parketage setzen</translation>
    </message>
    <message>
        <source>Remove this floor as parking-floor</source>
        <translation>Diese Etage als Parketage entfernen</translation>
    </message>
    <message>
        <source>Destination Call</source>
        <translation>Zielruf</translation>
    </message>
    <message>
        <source>Keypad-Modul</source>
        <translation>Tastatur-Modul</translation>
    </message>
    <message>
        <source>Statistic</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <source>Lift-Actions</source>
        <translation>Aufzugsaktionen</translation>
    </message>
    <message>
        <source>Remote Off</source>
        <translation>Fernabschaltung</translation>
    </message>
    <message>
        <source>Remote Off HARD</source>
        <translation>Fernabschaltung HART</translation>
    </message>
    <message>
        <source>Lift On</source>
        <translation>Aufzug ein</translation>
    </message>
    <message>
        <source>Landing Control Off</source>
        <translation>Außenrufe aus</translation>
    </message>
    <message>
        <source>Landing Control On</source>
        <translation>Außenrufe ein</translation>
    </message>
    <message>
        <source>Lock Doors</source>
        <translation>Türen sperren</translation>
    </message>
    <message>
        <source>Release Doors</source>
        <translation>Türen freigeben</translation>
    </message>
    <message>
        <source>Filetransfer (VKT)</source>
        <translation>Dateiübertragung (VKT)</translation>
    </message>
    <message>
        <source>FileTransfer (HRW)</source>
        <translation>Dateiübertragung (HRW)</translation>
    </message>
    <message>
        <source>Go to this Lift</source>
        <translation>Zu diesem Aufzug gehen</translation>
    </message>
    <message>
        <source>VKT-Editor</source>
        <translation>VKT-Editor</translation>
    </message>
    <message>
        <source>VIPMode</source>
        <translation>VIP-Betrieb</translation>
    </message>
    <message>
        <source>Errorlist</source>
        <translation>Fehlerliste</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>Reset Zarn-Server</source>
        <translation>Zarn-Server zurücksetzen</translation>
    </message>
    <message>
        <source>Please click on the graphic (Lift-Name) and choose from the menu</source>
        <translation>Bitte auf die Grafik (Aufzugsname) klicken und im Menü wählen</translation>
    </message>
    <message>
        <source>Sorry, No Support for foreign Lifts</source>
        <translation>Fremde Aufzüge werden leider nicht unterstützt</translation>
    </message>
    <message>
        <source> Do you want to set all connected VKT/HRW to the<byte value="xd"/>
 current PC-Time?</source>
        <translation> Sollen alle verbundenen VKT/HRW auf die<byte value="xd"/>
 aktuelle PC-Zeit gestellt werden?</translation>
    </message>
    <message>
        <source>Modem Dialing ...</source>
        <translation>Modem wählt ...</translation>
    </message>
    <message>
        <source>Lift-Data refresh sucessfully.</source>
        <translation>Aufzugsdaten erfolgreich aktualisiert.</translation>
    </message>
    <message>
        <source>To see any changes you have to reload the project.</source>
        <translation>Um die Änderungen zu sehen, muss das Projekt neu geladen werden.</translation>
    </message>
    <message>
        <source>Do you want to reload the Project now?</source>
        <translation>Soll das Projekt jetzt neu geladen werden?</translation>
    </message>
    <message>
        <source>Your current Modem-Connection will be lost !!</source>
        <translation>Die aktuelle Modem-Verbindung geht dabei verloren !!</translation>
    </message>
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
        <source>The database of the project &quot;%1&quot; cannot be opened: the error list and the statistics are not available.</source>
        <translation>Die Datenbank des Projekts &quot;%1&quot; kann nicht geöffnet werden: Fehlerliste und Statistik stehen nicht zur Verfügung.</translation>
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
        <location filename="../notices/TfrmAbout.cpp" line="146"/>
        <source>Info about Skyvane</source>
        <translation>Info über Skyvane</translation>
    </message>
    <message>
        <location filename="../notices/TfrmAbout.cpp" line="147"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>client::TfrmDefect</name>
    <message>
        <location filename="../alarms/TfrmDefect.cpp" line="75"/>
        <source>Skyvane - Critical Failure</source>
        <translation>Skyvane - Kritische Störung</translation>
    </message>
    <message>
        <location filename="../alarms/TfrmDefect.cpp" line="76"/>
        <source>Lift: </source>
        <translation>Aufzug: </translation>
    </message>
    <message>
        <location filename="../alarms/TfrmDefect.cpp" line="77"/>
        <source>Group: </source>
        <translation>Gruppe: </translation>
    </message>
    <message>
        <location filename="../alarms/TfrmDefect.cpp" line="78"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>client::TfrmDiagnose</name>
    <message>
        <source>Lift-State Toolbar</source>
        <translation>Aufzugszustand-Werkzeugleiste</translation>
    </message>
    <message>
        <source>Lift-Details</source>
        <translation>Aufzugsdetails</translation>
    </message>
    <message>
        <source>Direct Control</source>
        <translation>Direktsteuerung</translation>
    </message>
</context>
<context>
    <name>client::TfrmLogin</name>
    <message>
        <location filename="../notices/TfrmLogin.cpp" line="224"/>
        <source>Skyvane Login-Dialog</source>
        <translation>Skyvane Login-Dialog</translation>
    </message>
    <message>
        <location filename="../notices/TfrmLogin.cpp" line="225"/>
        <source>Login-Name :</source>
        <translation>Login-Name :</translation>
    </message>
    <message>
        <location filename="../notices/TfrmLogin.cpp" line="226"/>
        <source>Password :</source>
        <translation>Passwort :</translation>
    </message>
    <message>
        <location filename="../notices/TfrmLogin.cpp" line="227"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../notices/TfrmLogin.cpp" line="228"/>
        <source>Invalid !</source>
        <translation>Ungültig !</translation>
    </message>
    <message>
        <location filename="../notices/TfrmLogin.cpp" line="229"/>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <location filename="../notices/TfrmLogin.cpp" line="230"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location filename="../notices/TfrmLogin.cpp" line="231"/>
        <source>Quit program</source>
        <translation>Programm beenden</translation>
    </message>
</context>
<context>
    <name>client::TfrmModemAnwahl</name>
    <message>
        <location filename="../notices/TfrmModemAnwahl.cpp" line="20"/>
        <source>Modem - Error</source>
        <translation>Modem - Fehler</translation>
    </message>
    <message>
        <location filename="../notices/TfrmModemAnwahl.cpp" line="67"/>
        <source>Skyvane - ModemServer</source>
        <translation>Skyvane - ModemServer</translation>
    </message>
    <message>
        <location filename="../notices/TfrmModemAnwahl.cpp" line="68"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>client::TfrmWait</name>
    <message>
        <location filename="../notices/TfrmWait.cpp" line="39"/>
        <source>Loading View</source>
        <translation>Ansicht wird geladen</translation>
    </message>
    <message>
        <location filename="../notices/TfrmWait.cpp" line="90"/>
        <source>TIMEOUT</source>
        <translation>ZEITÜBERSCHREITUNG</translation>
    </message>
</context>
<context>
    <name>client::SettingsBasicPage</name>
    <message>
        <source>Load last opened  project:</source>
        <translation>Zuletzt geöffnetes Projekt laden:</translation>
    </message>
    <message>
        <source>Dial immediately after open a modem-project:</source>
        <translation>Nach dem Öffnen eines Modem-Projekts sofort wählen:</translation>
    </message>
    <message>
        <source>Language :</source>
        <translation>Sprache :</translation>
    </message>
    <message>
        <source>Show Splash-Screen on startup:</source>
        <translation>Startbild beim Programmstart zeigen:</translation>
    </message>
    <message>
        <source>Alarmsound critical  failures :</source>
        <translation>Alarmton bei kritischen Störungen :</translation>
    </message>
    <message>
        <source>Alarmsound : </source>
        <translation>Alarmton : </translation>
    </message>
    <message>
        <source>Show Popup-Window on critical failures:</source>
        <translation>Meldefenster bei kritischen Störungen zeigen:</translation>
    </message>
    <message>
        <source>Repeat Alarmsound :</source>
        <translation>Alarmton wiederholen :</translation>
    </message>
    <message>
        <source>Use built-in User-Administration</source>
        <translation>Eingebaute Benutzerverwaltung verwenden</translation>
    </message>
    <message>
        <source>Recording: Do fetch ALL records </source>
        <translation>Aufzeichnung: ALLE Datensätze holen </translation>
    </message>
    <message>
        <source>Auto-Delete last critical events after :</source>
        <translation>Letzte kritische Ereignisse automatisch löschen nach :</translation>
    </message>
    <message>
        <source>Default Color Single-Lift :</source>
        <translation>Standardfarbe Einzelaufzug :</translation>
    </message>
    <message>
        <source>Default Color Group-Lift :</source>
        <translation>Standardfarbe Gruppenaufzug :</translation>
    </message>
    <message>
        <source>Show Zarn-Server Connection-Error Dialog</source>
        <translation>Verbindungsfehler zum Zarn-Server anzeigen</translation>
    </message>
    <message>
        <source>Doubleclick in &quot;Campus-Lift&quot; = &quot;goto Lift&quot; first</source>
        <translation>Doppelklick in &quot;Campus-Aufzug&quot; = zuerst &quot;zum Aufzug gehen&quot;</translation>
    </message>
    <message>
        <source>Use Destination Call</source>
        <translation>Zielruf verwenden</translation>
    </message>
    <message>
        <source>VIP-Mode:</source>
        <translation>VIP-Modus:</translation>
    </message>
    <message>
        <source>(do not set this on slow networks)</source>
        <translation>(nicht bei langsamen Netzen setzen)</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>(0 = do NOT auto-delete )</source>
        <translation>(0 = NICHT automatisch löschen )</translation>
    </message>
    <message>
        <source>(Double-Click also shows Lift-Details)</source>
        <translation>(Doppelklick zeigt auch die Aufzugsdetails)</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Database-Script</source>
        <translation>Datenbank-Skript</translation>
    </message>
</context>
<context>
    <name>client::SettingsServerPage</name>
    <message>
        <source>Host (IP)</source>
        <translation>Host (IP)</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Modem (on Server)</source>
        <translation>Modem (am Server)</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Add Server</source>
        <translation>Server hinzufügen</translation>
    </message>
    <message>
        <source>Delete Server</source>
        <translation>Server löschen</translation>
    </message>
</context>
<context>
    <name>client::SettingsUserPage</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Keypad/Details</source>
        <translation>Tastatur/Details</translation>
    </message>
    <message>
        <source>Set Time</source>
        <translation>Uhrzeit stellen</translation>
    </message>
    <message>
        <source>Error-List</source>
        <translation>Fehlerliste</translation>
    </message>
    <message>
        <source>Statistic</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <source>Calls</source>
        <translation>Rufe</translation>
    </message>
    <message>
        <source>Lock Calls</source>
        <translation>Rufe sperren</translation>
    </message>
    <message>
        <source>Actions/VktEdit</source>
        <translation>Aktionen/VktEdit</translation>
    </message>
    <message>
        <source>Rec.Playback</source>
        <translation>Aufz.-Wiedergabe</translation>
    </message>
    <message>
        <source>VKT-Rec.</source>
        <translation>VKT-Aufz.</translation>
    </message>
    <message>
        <source>Scheduler</source>
        <translation>Zeitplaner</translation>
    </message>
    <message>
        <source>Buttons</source>
        <translation>Tasten</translation>
    </message>
    <message>
        <source>Add User</source>
        <translation>Benutzer hinzufügen</translation>
    </message>
    <message>
        <source>Delete User</source>
        <translation>Benutzer löschen</translation>
    </message>
    <message>
        <source>Set User Password</source>
        <translation>Benutzerpasswort setzen</translation>
    </message>
    <message>
        <source>cannot delete admin</source>
        <translation>admin kann nicht gelöscht werden</translation>
    </message>
</context>
<context>
    <name>client::TfrmEinstellungen</name>
    <message>
        <source>Skyvane-Settings</source>
        <translation>Skyvane-Einstellungen</translation>
    </message>
    <message>
        <source>Basic Settings</source>
        <translation>Grundeinstellungen</translation>
    </message>
    <message>
        <source>Available Zarn-Server(s)</source>
        <translation>Verfügbare Zarn-Server</translation>
    </message>
    <message>
        <source>User Administration</source>
        <translation>Benutzerverwaltung</translation>
    </message>
    <message>
        <source>These users hold rights and log in without a password: %1.</source>
        <translation>Diese Benutzer haben Rechte und melden sich ohne Passwort an: %1.</translation>
    </message>
    <message>
        <source>Save the settings anyway?</source>
        <translation>Die Einstellungen trotzdem speichern?</translation>
    </message>
</context>
<context>
    <name>client::SettingsCheck</name>
    <message>
        <source>The User-Administration needs at least one user. Add a user or switch it off.</source>
        <translation>Die Benutzerverwaltung braucht mindestens einen Benutzer. Fügen Sie einen Benutzer hinzu oder schalten Sie sie aus.</translation>
    </message>
    <message>
        <source>The rights mask ([GENERAL] Flag) withholds the right &quot;Settings&quot; from every user: with the User-Administration on, nobody could open the settings again. Switch the User-Administration off.</source>
        <translation>Die Rechtemaske ([GENERAL] Flag) enthält allen Benutzern das Recht &quot;Einstellungen&quot; vor: mit eingeschalteter Benutzerverwaltung könnte niemand die Einstellungen wieder öffnen. Schalten Sie die Benutzerverwaltung aus.</translation>
    </message>
    <message>
        <source>No user holds the right &quot;Settings&quot;: with the User-Administration on, nobody could open the settings again. Give a user that right or switch the User-Administration off.</source>
        <translation>Kein Benutzer hat das Recht &quot;Einstellungen&quot;: mit eingeschalteter Benutzerverwaltung könnte niemand die Einstellungen wieder öffnen. Geben Sie einem Benutzer dieses Recht oder schalten Sie die Benutzerverwaltung aus.</translation>
    </message>
    <message>
        <source>Server row %1 (&quot;%2&quot;) has no port.</source>
        <translation>Server-Zeile %1 (&quot;%2&quot;) hat keinen Port.</translation>
    </message>
    <message>
        <source>Server row %1: the name &quot;%2&quot; is already used by row %3; server names must differ (regardless of case).</source>
        <translation>Server-Zeile %1: der Name &quot;%2&quot; wird schon von Zeile %3 verwendet; Servernamen müssen sich unterscheiden (ohne Rücksicht auf Groß- und Kleinschreibung).</translation>
    </message>
</context>
<context>
    <name>client::TfrmPassword</name>
    <message>
        <source>Password-Input</source>
        <translation>Passwort-Eingabe</translation>
    </message>
    <message>
        <source>Password :</source>
        <translation>Passwort :</translation>
    </message>
    <message>
        <source>Repeat Password :</source>
        <translation>Passwort wiederholen :</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Passwords are not identically !</source>
        <translation>Die Passwörter sind nicht gleich !</translation>
    </message>
</context>
<context>
    <name>client::TSqlScriptDialog</name>
    <message>
        <source>Database-Script</source>
        <translation>Datenbank-Skript</translation>
    </message>
    <message>
        <source>SQL statements, each ended with ";" (SET TERM changes the terminator):</source>
        <translation>SQL-Anweisungen, jede mit ";" beendet (SET TERM ändert das Endezeichen):</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>The script holds no statement.</source>
        <translation>Das Skript enthält keine Anweisung.</translation>
    </message>
    <message>
        <source>The script could not be run: %1</source>
        <translation>Das Skript konnte nicht ausgeführt werden: %1</translation>
    </message>
    <message>
        <source>Statement %1 failed, nothing of the script was kept:
%2

%3</source>
        <translation>Anweisung %1 ist fehlgeschlagen, vom Skript wurde nichts übernommen:
%2

%3</translation>
    </message>
    <message numerus="yes">
        <source>%n statement(s) executed and committed.</source>
        <translation>
            <numerusform>%n Anweisung ausgeführt und festgeschrieben.</numerusform>
            <numerusform>%n Anweisungen ausgeführt und festgeschrieben.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>client::TfrmStatistic</name>
    <message>
        <source>Floors</source>
        <translation>Etagen</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Time [High Resoulution]</source>
        <translation>Zeit [hohe Auflösung]</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Counter</source>
        <translation>Zähler</translation>
    </message>
    <message>
        <source>Accumulated</source>
        <translation>Summiert</translation>
    </message>
    <message>
        <source>Recording-based Statistic</source>
        <translation>Statistik aus Aufzeichnung</translation>
    </message>
    <message>
        <source>VKT-based Statistic</source>
        <translation>Statistik der VKT</translation>
    </message>
    <message>
        <source>Refresh Statistic [F5]</source>
        <translation>Statistik aktualisieren [F5]</translation>
    </message>
    <message>
        <source>Date-Range</source>
        <translation>Zeitraum</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Von:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Bis:</translation>
    </message>
    <message>
        <source>Print Statistic</source>
        <translation>Statistik drucken</translation>
    </message>
    <message>
        <source>Delete Statistic</source>
        <translation>Statistik löschen</translation>
    </message>
    <message>
        <source>Read Statistic from VKT</source>
        <translation>Statistik von VKT lesen</translation>
    </message>
    <message>
        <source>Clear Statistic on VKT</source>
        <translation>Statistik auf VKT löschen</translation>
    </message>
    <message>
        <source>Open from File</source>
        <translation>Aus Datei öffnen</translation>
    </message>
    <message>
        <source>Save to File</source>
        <translation>In Datei speichern</translation>
    </message>
    <message>
        <source>Land.Calls / Floors</source>
        <translation>Außenrufe / Etagen</translation>
    </message>
    <message>
        <source>Land.Calls / Time</source>
        <translation>Außenrufe / Zeit</translation>
    </message>
    <message>
        <source>Waitting / Floors</source>
        <translation>Wartezeit / Etagen</translation>
    </message>
    <message>
        <source>Waiting / Time</source>
        <translation>Wartezeit / Zeit</translation>
    </message>
    <message>
        <source>Land.Calls / VKT</source>
        <translation>Außenrufe / VKT</translation>
    </message>
    <message>
        <source>Car-Calls / Floors</source>
        <translation>Innenrufe / Etagen</translation>
    </message>
    <message>
        <source>Car-Calls / Time</source>
        <translation>Innenrufe / Zeit</translation>
    </message>
    <message>
        <source>Car Calls</source>
        <translation>Innenrufe</translation>
    </message>
    <message>
        <source>Landing Calls</source>
        <translation>Außenrufe</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Fahrten</translation>
    </message>
    <message>
        <source>Waiting Times</source>
        <translation>Wartezeiten</translation>
    </message>
    <message>
        <source>Door Cycles</source>
        <translation>Türzyklen</translation>
    </message>
    <message>
        <source>System States</source>
        <translation>Systemzustände</translation>
    </message>
    <message>
        <source>Statistic</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <source>Lift : </source>
        <translation>Aufzug : </translation>
    </message>
    <message>
        <source>Group : </source>
        <translation>Gruppe : </translation>
    </message>
    <message>
        <source>Landingcalls Up</source>
        <translation>Außenrufe auf</translation>
    </message>
    <message>
        <source>Landingcalls Down</source>
        <translation>Außenrufe ab</translation>
    </message>
    <message>
        <source>Landingcalls</source>
        <translation>Außenrufe</translation>
    </message>
    <message>
        <source>Really clear VKT-Statistic ?</source>
        <translation>VKT-Statistik wirklich löschen ?</translation>
    </message>
    <message>
        <source>No connection to the server: the statistic cannot be read from the VKT now.</source>
        <translation>Keine Verbindung zum Server: die Statistik kann jetzt nicht aus der VKT gelesen werden.</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Statistic-Preview</source>
        <translation>Statistik-Vorschau</translation>
    </message>
    <message>
        <source>The statistic could not be read from the VKT.</source>
        <translation>Die Statistik konnte nicht aus der VKT gelesen werden.</translation>
    </message>
</context>
<context>
    <name>client::TfrmStatisticDelete</name>
    <message>
        <source>Delete Statistic</source>
        <translation>Statistik löschen</translation>
    </message>
    <message>
        <source>Landing-Calls</source>
        <translation>Außenrufe</translation>
    </message>
    <message>
        <source>Car-Calls</source>
        <translation>Innenrufe</translation>
    </message>
    <message>
        <source>Select a Date-Range</source>
        <translation>Zeitraum wählen</translation>
    </message>
    <message>
        <source>Delete all Calls</source>
        <translation>Alle Rufe löschen</translation>
    </message>
    <message>
        <source>Delete  Calls &lt;=</source>
        <translation>Rufe löschen bis &lt;=</translation>
    </message>
    <message>
        <source> Do you really want to delete this calls ?</source>
        <translation> Wollen Sie diese Rufe wirklich löschen ?</translation>
    </message>
</context>
<context>
    <name>client::TfrmFileTransfer</name>
    <message>
        <source>Download from</source>
        <translation>Download von</translation>
    </message>
    <message>
        <source>Upload to</source>
        <translation>Upload zu</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Filetransfer</source>
        <translation>Dateitransfer</translation>
    </message>
    <message>
        <source>Upload File to ...</source>
        <translation>Datei hochladen zu ...</translation>
    </message>
    <message>
        <source>Download File from ...</source>
        <translation>Datei herunterladen von ...</translation>
    </message>
    <message>
        <source>%1 exists ! OK to Overwrite ?</source>
        <translation>%1 existiert ! Überschreiben ?</translation>
    </message>
    <message>
        <source>Filetransfer Error</source>
        <translation>Fehler beim Dateitransfer</translation>
    </message>
    <message>
        <source>the connection to the server was lost</source>
        <translation>die Verbindung zum Server ist verloren</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Nothing was uploaded.</source>
        <translation>Es wurde nichts hochgeladen.</translation>
    </message>
    <message>
        <source>%1 is no controller file.</source>
        <translation>%1 ist keine Steuerungsdatei.</translation>
    </message>
    <message>
        <source>%1 holds %2 bytes; a VKT-Config file holds %3.</source>
        <translation>%1 enthält %2 Bytes; eine VKT-Config-Datei enthält %3.</translation>
    </message>
    <message>
        <source>%1 is no %2 file.</source>
        <translation>%1 ist keine %2-Datei.</translation>
    </message>
    <message>
        <source>Bad configuration-files could seriously damage your device.</source>
        <translation>Fehlerhafte Konfigurationsdateien können Ihr Gerät ernsthaft beschädigen.</translation>
    </message>
    <message>
        <source>Are you sure you want to upload file </source>
        <translation>Wollen Sie wirklich diese Datei hochladen: </translation>
    </message>
    <message>
        <source>Filetransfer busy elsewhere. Please retry later !</source>
        <translation>Dateitransfer anderweitig belegt. Bitte später erneut versuchen !</translation>
    </message>
    <message>
        <source>Success, file uploaded</source>
        <translation>Erfolgreich, Datei hochgeladen</translation>
    </message>
    <message>
        <source>Success, file saved to</source>
        <translation>Erfolgreich, Datei gespeichert unter</translation>
    </message>
    <message>
        <source>Open downloaded File with VKT-Editor ?</source>
        <translation>Heruntergeladene Datei mit dem VKT-Editor öffnen ?</translation>
    </message>
    <message>
        <source>The Filetransfer window is busy with another transfer. Please retry when it is done.</source>
        <translation>Das Dateitransfer-Fenster ist mit einem anderen Transfer belegt. Bitte erneut versuchen, wenn er beendet ist.</translation>
    </message>
    <message>
        <source>No connection to the server: no file can be transferred now.</source>
        <translation>Keine Verbindung zum Server: jetzt kann keine Datei übertragen werden.</translation>
    </message>
    <message>
        <source>The controller offers no such file to download.</source>
        <translation>Die Steuerung bietet keine solche Datei zum Download an.</translation>
    </message>
    <message>
        <source>Nothing is sent to the server while the playback runs.</source>
        <translation>Während der Wiedergabe wird nichts an den Server gesendet.</translation>
    </message>
    <message>
        <source>The request could not be sent to the server.</source>
        <translation>Die Anfrage konnte nicht an den Server gesendet werden.</translation>
    </message>
</context>
<context>
    <name>client::TfrmErrorList</name>
    <message>
        <source>Errorlist</source>
        <translation>Fehlerliste</translation>
    </message>
    <message>
        <source>ErrorList</source>
        <translation>Fehlerliste</translation>
    </message>
    <message>
        <source>Display from :</source>
        <translation>Anzeigen ab :</translation>
    </message>
    <message>
        <source>VKT</source>
        <translation>VKT</translation>
    </message>
    <message>
        <source>Zarn</source>
        <translation>Zarn</translation>
    </message>
    <message>
        <source>Read VKT-Errors</source>
        <translation>VKT-Fehler lesen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Bericht</translation>
    </message>
    <message>
        <source>First</source>
        <translation>Erster</translation>
    </message>
    <message>
        <source>Prior</source>
        <translation>Vorheriger</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Nächster</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Letzter</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Read VKT-Errorlist</source>
        <translation>VKT-Fehlerliste wird gelesen</translation>
    </message>
    <message>
        <source>Do you really want to delete the Errorlist of this lift?</source>
        <translation>Wollen Sie die Fehlerliste dieses Aufzugs wirklich löschen?</translation>
    </message>
    <message>
        <source>Notice: you can always retrieve the last 100 errors from the VKT again,</source>
        <translation>Hinweis: Die letzten 100 Fehler können jederzeit wieder aus der VKT gelesen werden,</translation>
    </message>
    <message>
        <source>but you will lost all of your Zarn-Events.</source>
        <translation>aber alle Zarn-Ereignisse gehen verloren.</translation>
    </message>
    <message>
        <source>Type-Filter : </source>
        <translation>Typ-Filter : </translation>
    </message>
    <message>
        <source>YES</source>
        <translation>JA</translation>
    </message>
</context>
<context>
    <name>client::EventListGridModel</name>
    <message>
        <source>YES</source>
        <translation>JA</translation>
    </message>
</context>
<context>
    <name>client::EventReport</name>
    <message>
        <source>Cannot open the report template %1</source>
        <translation>Die Berichtsvorlage %1 kann nicht geöffnet werden</translation>
    </message>
</context>
<context>
    <name>client::TfrmDebug</name>
    <message>
        <source>Debugger</source>
        <translation>Debugger</translation>
    </message>
    <message>
        <source>Zarn-Server Log</source>
        <translation>Zarn-Server Log</translation>
    </message>
    <message>
        <source>Get Server -Statistic</source>
        <translation>Server-Statistik holen</translation>
    </message>
    <message>
        <source>Reset Server-Statistic</source>
        <translation>Server-Statistik zurücksetzen</translation>
    </message>
    <message>
        <source>Delete Log</source>
        <translation>Log löschen</translation>
    </message>
    <message>
        <source>Server-Log</source>
        <translation>Server-Log</translation>
    </message>
    <message>
        <source>Filter Server-Log</source>
        <translation>Server-Log filtern</translation>
    </message>
    <message>
        <source>Modem-Connectionlog</source>
        <translation>Modem-Verbindungslog</translation>
    </message>
    <message>
        <source> Really delete the Modemlog on ZarnServer ?</source>
        <translation> Modemlog auf dem ZarnServer wirklich löschen ?</translation>
    </message>
</context>
<context>
    <name>client::DebugFilterPage</name>
    <message>
        <source>KOB :</source>
        <translation>KOB :</translation>
    </message>
    <message>
        <source>Message-ID's:</source>
        <translation>Message-IDs:</translation>
    </message>
    <message>
        <source>Start Filter</source>
        <translation>Filter starten</translation>
    </message>
    <message>
        <source>PUT and GET</source>
        <translation>PUT und GET</translation>
    </message>
    <message>
        <source>Server-Messages</source>
        <translation>Server-Meldungen</translation>
    </message>
</context>
<context>
    <name>client::DebugModemLogPage</name>
    <message>
        <source>Get Modem-Log</source>
        <translation>Modem-Log holen</translation>
    </message>
    <message>
        <source>Delete Modem-Log ( on Zarn-Server !!)</source>
        <translation>Modem-Log löschen ( auf dem Zarn-Server !!)</translation>
    </message>
</context>
<context>
    <name>client::TfrmRecPlayback</name>
    <message>
        <source>Cannot load %1:
%2</source>
        <translation>%1 kann nicht geladen werden:
%2</translation>
    </message>
    <message>
        <source>Detail-Grid Recording</source>
        <translation>Detail-Grid Aufzeichnung</translation>
    </message>
    <message>
        <source>Load from File</source>
        <translation>Aus Datei laden</translation>
    </message>
    <message>
        <source>Save to File</source>
        <translation>In Datei speichern</translation>
    </message>
    <message>
        <source>Search-Filter</source>
        <translation>Suchfilter</translation>
    </message>
    <message>
        <source>Loaded File:</source>
        <translation>Geladene Datei:</translation>
    </message>
    <message>
        <source>Close File</source>
        <translation>Datei schließen</translation>
    </message>
    <message>
        <source>Pre-Filter:</source>
        <translation>Vorfilter:</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>Search-Filter:</source>
        <translation>Suchfilter:</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Aufzeichnung</translation>
    </message>
    <message>
        <source>VKT-Recording</source>
        <translation>VKT-Aufzeichnung</translation>
    </message>
    <message>
        <source>Record:</source>
        <translation>Datensatz:</translation>
    </message>
    <message>
        <source>Last Error:</source>
        <translation>Letzter Fehler:</translation>
    </message>
    <message>
        <source>Position [mm]:</source>
        <translation>Position [mm]:</translation>
    </message>
    <message>
        <source>Velocity:</source>
        <translation>Geschwindigkeit:</translation>
    </message>
    <message>
        <source>VST:</source>
        <translation>VST:</translation>
    </message>
    <message>
        <source>Drive:</source>
        <translation>Fahrt:</translation>
    </message>
    <message>
        <source>Lift-Mode:</source>
        <translation>Aufzugsmodus:</translation>
    </message>
    <message>
        <source>Signals V</source>
        <translation>Signale V</translation>
    </message>
    <message>
        <source>Signals R</source>
        <translation>Signale R</translation>
    </message>
    <message>
        <source>Door A Flags 1</source>
        <translation>Tür A Flags 1</translation>
    </message>
    <message>
        <source>Door A Flags 2</source>
        <translation>Tür A Flags 2</translation>
    </message>
    <message>
        <source>Door B Flags 1</source>
        <translation>Tür B Flags 1</translation>
    </message>
    <message>
        <source>Door B Flags 2</source>
        <translation>Tür B Flags 2</translation>
    </message>
</context>
<context>
    <name>client::TfrmRecPlaybackFilter</name>
    <message>
        <source>Filter-Dialog</source>
        <translation>Filter-Dialog</translation>
    </message>
    <message>
        <source>Predefined Filters</source>
        <translation>Vordefinierte Filter</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>client::TfrmRecDateRange</name>
    <message>
        <source>Rec. Playback Timeframe</source>
        <translation>Zeitraum der Wiedergabe</translation>
    </message>
    <message>
        <source>Timeframe:</source>
        <translation>Zeitraum:</translation>
    </message>
    <message>
        <source>complete day (00:00:00 - 23:59:59)</source>
        <translation>ganzer Tag (00:00:00 - 23:59:59)</translation>
    </message>
    <message>
        <source>from - to</source>
        <translation>von - bis</translation>
    </message>
    <message>
        <source>All Recording from this Day on</source>
        <translation>Alle Aufzeichnungen ab diesem Tag</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>client::TMainForm</name>
    <message>
        <source>First</source>
        <translation>Anfang</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Fast Forward</source>
        <translation>Schnellvorlauf</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Detail-Grid</source>
        <translation>Detail-Grid</translation>
    </message>
    <message>
        <source>Recording-Playback</source>
        <translation>Aufzeichnungs-Wiedergabe</translation>
    </message>
    <message>
        <source>Reset all Calls (IDR+ADR)</source>
        <translation>Alle Rufe löschen (IDR+ADR)</translation>
    </message>
    <message>
        <source>Reset all ADR</source>
        <translation>Alle ADR löschen</translation>
    </message>
    <message>
        <source>Reset all IDR</source>
        <translation>Alle IDR löschen</translation>
    </message>
    <message>
        <source>No recording available for this project</source>
        <translation>Für dieses Projekt ist keine Aufzeichnung vorhanden</translation>
    </message>
</context>
<context>
    <name>client::TfrmScheduler</name>
    <message>
        <source>The change of the scheduler-entry %1 could not be saved and is dropped.</source>
        <translation>Die Änderung des Zeitplaner-Eintrags %1 konnte nicht gespeichert werden und wird verworfen.</translation>
    </message>
    <message>
        <source>A parameter value may hold no blank, comma, &quot;;&quot; or line break.</source>
        <translation>Ein Parameterwert darf kein Leerzeichen, Komma, &quot;;&quot; und keinen Zeilenumbruch enthalten.</translation>
    </message>
    <message>
        <source>A name may hold no &quot;;&quot; or line break.</source>
        <translation>Eine Bezeichnung darf kein &quot;;&quot; und keinen Zeilenumbruch enthalten.</translation>
    </message>
    <message>
        <source>Enter the time of day as hh:mm, for example 07:30.</source>
        <translation>Die Uhrzeit als hh:mm eingeben, zum Beispiel 07:30.</translation>
    </message>
    <message>
        <source>Scheduler</source>
        <translation>Zeitplaner</translation>
    </message>
    <message>
        <source>Simple Action</source>
        <translation>Einfache Aktion</translation>
    </message>
    <message>
        <source>Action-Variable</source>
        <translation>Aktion-Variable</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Test Item</source>
        <translation>Eintrag testen</translation>
    </message>
    <message>
        <source>New Button</source>
        <translation>Neuer Button</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Parameters:</source>
        <translation>Parameter:</translation>
    </message>
    <message>
        <source>Lifts, groups and escalators:</source>
        <translation>Aufzüge, Gruppen und Fahrtreppen:</translation>
    </message>
    <message>
        <source>Really delete this scheduler-entry?</source>
        <translation>Diesen Zeitplaner-Eintrag wirklich löschen?</translation>
    </message>
    <message>
        <source>Button &quot;</source>
        <translation>Button &quot;</translation>
    </message>
    <message>
        <source>was added to the Buttons.</source>
        <translation>wurde zu den Buttons hinzugefügt.</translation>
    </message>
    <message>
        <source>The button is visible after reloading the project.</source>
        <translation>Der Button ist nach dem erneuten Laden des Projekts sichtbar.</translation>
    </message>
    <message>
        <source>To edit/delete/reorder the buttons please go to</source>
        <translation>Zum Bearbeiten/Löschen/Sortieren der Buttons bitte zu</translation>
    </message>
    <message>
        <source>Project-Manager-&gt;Project Settings-&gt;Action-Buttons</source>
        <translation>Projekt-Manager-&gt;Projekt-Einstellungen-&gt;Aktion-Buttons</translation>
    </message>
    <message>
        <source>The button could not be added: %1</source>
        <translation>Der Button konnte nicht hinzugefügt werden: %1</translation>
    </message>
</context>
<context>
    <name>client::TfrmDaySelect</name>
    <message>
        <source>Select Day of Week</source>
        <translation>Wochentage wählen</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Zeit:</translation>
    </message>
    <message>
        <source>(hh:mm)</source>
        <translation>(hh:mm)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>client::TfrmNewProject</name>
    <message>
        <source>New Project</source>
        <translation>Neues Projekt</translation>
    </message>
    <message>
        <source>Connect through this Zarn-Server:</source>
        <translation>Verbinden über diesen Zarn-Server:</translation>
    </message>
    <message>
        <source>Name of the new project :</source>
        <translation>Name des neuen Projekts :</translation>
    </message>
    <message>
        <source>Modem-Dial-Number :</source>
        <translation>Modem-Rufnummer :</translation>
    </message>
    <message>
        <source>Project-Type:</source>
        <translation>Projekt-Typ:</translation>
    </message>
    <message>
        <source>Campus</source>
        <translation>Campus</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Gruppe</translation>
    </message>
    <message>
        <source>Single-Lift</source>
        <translation>Einzelaufzug</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Aufzeichnung</translation>
    </message>
    <message>
        <source>Assign to KOB :</source>
        <translation>Dem KOB zuordnen :</translation>
    </message>
    <message>
        <source>VKT-Configfile / Recording </source>
        <translation>VKT-Konfigurationsdatei / Aufzeichnung </translation>
    </message>
    <message>
        <source>There are no Servers defined (in skyvane.ini) !</source>
        <translation>Es sind keine Server definiert (in skyvane.ini) !</translation>
    </message>
    <message>
        <source>Log :</source>
        <translation>Protokoll :</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Projectname cannot be empty.</source>
        <translation>Der Projektname darf nicht leer sein.</translation>
    </message>
    <message>
        <source>Dialnumber cannot be empty (Modem-Project!)</source>
        <translation>Die Rufnummer darf nicht leer sein (Modem-Projekt!)</translation>
    </message>
    <message>
        <source>The dial number must not contain control characters.</source>
        <translation>Die Rufnummer darf keine Steuerzeichen enthalten.</translation>
    </message>
    <message>
        <source>Projectname invalid!</source>
        <translation>Projektname ungültig!</translation>
    </message>
    <message>
        <source>cannot create %1</source>
        <translation>%1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Project &quot;%1&quot; exists. Overwrite ?</source>
        <translation>Das Projekt &quot;%1&quot; existiert. Überschreiben ?</translation>
    </message>
    <message>
        <source>Notice: all existing views,recordings will be deleted too.</source>
        <translation>Hinweis: alle vorhandenen Ansichten und Aufzeichnungen werden ebenfalls gelöscht.</translation>
    </message>
    <message>
        <source>File has an included VKT-Recording.</source>
        <translation>Die Datei enthält eine VKT-Aufzeichnung.</translation>
    </message>
    <message>
        <source>Trying to start Recording-Playback-Mode automatically!</source>
        <translation>Der Wiedergabe-Modus der Aufzeichnung wird automatisch gestartet!</translation>
    </message>
    <message>
        <source>Please WAIT a few seconds and simply confirm the next 2 Dialogs !</source>
        <translation>Bitte einige Sekunden WARTEN und die nächsten 2 Dialoge einfach bestätigen !</translation>
    </message>
</context>
<context>
    <name>client::TfrmRefreshLiftdata</name>
    <message>
        <source>Refresh Lift-Data</source>
        <translation>Aufzugsdaten aktualisieren</translation>
    </message>
    <message>
        <source>Full Rescan  on Zarn-Server</source>
        <translation>Vollständiger Neuscan  auf dem Zarn-Server</translation>
    </message>
    <message>
        <source>Log :</source>
        <translation>Protokoll :</translation>
    </message>
    <message>
        <source>Start Refresh</source>
        <translation>Aktualisierung starten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>client::TProjectForm</name>
    <message>
        <source>Project-Manager</source>
        <translation>Projekt-Manager</translation>
    </message>
    <message>
        <source>Projects</source>
        <translation>Projekte</translation>
    </message>
    <message>
        <source>Project-Settings</source>
        <translation>Projekt-Einstellungen</translation>
    </message>
    <message>
        <source>Campus-Items</source>
        <translation>Campus-Elemente</translation>
    </message>
    <message>
        <source>Action-Variables</source>
        <translation>Aktions-Variablen</translation>
    </message>
    <message>
        <source>Action-Buttons</source>
        <translation>Aktions-Schaltflächen</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Projekt öffnen</translation>
    </message>
    <message>
        <source>Quit Project-Manager</source>
        <translation>Projekt-Manager beenden</translation>
    </message>
    <message>
        <source>Delete Project</source>
        <translation>Projekt löschen</translation>
    </message>
    <message>
        <source>Edit-Mode</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Skyvane-Server</source>
        <translation>Skyvane-Server</translation>
    </message>
    <message>
        <source>Modem-Dialnumber</source>
        <translation>Modem-Rufnummer</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>KOB</source>
        <translation>KOB</translation>
    </message>
    <message>
        <source>VKT</source>
        <translation>VKT</translation>
    </message>
    <message>
        <source>LLI (Hex)</source>
        <translation>LLI (Hex)</translation>
    </message>
    <message>
        <source>Neuron-ID</source>
        <translation>Neuron-ID</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Sichtbar</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>Ausgeblendet</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>Auftrag</translation>
    </message>
    <message>
        <source>facility</source>
        <translation>Anlage</translation>
    </message>
    <message>
        <source>Show Action-Variables  (click-buttons which shows ON or OFF-State of the variable)</source>
        <translation>Aktions-Variablen anzeigen  (Schaltflächen, die den EIN- oder AUS-Zustand der Variablen zeigen)</translation>
    </message>
    <message>
        <source>Show Action-Buttons (click-buttons with a simple action)</source>
        <translation>Aktions-Schaltflächen anzeigen (Schaltflächen mit einer einfachen Aktion)</translation>
    </message>
    <message>
        <source>caption ; action-id     P0,P1,...,Pn     lli-1,lli-2,....,lli-n</source>
        <translation>Beschriftung ; Aktions-ID     P0,P1,...,Pn     lli-1,lli-2,....,lli-n</translation>
    </message>
    <message>
        <source>Available action-id's:</source>
        <translation>Verfügbare Aktions-IDs:</translation>
    </message>
    <message>
        <source>Campus-Projects</source>
        <translation>Campus-Projekte</translation>
    </message>
    <message>
        <source>Group-Projects</source>
        <translation>Gruppen-Projekte</translation>
    </message>
    <message>
        <source>Singlelift-Projects</source>
        <translation>Einzelaufzug-Projekte</translation>
    </message>
    <message>
        <source>Recording-Projects</source>
        <translation>Aufzeichnungs-Projekte</translation>
    </message>
    <message>
        <source>Zarn-Server</source>
        <translation>Zarn-Server</translation>
    </message>
    <message>
        <source>Dialnumber</source>
        <translation>Rufnummer</translation>
    </message>
    <message>
        <source>The Project &quot;%1&quot; is open and cannot be deleted. Close it first.</source>
        <translation>Das Projekt &quot;%1&quot; ist geöffnet und kann nicht gelöscht werden. Bitte zuerst schließen.</translation>
    </message>
    <message>
        <source>Do you really want to delete the Project &quot;%1&quot; ?</source>
        <translation>Soll das Projekt &quot;%1&quot; wirklich gelöscht werden ?</translation>
    </message>
    <message>
        <source>The dial number must not contain control characters.</source>
        <translation>Die Rufnummer darf keine Steuerzeichen enthalten.</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Gruppe</translation>
    </message>
    <message>
        <source>GroupLift</source>
        <translation>Gruppenaufzug</translation>
    </message>
    <message>
        <source>SingleLift</source>
        <translation>Einzelaufzug</translation>
    </message>
    <message>
        <source>Escalator</source>
        <translation>Fahrtreppe</translation>
    </message>
</context>
<context>
    <name>client::ViewEditor</name>
    <message>
        <source>The View has been changed. Save it ?</source>
        <translation>Die Ansicht wurde geändert. Speichern ?</translation>
    </message>
    <message>
        <source>a deleted View</source>
        <translation>einer gelöschten Ansicht</translation>
    </message>
    <message>
        <source>The View shown comes from &quot;%1&quot;.
Save it into the custom View &quot;%2&quot; and replace what that holds ?</source>
        <translation>Die gezeigte Ansicht stammt aus &quot;%1&quot;.
In die eigene Ansicht &quot;%2&quot; speichern und deren Inhalt ersetzen ?</translation>
    </message>
    <message>
        <source>The custom View &quot;%1&quot; is deleted with its file.</source>
        <translation>Die eigene Ansicht &quot;%1&quot; wird mit ihrer Datei gelöscht.</translation>
    </message>
    <message>
        <source>The View shown comes from &quot;%1&quot;.</source>
        <translation>Die gezeigte Ansicht stammt aus &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>View Editor-Mode</source>
        <translation>Ansicht-Editor-Modus</translation>
    </message>
    <message>
        <source>Save View</source>
        <translation>Ansicht speichern</translation>
    </message>
    <message>
        <source>Save this View</source>
        <translation>Diese Ansicht speichern</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Delete selected Element</source>
        <translation>Ausgewähltes Element löschen</translation>
    </message>
    <message>
        <source>Sizing-Mode</source>
        <translation>Größen-Modus</translation>
    </message>
    <message>
        <source>Sizing/Moving</source>
        <translation>Größe ändern/Verschieben</translation>
    </message>
    <message>
        <source>Elevator-Box</source>
        <translation>Aufzugs-Box</translation>
    </message>
    <message>
        <source>Insert a Elevator-Box (Click in View)</source>
        <translation>Eine Aufzugs-Box einfügen (Klick in die Ansicht)</translation>
    </message>
    <message>
        <source>Elevator-Image</source>
        <translation>Aufzugs-Bild</translation>
    </message>
    <message>
        <source>Insert New Lift&apos;s as Elevator-Image</source>
        <translation>Neue Aufzüge als Aufzugs-Bild einfügen</translation>
    </message>
    <message>
        <source>Campus-Image</source>
        <translation>Campus-Bild</translation>
    </message>
    <message>
        <source>Insert New Lift&apos;s as Campus-Image</source>
        <translation>Neue Aufzüge als Campus-Bild einfügen</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Konfigurieren</translation>
    </message>
    <message>
        <source>Configure Elevators</source>
        <translation>Aufzüge konfigurieren</translation>
    </message>
    <message>
        <source>Quit View Edit-Mode</source>
        <translation>Ansicht-Editor-Modus beenden</translation>
    </message>
    <message>
        <source>View Editor</source>
        <translation>Ansicht-Editor</translation>
    </message>
    <message>
        <source>Cannot Save View to this selected Node</source>
        <translation>Die Ansicht kann nicht in diesem Knoten gespeichert werden</translation>
    </message>
    <message>
        <source>The View could not be saved.</source>
        <translation>Die Ansicht konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The View could not be saved: %1</source>
        <translation>Die Ansicht konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source> Really delete the whole View ?</source>
        <translation> Wirklich die ganze Ansicht löschen ?</translation>
    </message>
    <message>
        <source>Cannot Delete a View of this selected Node</source>
        <translation>Für diesen gewählten Knoten kann keine Ansicht gelöscht werden</translation>
    </message>
</context>
<context>
    <name>client::TfrmVktRec</name>
    <message>
        <source>UNKNOWN</source>
        <translation>UNBEKANNT</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Detail</translation>
    </message>
    <message>
        <source>Drive Curve</source>
        <translation>Fahrkurve</translation>
    </message>
    <message>
        <source>Statistic</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <source>Start new</source>
        <translation>Neu starten</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Get File</source>
        <translation>Datei holen</translation>
    </message>
    <message>
        <source>Auto 80%</source>
        <translation>Auto 80%</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Drive-Curve + Debug-Text</source>
        <translation>Fahrkurve + Debug-Text</translation>
    </message>
    <message>
        <source>Only Drive-Curve (fast)</source>
        <translation>Nur Fahrkurve (schnell)</translation>
    </message>
    <message>
        <source>VKT--&gt;Skyvane</source>
        <translation>VKT--&gt;Skyvane</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>Datei löschen</translation>
    </message>
    <message>
        <source>Delete ALL Files</source>
        <translation>ALLE Dateien löschen</translation>
    </message>
    <message>
        <source>Recording Start on VKT</source>
        <translation>Aufzeichnungsbeginn auf VKT</translation>
    </message>
    <message>
        <source>File-Date on PC</source>
        <translation>Dateidatum auf PC</translation>
    </message>
    <message>
        <source>Size (Byte)</source>
        <translation>Größe (Byte)</translation>
    </message>
    <message>
        <source>VKT-Recording : %1</source>
        <translation>VKT-Aufzeichnung : %1</translation>
    </message>
    <message>
        <source>Please define a Filter</source>
        <translation>Bitte einen Filter festlegen</translation>
    </message>
    <message>
        <source>Recording Off</source>
        <translation>Aufzeichnung aus</translation>
    </message>
    <message>
        <source>Recording Active</source>
        <translation>Aufzeichnung aktiv</translation>
    </message>
    <message>
        <source>Recording Stopped</source>
        <translation>Aufzeichnung gestoppt</translation>
    </message>
    <message>
        <source>used</source>
        <translation>belegt</translation>
    </message>
    <message>
        <source>Recording corrupt - This is not a valid Recording-QRX-File</source>
        <translation>Aufzeichnung fehlerhaft - Dies ist keine gültige Aufzeichnungs-QRX-Datei</translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Do you really want to delete ALL recording-files for this Lift?</source>
        <translation>Wollen Sie wirklich ALLE Aufzeichnungsdateien dieses Aufzugs löschen?</translation>
    </message>
    <message>
        <source>The recording could not be fetched from the VKT.</source>
        <translation>Die Aufzeichnung konnte nicht aus der VKT geholt werden.</translation>
    </message>
</context>
<context>
    <name>client::TfrmVktRecDetail</name>
    <message>
        <source>Drive-Curve</source>
        <translation>Fahrkurve</translation>
    </message>
    <message>
        <source>Debug (Text)</source>
        <translation>Debug (Text)</translation>
    </message>
    <message>
        <source>Recording-Converter</source>
        <translation>Aufzeichnungs-Konverter</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Linesize:</source>
        <translation>Linienstärke:</translation>
    </message>
    <message>
        <source>Velocity, Position   /   Time</source>
        <translation>Geschwindigkeit, Position   /   Zeit</translation>
    </message>
    <message>
        <source>Velocity</source>
        <translation>Geschwindigkeit</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Floornames</source>
        <translation>Etagennamen</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Velocity (mm/s)</source>
        <translation>Geschwindigkeit (mm/s)</translation>
    </message>
    <message>
        <source>Position  (mm)</source>
        <translation>Position  (mm)</translation>
    </message>
    <message>
        <source>VKT-Recording file:</source>
        <translation>VKT-Aufzeichnungsdatei:</translation>
    </message>
    <message>
        <source>Skyvane-Recording file:</source>
        <translation>Skyvane-Aufzeichnungsdatei:</translation>
    </message>
    <message>
        <source>Start date:</source>
        <translation>Startdatum:</translation>
    </message>
    <message>
        <source>KOB:</source>
        <translation>KOB:</translation>
    </message>
    <message>
        <source>VKT:</source>
        <translation>VKT:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>VKT-Recording File Details (%1)</source>
        <translation>VKT-Aufzeichnungsdatei Details (%1)</translation>
    </message>
    <message>
        <source>VKT-Recording File Details</source>
        <translation>VKT-Aufzeichnungsdatei Details</translation>
    </message>
    <message>
        <source> Convert unsucessfull.&#xd;&#xa; Please Check: VKT-Recordingfile invalid? Write-access in Output-Folder?</source>
        <translation> Konvertierung fehlgeschlagen.&#xd;&#xa; Bitte prüfen: VKT-Aufzeichnungsdatei ungültig? Schreibrecht im Ausgabeordner?</translation>
    </message>
    <message>
        <source> Do you want to playback this Recording now ?</source>
        <translation> Wollen Sie diese Aufzeichnung jetzt abspielen ?</translation>
    </message>
</context>
<context>
    <name>client::TfrmDestCallDlg</name>
    <message>
        <source>Destination-Call Dialog</source>
        <translation>Zielruf-Dialog</translation>
    </message>
    <message>
        <source>Keine</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Destination-Floor</source>
        <translation>Zieletage</translation>
    </message>
    <message>
        <source>Special</source>
        <translation>Sonderruf</translation>
    </message>
    <message>
        <source>Door :</source>
        <translation>Tür :</translation>
    </message>
    <message>
        <source>Dest. VKT</source>
        <translation>Ziel-VKT</translation>
    </message>
    <message>
        <source>Reject-Code:</source>
        <translation>Ablehnungscode:</translation>
    </message>
    <message>
        <source>Resonse from :</source>
        <translation>Antwort von :</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Set Call</source>
        <translation>Ruf absetzen</translation>
    </message>
    <message>
        <source>Lift</source>
        <translation>Aufzug</translation>
    </message>
    <message>
        <source>Reject-Code</source>
        <translation>Ablehnungscode</translation>
    </message>
</context>
<context>
    <name>client::TfrmEscalatorErrorlist</name>
    <message>
        <source>res</source>
        <translation>res</translation>
    </message>
    <message>
        <source>Ready to start</source>
        <translation>Startbereit</translation>
    </message>
    <message>
        <source>Continuous operation</source>
        <translation>Dauerbetrieb</translation>
    </message>
    <message>
        <source>Automatic operation</source>
        <translation>Automatikbetrieb</translation>
    </message>
    <message>
        <source>Direction change operation</source>
        <translation>Richtungswechselbetrieb</translation>
    </message>
    <message>
        <source>RSKM</source>
        <translation>RSKM</translation>
    </message>
    <message>
        <source>&quot;UP&quot; Direction</source>
        <translation>Richtung &quot;AUF&quot;</translation>
    </message>
    <message>
        <source>&quot;DOWN&quot; Direction</source>
        <translation>Richtung &quot;AB&quot;</translation>
    </message>
    <message>
        <source>Engineer on Site</source>
        <translation>Monteur vor Ort</translation>
    </message>
    <message>
        <source>Local mode</source>
        <translation>Vor-Ort-Betrieb</translation>
    </message>
    <message>
        <source>Remote mode</source>
        <translation>Fernbetrieb</translation>
    </message>
    <message>
        <source>Star operation</source>
        <translation>Sternbetrieb</translation>
    </message>
    <message>
        <source>Delta operation</source>
        <translation>Dreieckbetrieb</translation>
    </message>
    <message>
        <source>Regulated drive operation</source>
        <translation>Betrieb mit geregeltem Antrieb</translation>
    </message>
    <message>
        <source>Line operation</source>
        <translation>Netzbetrieb</translation>
    </message>
    <message>
        <source>ROIN</source>
        <translation>ROIN</translation>
    </message>
    <message>
        <source>Orvane Escalator</source>
        <translation>Orvane-Fahrtreppe</translation>
    </message>
    <message>
        <source>Refresh Error Table</source>
        <translation>Fehlertabelle aktualisieren</translation>
    </message>
    <message>
        <source>Operational Data:</source>
        <translation>Betriebsdaten:</translation>
    </message>
    <message>
        <source>Error Table:</source>
        <translation>Fehlertabelle:</translation>
    </message>
    <message>
        <source>Start Reading...</source>
        <translation>Lesen beginnt...</translation>
    </message>
    <message>
        <source>Reading Finished.</source>
        <translation>Lesen beendet.</translation>
    </message>
</context>
<context>
    <name>client::TfrmKeypad</name>
    <message>
        <source>VKT-Keypad:</source>
        <translation>VKT-Tastatur:</translation>
    </message>
</context>
</TS>
