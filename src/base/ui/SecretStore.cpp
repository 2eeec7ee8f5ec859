/*
 * Reads, writes and deletes passwords in the desktop's keychain, making each asynchronous job look
 * like a plain blocking call. Each operation builds its job on the stack, run() configures it and
 * waits for it to finish, and the job's error code then becomes a result or a French sentence.
 * Callers reach a store through current(), which prefers the one given to setCurrent().
 */
#include "base/ui/SecretStore.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace pv {

namespace {

// Entries are filed under this name and the key together: changing it would leave the passwords
// already kept out of reach.
const QString kService = QStringLiteral("fr.pravelle.Pravelle");

// The desktop's secret store through QtKeychain: its jobs are asynchronous,
// each awaited here in an event loop of its own. No fallback to a file: a
// job refused by a desktop without a store fails.
class KeychainStore : public SecretStore
{
public:
    // A missing entry sets both `missing` and `error` and leaves `ok` false, so a caller testing
    // only `ok` still has a message to show.
    Read read(const QString& key) override
    {
        QKeychain::ReadPasswordJob job(kService);
        run(job, key);
        Read r;
        if (job.error() == QKeychain::NoError) {
            r.ok = true;
            r.secret = job.textData();
        } else if (job.error() == QKeychain::EntryNotFound) {
            r.missing = true;
            r.error = QString::fromUtf8("Le mot de passe du serveur n'est pas dans le trousseau "
                                        "du bureau : saisissez-le dans les réglages des "
                                        "courriels.");
        } else {
            r.error = failure(job, QStringLiteral("le mot de passe ne peut pas être lu"));
        }
        return r;
    }

    QString write(const QString& key, const QString& secret) override
    {
        QKeychain::WritePasswordJob job(kService);
        job.setTextData(secret);
        run(job, key);
        if (job.error() == QKeychain::NoError)
            return QString();
        return failure(job, QString::fromUtf8("le mot de passe ne peut pas être gardé"));
    }

    QString remove(const QString& key) override
    {
        QKeychain::DeletePasswordJob job(kService);
        run(job, key);
        if (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound)
            return QString();
        return failure(job, QString::fromUtf8("le mot de passe ne peut pas être effacé"));
    }

private:
    static void run(QKeychain::Job& job, const QString& key)
    {
        // The job is a local of the caller; a job deleting itself would free an object that is not
        // on the heap.
        job.setAutoDelete(false);
        job.setInsecureFallback(false);
        job.setKey(key);
        QEventLoop loop;
        // Connected before start(), so that the end of the job cannot be missed and leave the loop
        // waiting.
        QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        job.start();
        // Keys and clicks wait until the loop ends, so the user cannot start a second operation
        // from the same form meanwhile.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    static QString failure(const QKeychain::Job& job, const QString& what)
    {
        switch (job.error()) {
        case QKeychain::AccessDeniedByUser:
            return QStringLiteral("Le trousseau du bureau a refusé l'accès : %1.").arg(what);
        case QKeychain::AccessDenied:
            return QStringLiteral("Le trousseau du bureau refuse l'accès : %1.").arg(what);
        default:
            // No service (no session bus, no keyring) or one that failed.
            return QStringLiteral("Le trousseau du bureau n'est pas disponible : %1.").arg(what);
        }
    }
};

SecretStore*& chosen()
{
    static SecretStore* store = nullptr;
    return store;
}

} // namespace

SecretStore& SecretStore::current()
{
    static KeychainStore desktop;
    return chosen() ? *chosen() : desktop;
}

// Only the pointer is kept: the caller still owns the store and must reset this before destroying
// it.
void SecretStore::setCurrent(SecretStore* store)
{
    chosen() = store;
}

} // namespace pv
