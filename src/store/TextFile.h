#pragma once

#include <QString>
#include <QStringList>

namespace pv {

// Reads a Windows-1252 text file of the data directory line by line. Lines end
// with CR LF; a bare LF is accepted too. A missing file reads as no line.
QStringList ReadLines(const QString& bareName, bool* exists = nullptr);
QStringList ReadLinesAt(const QString& path, bool* exists = nullptr);

// Rewrites a file whole, each line followed by CR LF, atomically: afterwards the
// file holds either its old lines or the new ones. Refuses (writing nothing) a
// line with a character Windows-1252 cannot hold; *error gets a French message.
bool WriteLines(const QString& bareName, const QStringList& lines, QString* error = nullptr);
bool WriteLinesAt(const QString& path, const QStringList& lines, QString* error = nullptr);

// Writes bytes atomically (temporary file, then replace).
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace pv
