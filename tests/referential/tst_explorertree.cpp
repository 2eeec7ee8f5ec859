#include "TestSupport.h"

#include "ExplorerTestData.h"
#include "referential/ExplorerTree.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/TextFile.h"

#include <QElapsedTimer>

using namespace pv;

namespace {

// The keys of the tree, each indented by its depth, parents before children.
void outline(const ExplorerTree& tree, const QList<int>& level, int depth, QStringList* out)
{
    for (int i : level) {
        const ExplorerNode& n = tree.nodes()[i];
        // Keys are trimmed because a tenant's key ends with the name padded to 30 characters. With
        // two blanks a level, an owner has none and a lot under a residence has four.
        out->append(QString(depth * 2, u' ') + n.key.trimmed());
        outline(tree, n.children, depth + 1, out);
    }
}

QStringList outline(const ExplorerTree& tree)
{
    QStringList out;
    outline(tree, tree.topLevel(), 0, &out);
    return out;
}

// Builds the same estate each time; grouping adds the residence level between owners and lots.
ExplorerTree sample(bool grouping)
{
    return BuildExplorerTree(pvtest::explorerOwners(), pvtest::explorerLots(),
                             pvtest::explorerTenancies(), grouping);
}

// Returns a reference into the tree, so the tree must outlive it and cannot be a temporary. The
// empty node is static for the same reason: it has to outlast the call. An unknown key gives that
// empty node without any error, which is why tests check find() first where it matters. The key
// must be exact, padding included.
const ExplorerNode& node(const ExplorerTree& tree, const QString& key)
{
    static const ExplorerNode none;
    const int i = tree.find(key);
    return i >= 0 ? tree.nodes()[i] : none;
}

} // namespace

class TestExplorerTree : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // Residence AB, whose lots belong to two owners, hangs under each of
    // them with that owner's lot: AB02 is under its own owner. Lots without
    // a known owner are left out with their tenants, so is the vacancy.
    void grouped()
    {
        // CD has one owner and gets the short key ICD, while AB is split, so each part is keyed by
        // its owner's first lot there: IAB01 and IAB02. EF01 has no owner, GH01 names owner 99 who
        // does not exist, and the tenant of ZZ99 has no lot. CD01 stays although nobody lives in
        // it, and tenants keep the order of their lines.
        QCOMPARE(outline(sample(true)),
                 QStringList({"P01", "  IAB01", "    AAB01", "      LAB01 MARTIN Paul",
                              "      LAB01 BERNARD Lucie", "P02", "  IAB02", "    AAB02",
                              "      LAB02 Martinet Luc", "  ICD", "    ACD01"}));
    }

    void ungrouped()
    {
        // The same owners, lots and tenants as in the grouped tree, with each lot directly under
        // its owner.
        QCOMPARE(outline(sample(false)),
                 QStringList({"P01", "  AAB01", "    LAB01 MARTIN Paul", "    LAB01 BERNARD Lucie",
                              "P02", "  AAB02", "    LAB02 Martinet Luc", "  ACD01"}));
    }

    void texts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // mid(3) skips the two-digit code and the blank after it.
        QTest::newRow("owner: the line from its name on")
            << "P02" << pvtest::explorerOwners()[1].mid(3);
        QTest::newRow("residence: address and town of its first lot")
            << "ICD" << Pad("8 quai Saint-Antoine", 30) + " " + Pad("69002 LYON", 30);
        QTest::newRow("an owner's part of a residence: its first lot")
            << "IAB02" << Pad("3 avenue Foch", 30) + " " + Pad("75016 PARIS", 30);
        QTest::newRow("lot: address, complement, town")
            << "AAB02"
            << Pad("3 avenue Foch", 30) + " " + Pad("2e étage", 30) + " " + Pad("75016 PARIS", 30);
        // A tenant's key is L, the lot code, a blank and the padded name. The months are turned
        // round for display, 1995/01 becoming 01/1995.
        QTest::newRow("tenant who left") << "LAB01 " + Pad("MARTIN Paul", 30)
                                         << "du 01/1995 au 12/1996 " + Pad("MARTIN Paul", 30);
        // The stored end 9999/99, of a tenant who has not left, goes through the same turning and
        // shows as 99/9999.
        QTest::newRow("tenant still there") << "LAB01 " + Pad("BERNARD Lucie", 30)
                                            << "du 04/1997 au 99/9999 " + Pad("BERNARD Lucie", 30);
    }
    void texts()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        const ExplorerTree tree = sample(true);
        // A missing key is reported as such here, rather than as an empty text in the comparison
        // below.
        QVERIFY2(tree.find(key) >= 0, qPrintable(key));
        QCOMPARE(node(tree, key).text, text);
    }

    // A residence whose first lot has no owner: that lot is left out, as
    // every lot without a known owner; the others are under their owner.
    void residenceOfAnOwnerlessFirstLot()
    {
        const QStringList lots = {
            LotRecord{"XY01", "9 rue Basse", "", "44000 NANTES", ""}.toLine(),
            LotRecord{"XY02", "9 rue Basse", "", "44000 NANTES", "02"}.toLine(),
            LotRecord{"XY03", "9 rue Basse", "", "44000 NANTES", "02"}.toLine(),
        };
        const ExplorerTree tree = BuildExplorerTree(pvtest::explorerOwners(), lots, {}, true);
        // XY02 and XY03 share an owner, yet the key is IXY02 and not IXY: the ownerless XY01 still
        // belongs to the residence, so they form only a part of it.
        QCOMPARE(outline(tree), QStringList({"P01", "P02", "  IXY02", "    AXY02", "    AXY03"}));
        // The node lists the lots of its own part, without XY01.
        QCOMPARE(node(tree, "IXY02").lotCodes, QStringList({"XY02", "XY03"}));
    }

    // The same key twice: the first line wins, silently.
    void duplicatesLeftOut()
    {
        const QStringList owners = {OwnerRecord{"01", "PREMIER", "", "", ""}.toLine(),
                                    OwnerRecord{"01", "SECOND", "", "", ""}.toLine()};
        const QStringList lots = {LotRecord{"AB01", "premier", "", "", "01"}.toLine(),
                                  LotRecord{"AB01", "second", "", "", "01"}.toLine()};
        // The dates are not part of a tenant's key, so a second stay of the same person in the
        // same lot counts as a duplicate.
        const QStringList tenancies = {
            TenancyRecord{"AB01", "DURAND", "1990/01", "1991/01"}.toLine(),
            TenancyRecord{"AB01", "DURAND", "1995/01", "9999/99"}.toLine()};
        const ExplorerTree tree = BuildExplorerTree(owners, lots, tenancies, false);
        // One owner, one lot and one tenant remain of the six lines.
        QCOMPARE(tree.nodes().size(), 3);
        QVERIFY(node(tree, "P01").text.startsWith("PREMIER"));
        QVERIFY(node(tree, "AAB01").text.startsWith("premier"));
        QVERIFY(node(tree, "LAB01 " + Pad("DURAND", 30)).text.startsWith("du 01/1990"));
    }

    // Short or empty lines of hand-edited files: a line without a code makes
    // no node, and a lot whose owner code is blank finds no owner there.
    void shortLines()
    {
        // The owner code of a lot starts after 98 characters: 4 of code and 94 of padded fields
        // and blanks. CD01 is filled up to there and finds owner 01; AB01 stops after its code, so
        // it is left out and its tenant X with it. A tenancy line without dates still makes a
        // node.
        const ExplorerTree grouped =
            BuildExplorerTree({"01", ""}, {"AB01", "", "CD01" + QString(94, ' ') + "01"},
                              {"AB01 X", "", "CD01 Y"}, true);
        QCOMPARE(outline(grouped), QStringList({"P01", "  ICD", "    ACD01", "      LCD01 Y"}));
        // Both the owner's code and the lot's owner code are blank here. They must not be matched
        // with each other, or the lot would hang under an owner without a code.
        const ExplorerTree flat =
            BuildExplorerTree({"", "  owner without code"}, {"AB01"}, {}, false);
        QCOMPARE(outline(flat), QStringList());
    }

    void search_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("found"); // key trimmed; empty: nothing
        // Both MARTIN Paul and Martinet Luc contain the argument; the first in tree order is the
        // one returned.
        QTest::newRow("tenant, any letter case, first in order")
            << int(ExplorerKind::Tenant) << "martin"
            << "LAB01 MARTIN Paul";
        QTest::newRow("owner whose name holds it") << int(ExplorerKind::Owner) << "martin"
                                                   << "P02";
        QTest::newRow("owner by its address") << int(ExplorerKind::Owner) << "rue des lilas"
                                              << "P01";
        // Besides the blanks around it, the argument has a capital É where the lot has é, so
        // ignoring case must work for accented letters too.
        QTest::newRow("argument trimmed") << int(ExplorerKind::Lot) << "  2e ÉTAGE "
                                          << "AAB02";
        QTest::newRow("residence by its town") << int(ExplorerKind::Residence) << "lyon"
                                               << "ICD";
        QTest::newRow("residence of two owners: the first part")
            << int(ExplorerKind::Residence) << "foch"
            << "IAB01";
        // DUPONT is in the text of owner P01, but nodes of another kind than the one asked for are
        // passed over.
        QTest::newRow("lot: only lot nodes") << int(ExplorerKind::Lot) << "DUPONT"
                                             << "";
        QTest::newRow("tenant left out of the tree") << int(ExplorerKind::Tenant) << "ORPHELIN"
                                                     << "";
        // An empty text is contained in every text, so without a special case a blank argument
        // would find the first owner.
        QTest::newRow("blank argument") << int(ExplorerKind::Owner) << "   "
                                        << "";
    }
    void search()
    {
        QFETCH(int, kind);
        QFETCH(QString, argument);
        QFETCH(QString, found);
        const ExplorerTree tree = sample(true);
        const std::optional<int> match = SearchExplorer(tree, ExplorerKind(kind), argument);
        // No match becomes a null string, which Qt compares as equal to the empty text of the
        // table.
        QCOMPARE(match ? tree.nodes()[*match].key.trimmed() : QString(), found);
    }

    // The entries a grid opened on a node shows.
    void entryFilter_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("entryKind");
        QTest::addColumn<bool>("currentYearOnly");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariantList>("params");
        const QString tenant = "LAB01 " + Pad("MARTIN Paul", 30);
        // The year's condition comes first, and the parameters follow the order of the question
        // marks.
        QTest::newRow("owner, this year")
            << "P02" << int(EntryKind::Receipts) << true << "[annee] = ? AND [prop_num] = ?"
            << QVariantList{2024, "02"};
        QTest::newRow("owner, every year")
            << "P02" << int(EntryKind::Charges) << false << "[prop_num] = ?" << QVariantList{"02"};
        // A residence with one owner is filtered by a range of codes. Blanks sort before digits,
        // so "CD  " to "CD99" takes in CD01.
        QTest::newRow("residence") << "ICD" << int(EntryKind::Expenses) << false
                                   << "[code] BETWEEN ? AND ?" << QVariantList{"CD  ", "CD99"};
        // A part of a residence cannot use the range, which would bring in the other owner's AB01;
        // its lots are listed one by one, with a question mark for each.
        QTest::newRow("an owner's part of a residence")
            << "IAB02" << int(EntryKind::Receipts) << true << "[annee] = ? AND [code] IN (?)"
            << QVariantList{2024, "AB02"};
        QTest::newRow("lot") << "AAB02" << int(EntryKind::Miscellaneous) << true
                             << "[annee] = ? AND [code] = ?" << QVariantList{2024, "AB02"};
        // The name is bound with its padding to 30 characters, the form in which the receipts hold
        // it.
        QTest::newRow("tenant, receipts")
            << tenant << int(EntryKind::Receipts) << false << "[code] = ? AND [occupant] = ?"
            << QVariantList{"AB01", Pad("MARTIN Paul", 30)};
        QTest::newRow("tenant, charges") << tenant << int(EntryKind::Charges) << true
                                         << "[annee] = ? AND [code] = ? AND [occupant] = ?"
                                         << QVariantList{2024, "AB01", Pad("MARTIN Paul", 30)};
        // For expenses and miscellaneous entries a tenant's filter is a condition that is never
        // true, so the grid is empty instead of showing those of the whole lot. The year is
        // dropped as well, leaving no parameters.
        QTest::newRow("tenant, expenses")
            << tenant << int(EntryKind::Expenses) << true << "0 = 1" << QVariantList{};
        QTest::newRow("tenant, miscellaneous")
            << tenant << int(EntryKind::Miscellaneous) << false << "0 = 1" << QVariantList{};
    }
    void entryFilter()
    {
        QFETCH(QString, key);
        QFETCH(int, entryKind);
        QFETCH(bool, currentYearOnly);
        QFETCH(QString, where);
        QFETCH(QVariantList, params);
        const ExplorerTree tree = sample(true);
        QVERIFY(tree.find(key) >= 0);
        const EntryFilter::Where w =
            ExplorerEntryFilter(node(tree, key), EntryKind(entryKind),
                                currentYearOnly ? std::optional<int>(2024) : std::nullopt)
                .where();
        QCOMPARE(w.text, where);
        QCOMPARE(w.params, params);
    }

    // Run on a receipts database, each node's filter finds its entries: the
    // stored codes and names are padded; a lot coded with a letter after the
    // residence's key sorts after its "99" and is not one of its lots.
    void filtersFindTheEntries_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("currentYearOnly");
        QTest::addColumn<QStringList>("found"); // comment of each entry, in the grids' order
        const QString martin = "LAB01 " + Pad("MARTIN Paul", 30);
        // Selected by the owner number alone, so ABZ1 and AC01 appear although the tree has no
        // such lots.
        QTest::newRow("owner, this year")
            << "P01" << true << QStringList({"AB01 2024", "ABZ1 2024", "AC01 2024"});
        QTest::newRow("owner, every year")
            << "P01" << false << QStringList({"AB01 2023", "AB01 2024", "ABZ1 2024", "AC01 2024"});
        QTest::newRow("owner's part of a residence")
            << "IAB01" << false << QStringList({"AB01 2023", "AB01 2024"});
        QTest::newRow("other owner's part") << "IAB02" << false << QStringList({"AB02 2024"});
        QTest::newRow("lot") << "AAB01" << false << QStringList({"AB01 2023", "AB01 2024"});
        // The 2024 receipt of AB01 is BERNARD's, so only the one of 2023 is left.
        QTest::newRow("tenant") << martin << false << QStringList({"AB01 2023"});
        QTest::newRow("other residence") << "ICD" << true << QStringList({"CD01 2024"});
    }
    void filtersFindTheEntries()
    {
        QFETCH(QString, key);
        QFETCH(bool, currentYearOnly);
        QFETCH(QStringList, found);
        // Must come before the receipts are written, as they go to the current data directory.
        pvtest::TempDataDir dir;
        pvtest::writeEstateReceipts();
        auto db = Database::open("RECETTES.MDB", nullptr);
        QVERIFY(db);
        const ExplorerTree tree = sample(true);
        QVERIFY(tree.find(key) >= 0);
        const EntryFilter::Where w =
            ExplorerEntryFilter(node(tree, key), EntryKind::Receipts,
                                currentYearOnly ? std::optional<int>(2024) : std::nullopt)
                .where();
        DbError error;
        // Only the condition with its question marks is joined to the SQL; the values are passed
        // apart. The order matters to the result: the receipt of AB01 for 2024 was inserted before
        // that of 2023 but is expected after it.
        auto rs =
            db->openQuery("SELECT * FROM recettes WHERE " + w.text + " ORDER BY " + kEntryOrder,
                          w.params, &error);
        QVERIFY2(rs, qPrintable(error.text));
        QStringList comments;
        for (; !rs->eof(); rs->moveNext())
            comments << rs->value("comment").toString().trimmed();
        QCOMPARE(comments, found);
    }

    // A name with a quote stays one bound value, trailing blanks included.
    void quoteInAName()
    {
        const ExplorerTree tree = BuildExplorerTree(
            pvtest::explorerOwners(), pvtest::explorerLots(),
            {TenancyRecord{"CD01", "L'HERMITE Eve", "2010/01", "9999/99"}.toLine()}, true);
        const QString key = "LCD01 " + Pad("L'HERMITE Eve", 30);
        QVERIFY(tree.find(key) >= 0);
        const EntryFilter::Where w =
            ExplorerEntryFilter(node(tree, key), EntryKind::Receipts, std::nullopt).where();
        // Index 1 is the name, after the lot code at index 0. The quote is neither doubled nor
        // removed, since a bound value is not part of the SQL text.
        QCOMPARE(w.params.value(1).toString(), Pad("L'HERMITE Eve", 30));
    }

    void handOffs()
    {
        const ExplorerTree tree = sample(true);
        // The line has the code, address, complement and town at full width. The complement of
        // CD01 is empty but still takes its 30 blanks, so that the town keeps its position.
        QCOMPARE(ExplorerLotLine(node(tree, "ACD01")), "CD01 " + Pad("8 quai Saint-Antoine", 30) +
                                                           " " + Pad("", 30) + " " +
                                                           Pad("69002 LYON", 30));
        // This is the node's key without its leading L.
        QCOMPARE(ExplorerTenantOf(node(tree, "LAB02 " + Pad("Martinet Luc", 30))),
                 "AB02 " + Pad("Martinet Luc", 30));
    }

    // Each file read once; 10,000 lots and 10,000 tenancies well under a second.
    void tenThousandLots()
    {
        pvtest::TempDataDir dir;
        // Done before the clock starts, so only reading the files and building the tree are timed.
        pvtest::writeLargeEstate(10000);
        QElapsedTimer clock;
        clock.start();
        const ExplorerTree tree = ReadExplorerTree(true);
        // The first two digits of a lot code give its residence and the last two its owner: lot
        // 0342 is in residence 03 and belongs to owner 42. That makes 100 residences of 100 parts
        // each, hence 10,000 residence nodes with one lot apiece.
        const qint64 ms = clock.elapsed();
        // Owners, residences (each lot of a residence has another owner: a
        // part of the residence for each), lots, tenants.
        QCOMPARE(tree.nodes().size(), 100 + 10000 + 10000 + 10000);
        QVERIFY2(ms < 1000, qPrintable(QString("%1 ms").arg(ms)));
        qInfo("explorer tree of 10,000 lots and tenancies: %lld ms", ms);
    }
};

PV_TEST_MAIN(TestExplorerTree)
#include "tst_explorertree.moc"
