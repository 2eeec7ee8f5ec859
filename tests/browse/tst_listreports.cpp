/*
 * Stores receipts, expenses and charges with known amounts in temporary databases, prints the
 * lists and the statement of charges from them, and compares the text read back from the PDF with
 * sums worked out by hand. The row builders give maps keyed by column name, the store calls write
 * them, and printed() takes a request through preparation, PDF and text. The order matters: the
 * data folder, then the databases, then the rows, then the request. The statement has one step
 * more, FillChargeStatement, whose result is what gets printed.
 */
#include "ReportTestData.h"

#include "base/Routines.h"
#include "browse/ReportDocument.h"
#include "entries/ChargeStatement.h"
#include "entries/ExpenseListReport.h"
#include "receipts/ReceiptListReports.h"
#include "store/ReferenceFiles.h"

using namespace pv;
using namespace rtest;

namespace {

// The total received is no column here: the reports work it out from rent, duty, provisions and
// misc, so a test must sum these four itself. Fees and their tax are given as negative or zero
// amounts and stay out of that total. The address is made from the code, AB01 giving "Adresse
// AB01", so a test can tell whose address was printed.
QVariantMap receiptRow(const QString& code, int month, double rent, double duty, double provisions,
                       double misc, double fees, double tva, const QString& tenant, int year = 1997)
{
    return {{"code", code},
            {"annee", year},
            {"mois", month},
            {"loyer", rent},
            {"droit_bail", duty},
            {"prov_charges", provisions},
            {"divers", misc},
            {"honoraires", fees},
            {"tva", tva},
            {"occupant", tenant},
            {"adr1", "Adresse " + code},
            {"adr2", " "},
            {"ville", "69003 LYON"}};
}

// The invoice number and date follow from the month: month 2 of 1997 gives "F2" and "10/02/1997",
// the month padded to two digits. The amount with tax is not stored, the report adds it up.
QVariantMap expenseRow(const QString& code, int month, double ht, double tva, bool deductible,
                       const QString& provider, const QString& comment, int year = 1997)
{
    return {{"code", code},
            {"annee", year},
            {"mois", month},
            {"montant", ht},
            {"tva", tva},
            {"deductible", deductible},
            {"pnom", provider},
            {"comment", comment},
            {"factnum", "F" + QString::number(month)},
            {"datefact", QString("10/%1/%2").arg(month, 2, 10, QChar('0')).arg(year)},
            {"paiement", "Virement"}};
}

// The occupant is the same tenant on each row; a charge of a month without tenant is made by
// overwriting that key before the row is stored.
QVariantMap chargeRow(const QString& code, int month, const QString& label, double amount,
                      int year = 1997)
{
    return {{"code", code},
            {"annee", year},
            {"mois", month},
            {"libelle", label},
            {"montant", amount},
            {"comment", "relevé"},
            {"adr1", "Adresse " + code},
            {"adr2", " "},
            {"ville", "69003 LYON"},
            {"occupant", "DURAND Paul"}};
}

// The run as the printing form makes it, written to a PDF and read back page
// by page, blanks made plain and runs of them single.
QStringList printed(const ReportRequest& request, const QString& path)
{
    // Either failure comes back as a single page holding the reason. A test that expects one page
    // then passes its count and fails on the first text it looks for, with the reason in the
    // message.
    const PreparedReport prepared = PrepareReport(request);
    if (!prepared.ok)
        return {"not prepared: " + prepared.error};
    QString error;
    const int pages = WriteReportPdf(prepared.document, path, &error);
    if (pages <= 0)
        return {"no page: " + error};
    QStringList out;
    // A table row reads as its cells joined by single blanks, so expected lines can be typed with
    // plain spaces, also inside amounts such as "1 234,56 €".
    for (const QString& page : pdfPages(path))
        out << flat(page);
    return out;
}

} // namespace

// QTest runs each private slot as a test. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row and reads its values with QFETCH.
class TestListReports : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // Two months of two lots of the residence, a lot of another residence and
    // another year: by month, one group a month with its totals, the year's
    // totals the sum of the rows.
    void receiptsByMonth()
    {
        pvtest::TempDataDir data;
        createDatabases({"RECETTES.MDB"});
        // Three of the five rows belong in the list. The last two fail on residence and on year in
        // turn, and their large amounts would upset the totals if one slipped in.
        storeReceipts({receiptRow("AB01", 3, 1000, 25, 150, 0, -80, -16, "DURAND Paul"),
                       receiptRow("AB02", 3, 1234.56, 0, 100, -10.5, -60, -12, "PETIT Luc"),
                       receiptRow("AB01", 4, 1000, 25, 150, 0, -80, -16, "DURAND Paul"),
                       receiptRow("AC01", 3, 9999, 0, 0, 0, 0, 0, "AUTRE Rési"),
                       receiptRow("AB01", 3, 8888, 0, 0, 0, 0, 0, "AUTRE Année", 1996)});
        // ResidenceLots keeps the residence part of the code, so AB01 selects AB02 too and leaves
        // AC01 out. The last argument chooses the grouping: false by month, true by lot.
        const QStringList pages =
            printed(ReceiptListRequest("RECETTES.MDB", ResidenceLots("AB01"), 1997, false),
                    data.file("r1.pdf"));
        QCOMPARE(pages.size(), 1);
        const QString& p = pages[0];
        QVERIFY2(p.contains(QString::fromUtf8("Recettes de l'année 1997 par mois")), qPrintable(p));
        for (const char* heading : {"Lot", "Locataire", "Loyer", "Droit de bail", "Prov. charges",
                                    "Divers", "Total reçu", "Honoraires", "TVA"})
            QVERIFY2(p.contains(QString::fromUtf8(heading)), qPrintable(p));
        QVERIFY(p.indexOf(u"Mars 1997") < p.indexOf(QString::fromUtf8("Avril 1997")));
        // The total received is 1234.56 + 0 + 100 - 10.50 = 1324.06; the fees and the tax that
        // follow it are not taken off.
        QVERIFY2(p.contains(QString::fromUtf8(
                     "AB02 PETIT Luc 1 234,56 € 0,00 € 100,00 € -10,50 € 1 324,06 € -60,00 € "
                     "-12,00 €")),
                 qPrintable(p));
        // March adds AB01 and AB02: rent 1000 + 1234.56, provisions 150 + 100, received 1175 +
        // 1324.06 = 2499.06. The figure at the end is the number of receipts.
        QVERIFY2(p.contains(QString::fromUtf8("Total Mars 1997 2 234,56 € 25,00 € 250,00 € "
                                              "-10,50 € 2 499,06 € -140,00 € -28,00 € 2")),
                 qPrintable(p));
        // April adds one receipt of 1175 to March: 2499.06 + 1175 = 3674.06, over three receipts.
        QVERIFY2(p.contains(QString::fromUtf8("Total de l'année 1997 3 234,56 € 50,00 € 400,00 € "
                                              "-10,50 € 3 674,06 € -220,00 € -44,00 € 3")),
                 qPrintable(p));
        QVERIFY(!p.contains(u"AUTRE"));
    }

    // By lot: a group a lot, its months in order, the lot's totals.
    void receiptsByLot()
    {
        pvtest::TempDataDir data;
        createDatabases({"RECETTES.MDB"});
        // The rows are stored against the order expected in print, AB02 first and April before
        // March, so the order checked below has to come from the report.
        storeReceipts({receiptRow("AB02", 5, 700, 0, 50, 0, 0, 0, "PETIT Luc"),
                       receiptRow("AB01", 4, 1000, 25, 150, 0, 0, 0, "DURAND Paul"),
                       receiptRow("AB01", 3, 1000, 25, 150, 0, 0, 0, "DURAND Paul")});
        // The residence is given by its two letters alone, without a lot number, and must select
        // the same lots as a full code would.
        const QStringList pages =
            printed(ReceiptListRequest("RECETTES.MDB", ResidenceLots("AB"), 1997, true),
                    data.file("r2.pdf"));
        QCOMPARE(pages.size(), 1);
        const QString& p = pages[0];
        QVERIFY2(p.contains(u"Lot AB01 - Adresse AB01"), qPrintable(p));
        QVERIFY(p.indexOf(u"03/1997 DURAND") < p.indexOf(u"04/1997 DURAND"));
        QVERIFY(p.indexOf(u"Lot AB01") < p.indexOf(u"Lot AB02"));
        // Two months of AB01: 2000 of rent, 50 of duty and 300 of provisions make 2350. AB02 adds
        // 750, which gives the 3100 of the year.
        QVERIFY2(
            p.contains(QString::fromUtf8(
                "Total Lot AB01 - Adresse AB01 2 000,00 € 50,00 € 300,00 € 0,00 € 2 350,00 €")),
            qPrintable(p));
        QVERIFY2(p.contains(QString::fromUtf8("Total de l'année 1997 2 700,00 € 50,00 € 350,00 € "
                                              "0,00 € 3 100,00 €")),
                 qPrintable(p));
    }

    // A year of a busy residence runs over several pages: the column
    // headings head every page, the totals come once, at the end.
    void receiptsOverSeveralPages()
    {
        pvtest::TempDataDir data;
        createDatabases({"RECETTES.MDB"});
        ReportRows rows;
        // The expected total is kept in whole cents, so that 144 additions gather no rounding
        // error of their own.
        qint64 cents = 0;
        for (int lot = 0; lot < 12; ++lot)
            for (int month = 1; month <= 12; ++month) {
                // The amounts differ from row to row: lot 7 in month 3 pays 500 + 70 + 0.03 =
                // 570.03. The product by 100 may fall just beside 57003 in binary, hence the
                // rounding. The whole year comes to 79 929,36.
                const double rent = 500 + lot * 10 + month * 0.01;
                cents += qRound64(rent * 100);
                rows << receiptRow(QString("AB%1").arg(lot, 2, 10, QChar('0')), month, rent, 0, 0,
                                   0, 0, 0, QString("LOCATAIRE %1").arg(lot));
            }
        storeReceipts(rows);
        const QStringList pages =
            printed(ReceiptListRequest("RECETTES.MDB", ResidenceLots("AB"), 1997, false),
                    data.file("long.pdf"));
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY2(pages[i].contains(QString::fromUtf8("Lot Locataire Loyer Droit de bail")),
                     qPrintable(QString("page %1").arg(i + 1)));
            QVERIFY(pages[i].contains(QString("Page %1 / %2").arg(i + 1).arg(pages.size())));
            // Compares two truth values, so the total must be on the last page and must be absent
            // from the ones before it.
            QCOMPARE(pages[i].contains(QString::fromUtf8("Total de l'année")),
                     i == pages.size() - 1);
        }
        const QString total = flat(FormatCurrency(cents / 100.0));
        QVERIFY2(pages.last().contains(QString::fromUtf8("Total de l'année 1997 ") + total),
                 qPrintable(pages.last()));
        // One line for each month of that lot: a row lost or printed twice at a page break would
        // change the count. The pages are joined by a blank so that a name ending a page still
        // matches.
        QCOMPARE(pages.join(' ').count(u"LOCATAIRE 7 "), 12);
    }

    // Amounts of a million and more widen their columns: the narrow ones
    // beside them (counts, "Oui"/"Non") still show whole, never a character a line.
    void wideAmountsKeepNarrowColumnsWhole_data()
    {
        QTest::addColumn<int>("report"); // 0 by month, 1 by lot, 2 expenses
        // The headings are looked for on each page, the line on the first page and the total on
        // the last. An empty line is not checked.
        QTest::addColumn<QString>("headings");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("total");
        // 12 × 1 048 575,75 = 12 582 909,00 in each column. The total received is twice that,
        // because the negative misc amount cancels one of the three positive ones. The closing 12
        // counts the receipts.
        QTest::newRow("receipts by month")
            << 0 << "Honoraires TVA Nombre"
            << ""
            << QString::fromUtf8("Total de l'année 1997 12 582 909,00 € 12 582 909,00 € "
                                 "12 582 909,00 € -12 582 909,00 € 25 165 818,00 € "
                                 "-12 582 909,00 € -12 582 909,00 € 12");
        QTest::newRow("receipts by lot")
            << 1 << "Honoraires TVA Nombre"
            << ""
            << QString::fromUtf8("Total de l'année 1997 12 582 909,00 € 12 582 909,00 € "
                                 "12 582 909,00 € -12 582 909,00 € 25 165 818,00 € "
                                 "-12 582 909,00 € -12 582 909,00 € 12");
        // The first 12 is the number of expenses. The price with tax is double the price without,
        // since tax and price are the same amount here. The line is that of month 1, an odd month
        // and so not deductible.
        QTest::newRow("expenses") << 2 << QString::fromUtf8("Règlement Déd. Montant HT")
                                  << QString::fromUtf8("Chèque Non 1 048 575,75 €")
                                  << QString::fromUtf8("Dépenses totales 12 12 582 909,00 € "
                                                       "12 582 909,00 € 25 165 818,00 €");
    }
    void wideAmountsKeepNarrowColumnsWhole()
    {
        QFETCH(int, report);
        QFETCH(QString, headings);
        QFETCH(QString, line);
        QFETCH(QString, total);
        pvtest::TempDataDir data;
        createDatabases({"RECETTES.MDB", "DEPENSES.MDB"});
        // The value needs 22 significant bits and a single-precision number has 24, so it is held
        // exactly and twelve of them add up without a rounding difference.
        const double big = 1048575.75; // as a single-precision number holds it
        ReportRows receipts, expenses;
        for (int month = 1; month <= 12; ++month) {
            receipts << receiptRow("AB01", month, big, big, big, -big, -big, -big,
                                   "LOCATAIRE AU NOM LONG");
            expenses << expenseRow("AB01", month, big, big, month % 2 == 0, "PLOMBERIE SA",
                                   "Remplacement");
            // Replaces the payment the builder put in, because the expected line has "Chèque" next
            // to the narrow "Non" column.
            expenses.last().insert("paiement", QString::fromUtf8("Chèque"));
        }
        storeReceipts(receipts);
        storeRows("DEPENSES.MDB", "depenses", expenses);
        // Report 2 reads the expenses; 0 and 1 share the receipts, and only the grouping flag
        // tells them apart.
        const ReportRequest request =
            report == 2 ? ExpenseListRequest("DEPENSES.MDB", SingleLot("AB01"), 1997, false)
                        : ReceiptListRequest("RECETTES.MDB", SingleLot("AB01"), 1997, report == 1);
        const QStringList pages = printed(request, data.file("wide.pdf"));
        QVERIFY(!pages.isEmpty());
        for (const QString& page : pages)
            QVERIFY2(page.contains(headings), qPrintable(page));
        if (!line.isEmpty())
            QVERIFY2(pages[0].contains(line), qPrintable(pages[0]));
        QVERIFY2(pages.last().contains(total), qPrintable(pages.last()));
    }

    // Provider, invoice, HT, TVA and TTC, and the totals of the deductible
    // expenses, the others and all of them.
    void expenses()
    {
        pvtest::TempDataDir data;
        createDatabases({"DEPENSES.MDB"});
        // The first three rows are of the residence, two deductible and one not; the fourth
        // belongs to another residence and must not show.
        storeRows("DEPENSES.MDB", "depenses",
                  {expenseRow("AB01", 2, 1000, 206, true, "PLOMBERIE SA", "Fuite"),
                   expenseRow("AB05", 6, 250.5, 51.6, false, "PEINTURES", "Cage d'escalier"),
                   expenseRow("AB01", 9, 80, 16.48, true, "SERRURES", "Clef"),
                   expenseRow("AC01", 9, 5000, 0, true, "AILLEURS", "Autre résidence")});
        const QStringList all =
            printed(ExpenseListRequest("DEPENSES.MDB", ResidenceLots("AB01"), 1997, false),
                    data.file("d.pdf"));
        QCOMPARE(all.size(), 1);
        const QString& p = all[0];
        for (const char* heading :
             {"Période", "Lot", "Prestataire", "Libellé", "Facture", "Montant HT", "TVA", "TTC"})
            QVERIFY2(p.contains(QString::fromUtf8(heading)), qPrintable(p));
        QVERIFY2(p.contains(QString::fromUtf8("02/1997 AB01 PLOMBERIE SA Fuite F2 du 10/02/1997 "
                                              "Virement Oui 1 000,00 € 206,00 € 1 206,00 €")),
                 qPrintable(p));
        // Price 1000 + 80 = 1080, tax 206 + 16.48 = 222.48, together 1302.48. With the one other
        // expense, 302.10, the grand total becomes 1604.58.
        QVERIFY2(
            p.contains(QString::fromUtf8("Dépenses déductibles 2 1 080,00 € 222,48 € 1 302,48 €")),
            qPrintable(p));
        QVERIFY(
            p.contains(QString::fromUtf8("Dépenses non déductibles 1 250,50 € 51,60 € 302,10 €")));
        QVERIFY(p.contains(QString::fromUtf8("Dépenses totales 3 1 330,50 € 274,08 € 1 604,58 €")));
        QVERIFY(!p.contains(u"AILLEURS"));

        // The one expense of AB05 is not deductible, so asking for deductible ones leaves no row.
        // The report must then still print a page that says so, and not fail.
        const QStringList deductible = printed(
            ExpenseListRequest("DEPENSES.MDB", SingleLot("AB05"), 1997, true), data.file("e.pdf"));
        QCOMPARE(deductible.size(), 1);
        QVERIFY2(deductible[0].contains(QString::fromUtf8("Aucune dépense ne correspond")),
                 qPrintable(deductible[0]));
    }

    // The statement of charges: the table filled from the receipts and the
    // charges of the lot and year, then printed, the balance either way.
    // A charge of a month the lot stood empty is the owner's: shown, and
    // kept out of the tenant's balance.
    void chargeStatement_data()
    {
        // The provisions stored below come to 3 × 100 = 300. Water at 400.25 leaves the tenant
        // owing 100.25, at 250 the landlord gives back 50, at 300 nothing is due. In the last row
        // 90 more falls in an empty month, and the balance stays 100.25.
        QTest::addColumn<double>("water");
        QTest::addColumn<double>("whileEmpty");
        QTest::addColumn<QString>("balance");
        QTest::newRow("tenant owes")
            << 400.25 << 0.0 << QString::fromUtf8("Solde restant dû par le locataire : 100,25 €");
        QTest::newRow("landlord owes")
            << 250.0 << 0.0 << QString::fromUtf8("Trop-perçu à rembourser au locataire : 50,00 €");
        QTest::newRow("even") << 300.0 << 0.0
                              << QString::fromUtf8("couvrent exactement les charges");
        QTest::newRow("a month empty")
            << 400.25 << 90.0 << QString::fromUtf8("Solde restant dû par le locataire : 100,25 €");
    }
    void chargeStatement()
    {
        QFETCH(double, water);
        QFETCH(double, whileEmpty);
        QFETCH(QString, balance);
        pvtest::TempDataDir data;
        createDatabases({"RECETTES.MDB", "CHARGES.MDB"});
        // Four receipts are of the lot and year, the fourth without provision. The neighbour's 777
        // and the 555 of 1996 are figures found nowhere else, so a look for the digits shows
        // whether they got in.
        storeReceipts({receiptRow("AB01", 1, 1000, 0, 100, 0, 0, 0, "DURAND Paul"),
                       receiptRow("AB01", 2, 1000, 0, 100, 0, 0, 0, "DURAND Paul"),
                       receiptRow("AB01", 3, 1000, 0, 100, 0, 0, 0, "DURAND Paul"),
                       receiptRow("AB01", 4, 1000, 0, 0, 0, 0, 0, "DURAND Paul"),
                       receiptRow("AB02", 1, 900, 0, 777, 0, 0, 0, "VOISIN"),
                       receiptRow("AB01", 1, 1000, 0, 555, 0, 0, 0, "DURAND Paul", 1996)});
        storeRows("CHARGES.MDB", "charges",
                  {chargeRow("AB01", 2, "Eau froide", water), chargeRow("AB01", 3, "Ascenseur", 0),
                   chargeRow("AB02", 2, "Eau froide", 666)});
        if (whileEmpty != 0) {
            QVariantMap empty = chargeRow("AB01", 5, "Eau chaude", whileEmpty);
            // This occupant marks the month as one without tenant, which turns the charge over to
            // the owner.
            empty["occupant"] = "VACANT";
            storeRows("CHARGES.MDB", "charges", {empty});
        }
        // Has to run before the request below, which prints what this call filled in. The lot is
        // given as a line of text that begins with its code.
        const ChargeStatementFill fill = FillChargeStatement("AB01 Adresse", 1997);
        QVERIFY2(fill.ok, qPrintable(fill.error));
        // The counts are of rows read, not of lines printed: they include the receipt without
        // provision and the charge of nothing, both absent from the page.
        QCOMPARE(fill.receipts, 4);
        QCOMPARE(fill.charges, whileEmpty != 0 ? 3 : 2);
        const QStringList pages =
            printed(ChargeStatementRequest("AB01 Adresse", 1997), data.file("c.pdf"));
        QCOMPARE(pages.size(), 1);
        const QString& p = pages[0];
        QVERIFY2(p.contains(QString::fromUtf8("Régularisation des charges locatives")),
                 qPrintable(p));
        QVERIFY(p.contains(u"Lot AB01 - année 1997"));
        QVERIFY(p.contains(u"DURAND Paul"));
        QVERIFY(p.contains(u"Adresse AB01"));
        // A receipt without provision and a charge of nothing are no lines.
        QCOMPARE(p.count(u"Provisions de charges"), 3);
        QVERIFY(!p.contains(u"Ascenseur"));
        QVERIFY(p.contains(QString::fromUtf8("02/1997 Eau froide relevé ") +
                           flat(FormatCurrency(water))));
        // The totals row takes in the owner's charge, 400.25 + 90 = 490.25, while the balance
        // checked next leaves it out.
        QVERIFY2(p.contains(QString::fromUtf8("Totaux 300,00 € ") +
                            flat(FormatCurrency(water + whileEmpty))),
                 qPrintable(p));
        QVERIFY2(p.contains(balance), qPrintable(p));
        QCOMPARE(p.contains(u"VACANT"), false);
        QCOMPARE(p.contains(QString::fromUtf8("à la charge du propriétaire : 90,00 €")),
                 whileEmpty != 0);
        QVERIFY(!p.contains(u"777") && !p.contains(u"666") && !p.contains(u"555"));
    }

    // A second statement replaces the first; a lot with nothing prints an
    // empty statement, which still names the lot, its address and the year.
    void chargeStatementRefilled()
    {
        pvtest::TempDataDir data;
        createDatabases({"RECETTES.MDB", "CHARGES.MDB"});
        storeReceipts({receiptRow("AB01", 1, 1000, 0, 100, 0, 0, 0, "DURAND Paul")});
        QVERIFY(FillChargeStatement("AB01", 1997).ok);
        // No receipt or charge of AB09 exists. That counts as a successful fill with nothing in
        // it, which still has to clear the lines of AB01.
        const ChargeStatementFill second = FillChargeStatement("AB09", 1997);
        QVERIFY2(second.ok, qPrintable(second.error));
        QCOMPARE(second.receipts + second.charges, 0);
        // No row stored here holds this address, so what the page shows of it must come from the
        // line passed in the request.
        const QString lot = LotRecord{"AB09", "9 rue Basse", "", "69003 LYON", "07"}.toLine();
        const QStringList pages = printed(ChargeStatementRequest(lot, 1997), data.file("c.pdf"));
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages[0].contains(QString::fromUtf8("Aucune provision ni aucune charge")),
                 qPrintable(pages[0]));
        QVERIFY(pages[0].contains(u"Lot AB09 - année 1997 LOGEMENT 9 rue Basse 69003 LYON"));
        QVERIFY(!pages[0].contains(u"DURAND"));
    }

    // CHARGES.MDB cannot be read: nothing changes in the previous statement.
    void chargeStatementKeptOnFailure()
    {
        pvtest::TempDataDir data;
        createDatabases({"RECETTES.MDB", "CHARGES.MDB"});
        storeReceipts({receiptRow("AB01", 1, 1000, 0, 100, 0, 0, 0, "DURAND Paul")});
        QVERIFY(FillChargeStatement("AB01", 1997).ok);
        // Removed after a good fill: the receipts can still be read, so a fill that cleared or
        // wrote before reading both sources would damage the first statement.
        QVERIFY(QFile::remove(data.file("CHARGES.MDB")));
        const ChargeStatementFill failed = FillChargeStatement("AB01", 1997);
        QVERIFY(!failed.ok);
        QVERIFY2(failed.error.contains("CHARGES.MDB"), qPrintable(failed.error));
        QVERIFY(failed.error.contains(QString::fromUtf8("fichier absent")));
        ReportRows rows;
        QString error;
        // Preparing the statement works without CHARGES.MDB, since it reads the lines filled
        // earlier and not the charges themselves.
        const PreparedReport prepared = PrepareReport(ChargeStatementRequest("AB01", 1997));
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        QCOMPARE(prepared.document.sectionCount(), 1);
        const QStringList pages = printed(ChargeStatementRequest("AB01", 1997), data.file("c.pdf"));
        QVERIFY2(pages[0].contains(QString::fromUtf8("Totaux 100,00 €")), qPrintable(pages[0]));
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc file is included below, after the
// declaration it depends on.
PV_TEST_MAIN(TestListReports)
#include "tst_listreports.moc"
