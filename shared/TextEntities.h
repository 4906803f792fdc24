#pragma once

#include <QChar>
#include <QString>

// Folder of the running program, without a trailing '/'.
QString ExeDir();

// The part of text before (before set) or behind the first sep. When sep does not
// occur: '' with emptyIfMissing, else the whole text.
QString TextBeforeAfter(const QString& text, const QString& sep, bool before, bool emptyIfMissing);

// text with the first (or, with replaceAll, every) occurrence of find replaced by
// repl. The search goes on behind each replacement, so repl may contain find.
QString ReplaceTextEx(const QString& text, const QString& find, const QString& repl, bool ignoreCase, bool replaceAll);

// Entity coding of text nodes. Character codes are Windows-1252 positions, as in the
// files the programs exchange ("&#128;" is the euro sign); characters outside that
// code page use their Unicode number.
QString CharToEntity(char32_t ch);
inline QString CharToEntity(QChar ch)
{
    return CharToEntity(char32_t(ch.unicode()));
}
QString EncodeEntities(const QString& text);

// The character of an entity name, with or without '&' and ';', ignoring case
// ("AUML" and "auml" both give the lower-case letter); 0 for an unknown name.
char32_t EntityToChar(const QString& name);

// Replaces every "&name;" by its character and drops unknown entities. An '&' with no
// ';' behind it is kept as it stands, together with the rest of the text.
QString DecodeEntities(const QString& text);
