#pragma once

#include <optional>

#include <QString>
#include <QStringView>

namespace client {

// A user's record in [USER] of Skyvane.ini: eight hexadecimal rights digits, the
// password part and the tie field, MD5Hex (lower-case name + rights digits), which
// makes a record whose digits were edited by hand stop matching.
//
// The password part has two forms. Records the client writes hold a salted slow
// hash (PBKDF2 over SHA-256, iterations and salt in the part); old records are
// 72 characters long and hold the bare MD5Hex of the password, which is accepted
// until the user's next successful log-in rewrites it. Whoever edits users (the
// settings dialog) carries the part through as it is and makes a new one only
// for a new password.
class UserRecord
{
public:
    static constexpr int RightsDigitsLength = 8;
    static constexpr int TieLength = 32;
    static constexpr int LegacyLength = 72;
    static constexpr int LegacyPasswordLength = LegacyLength - RightsDigitsLength - TieLength;

    // A new password part is made with DefaultIterations. A count read from a
    // record is file input: outside the bounds the record matches no password,
    // rather than freezing the log-in on a huge count or accepting a weak one.
    static constexpr int DefaultIterations = 100000;
    static constexpr int MinIterations = 1000;
    static constexpr int MaxIterations = 1000000;
    static constexpr int SaltBytes = 16;

    UserRecord() = default;
    UserRecord(const QString& rightsDigits, const QString& passwordPart, const QString& tie);

    // Splits a stored value (blanks around it dropped). Nullopt when it is too
    // short to hold the rights digits and the tie field; the password part is not
    // judged here, so an odd record still reaches the settings dialog unchanged.
    static std::optional<UserRecord> parse(const QString& text);

    // The record the client writes for name: rights as eight upper-case digits,
    // the given password part, the tie computed for both.
    static UserRecord make(const QString& name, quint32 rights, const QString& passwordPart);

    // A password part in the salted form, with a fresh random salt.
    static QString newPasswordPart(const QString& password, int iterations = DefaultIterations);

    // MD5Hex (lower-case name + rightsDigits).
    static QString tieFor(const QString& name, const QString& rightsDigits);

    // 1 to 8 hexadecimal digits (either case) as a 32-bit number; nullopt for
    // anything else, including an empty text.
    static std::optional<quint32> parseHex(QStringView text);

    QString rightsDigits() const { return m_rightsDigits; }
    QString passwordPart() const { return m_passwordPart; }
    QString tie() const { return m_tie; }

    // The rights digits as a number; 0 when they are not hexadecimal.
    quint32 rights() const;

    // The old 72-character form with a bare MD5 of the password.
    bool isLegacy() const;

    // Both checks are case-sensitive, as the digests are written.
    bool tieMatches(const QString& name) const;
    bool passwordMatches(const QString& password) const;

    QString toString() const;

private:
    QString m_rightsDigits;
    QString m_passwordPart;
    QString m_tie;
};

} // namespace client
