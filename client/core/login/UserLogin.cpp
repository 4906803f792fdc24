/*
 * Holds the process-wide log-in state (UserName, Rights, RightsMask) and drives a log-in through
 * its steps. StartLogin reads RightsMask from the settings, then either grants it to "admin" or
 * leaves the user to the dialog. CheckLogin checks a stored user record, cuts its rights by
 * RightsMask and upgrades an old MD5 record, and AcceptLogin stores the typed name. Each path that
 * sets Rights ends in ApplyRights, which runs the main window's hook first and then every listener
 * whose context object still exists. StartLogin must come before CheckLogin: RightsMask starts at
 * 0, so a check before it would leave Rights at 0.
 */
#include "client/core/login/UserLogin.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QList>
#include <QPointer>

#include "client/core/ClientLog.h"
#include "client/core/ClientUi.h"
#include "client/core/SkyvaneSettings.h"
#include "client/core/login/UserRecord.h"
#include "shared/Win1252.h"

namespace client {

QString UserName;
quint32 Rights = 0;
quint32 RightsMask = 0;

namespace {

// A function-local static is built on first use, so SetApplyRights and ApplyRights never touch it
// before it exists, whatever order other globals are initialised in.
std::function<void()>& applyRightsHook()
{
    static std::function<void()> hook;
    return hook;
}

struct RightsListener
{
    // The QPointer turns null when the QObject is destroyed, which is how a listener goes away
    // with its window.
    QPointer<QObject> context;
    std::function<void()> listener;
};

QList<RightsListener>& rightsListeners()
{
    static QList<RightsListener> listeners;
    return listeners;
}

// The error is always logged; the box appears only when clientUi() returns a UI, so without one
// the failure is silent to the operator.
void reportError(const QString& text)
{
    qCWarning(lcClientLogin).noquote() << text;
    if (ClientUi* ui = clientUi())
        ui->ShowErrorBox(text);
}

} // namespace

QString MD5Hex(const QString& Text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(Win1252::fromUnicode(Text), QCryptographicHash::Md5).toHex().toUpper());
}

bool HasRight(quint32 Bit)
{
    // Every bit asked for must be held, and Bit 0 always passes; e.g. Rights 5 with Bit 6 gives 5
    // & 6 = 4, not 6, so false.
    return (Rights & Bit) == Bit;
}

void SetApplyRights(std::function<void()> apply)
{
    applyRightsHook() = std::move(apply);
}

void ApplyRights()
{
    if (const auto& apply = applyRightsHook())
        apply();
    QList<RightsListener>& listeners = rightsListeners();
    // Pruning here keeps listeners of closed windows from piling up across log-ins.
    listeners.removeIf([](const RightsListener& entry) { return entry.context.isNull(); });
    // A copy: a listener may close a window that adds or goes meanwhile.
    const QList<RightsListener> current = listeners;
    for (const RightsListener& entry : current) {
        // Checked again for each entry, because an earlier listener in this pass may have
        // destroyed this one's context.
        if (entry.context)
            entry.listener();
    }
}

void AddRightsListener(QObject* Context, std::function<void()> Listener)
{
    // A null context or an empty function is dropped silently; adding the same pair twice makes it
    // run twice.
    if (Context && Listener)
        rightsListeners().append(RightsListener{Context, std::move(Listener)});
}

LoginStart StartLogin(const SkyvaneSettings& Settings)
{
    // Read as empty, the file would give the defaults: "admin" with every right.
    if (const QString error = Settings.loadError(); !error.isEmpty()) {
        reportError(QCoreApplication::translate("UserLogin", "The settings file %1 cannot be read: %2")
                        .arg(Settings.ini().path(), error));
        return LoginStart::Abandoned;
    }
    const QString flag = Settings.flag();
    // parseHex takes 1 to 8 hex digits, so " 1FFF " gives 0x1FFF, while an empty Flag or nine
    // digits abandons the log-in.
    const auto mask = UserRecord::parseHex(flag.trimmed());
    if (!mask) {
        reportError(
            QCoreApplication::translate("UserLogin", "'%1' is not a valid hexadecimal rights mask ([GENERAL] Flag)")
                .arg(flag));
        return LoginStart::Abandoned;
    }
    // Set before the mode is chosen, so the dialog's CheckLogin has the mask to cut by.
    RightsMask = *mask;
    // Any LoginMode other than 1 logs in as "admin".
    if (Settings.loginMode() == 1)
        return LoginStart::Dialog;
    UserName = QStringLiteral("admin");
    Rights = RightsMask;
    ApplyRights();
    return LoginStart::Admin;
}

bool CheckLogin(SkyvaneSettings& Settings, const QString& Name, const QString& Password)
{
    if (Name.isEmpty())
        return false;
    // The record is looked up under the lower-case name, and tieFor also lowers it, so "Bob" and
    // "bob" are the same user.
    const QString key = Name.toLower();
    const auto record = UserRecord::parse(Settings.userRecord(key));
    // The cheap tie check first: the salted hash takes a noticeable moment.
    if (!record || !record->tieMatches(key) || !record->passwordMatches(Password))
        return false;

    // E.g. record rights 0xFF under mask 0x0F give 0x0F; the mask caps every user.
    Rights = record->rights() & RightsMask;
    if (record->isLegacy()) {
        // The digits and the tie stay as stored, so the record keeps matching its name.
        const UserRecord upgraded(record->rightsDigits(), UserRecord::newPasswordPart(Password), record->tie());
        Settings.setUserRecord(key, upgraded.toString());
        QString error;
        // A failed save is only logged: the log-in still succeeds and the old record is upgraded
        // on a later log-in.
        if (Settings.save(&error))
            qCInfo(lcClientLogin) << "Rewrote the password of user" << key << "in the salted form";
        else
            qCWarning(lcClientLogin) << "Cannot rewrite the password of user" << key << ":" << error;
    }
    ApplyRights();
    return true;
}

bool AcceptLogin(SkyvaneSettings& Settings, const QString& Name, QString* error)
{
    // UserName and the stored name are set even when the save fails; Rights is not touched here.
    UserName = Name;
    Settings.setLoginName(Name);
    QString why;
    if (Settings.save(&why))
        return true;
    qCWarning(lcClientLogin) << "Cannot store the log-in name:" << why;
    if (error)
        *error = why;
    return false;
}

} // namespace client
