/*
 * Passes text-node texts to the shared entity encoding and decoding functions.
 */
#include "shared/TXMLCodec.h"

#include "shared/TextEntities.h"

QString TXMLCodec::Encode(const QString& text) const
{
    return EncodeEntities(text);
}

QString TXMLCodec::Decode(const QString& text) const
{
    return DecodeEntities(text);
}
