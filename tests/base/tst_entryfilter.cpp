/*
 * Tests the condition built by EntryFilter::where() in two ways: by running it on a real database,
 * and by reading its text and parameters. makeReceipts() fills RECETTES.MDB from kRows, selected()
 * runs the filter's query and turns each record into a short string, and conditions() compares the
 * list, order included, with the expected one. The database is opened by its bare name, so a
 * TempDataDir must be alive before either helper is called.
 */
#include "TestSupport.h"

#include "base/EntryFilter.h"
#include "base/OperationSelection.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/ReferenceFiles.h"

using namespace pv;

namespace {

// Codes and occupants are given here without padding; makeReceipts() pads them to 4 and 30
// characters. The owner code is stored as it stands.
struct Row
{
    const char* code;
    int year, month;
    const char* owner;
    const char* occupant;
};

// Receipts of two residences, AB and AC, and of a lot whose code holds a quote.
const Row kRows[] = {
    {"AB01", 1997, 1, "01", "DURAND Paul"}, {"AB01", 1997, 5, "01", "DURAND Paul"},
    {"AB02", 1997, 5, "02", "MARTIN Anne"}, {"AB02", 1998, 2, "02", "MARTIN Anne"},
    {"AC01", 1997, 7, "01", "PETIT Luc"},   {"A'1", 1997, 6, "03", "D'ARC Jeanne"},
    {"AB", 1997, 3, "03", "LEROY Jean"},
};

// Creates the database, applies every upgrade step in turn, and only then opens it to add the
// rows. A failed check returns from this function only, so the caller still goes on to run its
// query.
void makeReceipts()
{
    DbError err;
    QVERIFY2(CreateEntryDatabase("RECETTES.MDB", &err), qPrintable(err.text));
    for (const QString& step : UpgradeStepLabels())
        QVERIFY2(RunUpgradeStep(step, &err), qPrintable(err.text));
    auto db = Database::open("RECETTES.MDB", &err);
    QVERIFY(db);
    auto rs = db->openTable("recettes", &err);
    QVERIFY(rs);
    // The rows are added in one transaction, committed after the last of them.
    Database::Transaction tr(*db);
    for (const Row& r : kRows) {
        QVERIFY(rs->addNew(&err));
        // Codes and names are stored padded, as the entry forms write them.
        QVERIFY(rs->setValue("code", Pad(QString::fromLatin1(r.code), 4), &err));
        QVERIFY(rs->setValue("annee", r.year, &err));
        QVERIFY(rs->setValue("mois", r.month, &err));
        QVERIFY(rs->setValue("prop_num", QString::fromLatin1(r.owner), &err));
        QVERIFY(rs->setValue("occupant", Pad(QString::fromLatin1(r.occupant), 30), &err));
        QVERIFY2(rs->update(&err), qPrintable(err.text));
    }
    QVERIFY(tr.commit(&err));
}

// "code/year/month" of the receipts the filter selects, in the grids' order.
QStringList selected(const EntryFilter& filter, QString* error)
{
    // Empty text means no condition at all; the WHERE keyword must then be left out too, or the
    // SQL would be invalid.
    const EntryFilter::Where where = filter.where();
    QString sql = QStringLiteral("SELECT * FROM recettes");
    if (!where.text.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.text;
    // The expected lists show the order: by year, then by month, with AB01 before AB02 within May
    // 1997.
    sql += QStringLiteral(" ORDER BY ") + kEntryOrder;
    DbError err;
    auto db = Database::open("RECETTES.MDB", &err);
    // A failed open gives a null recordset as well, so the single test below covers both failures.
    auto rs = db ? db->openQuery(sql, where.params, &err) : nullptr;
    QStringList out;
    // The error text is what tells a failed query from one that selects nothing, as both return an
    // empty list.
    if (!rs) {
        *error = err.text;
        return out;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out << QStringLiteral("%1/%2/%3")
                   .arg(rs->value("code").toString().trimmed())
                   .arg(rs->value("annee").toInt())
                   .arg(rs->value("mois").toInt());
    return out;
}

EntryFilter ofYear(int year)
{
    EntryFilter f;
    f.year = year;
    return f;
}

} // namespace

// Lets addColumn and QFETCH carry a filter as test data. The macro has to stand at global scope,
// outside any namespace.
Q_DECLARE_METATYPE(pv::EntryFilter)

class TestEntryFilter : public QObject
{
    Q_OBJECT

private slots:
    // Each condition alone and together, run on a database: the bound values
    // must meet the stored ones (padded codes, names with their blanks).
    void conditions_data()
    {
        QTest::addColumn<EntryFilter>("filter");
        QTest::addColumn<QStringList>("expected");
        // The seven rows of kRows, sorted as the query sorts them rather than in the order they
        // were added.
        const QStringList all = {"AB01/1997/1", "AB/1997/3",   "AB01/1997/5", "AB02/1997/5",
                                 "A'1/1997/6",  "AC01/1997/7", "AB02/1998/2"};
        QTest::newRow("no condition") << EntryFilter() << all;
        // A filter without conditions selects everything, so selecting nothing needs a form of its
        // own.
        QTest::newRow("nothing") << EntryFilter::nothing() << QStringList();
        QTest::newRow("year") << ofYear(1998) << QStringList{"AB02/1998/2"};
        EntryFilter months = ofYear(1997);
        // Both ends are included: months 5 and 6 are kept, 3 and 7 are left out.
        months.months = EntryFilter::MonthRange{5, 6};
        QTest::newRow("months") << months
                                << QStringList{"AB01/1997/5", "AB02/1997/5", "A'1/1997/6"};
        EntryFilter backwards = ofYear(1997);
        // A range from 12 down to 1 matches no month, since BETWEEN needs its lower bound first.
        backwards.months = EntryFilter::MonthRange{12, 1};
        QTest::newRow("months do not wrap") << backwards << QStringList();
        EntryFilter lot;
        lot.lotCode = "AB02";
        QTest::newRow("lot") << lot << QStringList{"AB02/1997/5", "AB02/1998/2"};
        EntryFilter shortLot;
        // Padded to four characters, this equals only the stored code of the lot AB. It is not a
        // prefix, so AB01 and AB02 stay out.
        shortLot.lotCode = "AB";
        QTest::newRow("short lot code padded") << shortLot << QStringList{"AB/1997/3"};
        EntryFilter quoted;
        quoted.lotCode = "A'1";
        QTest::newRow("quote in a lot code") << quoted << QStringList{"A'1/1997/6"};
        EntryFilter injection;
        // As a bound value this is just a code that no receipt has; pasted into the SQL text it
        // could select every row.
        injection.lotCode = "' OR 1=1 --";
        QTest::newRow("code that reads as SQL") << injection << QStringList();
        EntryFilter residence;
        residence.lotCodes = EntryFilter::CodeRange{"AB00", "AB99"};
        // "AB  " sorts before "AB00": a blank comes before the digits.
        QTest::newRow("residence")
            << residence << QStringList{"AB01/1997/1", "AB01/1997/5", "AB02/1997/5", "AB02/1998/2"};
        EntryFilter owner = ofYear(1997);
        owner.ownerCode = "01";
        QTest::newRow("owner of the year")
            << owner << QStringList{"AB01/1997/1", "AB01/1997/5", "AC01/1997/7"};
        EntryFilter tenant;
        tenant.lotCode = "AB02";
        // Unlike the lot code, the occupant is compared exactly as given. The filter needs the
        // name with its blanks, here 30 characters, and the trimmed name below finds nothing.
        tenant.occupant = Pad("MARTIN Anne", 30);
        QTest::newRow("tenant") << tenant << QStringList{"AB02/1997/5", "AB02/1998/2"};
        EntryFilter trimmedName = tenant;
        trimmedName.occupant = "MARTIN Anne";
        QTest::newRow("name without its blanks") << trimmedName << QStringList();
    }
    void conditions()
    {
        QFETCH(EntryFilter, filter);
        QFETCH(QStringList, expected);
        pvtest::TempDataDir dir;
        // The database is built anew for each data row, in the folder that the line above has just
        // made.
        makeReceipts();
        QString error;
        QCOMPARE(selected(filter, &error), expected);
        // For the cases that expect an empty list, this is the check that tells a correct empty
        // result from a failed query.
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Every value enters as a bound parameter, never inside the text.
    void valuesAreBound()
    {
        EntryFilter f = ofYear(2003);
        f.months = EntryFilter::MonthRange{1, 12};
        f.lotCode = "B2";
        f.occupant = "O'HARA";
        const EntryFilter::Where w = f.where();
        // The marks are filled by position, so the parameters must follow the order of the
        // conditions; BETWEEN takes two, which makes five in all.
        QCOMPARE(w.text, QString("[annee] = ? AND [mois] BETWEEN ? AND ? AND [code] = ? AND "
                                 "[occupant] = ?"));
        // The lot code comes out padded, B2 with two blanks, while the occupant is passed on
        // unchanged.
        QCOMPARE(w.params, QVariantList({2003, 1, 12, "B2  ", "O'HARA"}));
    }
};

PV_TEST_MAIN(TestEntryFilter)
#include "tst_entryfilter.moc"
