/*
 * Converts between Windows-1252 bytes and UTF-16 text. Only 0x80 to 0x9F need a table, kHigh,
 * which reverseHigh() turns round for encoding; other bytes equal their character's code. encode()
 * and canEncode() share encodeChar(), so they accept the same characters.
 */
#include "store/Cp1252.h"

#include "store/AsciiRuns.h"

#include <QHash>

namespace pv::Cp1252 {

namespace {

// Unicode of bytes 0x80 to 0x9F; unassigned bytes keep their own value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

const QHash<char16_t, char>& reverseHigh()
{
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int i = 0; i < 32; ++i)
            t.insert(kHigh[i], static_cast<char>(0x80 + i));
        return t;
    }();
    return table;
}

bool encodeChar(QChar c, char* byte)
{
    const char16_t u = c.unicode();
    // U+0080 to U+009F are left to the table: U+0081 has a byte there, but U+0080 has none,
    // because byte 0x80 is the euro sign.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        *byte = static_cast<char>(u);
        return true;
    }
    auto it = reverseHigh().constFind(u);
    if (it == reverseHigh().constEnd())
        return false;
    *byte = it.value();
    return true;
}

} // namespace

char16_t decodeByte(unsigned char b)
{
    return (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : char16_t(b);
}

QString decode(QByteArrayView bytes)
{
    QString out;
    out.resize(bytes.size());
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const char* in = bytes.data();
    const qsizetype n = bytes.size();
    // ASCII runs at once, the bytes between them one by one.
    for (qsizetype i = 0; i < n; ++i) {
        // For the bytes "caf", 0xE9, "s", the first call copies 3 and stops at 0xE9, which is
        // decoded alone; the next copies the "s" and reaches n, hence the test below.
        i += detail::WidenAscii(in + i, n - i, d + i);
        if (i < n)
            d[i] = decodeByte(static_cast<unsigned char>(in[i]));
    }
    return out;
}

// The character of `text` at `i`, whole: a surrogate pair is one character.
char32_t characterAt(const QString& text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i + 1]);
    return c.unicode();
}

bool encode(const QString& text, QByteArray* out, char32_t* bad)
{
    out->clear();
    out->reserve(text.size());
    bool ok = true;
    // Goes by UTF-16 units, so an emoji leaves two '?'. Only the first failure sets *bad, at the
    // high half, where characterAt() can join the pair.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char byte = '?';
        if (!encodeChar(text[i], &byte)) {
            if (ok && bad)
                *bad = characterAt(text, i);
            ok = false;
        }
        out->append(byte);
    }
    return ok;
}

bool canEncode(const QString& text, char32_t* bad)
{
    char byte;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!encodeChar(text[i], &byte)) {
            if (bad)
                *bad = characterAt(text, i);
            return false;
        }
    }
    return true;
}

QString unencodableMessage(char32_t bad)
{
    // At least four hexadecimal digits: 0x3B1 gives 03B1, while 0x1F600 keeps its five.
    const QString code =
        QStringLiteral("%1").arg(static_cast<unsigned>(bad), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("Le caractère « %1 » (U+%2) ne peut pas être enregistré : "
                          "remplacez-le par un autre caractère.")
        .arg(QString::fromUcs4(&bad, 1), code);
}

} // namespace pv::Cp1252
