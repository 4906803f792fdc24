<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>uMonitorModul</name>
    <message>
        <source>TCP/IP Connection Error: &lt;%s&gt;</source>
        <translation>TCP/IP Verbindungsfehler: &lt;%s&gt;</translation>
    </message>
    <message>
        <source>Most likely something went wrong in the Zarn-Server, please look there in the Log-Window !</source>
        <translation>Höchstwahrscheinlich ist im Zarn-Server etwas schiefgegangen, bitte dort im Log-Fenster nachsehen !</translation>
    </message>
    <message>
        <source>Modem is allocated to another user. Please Retry later.</source>
        <translation>Das Modem ist einem anderen Benutzer zugeteilt. Bitte später erneut versuchen.</translation>
    </message>
    <message>
        <source>UNKNOWN</source>
        <translation>UNBEKANNT</translation>
    </message>
    <message>
        <source>Esc.</source>
        <translation>Rolltr.</translation>
    </message>
    <message>
        <source>Lift</source>
        <translation>Aufzug</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>uMonitorModulTxt</name>
    <message>
        <source>Normal </source>
        <translation>Normal </translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>System-Stop</source>
        <translation>System-Stopp</translation>
    </message>
    <message>
        <source>SYS.STOP</source>
        <translation>SYS.STOPP</translation>
    </message>
    <message>
        <source>Emergency Halt</source>
        <translation>Nothalt</translation>
    </message>
    <message>
        <source>EM.HLT</source>
        <translation>NOTHALT</translation>
    </message>
    <message>
        <source>Inspection</source>
        <translation>Revision</translation>
    </message>
    <message>
        <source>INSP.</source>
        <translation>REV.</translation>
    </message>
    <message>
        <source>AUX </source>
        <translation>Hilfsbetrieb </translation>
    </message>
    <message>
        <source>AUX</source>
        <translation>HILF</translation>
    </message>
    <message>
        <source>LSU </source>
        <translation>LSU </translation>
    </message>
    <message>
        <source>LSU</source>
        <translation>LSU</translation>
    </message>
    <message>
        <source>Fire </source>
        <translation>Brand </translation>
    </message>
    <message>
        <source>FIRE</source>
        <translation>BRAND</translation>
    </message>
    <message>
        <source>Fireman </source>
        <translation>Feuerwehr </translation>
    </message>
    <message>
        <source>FIREMAN</source>
        <translation>FEUERWEHR</translation>
    </message>
    <message>
        <source>Overload </source>
        <translation>Überlast </translation>
    </message>
    <message>
        <source>OVERLOAD</source>
        <translation>ÜBERLAST</translation>
    </message>
    <message>
        <source>Full Load</source>
        <translation>Volllast</translation>
    </message>
    <message>
        <source>FULL</source>
        <translation>VOLL</translation>
    </message>
    <message>
        <source>Lift Off </source>
        <translation>Aufzug Aus </translation>
    </message>
    <message>
        <source>Lift Off</source>
        <translation>Aufzug Aus</translation>
    </message>
    <message>
        <source>Car-Prio </source>
        <translation>Innen-Prio </translation>
    </message>
    <message>
        <source>Car-Prio</source>
        <translation>Innen-Prio</translation>
    </message>
    <message>
        <source>Landing-Prio</source>
        <translation>Außen-Prio</translation>
    </message>
    <message>
        <source>Land.Prio</source>
        <translation>Außen.Prio</translation>
    </message>
    <message>
        <source>Land.Calls Off</source>
        <translation>Außenrufe Aus</translation>
    </message>
    <message>
        <source>LC Off</source>
        <translation>AR Aus</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Kalibrierung</translation>
    </message>
    <message>
        <source>CALIBR</source>
        <translation>KALIBR</translation>
    </message>
    <message>
        <source>Evacuation</source>
        <translation>Evakuierung</translation>
    </message>
    <message>
        <source>EVAC</source>
        <translation>EVAK</translation>
    </message>
    <message>
        <source>Parking </source>
        <translation>Parken </translation>
    </message>
    <message>
        <source>Parking</source>
        <translation>Parken</translation>
    </message>
    <message>
        <source>VIP-Mode</source>
        <translation>VIP-Betrieb</translation>
    </message>
    <message>
        <source>VIP</source>
        <translation>VIP</translation>
    </message>
    <message>
        <source>Rescue-Drive</source>
        <translation>Rettungsfahrt</translation>
    </message>
    <message>
        <source>Start-Delay</source>
        <translation>Startverzögerung</translation>
    </message>
    <message>
        <source>Boarding</source>
        <translation>Einsteigen</translation>
    </message>
    <message>
        <source>Safety-Operation</source>
        <translation>Sicherheitsbetrieb</translation>
    </message>
    <message>
        <source>Intrusion §8-Line</source>
        <translation>Eindringen §8-Linie</translation>
    </message>
    <message>
        <source>Loading-Mode</source>
        <translation>Ladebetrieb</translation>
    </message>
    <message>
        <source>Fire</source>
        <translation>Brand</translation>
    </message>
    <message>
        <source>Car-Priority</source>
        <translation>Innenruf-Vorrang</translation>
    </message>
    <message>
        <source>Sluice</source>
        <translation>Schleuse</translation>
    </message>
    <message>
        <source>Escalator Failure</source>
        <translation>Fahrtreppe gestört</translation>
    </message>
    <message>
        <source>Failure</source>
        <translation>Störung</translation>
    </message>
</context>
<context>
    <name>client::TCurrentProject</name>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <source>Modem Connected</source>
        <translation>Modem verbunden</translation>
    </message>
    <message>
        <source>Modem Disconnected</source>
        <translation>Modem getrennt</translation>
    </message>
    <message>
        <source>No Modem</source>
        <translation>Kein Modem</translation>
    </message>
</context>
<context>
    <name>client::TRecordTable</name>
    <message>
        <source>The file holds more than %1 rows</source>
        <translation>Die Datei enthält mehr als %1 Zeilen</translation>
    </message>
    <message>
        <source>Line %1: the lift id &quot;%2&quot; is not a number</source>
        <translation>Zeile %1: die Aufzugsnummer &quot;%2&quot; ist keine Zahl</translation>
    </message>
</context>
<context>
    <name>uEleDb</name>
    <message>
        <source>Fetching Recording-Records</source>
        <translation>Aufzeichnungen werden geladen</translation>
    </message>
</context>
<context>
    <name>client::VktStatistic</name>
    <message>
        <source>Floors</source>
        <translation>Etagen</translation>
    </message>
    <message>
        <source>Time of Day</source>
        <translation>Tageszeit</translation>
    </message>
    <message>
        <source>Car Calls to Floors</source>
        <translation>Innenrufe zu Etagen</translation>
    </message>
    <message>
        <source>Number of Car Calls</source>
        <translation>Anzahl Innenrufe</translation>
    </message>
    <message>
        <source>Car Calls over Time</source>
        <translation>Innenrufe über die Zeit</translation>
    </message>
    <message>
        <source>Landing Calls over Floors</source>
        <translation>Außenrufe über Etagen</translation>
    </message>
    <message>
        <source>Number of Landing Calls</source>
        <translation>Anzahl Außenrufe</translation>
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
        <source>Landing Calls over Time</source>
        <translation>Außenrufe über die Zeit</translation>
    </message>
    <message>
        <source>Drives from Floors</source>
        <translation>Fahrten ab Etagen</translation>
    </message>
    <message>
        <source>Number of Drives</source>
        <translation>Anzahl Fahrten</translation>
    </message>
    <message>
        <source>Drives over Time</source>
        <translation>Fahrten über die Zeit</translation>
    </message>
    <message>
        <source>Drives over Time [high resolution]</source>
        <translation>Fahrten über die Zeit [hohe Auflösung]</translation>
    </message>
    <message>
        <source>Average Waittime on the Floors</source>
        <translation>Mittlere Wartezeit auf den Etagen</translation>
    </message>
    <message>
        <source>Waitingtime [s]</source>
        <translation>Wartezeit [s]</translation>
    </message>
    <message>
        <source>Waittime Up</source>
        <translation>Wartezeit auf</translation>
    </message>
    <message>
        <source>Waittime Down</source>
        <translation>Wartezeit ab</translation>
    </message>
    <message>
        <source>Doorcycles on Floors</source>
        <translation>Türzyklen auf Etagen</translation>
    </message>
    <message>
        <source>Number of Doorcycles</source>
        <translation>Anzahl Türzyklen</translation>
    </message>
    <message>
        <source>Systemstates (active Time)</source>
        <translation>Systemzustände (aktive Zeit)</translation>
    </message>
    <message>
        <source>Active Time [h]</source>
        <translation>Aktive Zeit [h]</translation>
    </message>
    <message>
        <source>Systemstates (Event-Counter)</source>
        <translation>Systemzustände (Ereigniszähler)</translation>
    </message>
    <message>
        <source>Number of Events</source>
        <translation>Anzahl Ereignisse</translation>
    </message>
    <message>
        <source>System State</source>
        <translation>Systemzustand</translation>
    </message>
    <message>
        <source>System State </source>
        <translation>Systemzustand </translation>
    </message>
    <message>
        <source>Accumulated Counters</source>
        <translation>Summenzähler</translation>
    </message>
    <message>
        <source>Counter </source>
        <translation>Zähler </translation>
    </message>
    <message>
        <source>Totals</source>
        <translation>Summen</translation>
    </message>
    <message>
        <source>Coldstarts</source>
        <translation>Kaltstarts</translation>
    </message>
    <message>
        <source>Re-Levelling</source>
        <translation>Nachregulierungen</translation>
    </message>
    <message>
        <source>Floors travelled</source>
        <translation>Gefahrene Etagen</translation>
    </message>
    <message>
        <source>Motorstarts</source>
        <translation>Motorstarts</translation>
    </message>
</context>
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
    <name>client::TfrmDebug</name>
    <message>
        <source>'%1' is not a valid integer value</source>
        <translation>'%1' ist kein gültiger Integerwert</translation>
    </message>
</context>
<context>
    <name>UserLogin</name>
    <message>
        <source>The settings file %1 cannot be read: %2</source>
        <translation>Die Einstellungsdatei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid hexadecimal rights mask ([GENERAL] Flag)</source>
        <translation>&apos;%1&apos; ist keine gültige hexadezimale Rechtemaske ([GENERAL] Flag)</translation>
    </message>
</context>
<context>
    <name>client</name>
    <message>
        <source>Lock Floor-Calls Door %1 Floor %2</source>
        <translation>Außenrufe sperren Tür %1 Etage %2</translation>
    </message>
    <message>
        <source>Release Floor-Calls Door %1 Floor %2</source>
        <translation>Außenrufe freigeben Tür %1 Etage %2</translation>
    </message>
    <message>
        <source>Lock Car-Calls Door %1 Floor %2</source>
        <translation>Innenrufe sperren Tür %1 Etage %2</translation>
    </message>
    <message>
        <source>Release Car-Calls Door %1 Floor %2</source>
        <translation>Innenrufe freigeben Tür %1 Etage %2</translation>
    </message>
    <message>
        <source>The recording in %1 is damaged and cannot be read: %2</source>
        <translation>Die Aufzeichnung in %1 ist beschädigt und kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>its header reaches past the end of the file.</source>
        <translation>ihr Kopf reicht über das Dateiende hinaus.</translation>
    </message>
    <message>
        <source>its write offset %1 lies beyond its ring of %2 bytes.</source>
        <translation>ihr Schreibzeiger %1 liegt hinter ihrem Ringpuffer von %2 Bytes.</translation>
    </message>
    <message>
        <source>its ring of %1 bytes at offset %2 reaches past the end of the file (%3 bytes).</source>
        <translation>ihr Ringpuffer von %1 Bytes ab Offset %2 reicht über das Dateiende hinaus (%3 Bytes).</translation>
    </message>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>%1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
</TS>
