/*
 * Splits, builds and checks the user records of the settings file: 8 rights digits, a password
 * part of any length, then a 32-character tie. parse cuts the fixed-width ends off and leaves the
 * middle unjudged. passwordMatches then either compares a bare MD5 or re-derives a PBKDF2-SHA256
 * key from the iterations and salt stored in the part. newPasswordPart writes exactly the layout
 * that passwordMatches reads back.
 */
#include "client/core/login/UserRecord.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include "client/core/login/UserLogin.h"
#include "shared/TextAndFileTools.h"

namespace client {

namespace {

// "$pbkdf2-sha256$<iterations>$<salt>$<key>", salt and key as upper-case hex.
constexpr QLatin1StringView SaltedPrefix("$pbkdf2-sha256$");
constexpr QChar Separator(u'$');
// The SHA-256 output size; 32 bytes are 64 hex characters in the part.
constexpr int KeyBytes = 32;
// Caps a salt read from the file; salts the client writes have SaltBytes.
constexpr int MaxSaltBytes = 64;

// Hex text of even length, every character a digit; QByteArray::fromHex alone
// would skip what is not.
std::optional<QByteArray> strictFromHex(QStringView text)
{
    // A hex pair per byte: an empty or odd-length text is refused before any character is looked
    // at.
    if (text.isEmpty() || text.size() % 2 != 0)
        return std::nullopt;
    for (QChar c : text) {
        if (hexDigitValue(c.unicode()) < 0)
            return std::nullopt;
    }
    return QByteArray::fromHex(text.toLatin1());
}

QByteArray deriveKey(const QString& password, const QByteArray& salt, int iterations)
{
    // The password is hashed as UTF-8 here, but as Windows-1252 in MD5Hex for legacy records.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              KeyBytes);
}

} // namespace

UserRecord::UserRecord(const QString& rightsDigits, const QString& passwordPart, const QString& tie)
    : m_rightsDigits(rightsDigits), m_passwordPart(passwordPart), m_tie(tie)
{
}

std::optional<UserRecord> UserRecord::parse(const QString& text)
{
    const QString record = text.trimmed();
    // At least 8 + 32 = 40 characters; exactly 40 leaves an empty password part, which is neither
    // legacy nor salted and so matches no password.
    if (record.size() < RightsDigitsLength + TieLength)
        return std::nullopt;
    return UserRecord(record.left(RightsDigitsLength),
                      record.mid(RightsDigitsLength, record.size() - RightsDigitsLength - TieLength),
                      record.right(TieLength));
}

UserRecord UserRecord::make(const QString& name, quint32 rights, const QString& passwordPart)
{
    // Zero-padded to eight base-16 digits, e.g. rights 0x1FF become "000001FF".
    const QString digits = QStringLiteral("%1").arg(rights, RightsDigitsLength, 16, QLatin1Char('0')).toUpper();
    return UserRecord(digits, passwordPart, tieFor(name, digits));
}

QString UserRecord::newPasswordPart(const QString& password, int iterations)
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    // 16 salt bytes are filled as four 32-bit words, so no byte stays uninitialised.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), SaltBytes / sizeof(quint32));
    // Gives "$pbkdf2-sha256$100000$" plus 32 salt hex digits, "$" and 64 key hex digits at the
    // default count.
    return SaltedPrefix + QString::number(iterations) + Separator + QString::fromLatin1(salt.toHex().toUpper()) +
           Separator + QString::fromLatin1(deriveKey(password, salt, iterations).toHex().toUpper());
}

QString UserRecord::tieFor(const QString& name, const QString& rightsDigits)
{
    return MD5Hex(name.toLower() + rightsDigits);
}

std::optional<quint32> UserRecord::parseHex(QStringView text)
{
    // Eight digits at 4 bits each fill exactly 32 bits, so the loop below cannot overflow; e.g.
    // "1A" gives 1 * 16 + 10 = 26.
    if (text.isEmpty() || text.size() > RightsDigitsLength)
        return std::nullopt;
    quint32 value = 0;
    for (QChar c : text) {
        const int digit = hexDigitValue(c.unicode());
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<quint32>(digit);
    }
    return value;
}

quint32 UserRecord::rights() const
{
    // Digits that are not hex give 0, so such a user logs in with no rights at all.
    return parseHex(m_rightsDigits).value_or(0);
}

bool UserRecord::isLegacy() const
{
    // 72 - 8 - 32 = 32 characters, the length of an MD5Hex digest.
    return m_passwordPart.size() == LegacyPasswordLength;
}

bool UserRecord::tieMatches(const QString& name) const
{
    return m_tie == tieFor(name, m_rightsDigits);
}

bool UserRecord::passwordMatches(const QString& password) const
{
    if (isLegacy())
        return m_passwordPart == MD5Hex(password);
    if (!m_passwordPart.startsWith(SaltedPrefix))
        return false;
    const QStringList fields = m_passwordPart.mid(SaltedPrefix.size()).split(Separator);
    // A fourth '$' in the part gives four fields and fails.
    if (fields.size() != 3)
        return false;
    bool ok = false;
    const int iterations = fields[0].toInt(&ok);
    // Bounds are checked before the slow derivation, so a huge count from the file never runs.
    if (!ok || iterations < MinIterations || iterations > MaxIterations)
        return false;
    const auto salt = strictFromHex(fields[1]);
    const auto key = strictFromHex(fields[2]);
    // The key must be exactly 32 bytes, the length deriveKey returns, so a shorter stored key can
    // never compare equal.
    if (!salt || salt->size() > MaxSaltBytes || !key || key->size() != KeyBytes)
        return false;
    return deriveKey(password, *salt, iterations) == *key;
}

QString UserRecord::toString() const
{
    // The inverse of parse when the digits have 8 characters and the tie 32.
    return m_rightsDigits + m_passwordPart + m_tie;
}

} // namespace client
