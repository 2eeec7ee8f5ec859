#pragma once

// The secrets the program keeps (the mail server's password): in the
// desktop's secret store, through QtKeychain, never in a file of ours. Every
// read and write goes through SecretStore::current(), which tests replace
// with a store of their own. Where the desktop has no secret service (no
// session bus, no keyring), reads and writes fail with a French reason and
// nothing is kept anywhere else.

#include <QString>

namespace pv {

class SecretStore
{
public:
    virtual ~SecretStore() = default;

    struct Read
    {
        bool ok = false;
        bool missing = false; // the store answered: it holds no such secret
        QString secret;
        QString error; // French, when !ok
    };
    // The secret kept under `key`. Waits for the store (which may ask the
    // user to unlock it).
    virtual Read read(const QString& key) = 0;
    // Keeps `secret` under `key`; the French reason when it could not.
    virtual QString write(const QString& key, const QString& secret) = 0;
    // Forgets the secret of `key` (none kept is no error).
    virtual QString remove(const QString& key) = 0;

    // The store of the program: the desktop's, unless a test set another.
    static SecretStore& current();
    // A test's own store for its life (null: the desktop's again).
    static void setCurrent(SecretStore* store);
};

} // namespace pv
