/*
 * Registers a layer of forwarding functions between SQLite and the platform's own VFS. Opening a
 * file writes a small header into the memory SQLite allots and has the real file object built
 * right behind it; later I/O calls reach a lambda that steps over the header and calls the real
 * method. The header points back to the shim, which is how a write finds `failWrites`. Create the
 * shim before opening the databases it is to watch and close them before it goes, since their open
 * files use its method table.
 */
#pragma once

// The disk as SQLite sees it, for tests that cannot mount a small one: a VFS
// over the default one, made the default for the shim's lifetime. It can fail
// every write as a full disk does, and it notes the files SQLite deletes and
// whether it asked for their folder to be synced after.

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cstring>

namespace pvtest {

class SqliteDiskShim
{
public:
    SqliteDiskShim() : m_real(sqlite3_vfs_find(nullptr))
    {
        // Copying the default VFS keeps the functions not replaced below, such as those for paths
        // and access checks.
        m_vfs = *m_real;
        m_vfs.zName = "pvtest-disk-shim";
        // SQLite allots this many bytes per open file, so it must cover both parts: a 16-byte
        // header and a 120-byte real file would need 136.
        m_vfs.szOsFile = int(sizeof(File)) + m_real->szOsFile;
        m_vfs.pAppData = this;
        m_vfs.xOpen = &open;
        m_vfs.xDelete = &remove;
        m_methods = {};
        // Version 3 tells SQLite that the shared-memory and fetch methods exist too, so they all
        // have to be filled in.
        m_methods.iVersion = 3;
        m_methods.xClose = [](sqlite3_file* f) {
            sqlite3_file* real = inner(f);
            return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
        };
        m_methods.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
            return inner(f)->pMethods->xRead(inner(f), p, n, at);
        };
        // The flag is read at each call, so setting it acts on files already open. Truncating and
        // syncing still go through.
        m_methods.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
            if (shimOf(f)->failWrites)
                return SQLITE_FULL;
            return inner(f)->pMethods->xWrite(inner(f), p, n, at);
        };
        m_methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return inner(f)->pMethods->xTruncate(inner(f), size);
        };
        m_methods.xSync = [](sqlite3_file* f, int flags) {
            return inner(f)->pMethods->xSync(inner(f), flags);
        };
        m_methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return inner(f)->pMethods->xFileSize(inner(f), size);
        };
        m_methods.xLock = [](sqlite3_file* f, int l) {
            return inner(f)->pMethods->xLock(inner(f), l);
        };
        m_methods.xUnlock = [](sqlite3_file* f, int l) {
            return inner(f)->pMethods->xUnlock(inner(f), l);
        };
        m_methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
        };
        m_methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return inner(f)->pMethods->xFileControl(inner(f), op, arg);
        };
        m_methods.xSectorSize = [](sqlite3_file* f) {
            return inner(f)->pMethods->xSectorSize(inner(f));
        };
        m_methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
        };
        m_methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend,
                               void volatile** out) {
            return inner(f)->pMethods->xShmMap(inner(f), page, size, extend, out);
        };
        m_methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
        };
        m_methods.xShmBarrier = [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
        m_methods.xShmUnmap = [](sqlite3_file* f, int del) {
            return inner(f)->pMethods->xShmUnmap(inner(f), del);
        };
        m_methods.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return inner(f)->pMethods->xFetch(inner(f), at, n, out);
        };
        m_methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
            return inner(f)->pMethods->xUnfetch(inner(f), at, p);
        };
        // The 1 makes it the default, so databases opened without naming a VFS come through here.
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~SqliteDiskShim()
    {
        // Takes the shim off SQLite's list before its memory goes, then makes the real VFS the
        // default again.
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(m_real, 1);
    }
    // SQLite keeps the address of `m_vfs`, whose pAppData is `this`, so the object must stay where
    // it was built.
    SqliteDiskShim(const SqliteDiskShim&) = delete;
    SqliteDiskShim& operator=(const SqliteDiskShim&) = delete;

    // Every write fails with SQLITE_FULL.
    bool failWrites = false;
    // The files deleted, each followed by " synced" when SQLite asked for its
    // folder to be synced after the delete.
    QStringList deletes;

private:
    // `base` must stay the first member: SQLite sees only a sqlite3_file pointer, which is cast
    // back to File.
    struct File
    {
        sqlite3_file base;
        SqliteDiskShim* shim;
    };
    static sqlite3_file* inner(sqlite3_file* f)
    {
        return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(f) + 1);
    }
    static SqliteDiskShim* shimOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->shim; }
    static SqliteDiskShim* shimOf(sqlite3_vfs* vfs)
    {
        return static_cast<SqliteDiskShim*>(vfs->pAppData);
    }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags,
                    int* outFlags)
    {
        SqliteDiskShim* shim = shimOf(vfs);
        auto* file = reinterpret_cast<File*>(f);
        std::memset(file, 0, sizeof(File));
        file->shim = shim;
        // The real VFS gets itself, not `vfs`, whose pAppData now belongs to the shim.
        const int rc = shim->m_real->xOpen(shim->m_real, name, inner(f), flags, outFlags);
        // Null methods tell SQLite there is nothing to close, so a failed open must pass on the
        // real file's null.
        file->base.pMethods = inner(f)->pMethods ? &shim->m_methods : nullptr;
        return rc;
    }
    static int remove(sqlite3_vfs* vfs, const char* name, int syncDir)
    {
        SqliteDiskShim* shim = shimOf(vfs);
        // Noted before the real delete runs, so a delete that fails is listed as well.
        shim->deletes.append(QString::fromUtf8(name) +
                             (syncDir ? QStringLiteral(" synced") : QString()));
        return shim->m_real->xDelete(shim->m_real, name, syncDir);
    }

    sqlite3_vfs* m_real;
    sqlite3_vfs m_vfs;
    sqlite3_io_methods m_methods;
};

} // namespace pvtest
