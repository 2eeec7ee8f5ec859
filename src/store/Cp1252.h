#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace pv::Cp1252 {

// Windows-1252, decoded the same on every platform: a table for 0x80-0x9F,
// Latin-1 elsewhere. The five unassigned bytes map to the control characters
// of the same value so that any file reads back byte for byte.
QString decode(QByteArrayView bytes);
// The character a byte decodes to.
char16_t decodeByte(unsigned char byte);

// Encodes `text`. When a character has no Windows-1252 byte, returns false and
// puts it in *bad, whole (an emoji is one character, not its two UTF-16
// halves); the output then holds '?' in its place and must not be written.
bool encode(const QString& text, QByteArray* out, char32_t* bad = nullptr);

// True when every character of `text` can be stored; *bad gets the first that cannot.
bool canEncode(const QString& text, char32_t* bad = nullptr);

// The French message shown when typed text holds a character that cannot be
// stored, the character as it was typed ("« 😀 » (U+1F600)").
QString unencodableMessage(char32_t bad);
inline QString unencodableMessage(QChar bad)
{
    return unencodableMessage(char32_t(bad.unicode()));
}

} // namespace pv::Cp1252
