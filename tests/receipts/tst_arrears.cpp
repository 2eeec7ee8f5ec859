/*
 * Checks how tenants in arrears are found, aged, reminded and printed, with today fixed at one
 * date. The first tests build ledgers and reminders in memory with the helpers below and compare
 * the proposed level and the ageing buckets. The later ones read from files and a management
 * database, then carry the result through report rows into a PDF whose text is searched. Amounts
 * are whole cents, so 190000 is printed as 1 900,00 €. ArrearsData must be created before any
 * read, because the reading functions take no path.
 */
#include "ArrearsTestData.h"
#include "TestSupport.h"

#include "browse/ReportDocument.h"
#include "receipts/ArrearsReports.h"
#include "receipts/LedgerReading.h"

using namespace pv;
using rtest::ArrearsData;

// Lets a test data column carry the optional reminder through QVariant; the macro has to stand at
// global scope, outside any namespace.
Q_DECLARE_METATYPE(std::optional<pv::ReminderSent>)

namespace {

// Ages are counted up to this day: a month due on 1 February is 27 + 31 + 30 + 15 = 103 days late,
// one due on 1 May 14 days.
const QDate kToday(1997, 5, 15);

// Returns an optional so that the value fits the "last" column as it is. It is always filled, so
// tests that need a plain reminder dereference it directly. The tenancy is DURAND's until the
// caller replaces it.
std::optional<ReminderSent> sent(int level, const QDate& date)
{
    ReminderSent r;
    r.tenancy = rtest::durand();
    r.level = level;
    r.date = date;
    r.amount = 100000;
    return r;
}

// Period::of gives an optional that is dereferenced unchecked, so month must run from 1 to 12. The
// month doubles as the key, which stays unique while a ledger forecasts each month once.
LedgerLine forecast(int month, qint64 cents)
{
    return {.month = *Period::of(1997, month),
            .kind = LedgerLineKind::Forecast,
            .due = cents,
            .key = month};
}

// Keys are shifted by 100 so that a payment never shares one with a forecast, whose keys stop at
// 12: receipt 1 gets key 101.
LedgerLine payment(qint64 receipt, int month, qint64 cents)
{
    return {.month = *Period::of(1997, month),
            .kind = LedgerLineKind::Payment,
            .received = cents,
            .receiptKey = receipt,
            .key = 100 + receipt};
}

// Goes through ComputeTenantLedger instead of filling a TenantLedger by hand, so the tests state
// just dues and payments and leave the unpaid rest to be worked out there.
TenantLedger ledger(const TenancyKey& tenancy, int firstMonth, const QList<LedgerLine>& lines)
{
    TenantLedgerFacts f;
    f.tenancy = tenancy;
    f.entry = Period::of(1997, firstMonth);
    f.lines = lines;
    return ComputeTenantLedger(f, kToday);
}

// On failure the error text comes back in place of the PDF's text, so the search for a phrase
// fails and prints the reason. A caller that looks for absent text must also check the page count.
QString pdfOf(const PreparedReport& prepared, const QString& path, int* pages)
{
    QString error;
    *pages = WriteReportPdf(prepared.document, path, &error);
    return *pages > 0 ? pvtest::flat(pvtest::pdfText(path)) : error;
}

} // namespace

class TestArrears : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // Going from level 1 to 2 takes a reminder at least 15 days old and a debt of more than 30
    // days; going from 2 to 3 takes a debt of more than 60. The rows try these limits on both
    // sides.
    void levelProposed_data()
    {
        QTest::addColumn<std::optional<ReminderSent>>("last");
        QTest::addColumn<QDate>("oldestDue");
        QTest::addColumn<int>("level");
        const QDate feb(1997, 2, 1), apr(1997, 4, 1), apr15(1997, 4, 15), apr14(1997, 4, 14);
        QTest::newRow("none sent") << std::optional<ReminderSent>() << feb << 1;
        QTest::newRow("friendly, old debt, 15 days ago") << sent(1, QDate(1997, 4, 30)) << feb << 2;
        QTest::newRow("friendly, old debt, 14 days ago") << sent(1, QDate(1997, 5, 1)) << feb << 1;
        // The reminder is as old as the debt here, so its 15 days are over in this row and the
        // next; the debt's age alone makes the difference.
        QTest::newRow("friendly, debt 31 days old") << sent(1, apr14) << apr14 << 2;
        QTest::newRow("friendly, debt 30 days old") << sent(1, apr15) << apr15 << 1;
        // From 15 March the debt is 16 + 30 + 15 = 61 days old. The notice of 20 March is 56 days
        // old, so it does not hold the next level back.
        QTest::newRow("formal notice, debt 61 days old")
            << sent(2, QDate(1997, 3, 20)) << QDate(1997, 3, 15) << 3;
        QTest::newRow("formal notice, debt 60 days old")
            << sent(2, QDate(1997, 3, 20)) << QDate(1997, 3, 16) << 2;
        QTest::newRow("formal notice 10 days ago") << sent(2, QDate(1997, 5, 5)) << feb << 2;
        // Level 3 is the last one: it is proposed again, even a day after it was sent.
        QTest::newRow("bailiff's summary") << sent(3, QDate(1997, 5, 14)) << feb << 3;
        // Sent before the oldest month unpaid fell due: about a debt paid since.
        QTest::newRow("formal notice of an earlier debt")
            << sent(2, QDate(1997, 3, 10)) << apr << 1;
        // A reminder dated the very day the month fell due still counts for that debt, and after
        // 44 days it leads to level 2.
        QTest::newRow("friendly reminder on the due date") << sent(1, apr) << apr << 2;
    }
    void levelProposed()
    {
        QFETCH(std::optional<ReminderSent>, last);
        QFETCH(QDate, oldestDue);
        QFETCH(int, level);
        QCOMPARE(ProposedReminderLevel(last, oldestDue, kToday), level);
    }

    // The tenancies that owe something, their ages, and the reminder that
    // counts: the last one, unless it was about a debt paid since.
    void linesOfTheTenanciesInArrears()
    {
        const TenancyKey paidUp = TenancyKey::of(u"A102", u"MARTIN Anne");
        const TenancyKey recent = TenancyKey::of(u"C301", u"LEROY Marc");
        // DURAND owes 5 × 55000 less 85000, that is 190000, and February keeps 25000 unpaid.
        // MARTIN's single payment of 80000 booked in May settles April too, so that tenancy gets
        // no line. LEROY owes 20000 of May.
        const QList<TenantLedger> ledgers = {
            ledger(rtest::durand(), 1,
                   {forecast(1, 55000), forecast(2, 55000), forecast(3, 55000), forecast(4, 55000),
                    forecast(5, 55000), payment(1, 1, 55000), payment(2, 2, 30000)}),
            ledger(paidUp, 4, {forecast(4, 40000), forecast(5, 40000), payment(3, 5, 80000)}),
            ledger(recent, 1,
                   {forecast(1, 30000), forecast(5, 30000), payment(4, 1, 30000),
                    payment(5, 5, 10000)}),
        };
        ReminderSent old = *sent(2, QDate(1997, 1, 20));
        old.tenancy = recent;
        // DURAND's latest reminder is listed before the older one, so taking the last entry
        // instead of the latest date would give 20 February.
        const QList<ReminderSent> reminders = {*sent(1, QDate(1997, 3, 20)),
                                               *sent(1, QDate(1997, 2, 20)), old};
        const QList<ArrearsLine> lines = ArrearsLines(ledgers, reminders, kToday);
        QCOMPARE(lines.size(), 2);

        const ArrearsLine& d = lines[0];
        QCOMPARE(d.tenancy, rtest::durand());
        QCOMPARE(d.owed, 190000);
        QCOMPARE(d.oldestUnpaid, Period::of(1997, 2));
        QCOMPARE(d.oldestDue, QDate(1997, 2, 1));
        QCOMPARE(d.daysLate, 103);
        // The buckets follow the days since each due date: February 103, March 75, April 44 and
        // May 14. February brings in its unpaid 25000, not the full rent.
        QCOMPARE(d.ageing.over90, 25000);
        QCOMPARE(d.ageing.upTo90, 55000);
        QCOMPARE(d.ageing.upTo60, 55000);
        QCOMPARE(d.ageing.upTo30, 55000);
        QCOMPARE(d.lastReminder->date, QDate(1997, 3, 20));
        QCOMPARE(d.proposedLevel, kFormalNotice);

        const ArrearsLine& r = lines[1];
        QCOMPARE(r.tenancy, recent);
        QCOMPARE(r.owed, 20000);
        QCOMPARE(r.daysLate, 14);
        QCOMPARE(r.ageing.upTo30, 20000);
        QCOMPARE(r.ageing.over90, 0);
        QCOMPARE(r.lastReminder->level, kFormalNotice); // shown,
        QCOMPARE(r.proposedLevel, kFriendlyReminder);   // but about January's debt

        const ArrearsTotals t = TotalsOf(lines);
        QCOMPARE(t.tenancies, 2);
        QCOMPARE(t.owed, 210000);
        QCOMPARE(t.ageing.upTo30, 75000);
        QCOMPARE(t.ageing.over90, 25000);
        // The buckets must share out the whole debt with nothing counted twice: 75000 + 55000 +
        // 55000 + 25000 = 210000.
        QCOMPARE(t.ageing.upTo30 + t.ageing.upTo60 + t.ageing.upTo90 + t.ageing.over90, t.owed);
    }

    // From the files: every ledger in one pass and the reminders of GESTION.MDB.
    void arrearsReadFromTheFiles()
    {
        ArrearsData data(ctx());
        QList<ArrearsLine> lines;
        QString failure;
        QVERIFY2(ReadArrears(kToday, &lines, &failure), qPrintable(failure));
        QStringList texts;
        for (const ArrearsLine& l : lines)
            texts << QStringLiteral("%1 %2 %3 %4 %5/%6/%7/%8 %9")
                         .arg(l.tenancy.code, l.tenancy.name)
                         .arg(l.owed)
                         .arg(l.oldestUnpaid->text())
                         .arg(l.ageing.upTo30)
                         .arg(l.ageing.upTo60)
                         .arg(l.ageing.upTo90)
                         .arg(l.ageing.over90)
                         .arg(l.proposedLevel);
        QCOMPARE(texts, QStringList({"A101 DURAND Paul 190000 02/1997 55000/55000/55000/25000 2",
                                     "B201 PETIT Luc 60000 04/1997 30000/30000/0/0 1"}));
        QCOMPARE(lines[0].lastReminder->date, QDate(1997, 3, 20));
        // PETIT has had no reminder, so the optional stays empty and level 1 is proposed.
        QVERIFY(!lines[1].lastReminder);
    }

    // A letter printed again is the same reminder; a batch is written whole or not at all.
    void reminderRecordedOnce()
    {
        // The count of 5 at the end needs a database that holds no reminder at the start, hence a
        // directory of its own.
        pvtest::TempDataDir dir;
        QVERIFY(CheckManagementDatabase(rtest::kArrearsNow).ok());
        auto db = OpenManagementDatabase(nullptr);
        QVERIFY(db);
        const ReminderSent r = *sent(2, kToday);
        // Starts at -1 so that a call leaving the counter untouched cannot pass for one that added
        // nothing.
        int added = -1;
        QString failure;
        QVERIFY2(RecordReminders(*db, {r, r}, &added, &failure), qPrintable(failure));
        QCOMPARE(added, 1);
        QVERIFY(RecordReminders(*db, {r}, &added, &failure));
        QCOMPARE(added, 0);
        // Each copy differs from r in one field and all four are added, so amount, level, date and
        // tenancy together tell reminders apart. The other tenancy keeps the same lot and changes
        // the name alone.
        ReminderSent more = r, higher = r, later = r, other = r;
        more.amount += 1;
        higher.level = 3;
        later.date = kToday.addDays(1);
        other.tenancy = TenancyKey::of(u"A101", u"DURAND Pierre");
        QVERIFY(RecordReminders(*db, {more, higher, later, other, r}, &added, &failure));
        QCOMPARE(added, 4);

        ReminderSent wrong = r;
        wrong.level = 4;
        ReminderSent fine = r;
        fine.amount = 5;
        // The valid reminder comes before the wrong one, so it would remain in the table if the
        // batch were not undone as a whole.
        QVERIFY(!RecordReminders(*db, {fine, wrong}, &added, &failure));
        QCOMPARE(added, 0);
        QVERIFY2(failure.contains(QString::fromUtf8("Le niveau de relance va de 1 à 3")),
                 qPrintable(failure));
        QList<ReminderSent> stored;
        QVERIFY(ReadAllReminders(*db, &stored, nullptr));
        // One reminder from the first batch and four from the copies; the amount 5 marks the one
        // that must not be there.
        QCOMPARE(stored.size(), 5);
        for (const ReminderSent& s : stored)
            QVERIFY(s.amount != 5);
    }

    // Each level's letter, as printed, read back from the PDF.
    void lettersOfEachLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("says");
        const QStringList parties = {"Martin, Jean", "5 rue de la Paix",  "75002 Paris",
                                     "DURAND Paul",  "3 place Bellecour", "69002 Lyon"};
        // February has 300,00 € paid out of 550,00 €, so the total is 250 + 3 × 550 = 1 900,00 €.
        QTest::newRow("friendly reminder")
            << 1
            << parties + QStringList{"Le 15 mai 1997",
                                     "Objet : rappel de loyer impayé",
                                     "Février 1997 550,00 € 300,00 € 250,00 €",
                                     "Mars 1997 550,00 € 0,00 € 550,00 €",
                                     "Mai 1997 550,00 € 0,00 € 550,00 €",
                                     "Total restant dû 1 900,00 €",
                                     "simple oubli"};
        QTest::newRow("formal notice")
            << 2
            << parties + QStringList{"LETTRE RECOMMANDÉE AVEC DEMANDE D'AVIS DE RÉCEPTION",
                                     "mise en demeure",
                                     "Malgré mon courrier du 20 mars 1997, vous restez "
                                     "redevable, au 15 mai 1997, de la somme de 1 900,00 € "
                                     "(mille neuf cents euros)",
                                     "Avril 1997 550,00 € 0,00 € 550,00 €",
                                     "dans un délai de huit jours à compter de la réception",
                                     "six semaines",
                                     "article 24",
                                     "quinze jours"};
        // The last column of the month lines is a running balance: 250, 800, 1 350, then 1 900.
        // The dues add up to 4 × 550 = 2 200 because the statement starts at the first unpaid
        // month.
        QTest::newRow("bailiff's summary")
            << 3
            << parties + QStringList{"DÉCOMPTE DES SOMMES DUES",
                                     "premier mois impayé (février 1997)",
                                     "02/1997 01/02/1997 550,00 € 300,00 € 250,00 € 250,00 €",
                                     "03/1997 01/03/1997 550,00 € 0,00 € 550,00 € 800,00 €",
                                     "05/1997 01/05/1997 550,00 € 0,00 € 550,00 € 1 900,00 €",
                                     "Totaux 2 200,00 € 300,00 € 1 900,00 €",
                                     "01/02/1997 300,00 € 02/1997",
                                     "20/03/1997 Rappel amiable 1 350,00 €",
                                     "Somme due au 15 mai 1997 : 1 900,00 €",
                                     "article 1342-10"};
    }
    void lettersOfEachLevel()
    {
        QFETCH(int, level);
        QFETCH(QStringList, says);
        ArrearsData data(ctx());
        auto db = OpenManagementDatabase(nullptr);
        QList<ReminderLetter> letters;
        QString failure;
        // The level is given outright, so all three letters can be asked for the same debt,
        // whatever level would be proposed.
        QVERIFY2(ReadReminderLetters({{rtest::durand(), level}}, kToday, *db, &letters, &failure),
                 qPrintable(failure));
        QCOMPARE(letters.size(), 1);
        QCOMPARE(letters[0].level, level);
        const PreparedReport prepared =
            PrepareReportFromRows(ReminderLetterReport(level), ReminderLetterRows(letters));
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        QVERIFY(prepared.notice.isEmpty());
        int pages = 0;
        const QString text = pdfOf(prepared, data.file("lettre.pdf"), &pages);
        QCOMPARE(pages, 1);
        for (const QString& s : says)
            QVERIFY2(text.contains(s), qPrintable(s + "\n---\n" + text));
        // What printing it records.
        const ReminderSent r = letters[0].reminder();
        QCOMPARE(r.tenancy, rtest::durand());
        QCOMPARE(r.level, level);
        QCOMPARE(r.date, kToday);
        // The reminder records the whole debt on the day of the letter, in cents.
        QCOMPARE(r.amount, 190000);
    }

    // Several letters: one a page, in the order asked; those that cannot be
    // sent are left out and the notice says why.
    void lettersLeftOutAndOnePerPage()
    {
        ArrearsData data(ctx());
        auto db = OpenManagementDatabase(nullptr);
        QList<ReminderLetter> letters;
        // Level 0 asks for the proposed level. DURAND is asked for twice, once at 0 and once at 1,
        // to get two letters for one tenant.
        QVERIFY(ReadReminderLetters(
            {{rtest::petit(), 0}, {rtest::durand(), 0}, {rtest::martin(), 0}, {rtest::durand(), 1}},
            kToday, *db, &letters, nullptr));
        // Letters that cannot be sent are still returned, with the gap that explains why; they
        // drop out at printing.
        QCOMPARE(letters.size(), 4);
        QCOMPARE(letters[0].gap(), LetterGap::NoLandlord);
        QCOMPARE(letters[1].level, kFormalNotice); // proposed
        QCOMPARE(letters[2].gap(), LetterGap::NothingOwed);
        const ReportRows rows = ReminderLetterRows(letters);
        QCOMPARE(ReminderLettersNotice(rows),
                 QString::fromUtf8("2 lettres ne sont pas éditées :\n"
                                   "- aucun propriétaire n'est enregistré pour le lot B201 de "
                                   "PETIT Luc\n"
                                   "- MARTIN Anne (lot A102) ne doit plus rien au 15 mai 1997"));
        // A single letter left out gets one sentence instead of a count and a list.
        QCOMPARE(ReminderLettersNotice(ReminderLetterRows({letters[2]})),
                 QString::fromUtf8("MARTIN Anne (lot A102) ne doit plus rien au 15 mai 1997 : la "
                                   "lettre n'est pas éditée"));
        const PreparedReport prepared = PrepareReportFromRows(ReminderLetterReport(1), rows);
        QVERIFY(prepared.ok);
        int pages = 0;
        const QString text = pdfOf(prepared, data.file("lettres.pdf"), &pages);
        QCOMPARE(pages, 2);
        QVERIFY(!text.contains("PETIT"));
        QVERIFY(!text.contains("MARTIN Anne"));
        QCOMPARE(text.count("DURAND Paul"), 2);
    }

    // The list as printed: the lines in the order given, the totals.
    void listPrinted()
    {
        ArrearsData data(ctx());
        QList<ArrearsLine> lines;
        QVERIFY(ReadArrears(kToday, &lines, nullptr));
        // ReadArrears puts DURAND first; reversing the list shows that printing keeps the caller's
        // order and does not sort again.
        std::reverse(lines.begin(), lines.end());
        int pages = 0;
        const QString text =
            pdfOf(PrepareReportFromRows(ArrearsListReport(), ArrearsListRows(lines, kToday)),
                  data.file("liste.pdf"), &pages);
        QCOMPARE(pages, 1);
        const qsizetype petitAt = text.indexOf("B201 PETIT Luc 600,00 € 04/1997 300,00 € 300,00 €");
        const qsizetype durandAt =
            text.indexOf("A101 DURAND Paul 1 900,00 € 02/1997 550,00 € 550,00 € 550,00 € 250,00 € "
                         "20/03/1997");
        // indexOf gives -1 for a missing line, so PETIT's position must be tested by itself: -1
        // would otherwise pass for coming first.
        QVERIFY2(petitAt >= 0 && durandAt > petitAt, qPrintable(text));
        // 1 900 + 600 = 2 500, and 550 + 300 = 850 in the first two buckets; the other two hold
        // DURAND's debt alone.
        QVERIFY2(
            text.contains("Total : 2 locataires 2 500,00 € 850,00 € 850,00 € 550,00 € 250,00 €"),
            qPrintable(text));
        QVERIFY(text.contains("Impayés au 15 mai 1997"));
    }
};

// The test class is declared in a source file, so its moc output has to be included at the end of
// that same file.
PV_TEST_MAIN(TestArrears)
#include "tst_arrears.moc"
