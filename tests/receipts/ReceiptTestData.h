#pragma once

// Shared set-up of the receipt tests: a data directory with the receipt
// fixture and a current RECETTES.MDB, and readers of what was stored.

#include "TestSupport.h"

#include "base/AppContext.h"
#include "base/Routines.h"
#include "receipts/RentHistory.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QVariantMap>

#include <memory>

namespace rtest {

// A RECETTES.MDB of the current layout in the data directory.
inline void createCurrentReceipts()
{
    pv::DbError error;
    QVERIFY2(pv::CreateEntryDatabase(QStringLiteral("RECETTES.MDB"), &error),
             qPrintable(error.text));
    for (const QString& step : pv::UpgradeStepLabels())
        QVERIFY2(pv::RunUpgradeStep(step, &error), qPrintable(error.text));
}

// The tenancy choice line of `name` in lot `lot` (LOCATAIR.DTA of the data directory).
inline QString choiceLine(const QString& lot, const QString& name)
{
    for (const QString& record : pv::ReadLines(pv::RefFile::Tenancies))
        if (record.startsWith(lot) && record.mid(5, 30).trimmed() == name)
            return pv::TenancyChoiceLine(record);
    return QString();
}

// One text per journal row: "type1<sep>type2 appel encaissement code annee mois |libelle|".
inline QStringList journalTexts(const QList<QVariantMap>& rows, const QString& typeSeparator)
{
    QStringList lines;
    for (const QVariantMap& r : rows)
        lines.append(QStringLiteral("%1%2%3 %4 %5 %6 %7 %8 |%9|")
                         .arg(r["type1"].toString(), typeSeparator, r["type2"].toString(),
                              pv::DoubleToText(r["appel"].toDouble()),
                              pv::DoubleToText(r["encaissement"].toDouble()), r["code"].toString(),
                              r["annee"].toString(), r["mois"].toString(),
                              r["libelle"].toString()));
    return lines;
}

// A fresh data directory: reference files of tests/fixtures/receipts, a
// current RECETTES.MDB and GESTION.MDB; the context (fresh from the test fixture) gets the
// receipt selection and 15 May 1997.
class ReceiptData
{
public:
    explicit ReceiptData(pv::AppContext& context) : ctx(context)
    {
        pvtest::copyFixture(QStringLiteral("receipts"), m_dir.path());
        createCurrentReceipts();
        pvtest::createManagementDatabase();
        ctx.selection = pv::OperationSelection::of(pv::EntryKind::Receipts, pv::ArchiveMode::Live);
        ctx.clock.setFixed(QDateTime(QDate(1997, 5, 15), QTime(10, 30, 0)));
    }
    pv::AppContext& ctx;

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.file(name); }

    std::unique_ptr<pv::Database> open() const
    {
        return pvtest::openDatabase(QStringLiteral("RECETTES.MDB"));
    }

    QList<QVariantMap> rows(const QString& table) const
    {
        return pvtest::tableRows(QStringLiteral("RECETTES.MDB"), table);
    }

    // One text per journal line: "type1 type2 appel encaissement code annee mois |libelle|".
    QStringList journal() const
    {
        return journalTexts(rows(QStringLiteral("journal")), QStringLiteral(" "));
    }

    // Stores a receipt row directly, as an earlier session left it; returns its key.
    qint64 storeReceipt(const QVariantMap& fields) const
    {
        return pvtest::storeRow(QStringLiteral("RECETTES.MDB"), QStringLiteral("recettes"), fields);
    }

private:
    pvtest::TempDataDir m_dir;
};

// A receipt of A101, May 1997, DURAND Paul, with the given amounts.
inline QVariantMap durandMay1997(double rent, double duty, double prov, double misc,
                                 double fees = 0, double tva = 0)
{
    return {{"code", "A101"},
            {"annee", 1997},
            {"mois", 5},
            {"occupant", pv::Pad(QStringLiteral("DURAND Paul"), 30)},
            {"loyer", rent},
            {"droit_bail", duty},
            {"prov_charges", prov},
            {"divers", misc},
            {"honoraires", fees},
            {"tva", tva},
            {"comment", " "},
            {"adr1", pv::Pad(QStringLiteral("3 place Bellecour"), 30)},
            {"adr2", pv::Pad(QString::fromUtf8("2ème étage"), 30)},
            {"ville", pv::Pad(QStringLiteral("69002 Lyon"), 30)},
            {"prop_num", "01"}};
}

} // namespace rtest
