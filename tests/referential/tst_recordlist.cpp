/*
 * Checks a list of text records kept sorted and looked up by key, then the helpers that cut
 * tenancy and special rate files into the lines of one lot or owner and the rest, and put them
 * together again. The list takes a key function, or compares whole lines when it has none. Lines
 * enter through setLines(), which sorts them; add() and modify() answer with an outcome, replace()
 * and remove() with a yes or no. All the lines are written in the tests, so no file or window
 * takes part.
 */
#include "TestSupport.h"

#include "referential/MaintenanceRecords.h"
#include "referential/RecordList.h"
#include "referential/SpecialRates.h"
#include "store/ReferenceFiles.h"

using namespace pv;

class TestRecordList : public QObject
{
    Q_OBJECT

private slots:
    // Keys compare trimmed and with letter case; the record itself is left out on modify.
    void duplicates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same code") << "7" << true;
        QTest::newRow("space before") << " 7" << true;
        QTest::newRow("space after") << "7 " << true;
        QTest::newRow("other case") << "ab" << false;
        QTest::newRow("same letters") << "AB" << true;
        QTest::newRow("new code") << "8" << false;
    }
    void duplicates()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        RecordList list(&OwnerLines::key);
        list.setLines({OwnerRecord{"AB", "Zola", "", "", ""}.toLine(),
                       OwnerRecord{"7", "Dupré", "", "", ""}.toLine()});
        const QString line = OwnerRecord{typed, "Nouveau", "", "", ""}.toLine();
        QCOMPARE(list.add(line) == RecordList::Outcome::Duplicate, refused);
        // A refused add leaves the list as it was, with its two owners.
        QCOMPARE(list.size(), refused ? 2 : 3);
        // Modifying the owner 7 into the typed code: only another owner's code counts.
        RecordList again(&OwnerLines::key);
        again.setLines({OwnerRecord{"AB", "Zola", "", "", ""}.toLine(),
                        OwnerRecord{"7", "Dupré", "", "", ""}.toLine()});
        // setLines() sorts, so the place of owner 7 is looked up rather than taken from the order
        // given above.
        const int seven = again.lines().indexOf(OwnerRecord{"7", "Dupré", "", "", ""}.toLine());
        // " 7" and "7 " are refused by add() but accepted here, since the one record they clash
        // with is the record being modified. Of the typed codes, "AB" alone belongs to another
        // owner.
        const bool other = typed.trimmed() == QLatin1String("AB");
        QCOMPARE(again.modify(seven, line) == RecordList::Outcome::Duplicate, other);
        QCOMPARE(again.lines().contains(line), !other);
        QCOMPARE(again.size(), 2);
    }

    void sortedPlaces()
    {
        RecordList list; // whole lines, labels
        list.setLines({"Eau", "chauffage", "Électricité", "Ascenseur"});
        // The order ignores letter case and files É with E. A comparison by character codes would
        // put "chauffage" after "Eau".
        QCOMPARE(list.lines(), QStringList({"Ascenseur", "chauffage", "Eau", "Électricité"}));
        list.insertSorted("Balayage");
        QCOMPARE(list.lines().indexOf("Balayage"), 1);
        // The new text changes place: "Zinc" takes over the record of "Ascenseur" at 0 and ends up
        // last.
        QVERIFY(list.replace(0, "Zinc"));
        QCOMPARE(list.lines().last(), QString("Zinc"));
        // Five records are left at this point, so 9 and -1 lie outside the list; both are
        // answered, not treated as errors of the program.
        QCOMPARE(list.modify(9, "x"), RecordList::Outcome::NoRecord);
        QVERIFY(!list.remove(-1));
        QVERIFY(list.remove(0));
        QCOMPARE(list.lines().first(), QString("chauffage"));
        // Unlike add(), insertSorted() takes a key that is already there. Counting minds letter
        // case although sorting does not.
        list.insertSorted("Eau");
        QCOMPARE(list.countSameKey("Eau"), 2);
        QCOMPARE(list.countSameKey("eau"), 0);
    }

    void tenancyItemsSortAndWriteBack()
    {
        const QStringList file = {
            TenancyRecord{"AB01", "MARTIN", "1996/01", "1997/06"}.toLine(),
            TenancyRecord{"AC01", "DURAND", "1995/01", "9999/99"}.toLine(),
            TenancyRecord{"AB01", "VACANT", "1997/07", "1997/09"}.toLine(),
            QStringLiteral("AB02 COURT"), // short line, padded
            TenancyRecord{"AB01", "BERNARD", "1995/03", "1995/12"}.toLine(),
        };
        // The lot is given as a whole display line; its code is what stands in front, "AB01".
        TenancySplit split = SplitTenancies(file, QStringLiteral("AB01 12 rue des Lilas"));
        QCOMPARE(split.lotCode, QString("AB01"));
        RecordList history(&TenancyItems::key);
        history.setLines(split.lotItems);
        // The lot's items come out by start of period: 1995/03, 1996/01, 1997/07. Column 0 is the
        // start, 1 the end, 2 the name.
        QCOMPARE(TenancyItems::cell(history.at(0), 2), QString("BERNARD"));
        QCOMPARE(TenancyItems::cell(history.at(1), 0), QString("1996/01"));
        QCOMPARE(TenancyItems::cell(history.at(2), 1), QString("1997/09"));
        // Refused in spite of its new period: the name, compared without its blanks, is already in
        // this lot's history.
        QCOMPARE(history.add(TenancyItems::make("AB01", " VACANT ", "1998/01", "9999/99")),
                 RecordList::Outcome::Duplicate);
        const QStringList out = TenancyFileLines(history.lines(), split.otherItems);
        // The lot's items come first, in their sorted order, then the other lots' in the order of
        // the file. The short line is filled up to 51 characters: 4 of code, 30 of name, two
        // periods of 7 and three blanks between.
        QCOMPARE(out, QStringList({file[4], file[0], file[2], file[1], Pad("AB02 COURT", 51)}));
    }

    void rateLine_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line"); // empty: refused
        // Two characters of owner code, the rate on five with a decimal comma, then five letters O
        // or N. "8,5" thus becomes "08,50".
        QTest::newRow("point") << "12.5"
                               << "7 12,50ONONO";
        QTest::newRow("comma") << "12,5"
                               << "7 12,50ONONO";
        QTest::newRow("small") << "8,5"
                               << "7 08,50ONONO";
        QTest::newRow("not a number") << "abc"
                                      << "";
        QTest::newRow("number then letters") << "8,5x"
                                             << "";
        QTest::newRow("blanks around") << " 8,5 "
                                       << "7 08,50ONONO";
        QTest::newRow("empty") << ""
                               << "7 00,00ONONO";
        QTest::newRow("highest") << "99,99"
                                 << "7 99,99ONONO";
        // Rounded to two decimals this is 100,00, which no longer fits in five characters, while
        // 99,99 still does.
        QTest::newRow("rounds to 100") << "99,996"
                                       << "";
        QTest::newRow("hundred") << "100"
                                 << "";
        QTest::newRow("negative") << "-1"
                                  << "";
    }
    void rateLine()
    {
        QFETCH(QString, typed);
        QFETCH(QString, line);
        SpecialRateFlags flags;
        // Three of the flags are set, hence the three O's among the five letters.
        flags.rents = flags.positiveMisc = flags.leaseDuty = true;
        QString error;
        QCOMPARE(BuildSpecialRateLine("7 ", typed, flags, &error), line);
        // Either a line or an error comes back, not both and not neither.
        QCOMPARE(error.isEmpty(), !line.isEmpty());
    }

    void rateFileSplit()
    {
        const QStringList lines = {"7 08,50ONONO", "AB10,00NNNNN", "7 09,00OOOOO", "C"};
        const SpecialRateFile f = SpecialRateFile::split(lines, "7 ");
        QVERIFY(f.hasOwn);
        QCOMPARE(f.own, QString("7 09,00OOOOO")); // the last one read
        QCOMPARE(f.others, QStringList({"AB10,00NNNNN", "C"}));
        // Both old lines of owner 7 are gone and the new one stands at the end; the short line "C"
        // is kept among the others.
        QCOMPARE(f.linesWith("7 01,00NNNNN").last(), QString("7 01,00NNNNN"));
        // An empty line means that the owner no longer has a rate: nothing is added.
        QCOMPARE(f.linesWith(QString()), f.others);
    }
};

PV_TEST_MAIN(TestRecordList)
#include "tst_recordlist.moc"
