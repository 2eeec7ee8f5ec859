/*
 * Stores receipts directly in the test database, deletes one with DeleteReceipt and compares what
 * is left in the tables "recettes" and "journal". The first test follows a deletion that succeeds,
 * down to the fields of the lines that cancel the amounts. The second makes the journal refuse a
 * line halfway and expects both tables unchanged, so the deletion and its lines must form one
 * transaction.
 */
#include "../entries/EntryTestData.h"

#include "receipts/ReceiptEntry.h"

using namespace pv;
using etest::EntryData;
using etest::padded;

namespace {

const QString kReceipts = QStringLiteral("RECETTES.MDB");

} // namespace

class TestReceiptDeletion : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // A receipt goes with the lines that cancel its four amounts; fees and TVA write none.
    void deletedReceiptCancelsItsAmounts_data()
    {
        // A line expected reads: the two types, appel, encaissement, then the label between bars.
        // The amount goes to encaissement with its sign reversed: rent 500 gives -500, misc -20
        // gives 20.
        QTest::addColumn<double>("rent");
        QTest::addColumn<double>("misc");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("rent 500 and misc -20")
            << 500.0 << -20.0
            << QStringList{"P L 0 -500 |annul loyer 5/1997 DURAND Paul|",
                           "P L 0 20 |annul divers 5/1997 DURAND Paul|"};
        // An amount of 0 writes no line, and neither do the fees of -40 and the TVA of -8 that
        // this receipt still has.
        QTest::newRow("all amounts 0") << 0.0 << 0.0 << QStringList();
    }
    void deletedReceiptCancelsItsAmounts()
    {
        QFETCH(double, rent);
        QFETCH(double, misc);
        QFETCH(QStringList, lines);
        EntryData data(ctx(), EntryKind::Receipts);
        data.ctx.settings.appelAnnulNeg = false; // deletion ignores it
        // A second receipt, on another lot, shows that the deletion goes by key and leaves its
        // neighbour alone.
        const qint64 kept = data.store(kReceipts, "recettes", {{"code", "A102"}, {"loyer", 1}});
        const qint64 key = data.store(kReceipts, "recettes",
                                      {{"code", "A101"},
                                       {"annee", 1997},
                                       {"mois", 5},
                                       {"occupant", padded("DURAND Paul")},
                                       {"loyer", rent},
                                       {"divers", misc},
                                       {"honoraires", -40},
                                       {"tva", -8}});
        QVERIFY(DeleteReceipt(*data.open(kReceipts), "Recettes", key).ok());
        const auto receipts = data.rows(kReceipts, "recettes");
        // Checked before receipts[0] is read, as an empty list has no first row.
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(receipts[0]["cleunik"].toLongLong(), kept);
        QStringList written;
        // The receipts were stored without journal lines, so whatever is found here was written by
        // the deletion.
        for (const QVariantMap& l : data.rows(kReceipts, "journal")) {
            written << QStringLiteral("%1 %2 %3 %4 |%5|")
                           .arg(l["type1"].toString(), l["type2"].toString(),
                                DoubleToText(l["appel"].toDouble()),
                                DoubleToText(l["encaissement"].toDouble()),
                                l["libelle"].toString());
            // Lot, period and tenant are copied from the deleted receipt, the tenant with his
            // padding.
            QCOMPARE(l["code"].toString(), QStringLiteral("A101"));
            QCOMPARE(l["annee"].toInt(), 1997);
            QCOMPARE(l["mois"].toInt(), 5);
            QCOMPARE(l["nomlocat"].toString(), padded("DURAND Paul"));
            // The line keeps the key of the receipt although that row no longer exists.
            QCOMPARE(l["clerecette"].toLongLong(), key);
            QCOMPARE(l["pointage"].toInt(), 0);
            // The receipt was stored without a date, so this one is set when the line is written.
            QCOMPARE(l["date"].toString(), QStringLiteral("15/05/1997 10:30:00"));
        }
        // The order counts too: rent before misc. With no line written the loop above checks
        // nothing, and this comparison alone proves the journal empty.
        QCOMPARE(written, lines);
    }

    // The second cancellation line refused: the receipt and the account stay as they were.
    void failedCancellationKeepsTheReceipt()
    {
        EntryData data(ctx(), EntryKind::Receipts);
        const qint64 key = data.store(kReceipts, "recettes",
                                      {{"code", "A101"},
                                       {"annee", 1997},
                                       {"mois", 5},
                                       {"occupant", padded("DURAND Paul")},
                                       {"loyer", 500},
                                       {"divers", -20}});
        // The condition aims at the second line: misc -20 is cancelled by 20, while the rent's
        // -500 goes through. The failure thus comes when one line is already written, which is the
        // case that needs a rollback.
        QVERIFY(pvtest::refuseInserts(data.file(kReceipts), "journal", "NEW.encaissement = 20"));
        const SaveOutcome o = DeleteReceipt(*data.open(kReceipts), "Recettes", key);
        QCOMPARE(o.kind, SaveOutcome::Kind::EngineError);
        // The engine's own message has to reach the caller, not just the kind of error.
        QVERIFY2(o.text.contains("disk refused the line"), qPrintable(o.text));
        QCOMPARE(data.rows(kReceipts, "recettes").size(), 1);
        // Empty means that the rent's line, accepted before the failure, was undone as well.
        QVERIFY(data.rows(kReceipts, "journal").isEmpty());
    }
};

PV_TEST_MAIN(TestReceiptDeletion)
#include "tst_receiptdeletion.moc"
