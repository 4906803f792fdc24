/*
 * Schema and base content of the shared database ele.fdb.
 *
 * db/make-db.sh replaces @ELE_FDB@ below with the file to create and feeds
 * this script to isql-fb. The file itself is UTF-8 text; the database keeps
 * every text column in WIN1252, so the connection below says UTF8 and
 * Firebird converts.
 *
 * The programs only read and write rows: nothing in them creates or alters
 * a table, so every table, view, generator and index lives here. Later
 * changes reach installed databases through dbupdate.sql.
 */

SET SQL DIALECT 3;
SET NAMES UTF8;

CREATE DATABASE '@ELE_FDB@' USER 'SYSDBA'
    PAGE_SIZE 8192
    DEFAULT CHARACTER SET WIN1252 COLLATION WIN1252;

/* ------------------------------------------------------------------------
 * Installation: servers, buses and the controllers met on them.
 * One database serves several server ports and modem buses, so every
 * per-installation table is keyed by PORT and BUSID first.
 * ------------------------------------------------------------------------ */

CREATE TABLE SERVERS (
    PORT        INTEGER NOT NULL,
    NAME        VARCHAR(64),
    CREATED     TIMESTAMP,
    CONSTRAINT PK_SERVERS PRIMARY KEY (PORT)
);

CREATE TABLE BUS (
    PORT        INTEGER NOT NULL,
    BUSID       INTEGER NOT NULL,
    NAME        VARCHAR(64),
    CREATED     TIMESTAMP,
    REC_STARTED TIMESTAMP,
    CONSTRAINT PK_BUS PRIMARY KEY (PORT, BUSID)
);

CREATE TABLE LIFT (
    PORT        INTEGER NOT NULL,
    BUSID       INTEGER NOT NULL,
    LLI         INTEGER NOT NULL,
    NAME        VARCHAR(100),
    NEURONID    VARCHAR(24),
    CREATED     TIMESTAMP,
    CONSTRAINT PK_LIFT PRIMARY KEY (PORT, BUSID, LLI)
);

/* ------------------------------------------------------------------------
 * Events: definitions, classes and the stored events.
 * NAME/DESCR is German, NAME1/DESCR1 English, NAME2/3 and DESCR2/3 are free
 * for two more languages.
 * ------------------------------------------------------------------------ */

CREATE TABLE EVENTCLASS (
    ID          INTEGER NOT NULL,
    NAME        VARCHAR(100),
    NAME1       VARCHAR(100),
    CONSTRAINT PK_EVENTCLASS PRIMARY KEY (ID)
);

CREATE TABLE EVENTS (
    ID          INTEGER NOT NULL,
    CLASSID     INTEGER,
    CRITICAL    INTEGER DEFAULT 0,
    IGNORE      INTEGER DEFAULT 0,
    NAME        VARCHAR(100),
    DESCR       VARCHAR(1000),
    NAME1       VARCHAR(100),
    DESCR1      VARCHAR(1000),
    NAME2       VARCHAR(100),
    DESCR2      VARCHAR(1000),
    NAME3       VARCHAR(100),
    DESCR3      VARCHAR(1000),
    CONSTRAINT PK_EVENTS PRIMARY KEY (ID)
);

CREATE TABLE EVENTLIST (
    PORT        INTEGER,
    BUSID       INTEGER,
    LLI         INTEGER,
    EVENT_TS    TIMESTAMP,
    EVENT_ID    INTEGER,
    ETAGE       INTEGER,
    SIGVIRT     INTEGER,
    SIGREAL     INTEGER,
    INFO        VARCHAR(32)
);

/* The event list is always read, and deleted, per lift. */
CREATE INDEX IX_EVENTLIST_LIFT_TS ON EVENTLIST (PORT, BUSID, LLI, EVENT_TS);

/* ------------------------------------------------------------------------
 * Action items, action variables and schedules.
 * ------------------------------------------------------------------------ */

CREATE TABLE ACTIONITEM (
    ID          INTEGER NOT NULL,
    NAME        VARCHAR(100),
    NAME1       VARCHAR(100),
    MSG         VARCHAR(2000),
    LLI_LIST    VARCHAR(1000),
    CONSTRAINT PK_ACTIONITEM PRIMARY KEY (ID)
);

CREATE TABLE ACTIONVARS (
    ID           INTEGER NOT NULL,
    NAME         VARCHAR(100),
    NAME1        VARCHAR(100),
    V_VALUE      INTEGER DEFAULT 0,
    ACTIONITEM_0 INTEGER,
    ACTIONITEM_1 INTEGER,
    PARAMS_0     VARCHAR(500),
    PARAMS_1     VARCHAR(500),
    REPEAT_0_SEC INTEGER DEFAULT 0,
    REPEAT_1_SEC INTEGER DEFAULT 0,
    TS_LAST      TIMESTAMP,
    LLI_LIST     VARCHAR(1000),
    CONSTRAINT PK_ACTIONVARS PRIMARY KEY (ID)
);

CREATE TABLE SCHED (
    ID          INTEGER NOT NULL,
    NAME        VARCHAR(100),
    ISACTIV     INTEGER DEFAULT 0,
    SCHEDTYP    INTEGER,
    ACT_ID      INTEGER,
    V_VALUE     INTEGER,
    PARAM       VARCHAR(500),
    LLI_LIST    VARCHAR(1000),
    EXE_DAY     INTEGER,
    EXE_TIME    VARCHAR(16),
    EXE_TS      TIMESTAMP,
    TS_LAST     TIMESTAMP,
    TS_NEXT     TIMESTAMP,
    CONSTRAINT PK_SCHED PRIMARY KEY (ID)
);

/* Both the server window and the client's scheduler editor number new
 * schedules from here. */
CREATE SEQUENCE SCHEDID_GEN;

/* ------------------------------------------------------------------------
 * Recordings and call statistics written by the recorder.
 * ------------------------------------------------------------------------ */

CREATE TABLE RECORDINGLIST (
    PORT        INTEGER,
    BUSID       INTEGER,
    LLI         INTEGER NOT NULL,
    REC_TS      TIMESTAMP NOT NULL,
    REC_ID      INTEGER,
    REC_TXT     VARCHAR(250)
);

/* Playback reads a time range of one bus; the daily clean-up deletes by the
 * same key. */
CREATE INDEX IX_RECORDINGLIST_BUS_TS ON RECORDINGLIST (PORT, BUSID, REC_TS);

CREATE TABLE CALLLIST (
    PORT        INTEGER,
    BUSID       INTEGER,
    LLI         INTEGER,
    CALL_FLOOR  INTEGER,
    CALL_TYPE   INTEGER,
    CALL_DOOR   INTEGER,
    CALL_SET    TIMESTAMP,
    CALL_RESET  TIMESTAMP,
    CALL_TIME   INTEGER,
    CALL_VKT    INTEGER
);

/* The statistics group one lift's calls over a CALL_SET range. */
CREATE INDEX IX_CALLLIST_LIFT_SET ON CALLLIST (PORT, BUSID, LLI, CALL_SET);

/* One row per call with the hour and minute of CALL_SET, for the statistics
 * per time of day. */
CREATE VIEW CALLLIST_HOUR (
    PORT, BUSID, LLI, CALL_FLOOR, CALL_TYPE, CALL_DOOR,
    CALL_SET, CALL_RESET, CALL_TIME, CALL_VKT,
    CALLHOUR_SET, CALLMIN_SET
) AS
SELECT PORT, BUSID, LLI, CALL_FLOOR, CALL_TYPE, CALL_DOOR,
       CALL_SET, CALL_RESET, CALL_TIME, CALL_VKT,
       EXTRACT(HOUR FROM CALL_SET), EXTRACT(MINUTE FROM CALL_SET)
  FROM CALLLIST;

COMMIT;

/* ------------------------------------------------------------------------
 * Base content: event classes.
 * The client's error list filters the system's own events as classes 1 and
 * 2 and the controllers' events as every class above.
 * ------------------------------------------------------------------------ */

INSERT INTO EVENTCLASS (ID, NAME, NAME1) VALUES (1, 'Zarn-Status', 'Zarn status');
INSERT INTO EVENTCLASS (ID, NAME, NAME1) VALUES (2, 'Zarn-Alarm', 'Zarn alarm');
INSERT INTO EVENTCLASS (ID, NAME, NAME1) VALUES (3, 'VKT-Ereignis', 'VKT event');
INSERT INTO EVENTCLASS (ID, NAME, NAME1) VALUES (4, 'VKT-Fehler', 'VKT error');

/* ------------------------------------------------------------------------
 * Base content: events the server makes up itself.
 *
 * 1024 + n: a lift's operating mode n changed (the server stores the mode
 * with bit 10 set). The client also looks up 1024 + mode for the current
 * mode of every lift (modes 16 and 17 come only from there) and shows a
 * lift as failed while that event is critical, so "Normal" must never be.
 * ------------------------------------------------------------------------ */

INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (1024, 1, 0, 0, 'Normalbetrieb', 'Betriebsart gewechselt: Normalbetrieb',
     'Normal', 'Operating mode changed to Normal');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (1025, 1, 1, 0, 'Systemstopp', 'Betriebsart gewechselt: Systemstopp',
     'System-Stop', 'Operating mode changed to System-Stop');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (1026, 1, 1, 0, 'Nothalt', 'Betriebsart gewechselt: Nothalt',
     'Emerg.Halt', 'Operating mode changed to Emergency halt');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (1027, 1, 0, 0, 'Inspektion', 'Betriebsart gewechselt: Inspektion',
     'Inspection', 'Operating mode changed to Inspection');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (1028, 1, 0, 0, 'Referenzfahrt', 'Betriebsart gewechselt: Referenzfahrt',
     'Homing', 'Operating mode changed to Homing');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (1029, 1, 1, 0, 'LSU', 'Betriebsart gewechselt: LSU',
     'LSU', 'Operating mode changed to LSU');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (1030, 1, 1, 0, 'Brandfall', 'Betriebsart gewechselt: Brandfall',
     'Fire', 'Operating mode changed to Fire');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (1031, 1, 0, 0, 'Feuerwehrbetrieb', 'Betriebsart gewechselt: Feuerwehrbetrieb',
     'Fireman', 'Operating mode changed to Fireman');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (1032, 1, 0, 0, 'Überlast', 'Betriebsart gewechselt: Überlast',
     'Overload', 'Operating mode changed to Overload');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (1033, 1, 0, 0, 'Volllast', 'Betriebsart gewechselt: Volllast',
     'Full Load', 'Operating mode changed to Full load');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (1034, 1, 0, 0, 'Aufzug aus', 'Betriebsart gewechselt: Aufzug aus',
     'Lift Off', 'Operating mode changed to Lift off');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (1035, 1, 0, 0, 'Innenvorrang', 'Betriebsart gewechselt: Innenvorrang',
     'Car-Prio', 'Operating mode changed to Car call priority');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (1036, 1, 0, 0, 'Außenvorrang', 'Betriebsart gewechselt: Außenvorrang',
     'Landing-Prio', 'Operating mode changed to Landing call priority');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (1037, 1, 0, 0, 'Außenrufe aus', 'Betriebsart gewechselt: Außenrufe aus',
     'Land.Calls Off', 'Operating mode changed to Landing calls off');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (1038, 1, 1, 0, 'Kalibrierung', 'Betriebsart gewechselt: Kalibrierung',
     'Calibration', 'Operating mode changed to Calibration');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (1039, 1, 1, 0, 'Evakuierung', 'Betriebsart gewechselt: Evakuierung',
     'Evacuation', 'Operating mode changed to Evacuation');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (1040, 1, 0, 0, 'Parken', 'Betriebsart: Parken',
     'Parking', 'Operating mode Parking');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (1041, 1, 0, 0, 'VIP-Betrieb', 'Betriebsart: VIP-Betrieb',
     'VIP-Mode', 'Operating mode VIP');

/* An emergency call seen in a lift's brief state. */
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (2048, 2, 1, 0, 'Notruf', 'Im Fahrkorb wurde der Notruf ausgelöst',
     'Emergency call', 'The emergency call was raised in the car');

/* Stored in place of every event number without a definition; INFO then
 * holds the first data byte and the number received. */
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (999, 2, 0, 0, 'Unbekannter Fehler',
     'Ereignisnummer ohne Definition; INFO enthält das erste Datenbyte und die empfangene Nummer',
     'Unknown Error',
     'Event number without a definition; INFO holds the first data byte and the number received');

/* ------------------------------------------------------------------------
 * Base content: controller events and error-list entries.
 * ------------------------------------------------------------------------ */

/* The first data byte carries the signal number (low nibble) and its new
 * value (high nibble); the server copies it into the signal variable
 * 1048576 + signal * 65536 + lift id when that variable exists. */
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (146, 3, 0, 0, 'Eingangssignal geändert',
     'Ein Eingangssignal der Steuerung hat gewechselt (Info: Signal im unteren, Wert im oberen Halbbyte)',
     'Input signal changed',
     'A controller input signal changed (Info: signal in the low, value in the high nibble)');

INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (1, 4, 1, 0, 'Sicherheitskreis offen', 'Der Sicherheitskreis ist unterbrochen',
     'Safety circuit open', 'The safety circuit is interrupted');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (2, 4, 1, 0, 'Sicherheitskreis in Fahrt offen', 'Der Sicherheitskreis öffnete während der Fahrt',
     'Safety circuit open in travel', 'The safety circuit opened during travel');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (3, 4, 0, 0, 'Fahrkorbtürkontakt A', 'Kontakt der Fahrkorbtür A öffnete unerwartet',
     'Car door contact A', 'The contact of car door A opened unexpectedly');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (4, 4, 0, 0, 'Fahrkorbtürkontakt B', 'Kontakt der Fahrkorbtür B öffnete unerwartet',
     'Car door contact B', 'The contact of car door B opened unexpectedly');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (5, 4, 0, 0, 'Schachttürverriegelung', 'Eine Schachttür verriegelt nicht',
     'Landing door lock', 'A landing door does not lock');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (6, 4, 0, 0, 'Tür A schließt nicht', 'Tür A erreichte die Endlage Zu nicht',
     'Door A does not close', 'Door A did not reach its closed position');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (7, 4, 0, 0, 'Tür B schließt nicht', 'Tür B erreichte die Endlage Zu nicht',
     'Door B does not close', 'Door B did not reach its closed position');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (8, 4, 0, 0, 'Tür A öffnet nicht', 'Tür A erreichte die Endlage Auf nicht',
     'Door A does not open', 'Door A did not reach its open position');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (9, 4, 0, 0, 'Tür B öffnet nicht', 'Tür B erreichte die Endlage Auf nicht',
     'Door B does not open', 'Door B did not reach its open position');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (10, 4, 0, 0, 'Lichtgitter blockiert', 'Das Lichtgitter war zu lange unterbrochen',
     'Light curtain blocked', 'The light curtain was interrupted for too long');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (11, 4, 1, 0, 'Fahrzeitüberschreitung', 'Die Fahrt dauerte länger als die Fahrzeitüberwachung erlaubt',
     'Travel time exceeded', 'The travel took longer than the travel time monitor allows');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (12, 4, 1, 0, 'Antriebsstörung', 'Der Umrichter meldet eine Störung',
     'Drive fault', 'The drive inverter reports a fault');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (13, 4, 1, 0, 'Motorübertemperatur', 'Der Temperaturfühler des Motors hat ausgelöst',
     'Motor overtemperature', 'The motor temperature sensor tripped');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (14, 4, 1, 0, 'Bremsstörung', 'Die Bremsüberwachung meldet eine Störung',
     'Brake fault', 'The brake monitor reports a fault');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (15, 4, 1, 0, 'Geschwindigkeitsbegrenzer', 'Der Geschwindigkeitsbegrenzer hat ausgelöst',
     'Overspeed governor', 'The overspeed governor tripped');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (16, 4, 1, 0, 'Notendschalter', 'Ein Notendschalter wurde angefahren',
     'Final limit switch', 'A final limit switch was reached');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (17, 4, 0, 0, 'Nachregulierfehler', 'Die Nachregulierung erreichte die Bündigzone nicht',
     'Relevelling fault', 'Relevelling did not reach the level zone');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (18, 4, 0, 0, 'Position verloren', 'Die Steuerung kennt die Fahrkorbposition nicht mehr',
     'Position lost', 'The controller lost the car position');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (19, 4, 0, 0, 'Schachtinformation gestört', 'Die Schachtkopierung liefert unplausible Werte',
     'Shaft information fault', 'The shaft information system delivers implausible values');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (20, 4, 0, 0, 'Überlast', 'Die Lastmessung meldet Überlast',
     'Overload', 'The load weighing reports overload');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (21, 4, 1, 0, 'Phasenausfall', 'Eine Phase der Netzspannung fehlt',
     'Phase failure', 'A phase of the mains supply is missing');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (22, 4, 1, 0, 'Netzausfall', 'Die Netzspannung ist ausgefallen',
     'Power failure', 'The mains supply failed');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (23, 4, 0, 0, 'Akku schwach', 'Der Akku der Notbeleuchtung oder des Notrufs ist schwach',
     'Battery low', 'The battery of the emergency light or the emergency call is low');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (24, 4, 0, 0, 'Buskommunikation gestört', 'Ein Busteilnehmer antwortet nicht',
     'Bus communication lost', 'A bus node does not answer');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (25, 4, 0, 0, 'Gruppenkommunikation gestört', 'Die Verbindung zur Gruppensteuerung ist unterbrochen',
     'Group communication lost', 'The link to the group controller is down');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (26, 4, 0, 0, 'Innenruftaster klemmt', 'Ein Innenruftaster ist dauernd betätigt',
     'Car call button stuck', 'A car call button is pressed permanently');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (27, 4, 0, 0, 'Außenruftaster klemmt', 'Ein Außenruftaster ist dauernd betätigt',
     'Landing call button stuck', 'A landing call button is pressed permanently');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (28, 4, 1, 0, 'Nothalt im Fahrkorb', 'Der Nothaltschalter im Fahrkorb wurde betätigt',
     'Emergency stop in car', 'The emergency stop switch in the car was pressed');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (29, 4, 0, 0, 'Inspektionsbetrieb ein', 'Die Inspektionssteuerung wurde eingeschaltet',
     'Inspection mode on', 'The inspection control was switched on');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (30, 4, 0, 0, 'Grubenleiterkontakt', 'Die Grubenleiter wurde aus ihrer Halterung genommen',
     'Pit ladder contact', 'The pit ladder was taken out of its holder');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (31, 4, 0, 0, 'Steuerungsneustart', 'Die Steuerung wurde neu gestartet',
     'Controller restart', 'The controller was restarted');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (32, 4, 0, 0, 'Parameterspeicher fehlerhaft', 'Die Prüfsumme des Parameterspeichers stimmt nicht',
     'Parameter memory fault', 'The checksum of the parameter memory is wrong');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (33, 4, 0, 0, 'Uhrzeit nicht gestellt', 'Die Uhr der Steuerung ist nicht gestellt',
     'Clock not set', 'The controller clock is not set');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (34, 4, 1, 0, 'Brandfalleingang', 'Der Eingang der Brandmeldeanlage ist aktiv',
     'Fire alarm input', 'The fire alarm input is active');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (35, 4, 0, 0, 'Feuerwehrschalter', 'Der Feuerwehrschalter wurde betätigt',
     'Fireman switch', 'The fireman switch was operated');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (36, 4, 1, 0, 'Erdbebensensor', 'Der Erdbebensensor hat ausgelöst',
     'Earthquake sensor', 'The earthquake sensor tripped');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (37, 4, 1, 0, 'Schlaffseil', 'Der Schlaffseilschalter hat ausgelöst',
     'Slack rope', 'The slack rope switch tripped');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (38, 4, 1, 0, 'Pufferkontakt', 'Ein Pufferkontakt hat ausgelöst',
     'Buffer contact', 'A buffer contact tripped');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (39, 4, 0, 0, 'Schachtzugang', 'Eine Schachtzugangstür wurde geöffnet',
     'Shaft access', 'A shaft access door was opened');
INSERT INTO EVENTS (ID, CLASSID, CRITICAL, IGNORE, NAME, DESCR, NAME1, DESCR1) VALUES
    (40, 4, 0, 0, 'Türzonenfehler', 'Die Türzonenüberwachung meldet einen Fehler',
     'Door zone fault', 'The door zone monitor reports a fault');

/* ------------------------------------------------------------------------
 * Base content: action items.
 * MSG: bus messages "id,length,byte,..." separated by ";" (FM = the
 * controller bit, P0.. = parameters), or an evacuation word; behind "*"
 * the help the client shows, with "P0:" .. naming the parameters.
 * An evacuation word's group list is everything behind its first comma,
 * so these items carry no comma: they act on every group.
 * ------------------------------------------------------------------------ */

INSERT INTO ACTIONITEM (ID, NAME, NAME1, MSG, LLI_LIST) VALUES
    (1, 'Fernabschaltung ein', 'Remote off on',
     '337,18,FM,7,1*Takes the lift out of service', NULL);
INSERT INTO ACTIONITEM (ID, NAME, NAME1, MSG, LLI_LIST) VALUES
    (2, 'Fernabschaltung aus', 'Remote off off',
     '337,18,FM,7,0*Returns the lift to service', NULL);
INSERT INTO ACTIONITEM (ID, NAME, NAME1, MSG, LLI_LIST) VALUES
    (3, 'Außenrufe aus', 'Landing calls off',
     '337,18,FM,15,1*Blocks the landing calls', NULL);
INSERT INTO ACTIONITEM (ID, NAME, NAME1, MSG, LLI_LIST) VALUES
    (4, 'Außenrufe ein', 'Landing calls on',
     '337,18,FM,15,0*Releases the landing calls', NULL);
INSERT INTO ACTIONITEM (ID, NAME, NAME1, MSG, LLI_LIST) VALUES
    (5, 'Innenvorrang ein', 'Car call priority on',
     '337,18,FM,36,1*Serves car calls first', NULL);
INSERT INTO ACTIONITEM (ID, NAME, NAME1, MSG, LLI_LIST) VALUES
    (6, 'Innenvorrang aus', 'Car call priority off',
     '337,18,FM,36,0*Ends the car call priority', NULL);
INSERT INTO ACTIONITEM (ID, NAME, NAME1, MSG, LLI_LIST) VALUES
    (7, 'Türsperre ein', 'Door lock on',
     '337,18,FM,16,1*Keeps the doors closed', NULL);
INSERT INTO ACTIONITEM (ID, NAME, NAME1, MSG, LLI_LIST) VALUES
    (8, 'Türsperre aus', 'Door lock off',
     '337,18,FM,16,0*Releases the doors', NULL);
INSERT INTO ACTIONITEM (ID, NAME, NAME1, MSG, LLI_LIST) VALUES
    (9, 'Parkfahrt', 'Park at floor',
     '337,18,FM,1,P0,4,16*P0:Floor', NULL);
INSERT INTO ACTIONITEM (ID, NAME, NAME1, MSG, LLI_LIST) VALUES
    (10, 'Gruppenbetriebsart', 'Group traffic mode',
     '337,18,FM,17,1,P0*P0:Mode (0 normal, 1 up-peak, 2 down-peak, 3 noon-peak)', NULL);
INSERT INTO ACTIONITEM (ID, NAME, NAME1, MSG, LLI_LIST) VALUES
    (11, 'VIP-Fahrt ein', 'VIP drive on',
     '337,18,FM,20,1,P0*P0:Floor', NULL);
INSERT INTO ACTIONITEM (ID, NAME, NAME1, MSG, LLI_LIST) VALUES
    (12, 'VIP-Fahrt aus', 'VIP drive off',
     '337,18,FM,20,0*Ends the VIP drive', NULL);

INSERT INTO ACTIONITEM (ID, NAME, NAME1, MSG, LLI_LIST) VALUES
    (20, 'Evakuierung starten (Normalstrom)', 'Start evacuation (normal power)',
     'STARTEVACNORMAL*Evacuates the groups of Evacuation.xml', NULL);
INSERT INTO ACTIONITEM (ID, NAME, NAME1, MSG, LLI_LIST) VALUES
    (21, 'Evakuierung starten (Notstrom)', 'Start evacuation (emergency power)',
     'STARTEVACEMERGENCYPOWER*Evacuates the groups of Evacuation.xml on emergency power', NULL);
INSERT INTO ACTIONITEM (ID, NAME, NAME1, MSG, LLI_LIST) VALUES
    (22, 'Evakuierung beenden', 'Stop evacuation',
     'STOPEVAC*Ends the evacuation of the groups of Evacuation.xml', NULL);

/* Register read of an escalator behind a generic interface: message 340
 * carries three 16-bit register numbers, high byte first, in bytes 6..11;
 * the escalator answers in its state bytes, which the client's escalator
 * error list decodes. */
INSERT INTO ACTIONITEM (ID, NAME, NAME1, MSG, LLI_LIST) VALUES
    (24, 'Fahrtreppenregister lesen', 'Read escalator registers',
     '340,12,P0,P1,P2,P3,P4,P5*P0:Register 1 high P1:Register 1 low P2:Register 2 high P3:Register 2 low P4:Register 3 high P5:Register 3 low',
     NULL);

/* ------------------------------------------------------------------------
 * Base content: example action variables.
 * Ids below 1048576 are free variables; from 1048576 up a variable mirrors
 * input signal s of controller c on KOB k: 1048576 + s * 65536 + k * 256 + c.
 * ------------------------------------------------------------------------ */

INSERT INTO ACTIONVARS (ID, NAME, NAME1, V_VALUE, ACTIONITEM_0, ACTIONITEM_1,
                        PARAMS_0, PARAMS_1, REPEAT_0_SEC, REPEAT_1_SEC, TS_LAST, LLI_LIST) VALUES
    (1, 'Notstrom', 'Emergency power', 0, 22, 21, NULL, NULL, 0, 0, NULL, NULL);
INSERT INTO ACTIONVARS (ID, NAME, NAME1, V_VALUE, ACTIONITEM_0, ACTIONITEM_1,
                        PARAMS_0, PARAMS_1, REPEAT_0_SEC, REPEAT_1_SEC, TS_LAST, LLI_LIST) VALUES
    (2, 'Nachtbetrieb', 'Night mode', 0, 4, 3, NULL, NULL, 0, 0, NULL, NULL);
/* Signal 1 of controller A on KOB 1. */
INSERT INTO ACTIONVARS (ID, NAME, NAME1, V_VALUE, ACTIONITEM_0, ACTIONITEM_1,
                        PARAMS_0, PARAMS_1, REPEAT_0_SEC, REPEAT_1_SEC, TS_LAST, LLI_LIST) VALUES
    (1114368, 'Grubenwasser KOB 1 Aufzug A', 'Pit water KOB 1 lift A', 0, NULL, NULL, NULL, NULL, 0, 0, NULL, NULL);

COMMIT;
