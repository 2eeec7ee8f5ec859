#pragma once

// The one way a statement file is read from the disk: whole and once, and only
// when it is a regular file of a reasonable size, so that a named pipe, a
// device or a huge file never hangs the program or fills its memory.

#include <QByteArray>
#include <QString>

namespace pv {

inline constexpr qint64 kMaxBankFileBytes = 50LL * 1024 * 1024;

// "Fichier trop volumineux (plus de 50 Mo)"
QString BankFileTooLargeReason();

// Reads the file at `path` whole. Refuses, with the French reason in *reason,
// a file that cannot be opened, one that is not a regular file, and one larger
// than kMaxBankFileBytes (told by its size before anything is read).
bool ReadBankFile(const QString& path, QByteArray* bytes, QString* reason);

// The first `limit` bytes at most, under the same checks except the size:
// for a look at the first lines.
bool ReadBankFileHead(const QString& path, qint64 limit, QByteArray* bytes, QString* reason);

} // namespace pv

namespace pv {

// The character sets a statement file may be written in. The values are
// stored: do not renumber.
enum class TextEncoding { Utf8 = 0, Windows1252 = 1 };

// True when the bytes start with the UTF-8 byte order mark.
bool HasUtf8Bom(QByteArrayView bytes);
// The line of the first byte that is not valid UTF-8, from 1; 0 when all are.
int FirstNonUtf8Line(QByteArrayView bytes);
// The line a position of the bytes is on, from 1.
int LineAt(QByteArrayView bytes, qsizetype position);
// "le texte n'est pas en UTF-8" and the like, for a refusal at FirstNonUtf8Line.
QString NotUtf8Reason();
// A text file holds no NUL byte: one is there in UTF-16 and in binary files.
// The line of the first, from 1; 0 when none.
int FirstNulLine(QByteArrayView bytes);
QString NulByteReason();
// Decodes in `encoding`; a byte that is not UTF-8 there reads as U+FFFD.
QString DecodeBankText(QByteArrayView bytes, TextEncoding encoding);

} // namespace pv
