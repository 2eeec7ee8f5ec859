#pragma once

// A file written under a temporary name beside it, then put in its place in
// one rename: whatever fails, the file keeps its old content (or stays
// absent). The system calls go through CurrentFileDevice(), so that a test can
// play a failing disk.

#include <QByteArray>
#include <QString>

namespace pv {

class FileDevice;

class AtomicFile
{
public:
    explicit AtomicFile(const QString& path);
    // Without a commit the temporary is removed and the file left as it was.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Checks that the file may be replaced, then creates the temporary (with
    // the rights of the file it replaces). False with *reason ("fichier en
    // lecture seule", "disque plein"...).
    bool open(QString* reason);
    // Appends to the temporary; the first failure is kept for commit().
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // The temporary, for a writer that writes it by its name (replacing the
    // empty file open() made).
    QString temporaryPath() const { return m_temporaryPath; }
    // That writer's failure, kept for commit().
    void setFailed(int errnum);
    // Syncs the temporary and renames it over the file. False with *reason,
    // the file as it was, when any step failed or a write before did.
    bool commit(QString* reason);

private:
    void abandon();

    QString m_path;
    QString m_temporaryPath;
    FileDevice& m_device;
    int m_fd = -1;
    int m_failure = 0; // errno of the first failed write
    bool m_committed = false;
};

} // namespace pv
