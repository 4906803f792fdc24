#include "client/forms/settings/SettingsCheck.h"

#include <optional>

#include "client/core/SkyvaneSettings.h"
#include "client/core/login/UserRecord.h"
#include "client/core/login/UserRights.h"

namespace client {

namespace {

constexpr auto ModemSuffix = "/M";

// The rights the user's record gives at a log-in, before the mask; nothing for a
// record the log-in refuses whatever the password.
std::optional<quint32> recordRights(const SkyvaneSettings& Settings, const QString& Name)
{
    const std::optional<UserRecord> record = UserRecord::parse(Settings.userRecord(Name));
    if (!record || !record->tieMatches(Name.toLower()))
        return std::nullopt;
    return record->rights();
}

SettingsRefusal refusal(SettingsRefusal::Page page, int row, const QString& message)
{
    SettingsRefusal result;
    result.page = page;
    result.row = row;
    result.message = message;
    return result;
}

} // namespace

SettingsRefusal SettingsCheck::FirstRefusal(const SkyvaneSettings& Settings)
{
    if (SettingsRefusal users = userRefusal(Settings))
        return users;
    return serverRefusal(Settings);
}

SettingsRefusal SettingsCheck::userRefusal(const SkyvaneSettings& Settings)
{
    if (Settings.loginMode() != 1)
        return {};
    const QStringList names = Settings.userNames();
    // With nobody to log in as, the next start could only end the program.
    if (names.isEmpty())
        return refusal(SettingsRefusal::Page::Users, -1,
                       tr("The User-Administration needs at least one user. Add a user or switch it off."));
    // Without the right "Settings" nobody could ever come back here to undo it.
    const quint32 settingsRight = quint32(UserRight::Settings);
    const quint32 mask = UserRecord::parseHex(Settings.flag().trimmed()).value_or(0);
    if ((mask & settingsRight) == 0)
        return refusal(SettingsRefusal::Page::Users, -1,
                       tr("The rights mask ([GENERAL] Flag) withholds the right \"Settings\" from every user: with "
                          "the User-Administration on, nobody could open the settings again. Switch the "
                          "User-Administration off."));
    for (const QString& name : names) {
        if ((recordRights(Settings, name).value_or(0) & mask & settingsRight) != 0)
            return {};
    }
    return refusal(SettingsRefusal::Page::Users, -1,
                   tr("No user holds the right \"Settings\": with the User-Administration on, nobody could open the "
                      "settings again. Give a user that right or switch the User-Administration off."));
}

SettingsRefusal SettingsCheck::serverRefusal(const SkyvaneSettings& Settings)
{
    // The rows are written from 1 without gaps; the name is looked up regardless of case.
    const QString missing = QStringLiteral("-");
    QStringList names;
    for (int n = 1; n <= SkyvaneSettings::MaxServers && Settings.serverHost(n) != missing; ++n) {
        const int row = n - 1;
        const QString name = Settings.serverName(n).trimmed();
        QString port = Settings.serverPort(n).trimmed();
        if (port.endsWith(QLatin1String(ModemSuffix)))
            port.chop(2);
        if (port.trimmed().isEmpty())
            return refusal(SettingsRefusal::Page::Servers, row,
                           tr("Server row %1 (\"%2\") has no port.").arg(n).arg(name));
        for (int earlier = 0; earlier < names.size(); ++earlier) {
            if (!name.isEmpty() && names[earlier].compare(name, Qt::CaseInsensitive) == 0)
                return refusal(SettingsRefusal::Page::Servers, row,
                               tr("Server row %1: the name \"%2\" is already used by row %3; server names must differ "
                                  "(regardless of case).")
                                   .arg(n)
                                   .arg(name)
                                   .arg(earlier + 1));
        }
        names << name;
    }
    return {};
}

QStringList SettingsCheck::UsersWithoutPassword(const SkyvaneSettings& Settings)
{
    QStringList users;
    for (const QString& name : Settings.userNames()) {
        if (name == QLatin1String("admin") || recordRights(Settings, name).value_or(0) == 0)
            continue;
        // Only now the slow hash: most users hold no right or are already refused by the tie.
        if (UserRecord::parse(Settings.userRecord(name))->passwordMatches(QString()))
            users << name;
    }
    return users;
}

} // namespace client
