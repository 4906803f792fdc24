#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include "shared/EConvertError.h"

// Shell folder numbers as the programs pass them to GetSpecialFolderPath. Only those
// with a Linux counterpart give a path; every other number gives ''.
constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PROGRAMS = 0x0002;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_STARTUP = 0x0007;
constexpr int CSIDL_STARTMENU = 0x000B;
constexpr int CSIDL_MYMUSIC = 0x000D;
constexpr int CSIDL_MYVIDEO = 0x000E;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_FONTS = 0x0014;
constexpr int CSIDL_TEMPLATES = 0x0015;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_INTERNET_CACHE = 0x0020;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_WINDOWS = 0x0024;
constexpr int CSIDL_SYSTEM = 0x0025;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;
constexpr int CSIDL_MYPICTURES = 0x0027;
constexpr int CSIDL_PROFILE = 0x0028;

// Splits the first field off a separated list: the field gets the text before the first
// separator, the line the text behind it (exactly one character is skipped, as every caller
// uses a one-character separator). Without a separator the field gets the whole line
// and the line becomes empty, so callers loop until the line is empty.
void ExtractFieldUntil(QString& line, const QString& sep, QString& field);

// Value number index (1..10: CompanyName, FileDescription, FileVersion, InternalName,
// LegalCopyright, LegalTradeMarks, OriginalFilename, ProductName, ProductVersion,
// Comments) of the running program's version block; '' when the program has none.
// The file version (3) is cut to its first two numbers.
QString GetVersionInfo(int index);

// "1.2.3.4" -> "1.2": everything before the second point; a text with fewer than two
// points comes back unchanged.
QString versionMajorMinor(const QString& version);

// Reads "dd.mm.yyyy hh:nn:ss.zzz" by fixed positions; a blank or '-' at position 9
// marks a two-digit year of this century. Missing seconds or milliseconds count as 0.
// Throws EConvertError when day, month, year, hour or minute is not a number; gives
// an invalid QDateTime() when the date or time is out of range.
QDateTime ParseTimestamp(const QString& text);

// The value 0..15 of a hex digit of either case; -1 for any other character.
int hexDigitValue(char16_t c);

// Two hex digits (either case) per byte; an odd last digit is ignored. Throws
// EConvertError on a pair that is not hexadecimal.
QByteArray HexStrToStr(QByteArrayView hex);

// Two upper-case hex digits per byte, no separator.
QByteArray StrToHexStr(QByteArrayView bytes);

// Deletes every file (not folder) that matches dir + mask; dir is a folder, with or
// without its closing '/'. Masks keep their Windows meaning: case is ignored, '*' and
// '?' are wildcards and a trailing ".*" also matches a name without a dot, so "*.*"
// takes every file.
void DeleteFilesByMask(const QString& dir, const QString& mask);

// Bytes of Windows code page codePage as text, in precomposed form; '' for an empty
// text or a code page this system cannot convert. Code page 0 is the programs'
// ANSI code page, Windows-1252.
QString StringToWideCP(QByteArrayView text, unsigned int codePage);

// Folder of a CSIDL_ number without a trailing '/'; '' for folders without a Linux
// counterpart.
QString GetSpecialFolderPath(int csidl);

// Folder of shell folder kind 0..26 with a trailing '/'; '' for other kinds and for
// kinds without a Linux counterpart.
QString GetShellFolder(int kind);

// Wildcard test used by the record filters: '*' and '?' as usual, except that a
// trailing '*' needs at least one character and the character behind a '*' is
// compared literally.
bool WildcardMatch(const QString& text, const QString& mask, bool caseSensitive);
