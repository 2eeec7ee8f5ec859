#pragma once

// Shared set-up of the tests of the other entries and of the grids: a data
// directory with the fixture tests/fixtures/entries, the four live entry
// databases in their current layout, and readers of what was stored.

#include "TestSupport.h"

#include "base/AppContext.h"
#include "base/Routines.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QVariantMap>

#include <initializer_list>
#include <memory>

namespace etest {

// The context (fresh from the test fixture) gets the selection of `kind` and
// 15 May 1997.
class EntryData
{
public:
    explicit EntryData(pv::AppContext& context, pv::EntryKind kind) : ctx(context)
    {
        pvtest::copyFixture(QStringLiteral("entries"), m_dir.path());
        createDatabases({"RECETTES.MDB", "DEPENSES.MDB", "CHARGES.MDB", "DIVERS.MDB"});
        // GESTION.MDB too, as the start-up makes it: a receipt's payment is noted there.
        pvtest::createManagementDatabase();
        select(kind);
        ctx.clock.setFixed(QDateTime(QDate(1997, 5, 15), QTime(10, 30, 0)));
    }
    pv::AppContext& ctx;

    // The four archive twins, empty, in the current layout.
    void createArchives()
    {
        createDatabases({"ARCRECET.MDB", "ARCDEPEN.MDB", "ARCCHARG.MDB", "ARCDIVER.MDB"});
    }

    // `files`, empty, brought to the current layout.
    static void createDatabases(std::initializer_list<const char*> files)
    {
        pv::DbError error;
        for (const char* file : files)
            QVERIFY2(pv::CreateEntryDatabase(QLatin1String(file), &error), qPrintable(error.text));
        for (const QString& step : pv::UpgradeStepLabels())
            QVERIFY2(pv::RunUpgradeStep(step, &error), qPrintable(error.text));
    }

    void select(pv::EntryKind kind, pv::ArchiveMode mode = pv::ArchiveMode::Live)
    {
        ctx.selection = pv::OperationSelection::of(kind, mode);
    }

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.file(name); }

    std::unique_ptr<pv::Database> open(const QString& database) const
    {
        return pvtest::openDatabase(database);
    }

    QList<QVariantMap> rows(const QString& database, const QString& table) const
    {
        return pvtest::tableRows(database, table);
    }

    // Stores a row directly, as an earlier session left it; returns its key.
    qint64 store(const QString& database, const QString& table, const QVariantMap& fields) const
    {
        return pvtest::storeRow(database, table, fields);
    }

private:
    pvtest::TempDataDir m_dir;
};

using pvtest::padded;

// The line of the lot list of `code`, as the forms hold it.
inline QString lotLine(const QString& code)
{
    for (const QString& line : pv::ReadLines(pv::RefFile::Lots))
        if (line.startsWith(code))
            return pv::Pad(line, pv::LotRecord::kLength);
    return QString();
}

} // namespace etest
