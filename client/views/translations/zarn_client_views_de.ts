<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>client::ColorComboBox</name>
    <message>
        <source>Custom...</source>
        <translation>Benutzerdefiniert...</translation>
    </message>
</context>
<context>
    <name>client::PictureFontDialog</name>
    <message>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Farbe:</translation>
    </message>
</context>
<context>
    <name>client::TfrmElevatorConfigDialog</name>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>De-Select All</source>
        <translation>Auswahl aufheben</translation>
    </message>
    <message>
        <source>Invert Selection</source>
        <translation>Auswahl umkehren</translation>
    </message>
    <message>
        <source>Elevator-Container</source>
        <translation>Aufzugs-Container</translation>
    </message>
    <message>
        <source>Elevator-Image</source>
        <translation>Aufzugs-Bild</translation>
    </message>
    <message>
        <source>Elevator-Campus-Image</source>
        <translation>Aufzugs-Übersichtsbild</translation>
    </message>
    <message>
        <source>Escalator-Image</source>
        <translation>Rolltreppen-Bild</translation>
    </message>
    <message>
        <source>Escalator-Campus-Image</source>
        <translation>Rolltreppen-Übersichtsbild</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Bitmap (*.bmp)</source>
        <translation>Bitmap (*.bmp)</translation>
    </message>
    <message>
        <source>Show Container-Title:</source>
        <translation>Container-Titel anzeigen:</translation>
    </message>
    <message>
        <source>Set Title-Font</source>
        <translation>Titel-Schrift wählen</translation>
    </message>
    <message>
        <source>Use Bitmap</source>
        <translation>Bitmap verwenden</translation>
    </message>
    <message>
        <source>Stretch Bitmap to Fullscreen</source>
        <translation>Bitmap auf die ganze Fläche strecken</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Rahmen</translation>
    </message>
    <message>
        <source>(store Bitmap as Filename only)</source>
        <translation>(Bitmap nur als Dateiname speichern)</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Real Floor-Differences</source>
        <translation>Reale Etagenabstände</translation>
    </message>
    <message>
        <source>Real Floor-Differences  / Same Base-Floor</source>
        <translation>Reale Etagenabstände  / Gleiche Basis-Etage</translation>
    </message>
    <message>
        <source>Fixed Floor-Distance (symmetric)</source>
        <translation>Feste Etagenabstände (symmetrisch)</translation>
    </message>
    <message>
        <source>Fixed Floor-Distance (symmetric) / Same Base-Floor</source>
        <translation>Feste Etagenabstände (symmetrisch) / Gleiche Basis-Etage</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Container-Title:</source>
        <translation>Container-Titel:</translation>
    </message>
    <message>
        <source>Background Color Title:</source>
        <translation>Hintergrundfarbe Titel:</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Background Color:</source>
        <translation>Hintergrundfarbe:</translation>
    </message>
    <message>
        <source>Show-Mode off all contained Elevators:</source>
        <translation>Anzeigemodus aller enthaltenen Aufzüge:</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
    <message>
        <source>Thick Floorlines</source>
        <translation>Dicke Etagenlinien</translation>
    </message>
    <message>
        <source>Show Shaftheight (mm)</source>
        <translation>Schachthöhe anzeigen (mm)</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Farben</translation>
    </message>
    <message>
        <source>Background:</source>
        <translation>Hintergrund:</translation>
    </message>
    <message>
        <source>Shaft:</source>
        <translation>Schacht:</translation>
    </message>
    <message>
        <source>Rope/Grayed  Shaft:</source>
        <translation>Seil/Grauer  Schacht:</translation>
    </message>
    <message>
        <source>SHK:</source>
        <translation>SHK:</translation>
    </message>
    <message>
        <source>Floor-Lines:</source>
        <translation>Etagenlinien:</translation>
    </message>
    <message>
        <source>Base-Floor:</source>
        <translation>Basis-Etage:</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>Borders :</source>
        <translation>Rahmen :</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Title :</source>
        <translation>Titel :</translation>
    </message>
    <message>
        <source>Angle:</source>
        <translation>Winkel:</translation>
    </message>
    <message>
        <source>Zoomlevel :</source>
        <translation>Zoomstufe :</translation>
    </message>
    <message>
        <source>Base-Floor (Count from Floor 0) :</source>
        <translation>Basis-Etage (gezählt ab Etage 0) :</translation>
    </message>
    <message>
        <source>Text-Font </source>
        <translation>Text-Schrift </translation>
    </message>
    <message>
        <source>Show Title:</source>
        <translation>Titel anzeigen:</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Richtung</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Current Floor</source>
        <translation>Aktuelle Etage</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Nichts</translation>
    </message>
    <message>
        <source>No Direction:</source>
        <translation>Keine Richtung:</translation>
    </message>
    <message>
        <source>Normal State:</source>
        <translation>Normalzustand:</translation>
    </message>
    <message>
        <source>UP Direction:</source>
        <translation>Richtung AUF:</translation>
    </message>
    <message>
        <source>Special State:</source>
        <translation>Sonderzustand:</translation>
    </message>
    <message>
        <source>Down Direction:</source>
        <translation>Richtung AB:</translation>
    </message>
    <message>
        <source>Alert State:</source>
        <translation>Alarmzustand:</translation>
    </message>
    <message>
        <source>Background-Color shows:</source>
        <translation>Hintergrundfarbe zeigt:</translation>
    </message>
    <message>
        <source>Text in Box shows :</source>
        <translation>Text in der Box zeigt :</translation>
    </message>
    <message>
        <source>Title (as Window-Header) :</source>
        <translation>Titel (als Fensterkopf) :</translation>
    </message>
    <message>
        <source>Border Title:</source>
        <translation>Rahmen Titel:</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Border-Width:</source>
        <translation>Rahmenbreite:</translation>
    </message>
    <message>
        <source>Show Status:</source>
        <translation>Status anzeigen:</translation>
    </message>
    <message>
        <source>OK / Fail</source>
        <translation>OK / Störung</translation>
    </message>
    <message>
        <source>Stop/Up/Down</source>
        <translation>Halt/Auf/Ab</translation>
    </message>
    <message>
        <source>Escalator-Typ</source>
        <translation>Rolltreppen-Typ</translation>
    </message>
    <message>
        <source>Updates (ms)</source>
        <translation>Aktualisierung (ms)</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Repaint Background</source>
        <translation>Hintergrund neu zeichnen</translation>
    </message>
    <message>
        <source>Margin :</source>
        <translation>Rand :</translation>
    </message>
    <message>
        <source>Top-Floortext:</source>
        <translation>Text obere Etage:</translation>
    </message>
    <message>
        <source>Bottom-Floortext:</source>
        <translation>Text untere Etage:</translation>
    </message>
</context>
<context>
    <name>client::TObjectInspectorForm</name>
    <message>
        <source>Object Inspector</source>
        <translation>Objektinspektor</translation>
    </message>
    <message>
        <source>Align:</source>
        <translation>Ausrichtung:</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Oben</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Unten</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Client</source>
        <translation>Füllend</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
</context>
<context>
    <name>client::ViewFiles</name>
    <message>
        <source>The view file %1 cannot be read: %2</source>
        <translation>Die Ansichtsdatei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The view file %1 is not shown: %2</source>
        <translation>Die Ansichtsdatei %1 wird nicht angezeigt: %2</translation>
    </message>
    <message>
        <source>it holds %L1 pictures and views, more than the %L2 a view may hold: remove pictures or nested views</source>
        <translation>sie enthält %L1 Bilder und Ansichten, mehr als die %L2, die eine Ansicht enthalten darf: entfernen Sie Bilder oder eingebettete Ansichten</translation>
    </message>
    <message>
        <source>its pictures would take about %L1 MB, more than the %L2 MB a view may take (%L3 %4 take %L5 MB of it): remove pictures or make them smaller</source>
        <translation>ihre Bilder würden etwa %L1 MB belegen, mehr als die %L2 MB, die eine Ansicht belegen darf (%L3 %4 belegen davon %L5 MB): entfernen Sie Bilder oder verkleinern Sie sie</translation>
    </message>
    <message>
        <source>large lift pictures</source>
        <translation>große Aufzugs-Bilder</translation>
    </message>
    <message>
        <source>overview lift boxes</source>
        <translation>Aufzugs-Übersichtsbilder</translation>
    </message>
    <message>
        <source>escalator pictures</source>
        <translation>Rolltreppen-Bilder</translation>
    </message>
    <message>
        <source>overview escalator pictures</source>
        <translation>Rolltreppen-Übersichtsbilder</translation>
    </message>
    <message>
        <source>views with their backgrounds</source>
        <translation>Ansichten mit ihren Hintergründen</translation>
    </message>
    <message>
        <source>other pictures</source>
        <translation>andere Bilder</translation>
    </message>
    <message>
        <source>it holds more than the %1 nested views a view may hold: remove nested views</source>
        <translation>sie enthält mehr als die %1 eingebetteten Ansichten, die eine Ansicht enthalten darf: entfernen Sie eingebettete Ansichten</translation>
    </message>
</context>
</TS>
