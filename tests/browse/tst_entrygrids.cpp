/*
 * Checks the grids that list the four kinds of entries: their columns, cell texts, totals, filters
 * and the text that names one entry. Most tests store entries through EntryData, then call load(),
 * which builds a model from the layout of the kind and fills it from the live database. The layout
 * supplies columns and sums to the model, and later turns the model's sums into the totals shown.
 * EntryData has to exist before load() and stay alive while the test stores and reads.
 */
#include "../entries/EntryTestData.h"

#include "browse/EntryGrids.h"

using namespace pv;
using etest::EntryData;

namespace {

// Layout and model travel together because totals and descriptions need both: the model has the
// sums, the layout knows how to combine them.
struct Loaded
{
    EntryGridLayout layout;
    std::unique_ptr<GridModel> model;
    bool ok = false;
};

// The kind decides layout, database and query, always with the live data. A failure is only logged
// and leaves ok false, so a test that expects rows has to check ok or the contents.
Loaded load(EntryKind kind, const EntryFilter& filter = {})
{
    Loaded l;
    l.layout = EntryGridLayoutOf(kind);
    l.model = std::make_unique<GridModel>(l.layout.columns, l.layout.sums);
    DbError error;
    l.ok = l.model->load(OperationSelection::of(kind, ArchiveMode::Live).selectedDatabase,
                         EntryGridSource(kind, filter), &error);
    if (!l.ok)
        qWarning("load: %s", qPrintable(error.text));
    return l;
}

// The totals as a user reads them, in the order of the layout, already padded and rounded.
QStringList totalTexts(const Loaded& l)
{
    QStringList texts;
    for (double v : GridTotalValues(l.layout, *l.model))
        texts << GridTotalText(v);
    return texts;
}

QStringList headings(const EntryGridLayout& g)
{
    QStringList h;
    for (const GridColumn& c : g.columns)
        h << c.heading;
    return h;
}

// Widths are in twips, 1440 to the inch.
QList<int> widths(const EntryGridLayout& g)
{
    QList<int> w;
    for (const GridColumn& c : g.columns)
        w << c.widthTwips;
    return w;
}

// Tests the one flag rather than the whole value, so a vertical alignment combined with it does
// not matter.
QList<int> rightAligned(const EntryGridLayout& g)
{
    QList<int> r;
    for (int i = 0; i < g.columns.size(); ++i)
        if (g.columns[i].alignment & Qt::AlignRight)
            r << i;
    return r;
}

} // namespace

class TestEntryGrids : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // In all four kinds the hidden list has just the columns of width 1 at the end. The two
    // leading columns of width 0 are not in it, though they take no room either.
    void columns_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("right");
        QTest::addColumn<QList<int>>("hidden");
        QTest::newRow("receipts")
            << int(EntryKind::Receipts)
            << QStringList{"",           "Code",       "Année",        "Mois",
                           "Loyers",     "Droit Bail", "Prov.Charg.",  "Divers",
                           "Honoraires", "TVA",        "Commentaires", "Adresse",
                           "Etage",      "Ville",      "Occupant",     ""}
            << QList<int>{0,    0,    675,  675,  1000, 1000, 1000, 1000,
                          1000, 1000, 3000, 3000, 3000, 3000, 3000, 1}
            << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9} << QList<int>{15};
        // Column 14 has no heading but keeps its full width and is not hidden, unlike 19 and 20. A
        // missing heading therefore does not mean a hidden column.
        QTest::newRow("expenses") << int(EntryKind::Expenses)
                                  << QStringList{"",
                                                 "Code",
                                                 "Année",
                                                 "Mois",
                                                 "Libellé",
                                                 "Mode règlement",
                                                 "Référence",
                                                 "N° facture",
                                                 "Montant",
                                                 "TVA",
                                                 "Date facture",
                                                 "Déductible",
                                                 "Nom prestataire",
                                                 "Adresse prestataire",
                                                 "",
                                                 "Ville prestataire",
                                                 "Adresse travaux",
                                                 "Etage",
                                                 "Ville",
                                                 "",
                                                 ""}
                                  << QList<int>{0,    0,    675,  675,  3000, 3000, 2000,
                                                2500, 1000, 1000, 1200, 1200, 3000, 3000,
                                                3000, 3000, 3000, 3000, 3000, 1,    1}
                                  << QList<int>{1, 2, 3, 8, 9} << QList<int>{19, 20};
        QTest::newRow("charges") << int(EntryKind::Charges)
                                 << QStringList{"",        "Code",    "Année",        "Mois",
                                                "Libellé", "Charges", "Commentaires", "Adresse",
                                                "Etage",   "Ville",   "Occupant",     ""}
                                 << QList<int>{0,    0,    675,  675,  3000, 1000,
                                               3000, 3000, 3000, 3000, 3000, 1}
                                 << QList<int>{1, 2, 3, 5} << QList<int>{11};
        // The last visible column tells income from deduction, and miscTotals() reads it at
        // position 10.
        QTest::newRow("misc") << int(EntryKind::Miscellaneous)
                              << QStringList{"",
                                             "Code",
                                             "Année",
                                             "Mois",
                                             "Libellé",
                                             "Montant",
                                             "Commentaires",
                                             "Adresse",
                                             "Etage",
                                             "Ville",
                                             "Recettes/Déductions",
                                             ""}
                              << QList<int>{0,    0,    675,  675,  5000, 1000,
                                            3000, 3000, 3000, 3000, 3000, 1}
                              << QList<int>{1, 2, 3, 5} << QList<int>{11};
    }
    void columns()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, headings);
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, right);
        QFETCH(QList<int>, hidden);
        const EntryGridLayout g = EntryGridLayoutOf(EntryKind(kind));
        // The leading colons reach the helper functions at the top, since the fetched variables of
        // the same name hide them here.
        QCOMPARE(::headings(g), headings);
        QCOMPARE(::widths(g), widths);
        QCOMPARE(rightAligned(g), right);
        QCOMPARE(g.hiddenColumns, hidden);
        // Feeds in one zero for each sum, just to learn how many totals come out; each needs a
        // label.
        QCOMPARE(g.totalLabels.size(), g.totals(QList<double>(g.sums.count, 0.0)).size());
    }

    void totalText_data()
    {
        // Every expected text is 11 characters long, padded with blanks on the left, so that the
        // totals line up.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "       0,00";
        QTest::newRow("thousands") << 1234.5 << "   1 234,50";
        QTest::newRow("negative") << -1440.0 << "  -1 440,00";
        // Only the last three digits are set apart: with a second separator the text would need 12
        // characters.
        QTest::newRow("millions keep their digits") << 1234567.891 << "1234 567,89";
        // Half a cent goes up, although 120.605 has no exact binary form and a plain cut could
        // lose the cent.
        QTest::newRow("cents rounded") << 120.605 << "     120,61";
    }
    void totalText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(GridTotalText(value), text);
    }

    void receiptCellsAndTotals()
    {
        EntryData data(ctx(), EntryKind::Receipts);
        // The May entry is stored before the April one, so that the order of the rows can only
        // come from the sorting.
        data.store("RECETTES.MDB", "recettes",
                   {{"code", "A101"},
                    {"annee", 1997},
                    {"mois", 5},
                    {"loyer", 1500},
                    {"droit_bail", 12.5},
                    {"prov_charges", 50},
                    {"divers", -20},
                    {"honoraires", -80},
                    {"tva", -16.48},
                    {"occupant", etest::padded("DURAND Paul")}});
        data.store("RECETTES.MDB", "recettes",
                   {{"code", "A102"},
                    {"annee", 1997},
                    {"mois", 4},
                    {"loyer", 650.25},
                    {"droit_bail", 0},
                    {"prov_charges", 0},
                    {"divers", 0},
                    {"honoraires", 0},
                    {"tva", 0}});
        const Loaded l = load(EntryKind::Receipts);
        QVERIFY(l.ok);
        QCOMPARE(l.model->queryRowCount(), 2);
        // Year, month, lot code: April first.
        QCOMPARE(l.model->cellText(0, 1), QStringLiteral("A102"));
        QCOMPARE(l.model->cellText(0, 4), QStringLiteral("650,25"));
        // The May entry was stored first and still shows 2, so this column gives the place in the
        // grid, not the order of storing.
        QCOMPARE(l.model->cellText(1, 0), QStringLiteral("2"));
        // Cells do not group thousands, while the totals below do: 1500,00 here against 2 150,25
        // there.
        QCOMPARE(l.model->cellText(1, 4), QStringLiteral("1500,00"));
        QCOMPARE(l.model->cellText(1, 5), QStringLiteral("12,50"));
        QCOMPARE(l.model->cellText(1, 9), QStringLiteral("-16,48"));
        QCOMPARE(l.model->cellText(1, 14), etest::padded("DURAND Paul"));
        // Six sums make six totals, but not one to one: honoraires and TVA are joined, -80 - 16.48
        // = -96.48, and the last is the whole, 2150.25 + 12.50 + 50 - 20 - 96.48 = 2096.27.
        QCOMPARE(totalTexts(l), QStringList({"   2 150,25", "      12,50", "      50,00",
                                             "     -20,00", "     -96,48", "   2 096,27"}));
    }

    // The examples: an expense of 100 with 20,6 of TVA, deductible; one of 50 that is not.
    void expenseTotals()
    {
        EntryData data(ctx(), EntryKind::Expenses);
        data.store("DEPENSES.MDB", "depenses",
                   {{"code", "A101"},
                    {"annee", 1997},
                    {"mois", 5},
                    {"montant", 100},
                    {"tva", 20.6},
                    {"deductible", true},
                    {"comment", "Vitre"}});
        // The first comment is padded to its column width, and the blanks stay in the cell between
        // the two parts.
        data.store("DEPENSES.MDB", "depenses",
                   {{"code", "A101"},
                    {"annee", 1997},
                    {"mois", 6},
                    {"montant", 50},
                    {"tva", 0},
                    {"deductible", false},
                    {"comment", etest::padded("Peinture")},
                    {"comment2", "cage d'escalier"}});
        const Loaded l = load(EntryKind::Expenses);
        QVERIFY(l.ok);
        // A comment without its second column shows alone.
        QCOMPARE(l.model->cellText(0, 4), QStringLiteral("Vitre"));
        QCOMPARE(l.model->cellText(1, 4), etest::padded("Peinture") + "cage d'escalier");
        QCOMPARE(l.model->cellText(0, 11), QStringLiteral("Oui"));
        QCOMPARE(l.model->cellText(1, 11), QStringLiteral("Non"));
        QCOMPARE(l.model->cellText(0, 9), QStringLiteral("20,60"));
        // In pairs, without and with TVA: deductible 100 and 120.60, not deductible 50 and 50,
        // then both together 150 and 170.60.
        QCOMPARE(totalTexts(l), QStringList({"     100,00", "     120,60", "      50,00",
                                             "      50,00", "     150,00", "     170,60"}));
    }

    // A deduction of 50 and an income of 200; a deduction keyed negative keeps its sign.
    void miscTotals()
    {
        EntryData data(ctx(), EntryKind::Miscellaneous);
        // Both entries share lot and period, and only amount and flag differ.
        const auto item = [&](double amount, bool receipt) {
            data.store("DIVERS.MDB", "divers",
                       {{"code", "A101"},
                        {"annee", 1997},
                        {"mois", 12},
                        {"montant", amount},
                        {"recette", receipt}});
        };
        item(50, false);
        item(200, true);
        Loaded l = load(EntryKind::Miscellaneous);
        QCOMPARE(l.model->cellText(0, 10), QStringLiteral("Déductions"));
        QCOMPARE(l.model->cellText(1, 10), QStringLiteral("Recettes"));
        // Income comes first, then deductions, each as a positive sum; the flag, not the sign,
        // says which is which.
        QCOMPARE(totalTexts(l), QStringList({"     200,00", "      50,00"}));
        item(-30, false);
        l = load(EntryKind::Miscellaneous);
        // 50 - 30 = 20: the negative amount lowers the deductions and does not move to the income.
        // The grid is loaded again to take in the third entry.
        QCOMPARE(totalTexts(l), QStringList({"     200,00", "      20,00"}));
    }

    void chargeTotal()
    {
        EntryData data(ctx(), EntryKind::Charges);
        // The last amount is half a cent. Rounded up to 0.01 by itself, or added first to make
        // 100.005, it brings the total to 100,01.
        for (double amount : {42.1, 57.9, 0.005})
            data.store("CHARGES.MDB", "charges",
                       {{"code", "A101"}, {"annee", 1997}, {"mois", 1}, {"montant", amount}});
        const Loaded l = load(EntryKind::Charges);
        QCOMPARE(totalTexts(l), QStringList({"     100,01"}));
    }

    // The totals are those of the cells as they show, beyond the first screen of rows too.
    void totalsAgreeWithCells_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("receipts") << int(EntryKind::Receipts);
        QTest::newRow("expenses") << int(EntryKind::Expenses);
        QTest::newRow("charges") << int(EntryKind::Charges);
        QTest::newRow("misc") << int(EntryKind::Miscellaneous);
    }
    void totalsAgreeWithCells()
    {
        QFETCH(int, kind);
        EntryData data(ctx(), EntryKind(kind));
        const OperationSelection s = OperationSelection::of(EntryKind(kind), ArchiveMode::Live);
        {
            // The block ends before load(), so the transaction, table and database used for
            // writing are closed when the grid opens its own.
            auto db = data.open(s.selectedDatabase);
            Database::Transaction t(*db);
            auto rs = db->openTable(s.entryTable(), nullptr);
            for (int i = 0; i < 300; ++i) {
                rs->addNew();
                rs->setValue("code", i % 3 ? "A101" : "B201");
                rs->setValue("annee", 1997);
                rs->setValue("mois", 1 + i % 12);
                // Spreads the amounts from -300 to just under 700 in a fixed, uneven order, so
                // both signs occur and each run is the same: i = 0 gives -300, i = 1 gives 79.19 -
                // 300 = -220.81.
                const double amount = (i * 7919 % 100000) / 100.0 - 300;
                // One list serves the tables of all four kinds: a field that the table lacks has a
                // negative position and is skipped. Dividing by 1, 2 or 3 leaves fractions of a
                // cent, as in -220.81 / 3 = -73.603, so a total of unrounded amounts could drift
                // from the cells.
                for (const QString& f : QStringList{"loyer", "droit_bail", "prov_charges", "divers",
                                                    "honoraires", "tva", "montant"})
                    if (rs->fieldPosition(f) >= 0)
                        rs->setValue(f, amount / (1 + rs->fieldPosition(f) % 3));
                // Every fourth entry is flagged, so both groups of expenses and of miscellaneous
                // entries are filled.
                for (const QString& f : QStringList{"deductible", "recette"})
                    if (rs->fieldPosition(f) >= 0)
                        rs->setValue(f, i % 4 == 0);
                QVERIFY(rs->update());
            }
            QVERIFY(t.commit());
        }
        const Loaded l = load(EntryKind(kind));
        QCOMPARE(l.model->queryRowCount(), 300);
        QVERIFY(l.model->rowCount() < 300); // not all shown yet
        // The sums of the model against those read back from every cell.
        QList<double> sums(l.layout.sums.count, 0.0);
        // Goes through the shown text and back to a number, so what is added is what a reader of
        // the grid would add.
        const auto cell = [&](int row, int column) {
            return ParseNumber(l.model->cellText(row, column));
        };
        for (int r = 0; r < 300; ++r) {
            // Rebuilds by hand the sums that each layout defines; their order must be that of the
            // layout, or the lists differ at the end.
            switch (EntryKind(kind)) {
            case EntryKind::Receipts:
                for (int i = 0; i < 6; ++i)
                    sums[i] += cell(r, 4 + i);
                break;
            case EntryKind::Expenses: {
                // Deductible expenses use sums 0 and 1, the others 2 and 3, each pair being the
                // amount and its TVA.
                const int group = l.model->cellText(r, 11) == "Oui" ? 0 : 2;
                sums[group] += cell(r, 8);
                sums[group + 1] += cell(r, 9);
                break;
            }
            case EntryKind::Charges:
                sums[0] += cell(r, 5);
                break;
            case EntryKind::Miscellaneous:
                sums[l.model->cellText(r, 10) == "Recettes" ? 0 : 1] += cell(r, 5);
                break;
            }
        }
        // Compares the raw sums, before the layout combines them into the totals that are
        // displayed.
        QCOMPARE(l.model->totals(), sums);
    }

    // The period selection: year, months and lot; texts as data, never as query.
    // What a deletion question names, for each kind: the lot and period, who
    // or what, how much; an empty text is left out.
    void entryNamed()
    {
        EntryData data(ctx(), EntryKind::Receipts);
        const QVariantMap period{{"code", "A101"}, {"annee", 1997}, {"mois", 5}};
        // Each call starts from a copy of the period, so the fields of one entry do not leak into
        // the next.
        auto with = [&period](const QVariantMap& fields) {
            QVariantMap row = period;
            for (auto it = fields.begin(); it != fields.end(); ++it)
                row.insert(it.key(), it.value());
            return row;
        };
        data.store("RECETTES.MDB", "recettes",
                   with(QVariantMap{{"loyer", 650}, {"occupant", etest::padded("DURAND Paul")}}));
        data.store("DEPENSES.MDB", "depenses",
                   with(QVariantMap{{"comment", "Fuite sous"},
                                    {"comment2", " évier"},
                                    {"montant", 120.5},
                                    {"pnom", etest::padded("Plomberie Dupont")}}));
        data.store("CHARGES.MDB", "charges",
                   with(QVariantMap{{"libelle", "Eau froide"}, {"montant", 42.1}}));
        // The label is blank padding only and has to count as empty: the expected text goes from
        // the period straight to the amount.
        data.store("DIVERS.MDB", "divers",
                   with(QVariantMap{{"libelle", etest::padded("", 60)}, {"montant", 80}}));
        // Padded names come out without their trailing blanks, and the amount is introduced by the
        // heading of its column, hence Loyers, Montant or Charges.
        const std::pair<EntryKind, QString> expected[] = {
            {EntryKind::Receipts, "A101, 5/1997, DURAND Paul, Loyers 650,00"},
            {EntryKind::Expenses,
             "A101, 5/1997, Fuite sous évier, Plomberie Dupont, Montant 120,50"},
            {EntryKind::Charges, "A101, 5/1997, Eau froide, Charges 42,10"},
            {EntryKind::Miscellaneous, "A101, 5/1997, Montant 80,00"},
        };
        for (const auto& [kind, description] : expected) {
            const Loaded l = load(kind);
            QVERIFY(l.ok);
            // Each table has a single entry, so row 0 is the one just stored.
            QCOMPARE(EntryDescription(l.layout, *l.model, 0), description);
        }
    }

    void filteredRows_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("lot"); // empty: every lot
        QTest::addColumn<int>("rows");
        // Of the four entries stored below, the one of 1996 must stay out, which leaves three.
        QTest::newRow("whole year") << 1 << 12 << "" << 3;
        // Both ends count: March and May are in, November is not.
        QTest::newRow("spring") << 3 << 5 << "" << 2;
        QTest::newRow("one lot") << 1 << 12 << "A102" << 1;
        // A range that runs backwards selects nothing; it neither wraps around the year nor gets
        // swapped.
        QTest::newRow("backwards range") << 12 << 1 << "" << 0;
        // No lot has this code, so no row is right, but the load itself must still succeed: the
        // quote may not break the query.
        QTest::newRow("quote in the lot") << 1 << 12 << "A'1" << 0;
    }
    void filteredRows()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, lot);
        QFETCH(int, rows);
        EntryData data(ctx(), EntryKind::Charges);
        for (const auto& [code, year, month] : {std::tuple{"A101", 1997, 3},
                                                {"A102", 1997, 5},
                                                {"A101", 1997, 11},
                                                {"A101", 1996, 4}})
            data.store("CHARGES.MDB", "charges",
                       {{"code", code}, {"annee", year}, {"mois", month}, {"montant", 1}});
        EntryFilter f;
        f.year = 1997;
        f.months = EntryFilter::MonthRange{first, last};
        // Left unset for an empty text, since an unset lot means every lot, while an empty code
        // would be compared like any other.
        if (!lot.isEmpty())
            f.lotCode = lot;
        const Loaded l = load(EntryKind::Charges, f);
        // Two of the cases expect no rows, so success is checked apart; otherwise a failed load
        // could pass for an empty result.
        QVERIFY(l.ok);
        QCOMPARE(l.model->queryRowCount(), rows);
    }
};

PV_TEST_MAIN(TestEntryGrids)
#include "tst_entrygrids.moc"
