#pragma once

#include <QString>

// Entity coding of the texts of text nodes (see EncodeEntities in TextEntities.h).
class TXMLCodec
{
public:
    QString Encode(const QString& text) const;
    QString Decode(const QString& text) const;
};
