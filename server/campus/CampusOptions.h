#pragma once

#include <QString>

namespace server {

// The settings the campus model works with. The window hands them over at
// start and again whenever its options change; the model reads them at every
// use, so a change takes effect with the next scan or timer tick.
struct CampusOptions
{
    bool scanAlways = false;       // OPT_SCANALWAYS: scan again at every load
    int delayedScan = 35;          // OPT_DELAYEDSCAN: ms between couplers (0..1000)
    int scanRepeat = 4;            // OPT_SCANREPEAT
    int scanMaxVkt = 0;            // OPT_SCANMAXVKT: last controller letter, 0..7 = A..H
    int scanMaxKob = 128;          // OPT_SCANMAXKOB: 1..254
    bool scanHrwReset = true;      // OPT_SCANHRWRESET
    int aliveTimeout = 20;         // OPT_ALIVETIMEOUT, seconds
    bool emergencyCall = true;     // OPT_EMERGENCYCALL
    int emergencyCallLogic = 0;    // OPT_EMERGENCYCALL_LOGIC: 0 automatic, 1 positive, 2 negative
    bool smtpEnabled = false;      // SMTP_ENABLED: controller events may be mailed
    int schedRes = 0;              // SCHED_RES: scheduler resolution in seconds, 0 = off
    bool schedModemEnable = false; // SCHED_MODEMENABLE
    // Folder of campus.ini (friendly names) and BRIGHTMOOR.ID (all-lifts log ids).
    QString programFolder;
};

} // namespace server
