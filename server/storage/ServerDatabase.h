#pragma once

#include <functional>
#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace server {

// One action variable with the value it is to get.
struct ActionVarValue
{
    int id = 0;
    int value = 0;
    friend bool operator==(const ActionVarValue&, const ActionVarValue&) = default;
};
// Variables collected for setting later, in the order they came. StoreEvent
// keeps one entry per id (a later value replaces an earlier one);
// CollectDueActions appends.
using ActionVarList = QList<ActionVarValue>;

// One due action item of the scheduler, its parts as the schedule holds them
// (a blank inside the parameters stays inside them).
struct ActionLine
{
    int itemId = 0;
    QString params;
    QString lliList;
    friend bool operator==(const ActionLine&, const ActionLine&) = default;
};

// What setting a variable found: whether a row really changed, and the action
// item bound to the new value (0 or 1) with the variable's lift list and
// parameters; each left empty when the row holds none.
struct VarAction
{
    bool changed = false;
    std::optional<int> actionItem;
    QString lliList;
    QString params;
};

// An action item as the window's "Execute" menu lists it.
struct ActionItemEntry
{
    int id = 0;
    QString name;
    friend bool operator==(const ActionItemEntry&, const ActionItemEntry&) = default;
};

// The mail account of the event mails ("Options" page).
struct MailSettings
{
    QString server; // host, host:port, or an smtp:// / smtps:// address
    QString user;   // empty: no log-in
    QString password;
    QString from;
    QString to; // several addresses separated by ';'
};

// What the database module needs from the main window. Every member may be
// left empty.
struct ServerDatabaseHooks
{
    std::function<void(const QString& text)> log; // a line of the server log
    std::function<QString(int lli)> liftName;     // the campus tree's name of a lift
    // The window's set-variable routine: SETVAR of the variable, then
    // "CAMPUS VAR <id> <value>" to the campus clients when its row changed.
    std::function<void(int id, int value)> setActionVar;
    // The action items of the "Execute" menu; replaces what the menu held.
    std::function<void(const QList<ActionItemEntry>& items)> executeItems;
};

// The server's database module as the service, the campus model, the command
// encoder and the start-up use it. Callers check Connected() before any call
// but Connect. Every method apart from Connect, Disconnect, Connected and
// SetBusId has a harmless default so that test doubles stay small.
class ServerDatabase
{
public:
    virtual ~ServerDatabase() = default;

    // Throws on failure (std::exception with the driver's message).
    virtual void Connect(const QString& database, const QString& user, const QString& password, int port) = 0;
    virtual void Disconnect() = 0;
    virtual bool Connected() const = 0;
    // The bus whose rows are written from now on (0 = the directly reached bus).
    virtual void SetBusId(int busId) = 0;

    virtual void SetHooks(const ServerDatabaseHooks& hooks) { (void)hooks; }
    // Event ids that send a mail (the texts of SMTP_ERRORNUMBERS), and the account.
    virtual void SetMailEventIds(const QStringList& ids) { (void)ids; }
    virtual void SetMailSettings(const MailSettings& settings) { (void)settings; }

    // The LIFT row of a controller: inserted when missing; a non-empty name or
    // neuron id that differs from the row's replaces it.
    virtual void EnsureLiftRow(int lli, const QString& name, const QString& neuronId)
    {
        (void)lli, (void)name, (void)neuronId;
    }
    // Stores one controller event in EVENTLIST unless its definition is
    // ignored; data is the event's four data bytes as eight hex digits. An
    // event 146 sets its signal variable: into varList when one is given,
    // else at once through the window's set-variable routine. With sendMail
    // the event is mailed when its id is in the mail list.
    virtual void StoreEvent(int lli, int eventId, const QDateTime& eventTime, const QString& data, bool sendMail,
                            ActionVarList* varList)
    {
        (void)lli, (void)eventId, (void)eventTime, (void)data, (void)sendMail, (void)varList;
    }
    // The error-file scan's entry store calls this in place of StoreEvent: an
    // entry whose row is already in EVENTLIST (an earlier scan read the same
    // ring) gets no second row, but its signal variable goes into the list all
    // the same, so every scan ends with the signals the ring reports last.
    // Never mails.
    virtual void StoreErrorEntry(int lli, int errorNumber, const QDateTime& time, const QString& data,
                                 ActionVarList* varList)
    {
        (void)lli, (void)errorNumber, (void)time, (void)data, (void)varList;
    }

    virtual bool VarExists(int id)
    {
        (void)id;
        return false;
    }
    // Every variable's id and value as decimal texts ("0" for none); returns the count.
    virtual int ReadAllVars(QStringList& ids, QStringList& values)
    {
        (void)ids, (void)values;
        return 0;
    }
    // Sets V_VALUE and stamps TS_LAST; the number of rows changed, -1 on failure.
    virtual int SetVarValue(int id, int value)
    {
        (void)id, (void)value;
        return -1;
    }
    // SETVAR: sets the variable, and for 0 and 1 returns the action item bound
    // to that value. Only a VarAction with changed set may be reported as
    // "CAMPUS VAR".
    virtual VarAction SetVarAndGetAction(int id, int value)
    {
        (void)id, (void)value;
        return {};
    }
    // MSG of an action item, '' when there is none.
    virtual QString GetActionItemMsg(int id)
    {
        (void)id;
        return {};
    }
    // LLI_LIST of an action item, '' when there is none.
    virtual QString GetActionItemLliList(int id)
    {
        (void)id;
        return {};
    }
    // Scheduler tick: the repeating variables and due schedules (the due ones
    // are stamped); returns the number of variable rows read plus the number
    // of due schedules.
    virtual int CollectDueActions(ActionVarList& vars, QList<ActionLine>& actions)
    {
        (void)vars, (void)actions;
        return 0;
    }
    // NAME of an event definition (read at connect), '' when unknown.
    virtual QString GetEventName(int id) const
    {
        (void)id;
        return {};
    }
};

} // namespace server
