#include "app/IntegrityCheck.h"
#include "store/EntryDatabases.h"

namespace pv {

DatabaseHooks EntryDatabaseHooks()
{
    DatabaseHooks h;
    h.probe = [](const QString& name, QString* reason) {
        const DbFileStatus s = ClassifyEntryDatabase(name);
        switch (s.state) {
        case DbFileState::Missing:
            return DatabaseHooks::State::Missing;
        case DbFileState::Usable:
            return DatabaseHooks::State::Usable;
        case DbFileState::Unusable:
            break;
        }
        *reason = s.reason;
        return DatabaseHooks::State::Unusable;
    };
    h.create = [](const QString& name, QString* error) {
        DbError e;
        const bool ok = CreateEntryDatabase(name, &e);
        if (!ok)
            *error = e.text;
        return ok;
    };
    h.runStep = [](const QString& label) { RunUpgradeStep(label); };
    h.reconcile = [] { return BringAllToCurrentLayout().unusable; };
    return h;
}

} // namespace pv
