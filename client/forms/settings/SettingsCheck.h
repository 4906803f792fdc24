#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace client {

class SkyvaneSettings;

// What the settings dialog's OK refuses. Only the first refusal is told, so the
// operator mends one thing at a time and is never buried under messages.
struct SettingsRefusal
{
    enum class Page { None, Users, Servers };
    Page page = Page::None;
    // The server row the message names, counted from 0; -1 for none.
    int row = -1;
    QString message;

    explicit operator bool() const { return page != Page::None; }
};

// Judges the settings the dialog is about to write, as the programs that read
// them later will: the log-in by the records and the rights mask, the lookups
// by server name regardless of case.
class SettingsCheck
{
    Q_DECLARE_TR_FUNCTIONS(client::SettingsCheck)

public:
    // The users first (a lock-out costs more than a bad server row), then the
    // server rows in order.
    static SettingsRefusal FirstRefusal(const SkyvaneSettings& Settings);

    // The users other than "admin" that hold a right and log in with the empty
    // password, in file order.
    static QStringList UsersWithoutPassword(const SkyvaneSettings& Settings);

private:
    static SettingsRefusal userRefusal(const SkyvaneSettings& Settings);
    static SettingsRefusal serverRefusal(const SkyvaneSettings& Settings);
};

} // namespace client
