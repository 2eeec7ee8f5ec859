#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

namespace pv {

// Reads the lines of a file a block at a time, as bytes and without decoding:
// for a reader that looks for one line and stops there. Lines end with LF,
// a CR before it is dropped; a missing file has no line.
class LineReader
{
public:
    explicit LineReader(const QString& path);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    bool exists() const { return m_fd >= 0; }
    // The file is there but could not be opened, or a read failed: the lines
    // read are not the whole file.
    bool failed() const { return m_failed; }
    // The next line, valid until the next call; false at the end.
    bool next(QByteArrayView* line);

private:
    // Reads a block after the part of a line left at the end of the buffer.
    void refill();

    int m_fd = -1;
    bool m_atEnd = false;
    bool m_failed = false;
    QByteArray m_buffer; // m_size bytes read, the lines from m_start on not yet given
    size_t m_size = 0;
    size_t m_start = 0;
};

// Reads a Windows-1252 text file of the data directory line by line. Lines end
// with CR LF; a bare LF is accepted too. A missing file reads as no line.
QStringList ReadLines(const QString& bareName, bool* exists = nullptr);
QStringList ReadLinesAt(const QString& path, bool* exists = nullptr, bool* failed = nullptr);

// Rewrites a file whole, each line followed by CR LF, atomically: afterwards the
// file holds either its old lines or the new ones. Refuses (writing nothing) a
// line with a character Windows-1252 cannot hold or a line break; *error gets a
// French message.
// WriteLines is the writer of the reference files of the data directory: one
// record a line, so it also refuses tabs, NUL and every other control character.
bool WriteLines(const QString& bareName, const QStringList& lines, QString* error = nullptr);
bool WriteLinesAt(const QString& path, const QStringList& lines, QString* error = nullptr);

// Writes bytes atomically: a temporary file beside it, written, synced and
// closed, each step checked, then renamed over the file. On failure the file
// keeps its old content and *error names it with the reason ("disque plein",
// "fichier en lecture seule"...). A file marked read-only is never replaced.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace pv
