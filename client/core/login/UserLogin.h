#pragma once

#include <functional>

#include <QString>

class QObject;

namespace client {

class SkyvaneSettings;

// The log-in state of the client and the routines the log-in dialog and the main
// window build on. Rights fail closed: until the first successful log-in Rights
// is 0, so every HasRight check refuses and the rights-bound items stay hidden.

// The logged-in user ("admin" without user administration); '' before any log-in.
extern QString UserName;
// The rights in force: a user's record bits cut by RightsMask, or RightsMask itself.
extern quint32 Rights;
// [GENERAL] Flag read as hexadecimal: the most rights anybody gets.
extern quint32 RightsMask;

// The MD5 digest of the text's Windows-1252 bytes as 32 upper-case hexadecimal digits.
QString MD5Hex(const QString& Text);

// (Rights and Bit) = Bit.
bool HasRight(quint32 Bit);

// The main window installs what shows and hides its rights-bound items; ApplyRights
// runs it (nothing while none is installed).
void SetApplyRights(std::function<void()> apply);
void ApplyRights();
// Windows that stay open with a rights-bound use learn of every applied change
// too, after the main window's items, so a new log-in without the right closes
// them. A listener goes with its Context.
void AddRightsListener(QObject* Context, std::function<void()> Listener);

// What the opening step of a log-in decided.
enum class LoginStart {
    Abandoned, // reported in the standard error box; Rights and RightsMask as they were
    Dialog,    // LoginMode 1: the user logs in through the dialog
    Admin,     // no user administration: "admin" with RightsMask as rights, applied
};

// The opening step: a Skyvane.ini that exists but cannot be read, or a Flag that
// is not hexadecimal, abandons the log-in; otherwise RightsMask is taken from
// Flag and LoginMode decides between the dialog and "admin".
LoginStart StartLogin(const SkyvaneSettings& Settings);

// Checks Name and Password against the user's record. On success Rights is set
// and applied; an old MD5 record is rewritten in the salted form and the file saved.
bool CheckLogin(SkyvaneSettings& Settings, const QString& Name, const QString& Password);

// The dialog was left with a successful log-in: UserName and [GENERAL] LoginName
// take the name as typed, and the file is saved.
bool AcceptLogin(SkyvaneSettings& Settings, const QString& Name, QString* error = nullptr);

} // namespace client
