/*
 * Fills a temporary data directory with one year of rents, receipts, charges and works whose
 * totals are known beforehand. Reference files come first, because the later steps read the lot
 * and tenancy lines back from them; then the databases are created, upgraded and checked, and only
 * then filled. Rents and receipts go through the program's own save functions, while charges and
 * works are written straight into their tables. The checks are QtTest macros, so a failure is
 * recorded in the running test rather than returned, and whoever builds a Year2024 has to ask
 * QTest::currentTestFailed().
 */
#pragma once

// The year of the dashboard's tests, worked out by hand.

#include "TestSupport.h"

#include "receipts/ReceiptEntry.h"
#include "receipts/RentHistory.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/EntryKinds.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

namespace dtest {

using namespace pv;

// A date after 2024, so that 2024 counts as a past year while 2025 is the current one.
inline const QDateTime kNow(QDate(2025, 3, 15), QTime(10, 30));
inline const QString kDurand = QStringLiteral("DURAND Paul");
inline const QString kPetit = QStringLiteral("PETIT Luc");
inline const QString kMartin = QStringLiteral("MARTIN Anne");

// 2024, worked out by hand (a leap year, 366 days):
// - AB01: DURAND from January to June, 500 + 50 of provisions a month; he
//   pays March 300 + 50 only. Vacant in July and August. PETIT from
//   September, 600 + 20; he pays September and October, not November nor
//   December. Charges 366,00 + 0,01 + 120,00; a work of 1 000 + 100 of TVA
//   and a credit note of -100; a work of 2023 (not counted).
// - AB02: MARTIN all year, 400 + 10, paid every month; charges 80,50, below
//   her 120 of provisions.
// - AC01: nobody; a work of 250,25 moved to the archive, a charge of 10.
// - ZZ01, in no record: a work of 50.
class Year2024
{
public:
    // A failed check returns from the function it stands in. In this body it ends the filling
    // early and leaves an incomplete year; inside rentRow, pay or store it leaves only that call,
    // and the next rows are still written.
    explicit Year2024(const Settings& settings)
    {
        // The last field is the owner's number, which must match the first field of a record in
        // RefFile::Owners: 07 has both AB lots, 08 has AC01.
        QVERIFY(WriteLines(
            RefFile::Lots,
            {LotRecord{"AB01", "3 place Bellecour", "2e étage", "69002 Lyon", "07"}.toLine(),
             LotRecord{"AB02", "3 place Bellecour", "3e étage", "69002 Lyon", "07"}.toLine(),
             LotRecord{"AC01", "12 rue Nationale", "", "59000 Lille", "08"}.toLine()}));
        // Both months are included, and 9999/99 marks a tenancy still running. An empty period has
        // a record of its own under the name VACANT, which calls no rent: July and August leave
        // only MARTIN's 410.
        QVERIFY(WriteLines(RefFile::Tenancies,
                           {TenancyRecord{"AB01", kDurand, "2024/01", "2024/06"}.toLine(),
                            TenancyRecord{"AB01", "VACANT", "2024/07", "2024/08"}.toLine(),
                            TenancyRecord{"AB01", kPetit, "2024/09", "9999/99"}.toLine(),
                            TenancyRecord{"AB02", kMartin, "2024/01", "9999/99"}.toLine()}));
        QVERIFY(WriteLines(
            RefFile::Owners,
            {OwnerRecord{"07", "LEROY Marc", "8 avenue Foch", "", "69006 Lyon"}.toLine(),
             OwnerRecord{"08", "ROUX Anne", "1 rue Basse", "", "59000 Lille"}.toLine()}));
        DbError e;
        for (const QString& file : EntryDatabaseFiles())
            QVERIFY2(CreateEntryDatabase(file, &e), qPrintable(e.text));
        // The steps run in the order of the list, on databases that must already exist.
        for (const QString& step : UpgradeStepLabels())
            QVERIFY2(RunUpgradeStep(step, &e), qPrintable(e.text));
        QVERIFY(CheckManagementDatabase(kNow).ok());

        auto db = pvtest::openDatabase(QStringLiteral("RECETTES.MDB"));
        QVERIFY(db);
        const FeeSettings fees;
        const auto rentRow = [&](const char* lot, const QString& tenant, const char* month,
                                 const char* rent, const char* prov) {
            QCOMPARE(SaveRentRow(*db, std::nullopt, QString::fromUtf8(lot), choiceLine(lot, tenant),
                                 {QString::fromUtf8(month), "2024", QString::fromUtf8(rent), "0",
                                  QString::fromUtf8(prov), "0"},
                                 fees, kNow)
                         .status,
                     RowOutcome::Status::Saved);
        };
        // One row is enough for a tenancy, since its rent holds from that month on: DURAND's
        // single row of January is called as 550 in each month to June.
        rentRow("AB01", kDurand, "01", "500", "50");
        rentRow("AB01", kPetit, "09", "600", "20");
        rentRow("AB02", kMartin, "01", "400", "10");

        const ReceiptRules rules = ReceiptRules::from(settings);
        // Amounts are passed as text, as a form would give them. Duty, misc, fees and TVA stay at
        // zero, so a receipt is worth its rent plus its provisions.
        const auto pay = [&](const char* lot, int month, const char* rent, const char* prov) {
            ReceiptTexts t;
            t.lotLine = lotLine(lot);
            t.year = QStringLiteral("2024");
            t.month = QString::number(month);
            t.rent = QString::fromUtf8(rent);
            t.provisions = QString::fromUtf8(prov);
            t.leaseDuty = t.misc = t.fees = t.tva = QStringLiteral("0");
            const ReceiptSaveResult r = SaveReceipt(*db, "Recettes", std::nullopt, t, {}, rules);
            QCOMPARE(r.outcome.kind, SaveOutcome::Kind::Saved);
        };
        // March is 200 short, which leaves the oldest debt of the year. With September and October
        // paid below, PETIT owes 620 for November and 620 for December.
        for (int m = 1; m <= 6; ++m)
            pay("AB01", m, m == 3 ? "300" : "500", "50");
        pay("AB01", 9, "600", "20");
        pay("AB01", 10, "600", "20");
        for (int m = 1; m <= 12; ++m)
            pay("AB02", m, "400", "10");

        store(QStringLiteral("CHARGES.MDB"), QStringLiteral("charges"), "AB01", 2024, 3,
              {{"libelle", "Eau froide"}, {"montant", 366.00}});
        // A single cent, which any rounding to whole units would lose: AB01's charges come to
        // 486.01.
        store(QStringLiteral("CHARGES.MDB"), QStringLiteral("charges"), "AB01", 2024, 11,
              {{"libelle", "Eau froide"}, {"montant", 0.01}});
        store(QStringLiteral("CHARGES.MDB"), QStringLiteral("charges"), "AB01", 2024, 12,
              {{"libelle", "Ascenseur"}, {"montant", 120.00}});
        store(QStringLiteral("CHARGES.MDB"), QStringLiteral("charges"), "AB02", 2024, 6,
              {{"libelle", "Ascenseur"}, {"montant", 80.50}});
        store(QStringLiteral("CHARGES.MDB"), QStringLiteral("charges"), "AC01", 2024, 6,
              {{"libelle", "Ordures"}, {"montant", 10.00}});
        const QString expenses = LiveDatabaseOf(EntryKind::Expenses);
        store(expenses, QStringLiteral("depenses"), "AB01", 2024, 4,
              {{"comment", "Peinture"}, {"montant", 1000.00}, {"tva", 100.00}});
        // The credit note is an ordinary row with a negative amount: 1000 + 100 of TVA - 100
        // leaves 1000.00 for AB01.
        store(expenses, QStringLiteral("depenses"), "AB01", 2024, 5,
              {{"comment", "Avoir peinture"}, {"montant", -100.00}, {"tva", 0.0}});
        store(expenses, QStringLiteral("depenses"), "AB01", 2023, 12,
              {{"comment", "Serrure"}, {"montant", 999.00}, {"tva", 0.0}});
        // Written directly into the archive database, so AC01's 250.25 appears only if archives
        // are read along with live entries.
        store(ArchiveDatabaseOf(EntryKind::Expenses), QStringLiteral("depenses"), "AC01", 2024, 2,
              {{"comment", "Toiture"}, {"montant", 250.25}, {"tva", 0.0}});
        store(expenses, QStringLiteral("depenses"), "ZZ01", 2024, 7,
              {{"comment", "Volet"}, {"montant", 50.00}, {"tva", 0.0}});
    }

private:
    // Finds a tenancy by lot and tenant, then turns its record into the line that SaveRentRow
    // takes. The name fills 30 characters from position 5, after the four of the code and a
    // separator, and is compared without its padding. AB01 has three records, so the lot alone
    // would not do: asking for PETIT passes over DURAND and VACANT. Without a match the line is
    // empty.
    static QString choiceLine(const char* lot, const QString& name)
    {
        for (const QString& record : ReadLines(RefFile::Tenancies))
            if (record.startsWith(QString::fromUtf8(lot)) && record.mid(5, 30).trimmed() == name)
                return TenancyChoiceLine(record);
        return QString();
    }
    // Gives the first lot line that starts with the code, padded to 100 characters like the
    // entries of the period dialog's lot list, or an empty string if there is none.
    static QString lotLine(const char* code)
    {
        for (const QString& line : ReadLines(RefFile::Lots))
            if (line.startsWith(QString::fromUtf8(code)))
                return Pad(line, 100);
        return QString();
    }
    // Adds one entry to a table, opening the database for this call alone. A failed opening leaves
    // rs null, so the first check reports it with the text in e. Nothing compares the lot with the
    // reference file, which is how ZZ01 gets in. The record is written by update(), so every value
    // must be set before it.
    static void store(const QString& database, const QString& table, const char* lot, int year,
                      int month, const QVariantMap& fields)
    {
        DbError e;
        auto db = Database::open(database, &e);
        auto rs = db ? db->openTable(table, &e) : nullptr;
        QVERIFY2(rs && rs->addNew(&e), qPrintable(e.text));
        rs->setValue(QStringLiteral("code"), QString::fromUtf8(lot));
        rs->setValue(QStringLiteral("annee"), year);
        rs->setValue(QStringLiteral("mois"), month);
        for (auto it = fields.begin(); it != fields.end(); ++it)
            rs->setValue(it.key(), it.value());
        QVERIFY2(rs->update(&e), qPrintable(e.text));
    }

    // Members are constructed before the constructor's body runs, so the directory is in place for
    // the first WriteLines() and is kept as long as the object.
    pvtest::TempDataDir m_dir;
};

} // namespace dtest
