/*
 * Covers the way from a payment to its printed document. The first tests work in memory: a
 * tenant's account is written in short words, turned into a ledger by ComputeTenantLedger, and
 * ChooseReceiptDocument or PartsLeft answers from the amounts. The others save receipts through a
 * connection to RECETTES.MDB joined to the management database, so that a receipt and its payment
 * note are stored or refused together. The last test records printed documents and reads them
 * back.
 */
#include "ReceiptTestData.h"

#include "base/Routines.h"
#include "receipts/LedgerRecords.h"
#include "receipts/ReceiptDocuments.h"
#include "receipts/ReceiptEntry.h"
#include "receipts/ReceiptProposal.h"
#include "store/ManagementDatabase.h"
#include "store/TextFile.h"

using namespace pv;
using rtest::ReceiptData;

namespace {

// Every month in these tests is of 1997. The result of Period::of is dereferenced unchecked, so m
// must be a real month, 1 to 12.
Period month(int m)
{
    return *Period::of(1997, m);
}

// Amounts are given in euros and kept in cents, rounded: 12.5 becomes 1250. A receipt of 0 marks a
// line that belongs to none, such as a forecast.
LedgerLine line(LedgerLineKind kind, int m, double due, double received, qint64 receipt = 0)
{
    // Shared by all calls of the run, so no two lines have the same key and a line made later has
    // the higher one.
    static qint64 written = 0;
    LedgerLine l{.month = month(m)};
    l.kind = kind;
    l.due = qRound64(due * 100);
    l.received = qRound64(received * 100);
    l.receiptKey = receipt;
    l.key = ++written;
    return l;
}

// A tenancy from April 1997, with what a few words say of its account:
// "A4 500" a forecast of April, "R1 5 300" receipt 1 of May paying 300,
// "N1 5" receipt 1 said to pay May.
TenantLedgerFacts account(const QString& words)
{
    TenantLedgerFacts f;
    f.tenancy = TenancyKey::of(u"A101", u"DURAND Paul");
    f.entry = month(4);
    // Items are separated by commas and simplified, so blanks around them do not matter. The words
    // themselves are not checked: an item must have all its parts, or w is read past its end.
    for (const QString& item : words.split(u',', Qt::SkipEmptyParts)) {
        const QStringList w = item.simplified().split(u' ');
        // The number after the letter has two meanings: the month for A, the receipt for R and N.
        const int key = w[0].mid(1).toInt();
        // A forecast fills the amount due and leaves the amount received at 0; a payment does the
        // opposite.
        if (w[0].startsWith(u'A'))
            f.lines << line(LedgerLineKind::Forecast, key, w[1].toDouble(), 0);
        else if (w[0].startsWith(u'R'))
            f.lines << line(LedgerLineKind::Payment, w[1].toInt(), 0, w[2].toDouble(), key);
        else
            f.notes[key].paysMonth = month(w[1].toInt());
    }
    return f;
}

// "04 200,00 0,00 | 05 300,00 200,00": each month, paid by the receipt, still owed.
QString monthsText(const DocumentChoice& c)
{
    QStringList parts;
    // Paid and remaining are cents: 30000 and 20000 in May give "05 300,00 200,00".
    for (const DocumentMonth& m : c.months)
        parts << QStringLiteral("%1 %2 %3")
                     .arg(m.month.monthText(), FormatAmount(double(m.paid) / 100),
                          FormatAmount(double(m.remaining) / 100));
    return parts.join(QStringLiteral(" | "));
}

// Gives what the form would hold for a valid receipt of 1997 with rent as its only amount; a test
// then changes the one field it is about.
ReceiptTexts receiptTexts(const QString& lot, const QString& month, const QString& rent)
{
    ReceiptTexts t;
    // The lot's line comes from the reference file and is padded to 100 characters. Without a
    // break the last line starting with lot would win, so lot should be specific enough to match
    // one.
    for (const QString& l : ReadLines(RefFile::Lots))
        if (l.startsWith(lot))
            t.lotLine = Pad(l, 100);
    t.year = QStringLiteral("1997");
    t.month = month;
    t.rent = rent;
    t.leaseDuty = t.provisions = t.misc = t.fees = t.tva = QStringLiteral("0");
    t.paidOn = QStringLiteral("12/05/1997");
    return t;
}

// The order is that of the fields of ReceiptParts: rent, lease duty, provisions, misc. It builds
// by position, so a change of order there must be followed here.
ReceiptParts parts(double rent, double duty, double provisions, double misc)
{
    const auto m = [](double v) { return Money::fromCents(qRound64(v * 100)); };
    return {m(rent), m(duty), m(provisions), m(misc)};
}

} // namespace

// Needed for ReceiptParts to be a column of test data. The macro has to stand at global scope,
// outside the unnamed namespace, with the type's full name.
Q_DECLARE_METATYPE(pv::ReceiptParts)

class TestReceiptDocuments : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // What a receipt paid, as the ledger set it, decides its document.
    void choice_data()
    {
        // The receipt is the number after R, and period is the month written on it, which may
        // differ from the months the ledger paid with it.
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("receipt");
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("quittance");
        QTest::addColumn<QString>("months");
        QTest::addColumn<double>("credited");
        QTest::newRow("paid in full")
            << "A5 500, R1 5 500" << 1 << 5 << true << "05 500,00 0,00" << 0.0;
        QTest::newRow("part payment")
            << "A5 500, R1 5 300" << 1 << 5 << false << "05 300,00 200,00" << 0.0;
        // The second receipt pays just 200, but nothing of May is owed after it, so it earns the
        // quittance.
        QTest::newRow("the rest paid later")
            << "A5 500, R1 5 300, R2 5 200" << 2 << 5 << true << "05 200,00 0,00" << 0.0;
        // A later payment changes nothing of what an earlier one paid.
        QTest::newRow("the part, once the rest is paid")
            << "A5 500, R1 5 300, R2 5 200" << 1 << 5 << false << "05 300,00 200,00" << 0.0;
        // 500 paid in May first settles the 200 of April; the 300 left over go to May, where 200
        // are still owed. May being the receipt's own month, there is no quittance.
        QTest::newRow("the oldest month first") << "A4 200, A5 500, R1 5 500" << 1 << 5 << false
                                                << "04 200,00 0,00 | 05 300,00 200,00" << 0.0;
        // The note sends the whole 500 to May, and April, though unpaid, is not among the months
        // of this receipt.
        QTest::newRow("said to pay its month")
            << "A4 200, A5 500, R1 5 500, N1 5" << 1 << 5 << true << "05 500,00 0,00" << 0.0;
        // The receipt's own month is listed even when nothing of the payment reached it.
        QTest::newRow("all to an older month") << "A4 200, A5 500, R1 5 200" << 1 << 5 << false
                                               << "04 200,00 0,00 | 05 0,00 500,00" << 0.0;
        // May paid by a receipt said to pay it; this one pays part of April.
        QTest::newRow("part of an older month")
            << "A4 300, A5 500, R1 5 500, N1 5, R2 5 100" << 2 << 5 << false
            << "04 100,00 200,00 | 05 0,00 0,00" << 0.0;
        // 700 - 500 = 200 is credited, not added to what May was paid.
        QTest::newRow("more than owed")
            << "A5 500, R1 5 700" << 1 << 5 << true << "05 500,00 0,00" << 200.0;
        // With no forecast there is no month to pay: May shows 0 paid and 0 owed, and the whole
        // 450 is credited.
        QTest::newRow("nothing called") << "R1 5 450" << 1 << 5 << true << "05 0,00 0,00" << 450.0;
        // What it pays ahead does not make a part payment of it.
        QTest::newRow("June paid ahead") << "A5 500, A6 500, R1 5 700" << 1 << 5 << true
                                         << "05 500,00 0,00 | 06 200,00 300,00" << 0.0;
    }
    void choice()
    {
        QFETCH(QString, account);
        QFETCH(int, receipt);
        QFETCH(int, period);
        QFETCH(bool, quittance);
        QFETCH(QString, months);
        QFETCH(double, credited);
        // The leading :: is required: QFETCH has just declared a local variable named account,
        // which hides the function.
        const TenantLedger ledger = ComputeTenantLedger(::account(account), QDate(1997, 6, 30));
        const DocumentChoice c = ChooseReceiptDocument(ledger, receipt, *Period::of(1997, period));
        // The kind is reduced to quittance or not, as that is the choice the data rows describe.
        QCOMPARE(c.kind == ReceiptDocument::Quittance, quittance);
        QCOMPARE(monthsText(c), months);
        QCOMPARE(c.credited, qRound64(credited * 100));
    }

    // The four amounts proposed: what was paid counts against the rent first.
    void partsLeft_data()
    {
        // What was already paid is the total called less what remains. It is taken off the rent,
        // then off the duty, and the rest is proposed as called.
        QTest::addColumn<ReceiptParts>("called");
        QTest::addColumn<double>("remaining");
        QTest::addColumn<ReceiptParts>("left");
        QTest::newRow("nothing paid")
            << parts(500, 12.5, 50, 0) << 562.5 << parts(500, 12.5, 50, 0);
        // 550 called and 250 remaining mean 300 paid, all off the rent: 500 - 300 = 200.
        QTest::newRow("part of the rent paid")
            << parts(500, 0, 50, 0) << 250.0 << parts(200, 0, 50, 0);
        // 575 called and 60 remaining mean 515 paid: the 500 of rent, then 15 of the duty, which
        // leaves 10.
        QTest::newRow("the rent and part of the duty")
            << parts(500, 25, 50, 0) << 60.0 << parts(0, 10, 50, 0);
        QTest::newRow("all paid") << parts(500, 0, 50, 0) << 0.0 << parts(0, 0, 0, 0);
        // 480 called and 180 remaining mean 300 paid. The rent falls to 200 and the -20 is left
        // whole, so the parts still add up to 180.
        QTest::newRow("a sum credited stays")
            << parts(500, 0, 0, -20) << 180.0 << parts(200, 0, 0, -20);
        // There is no part to put the 300 in, so it goes to misc rather than being lost.
        QTest::newRow("called by a line of no amount")
            << parts(0, 0, 0, 0) << 300.0 << parts(0, 0, 0, 300);
    }
    void partsLeft()
    {
        QFETCH(ReceiptParts, called);
        QFETCH(double, remaining);
        QFETCH(ReceiptParts, left);
        const ReceiptParts got = PartsLeft(called, Money::fromCents(qRound64(remaining * 100)));
        // The total comes first: whatever the split, the parts must add up to what remains. The
        // next check looks at the split.
        QCOMPARE(got.total().cents(), left.total().cents());
        QVERIFY2(got == left, qPrintable(QStringLiteral("%1 %2 %3 %4")
                                             .arg(got.rent.cents())
                                             .arg(got.leaseDuty.cents())
                                             .arg(got.provisions.cents())
                                             .arg(got.misc.cents())));
    }

    // The payment note goes with the receipt, through GESTION.MDB joined to
    // RECETTES.MDB: the date, the month said paid; none for a lot of nobody.
    void paymentNoted_data()
    {
        // The note expected reads lot, tenant, date, month said paid, with "-" for a null field.
        // An empty text means that no row is written.
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("paidOn");
        QTest::addColumn<bool>("paysItsMonth");
        QTest::addColumn<QString>("note");
        QTest::newRow("the day it was paid")
            << "A101"
            << "5"
            << "12/05/1997" << false << "A101 DURAND Paul 1997-05-12 -";
        QTest::newRow("said to pay its month")
            << "A101"
            << "5"
            << "3/5/1997" << true << "A101 DURAND Paul 1997-05-03 1997/05";
        QTest::newRow("no date known") << "A101"
                                       << "5"
                                       << "" << true << "A101 DURAND Paul - 1997/05";
        // Without a date and without a month said paid the note would hold nothing, so none is
        // stored although the lot has a tenant.
        QTest::newRow("nothing to note") << "A101"
                                         << "5"
                                         << "" << false << "";
        // The date alone would be enough for a note, but there is no tenant to attach it to.
        QTest::newRow("vacant lot") << "A102"
                                    << "8"
                                    << "12/08/1997" << false << "";
    }
    void paymentNoted()
    {
        QFETCH(QString, lot);
        QFETCH(QString, month);
        QFETCH(QString, paidOn);
        QFETCH(bool, paysItsMonth);
        QFETCH(QString, note);
        ReceiptData data(ctx());
        auto db = data.open();
        DbError e;
        // The join lets one connection write both files, which SaveReceipt needs here to store the
        // receipt and its note in one commit.
        QVERIFY2(JoinManagementDatabase(*db, &e), qPrintable(e.text));
        ReceiptTexts t = receiptTexts(lot, month, "500");
        t.paidOn = paidOn;
        t.paysItsMonth = paysItsMonth;
        const ReceiptRules rules = ReceiptRules::from(data.ctx.settings);
        // No key is passed, so this is a new receipt; the key it was given comes back in
        // saved.key.
        const ReceiptSaveResult saved =
            SaveReceipt(*db, "Recettes", std::nullopt, t, {}, rules, PaymentNoting::Noted);
        QCOMPARE(saved.outcome.kind, SaveOutcome::Kind::Saved);
        const auto notes = pvtest::tableRows(kManagementFile, "paiements");
        QStringList texts;
        for (const QVariantMap& n : notes) {
            // The key ties the note to its receipt, as the two are in different files.
            QCOMPARE(n["clerecette"].toLongLong(), saved.key);
            texts << QStringLiteral("%1 %2 %3 %4")
                         .arg(n["code"].toString(), n["nomlocat"].toString(),
                              n["date_paiement"].isNull() ? "-" : n["date_paiement"].toString(),
                              n["mois_paye"].isNull() ? "-" : n["mois_paye"].toString());
        }
        QCOMPARE(texts.join(u'\n'), note);

        // Changed to a lot of nobody: the note goes, in the same commit.
        const StoredReceipt stored = LoadStoredReceipt(*db, "Recettes", saved.key, &e);
        // These texts still have a payment date, 12/05/1997, so it is the missing tenant that
        // removes the note.
        ReceiptTexts changed = receiptTexts("A102", "8", "500");
        // Passing saved.key changes the stored receipt instead of adding one, with what was
        // remembered when it was loaded.
        QCOMPARE(SaveReceipt(*db, "Recettes", saved.key, changed, stored.remembered, rules,
                             PaymentNoting::Noted)
                     .outcome.kind,
                 SaveOutcome::Kind::Saved);
        QCOMPARE(pvtest::tableRows(kManagementFile, "paiements").size(), 0);
    }

    // The form shows a stored receipt's note; without one, the 1st of its
    // month, the day the ledger counted it paid.
    void storedNoteShown()
    {
        // One receipt is saved with its note, the other is put straight into the table and has
        // none.
        ReceiptData data(ctx());
        auto db = data.open();
        DbError e;
        QVERIFY(JoinManagementDatabase(*db, &e));
        ReceiptTexts t = receiptTexts("A101", "5", "500");
        t.paidOn = "20/05/1997";
        t.paysItsMonth = true;
        const ReceiptRules rules = ReceiptRules::from(data.ctx.settings);
        const qint64 noted =
            SaveReceipt(*db, "Recettes", std::nullopt, t, {}, rules, PaymentNoting::Noted).key;
        const qint64 bare = data.storeReceipt(rtest::durandMay1997(300, 0, 0, 0));
        // Loading takes two steps: the receipt's own texts first, then LoadReceiptNote completes
        // them with the date and the month said paid.
        ReceiptTexts shown = LoadStoredReceipt(*db, "Recettes", noted, &e).texts;
        QVERIFY(LoadReceiptNote(*db, noted, &shown, &e));
        QCOMPARE(shown.paidOn, QStringLiteral("20/05/1997"));
        QVERIFY(shown.paysItsMonth);
        // shown is replaced as a whole, so the date and the flag of the first receipt cannot pass
        // for those of the second.
        shown = LoadStoredReceipt(*db, "Recettes", bare, &e).texts;
        QVERIFY(LoadReceiptNote(*db, bare, &shown, &e));
        // durandMay1997 is a receipt of May, hence the 1st of May.
        QCOMPARE(shown.paidOn, QStringLiteral("01/05/1997"));
        QVERIFY(!shown.paysItsMonth);
    }

    // The two files commit together: GESTION.MDB refusing the note leaves
    // neither the receipt nor its lines in RECETTES.MDB.
    void noteRefusedLeavesNothing()
    {
        ReceiptData data(ctx());
        // The condition 1 holds for every row, so no note can be inserted.
        QVERIFY(pvtest::refuseInserts(data.file(kManagementFile), "paiements", "1"));
        auto db = data.open();
        DbError e;
        QVERIFY(JoinManagementDatabase(*db, &e));
        const ReceiptSaveResult saved =
            SaveReceipt(*db, "Recettes", std::nullopt, receiptTexts("A101", "5", "500"), {},
                        ReceiptRules::from(data.ctx.settings), PaymentNoting::Noted);
        QCOMPARE(saved.outcome.kind, SaveOutcome::Kind::EngineError);
        QCOMPARE(data.rows("recettes").size(), 0);
        QCOMPARE(data.rows("journal").size(), 0);
        QCOMPARE(pvtest::tableRows(kManagementFile, "paiements").size(), 0);
        // The same connection goes on: a receipt of nobody needs no note.
        QCOMPARE(SaveReceipt(*db, "Recettes", std::nullopt, receiptTexts("A102", "8", "500"), {},
                             ReceiptRules::from(data.ctx.settings), PaymentNoting::Noted)
                     .outcome.kind,
                 SaveOutcome::Kind::Saved);
        // The one receipt is that of the vacant lot; the refused one has not come back with this
        // later commit.
        QCOMPARE(data.rows("recettes").size(), 1);
    }

    void paymentDateChecked_data()
    {
        // The date is day, month and four-digit year, with blanks around it allowed. It may also
        // be left out, as the payment date is optional.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("day, month, year") << "12/05/1997" << true;
        QTest::newRow("one digit each") << "1/5/1997" << true;
        QTest::newRow("blanks around") << " 12/05/1997 " << true;
        QTest::newRow("not given") << "" << true;
        // April has 30 days: the form is right, so the calendar itself has to be checked.
        QTest::newRow("no such day") << "31/04/1997" << false;
        QTest::newRow("two-digit year") << "12/05/97" << false;
        QTest::newRow("before 1980") << "12/05/1979" << false;
        QTest::newRow("another form") << "1997-05-12" << false;
    }
    void paymentDateChecked()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        ReceiptData data(ctx());
        ReceiptTexts t = receiptTexts("A101", "5", "500");
        t.paidOn = typed;
        const ReceiptCheck check = CheckReceiptTexts(t);
        QCOMPARE(check.ok(), accepted);
        // The other texts are valid, so a refusal can come only from the date, and it must name
        // that field for the form to point at it.
        if (!accepted) {
            QCOMPARE(check.refusal, ReceiptRefusal::BadPaymentDate);
            QCOMPARE(check.field, ReceiptField::PaymentDate);
            QCOMPARE(check.message, kBadPaymentDate);
        }
    }

    // The documents a print records, all in one transaction or none.
    void documentsRecordedTogether()
    {
        // The plan holds three documents: 7 a quittance, 8 a reçu, 9 a quittance printed again.
        ReceiptData data(ctx());
        DocumentPlan plan;
        for (qint64 key : {7, 8, 9}) {
            PlannedDocument d;
            d.receiptKey = key;
            d.choice.kind = key == 8 ? ReceiptDocument::Recu : ReceiptDocument::Quittance;
            // Each month has the cents paid and the cents still owed: April 100 and 0, May 200 and
            // 50.
            d.choice.months = {{*Period::of(1997, 4), 100, 0}, {*Period::of(1997, 5), 200, 50}};
            d.reprint = key == 9;
            plan.documents.insert(key, d);
        }
        // Picks the documents of one kind and leaves out reprints, so that a second printing is
        // not recorded as a new document.
        const QList<PrintedDocument> quittances =
            DocumentsToRecord(plan, ReceiptDocument::Quittance, QDate(1997, 5, 15));
        QCOMPARE(quittances.size(), 1); // 9 was printed before
        QCOMPARE(quittances[0].receiptKey, 7);
        // The order matters below: receipt 7 comes first and receipt 8 last, the one whose months
        // are cleared.
        QList<PrintedDocument> all =
            quittances + DocumentsToRecord(plan, ReceiptDocument::Recu, QDate(1997, 5, 15));
        auto db = OpenManagementDatabase(nullptr);
        QVERIFY(db);
        QCOMPARE(RecordPrintedDocuments(*db, all).status, RowOutcome::Status::Saved);
        QHash<qint64, QList<PrintedDocument>> stored;
        DbError e;
        // 1 and 100 bound the receipt keys read, wide enough for 7, 8 and 9.
        QVERIFY(ReadPrintedDocuments(*db, 1, 100, &stored, &e));
        // Two receipts and not three: 9 is absent, being a reprint.
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[8].first().kind, ReceiptDocument::Recu);
        QCOMPARE(stored[8].first().months.size(), 2);
        QCOMPARE(stored[7].first().date, QDate(1997, 5, 15));

        // One refused: none stored.
        all.last().months.clear();
        // A document without months is refused. Only receipt 8's lost them, yet the whole call is
        // refused, and the counts below stay at the 1 each left by the first call.
        QCOMPARE(RecordPrintedDocuments(*db, all).status, RowOutcome::Status::Refused);
        QVERIFY(ReadPrintedDocuments(*db, 1, 100, &stored, &e));
        QCOMPARE(stored[7].size(), 1);
        QCOMPARE(stored[8].size(), 1);
    }
};

PV_TEST_MAIN(TestReceiptDocuments)
#include "tst_receiptdocuments.moc"
