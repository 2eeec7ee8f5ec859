/*
 * Ties the hooks to the entry database functions: the check's file number and name are dropped,
 * and reconcile returns only the unusable files.
 */
#include "app/IntegrityCheck.h"
#include "store/EntryDatabases.h"

namespace pv {

DatabaseHooks EntryDatabaseHooks()
{
    DatabaseHooks h;
    h.check = [](const std::function<void()>& advance) {
        return CheckEntryDatabases([&advance](int, const QString&) { advance(); });
    };
    h.runStep = [](const QString& label) { RunUpgradeStep(label); };
    h.reconcile = [](const QStringList& usable) { return BringAllToCurrentLayout(usable).unusable; };
    return h;
}

} // namespace pv
