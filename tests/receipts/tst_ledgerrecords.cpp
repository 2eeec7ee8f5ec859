/*
 * Checks the records kept beside the receipts in the management database: standing orders, receipt
 * notes, printed documents and reminders. setUp() opens a new database in a temporary folder, and
 * each test writes through the saving functions, reads back and compares. Standing orders and
 * notes hold one row per key and are replaced on saving, whereas documents and reminders pile up.
 * Refusals are compared by their French message, which outcome() returns in place of "saved".
 */
#include "TestSupport.h"

#include "receipts/LedgerRecords.h"
#include "store/ManagementDatabase.h"

using namespace pv;

namespace {

const QDateTime kNow(QDate(2024, 5, 15), QTime(10, 30, 0));

TenancyKey durand()
{
    return TenancyKey::of(u"A101", u"DURAND Paul");
}

// Gives the message for every status but Saved, so a failed comparison shows why the row was
// refused. Where the kind of failure matters, such as NotFound, the tests look at the status
// itself.
QString outcome(const RowOutcome& o)
{
    return o.status == RowOutcome::Status::Saved ? QStringLiteral("saved") : o.message;
}

} // namespace

class TestLedgerRecords : public pvtest::TestCase
{
    Q_OBJECT

    std::unique_ptr<pvtest::TempDataDir> m_dir;
    // Declared after the folder so that it is destroyed before it, as tearDown() also does by
    // hand.
    std::unique_ptr<Database> m_db;

    void setUp() override
    {
        // The two calls below take no path, so the temporary folder has to exist before them.
        m_dir = std::make_unique<pvtest::TempDataDir>();
        QVERIFY(CheckManagementDatabase(kNow).ok());
        DbError e;
        m_db = OpenManagementDatabase(&e);
        QVERIFY2(m_db, qPrintable(e.text));
    }
    void tearDown() override
    {
        m_db.reset();
        m_dir.reset();
    }

private slots:
    // A tenancy with no row counts as paying by standing order; only a stored false turns it off.
    // MARTIN, who is never written, therefore reads as true at the end.
    void standingOrderIsOnUntilSaidOtherwise()
    {
        QHash<TenancyKey, bool> orders;
        QVERIFY(ReadStandingOrders(*m_db, &orders, nullptr));
        QVERIFY(PaysByStandingOrder(orders, durand()));

        QCOMPARE(outcome(SetStandingOrder(*m_db, durand(), false, kNow)), "saved");
        // Another tenant whose name differs only by its letter case stays apart.
        const TenancyKey other = TenancyKey::of(u"A101", u"DURAND PAUL");
        QCOMPARE(outcome(SetStandingOrder(*m_db, other, false, kNow)), "saved");
        QCOMPARE(outcome(SetStandingOrder(*m_db, durand(), true, kNow)), "saved");
        QVERIFY(ReadStandingOrders(*m_db, &orders, nullptr));
        // Three saves for two keys: DURAND Paul went to false and then back to true in a single
        // row, and DURAND PAUL has his own.
        QCOMPARE(orders.size(), 2); // changed in place, not added again
        QVERIFY(PaysByStandingOrder(orders, durand()));
        QVERIFY(!PaysByStandingOrder(orders, other));
        QVERIFY(PaysByStandingOrder(orders, TenancyKey::of(u"A102", u"MARTIN Anne")));

        // A name made of spaces counts as empty, below the minimum of one character.
        QCOMPARE(outcome(SetStandingOrder(*m_db, TenancyKey::of(u"A101", u"  "), true, kNow)),
                 QString::fromUtf8("Le nom du locataire doit avoir de 1 à 30 caractères"));
    }

    void receiptNotes()
    {
        // The note is saved twice under key 12, first with a date and then with the date and a
        // month. The second save writes the note as a whole, so the date survives only because `n`
        // still holds it.
        ReceiptNote n;
        n.receiptKey = 12;
        n.tenancy = durand();
        n.note.paidOn = QDate(2024, 5, 3);
        QCOMPARE(outcome(SaveReceiptNote(*m_db, n, kNow)), "saved");
        n.note.paysMonth = *Period::of(2024, 4);
        QCOMPARE(outcome(SaveReceiptNote(*m_db, n, kNow)), "saved");
        ReceiptNote other = n;
        other.receiptKey = 13;
        other.tenancy = TenancyKey::of(u"B201", u"LEROY Marc");
        // Emptied because `other` was copied from `n` and would otherwise keep its payment date,
        // which the test expects to be missing for key 13.
        other.note = {};
        other.note.paysMonth = *Period::of(2024, 5);
        QCOMPARE(outcome(SaveReceiptNote(*m_db, other, kNow)), "saved");

        QHash<qint64, ReceiptNote> notes;
        QVERIFY(ReadReceiptNotes(*m_db, &notes, nullptr));
        QCOMPARE(notes.size(), 2); // the second save replaced the first
        QCOMPARE(notes[12].note.paidOn, std::optional<QDate>(QDate(2024, 5, 3)));
        QCOMPARE(notes[12].note.paysMonth->recordText(), QStringLiteral("2024/04"));
        QCOMPARE(notes[12].tenancy, durand());
        QVERIFY(!notes[13].note.paidOn);
        // The reading by lot fills the hash afresh: it held 12 and 13, and 13 belongs to B201, so
        // only 12 may remain.
        QVERIFY(ReadReceiptNotes(*m_db, QStringLiteral("A101"), &notes, nullptr));
        QCOMPARE(notes.keys(), QList<qint64>{12});

        // Saving an empty note is refused and doesn't erase the stored one: the deletion just
        // below still finds it. Deleting again then reports NotFound.
        ReceiptNote empty = n;
        empty.note = {};
        QCOMPARE(outcome(SaveReceiptNote(*m_db, empty, kNow)),
                 QString::fromUtf8("Ni la date de paiement ni le mois payé ne sont indiqués"));
        QCOMPARE(outcome(DeleteReceiptNote(*m_db, 12)), "saved");
        QCOMPARE(DeleteReceiptNote(*m_db, 12).status, RowOutcome::Status::NotFound);
        QVERIFY(ReadReceiptNotes(*m_db, &notes, nullptr));
        QCOMPARE(notes.keys(), QList<qint64>{13});
    }

    // Documents are a log: two of them for receipt 7 both stay and come back in the order they
    // were recorded, each with its own months. One that covers no month is refused and leaves no
    // row.
    void printedDocumentsAreAdded()
    {
        PrintedDocument d;
        d.receiptKey = 7;
        d.kind = ReceiptDocument::Recu;
        d.months = {*Period::of(2024, 3)};
        d.date = QDate(2024, 3, 10);
        QCOMPARE(outcome(RecordPrintedDocument(*m_db, d)), "saved");
        d.kind = ReceiptDocument::Quittance;
        d.months = {*Period::of(2024, 3), *Period::of(2024, 4)};
        d.date = QDate(2024, 4, 2);
        QCOMPARE(outcome(RecordPrintedDocument(*m_db, d)), "saved");
        d.months.clear();
        QVERIFY(RecordPrintedDocument(*m_db, d).status == RowOutcome::Status::Refused);

        QList<PrintedDocument> docs;
        QVERIFY(ReadPrintedDocuments(*m_db, 7, &docs, nullptr));
        QCOMPARE(docs.size(), 2);
        QCOMPARE(docs[0].kind, ReceiptDocument::Recu);
        QCOMPARE(docs[0].date, QDate(2024, 3, 10));
        QCOMPARE(docs[1].kind, ReceiptDocument::Quittance);
        QCOMPARE(docs[1].months, (QList<Period>{*Period::of(2024, 3), *Period::of(2024, 4)}));
        // The list still holds two documents at this point, so this also shows that a reading with
        // no result empties it.
        QVERIFY(ReadPrintedDocuments(*m_db, 8, &docs, nullptr));
        QVERIFY(docs.isEmpty());
        QCOMPARE(ReceiptDocumentName(ReceiptDocument::Recu), QString::fromUtf8("reçu"));
    }

    void reminders_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("outcome");
        // The casts are needed: QTest checks a row's values against the declared column type, and
        // a plain 52050 is an int.
        QTest::newRow("first") << 1 << qint64(52050) << "saved";
        // Zero is accepted as an amount; the refusals start at -1.
        QTest::newRow("third") << 3 << qint64(0) << "saved";
        QTest::newRow("no level 4")
            << 4 << qint64(100) << QString::fromUtf8("Le niveau de relance va de 1 à 3");
        QTest::newRow("no level 0")
            << 0 << qint64(100) << QString::fromUtf8("Le niveau de relance va de 1 à 3");
        QTest::newRow("negative") << 1 << qint64(-1)
                                  << QString::fromUtf8("Le montant de la relance est incorrect");
        // 3000000000 is more than a signed 32-bit integer can hold (2147483647), so it must be
        // refused and not stored cut down.
        QTest::newRow("beyond the field") << 1 << qint64(3000000000)
                                          << QString::fromUtf8("Le montant de la relance est "
                                                               "incorrect");
    }
    void reminders()
    {
        // Each row needs its own empty database, since exactly one reminder is expected after a
        // success and none after a refusal.
        QFETCH(int, level);
        QFETCH(qint64, amount);
        ReminderSent r;
        r.tenancy = durand();
        r.level = level;
        r.date = QDate(2024, 5, 2);
        r.amount = amount;
        const QString done = outcome(RecordReminder(*m_db, r));
        // The column is read here by name because a QFETCH into a variable called outcome would
        // hide the function used just above.
        QTEST(done, "outcome");
        QList<ReminderSent> read;
        QVERIFY(ReadAllReminders(*m_db, &read, nullptr));
        QCOMPARE(read.size(), done == "saved" ? 1 : 0); // nothing written on a refusal
        if (!read.isEmpty()) {
            QCOMPARE(read[0].level, level);
            QCOMPARE(read[0].amount, amount);
            QCOMPARE(read[0].date, QDate(2024, 5, 2));
        }
    }

    void remindersOfOneTenancyByDate()
    {
        const auto add = [this](const TenancyKey& t, int level, const QDate& date) {
            ReminderSent r;
            r.tenancy = t;
            r.level = level;
            r.date = date;
            r.amount = 1000 * level;
            QCOMPARE(outcome(RecordReminder(*m_db, r)), "saved");
        };
        // Entered out of date order, with the other spelling of the name in between: the reading
        // must sort by date and drop that one, leaving level 1 of March and then level 2 of April.
        add(durand(), 2, QDate(2024, 4, 15));
        add(TenancyKey::of(u"A101", u"DURAND PAUL"), 1, QDate(2024, 3, 1));
        add(durand(), 1, QDate(2024, 3, 15));
        QList<ReminderSent> read;
        QVERIFY(ReadReminders(*m_db, durand(), &read, nullptr));
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[0].level, 1);
        QCOMPARE(read[0].date, QDate(2024, 3, 15));
        QCOMPARE(read[1].level, 2);
        QCOMPARE(read[1].amount, 2000);
    }
};

PV_TEST_MAIN(TestLedgerRecords)
#include "tst_ledgerrecords.moc"
