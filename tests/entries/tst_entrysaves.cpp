/*
 * Saves, reloads and deletes expenses, charges and miscellaneous entries in real databases, then
 * compares the stored rows column by column. Each test builds an EntryData first, which lays out
 * the data folder, creates the databases and fixes the day at 15 May 1997. The helpers then fill
 * the texts a form would hold, one Save function is called, and the rows are read back directly
 * from the table. A save takes an optional key (none for a new entry) and what the form had
 * loaded, which decides whether computed values are worked out again. Refusals are checked twice,
 * by their outcome and by the table being unchanged.
 */
#include "EntryTestData.h"

#include "entries/ChargeEntry.h"
#include "entries/EntryDeletion.h"
#include "entries/ExpenseEntry.h"
#include "entries/MiscEntry.h"

using namespace pv;
using etest::EntryData;
using etest::padded;

namespace {

// The save functions get an open database and a table name, so the tests pair these file names
// with the tables by hand.
const QString kExpenses = QStringLiteral("DEPENSES.MDB");
const QString kCharges = QStringLiteral("CHARGES.MDB");
const QString kMisc = QStringLiteral("DIVERS.MDB");
const QString kReceipts = QStringLiteral("RECETTES.MDB");

// A complete, valid expense that tests then alter one field at a time. The lot line is read from
// the lot list in the data folder, so an EntryData must exist before this is called; without it
// the line would not be found and would stay empty.
ExpenseTexts expense(const QString& amount = QStringLiteral("100"))
{
    ExpenseTexts t;
    t.lotLine = etest::lotLine(QStringLiteral("A101"));
    t.year = QStringLiteral("1997");
    t.month = QStringLiteral("5");
    t.providerName = padded("Plomberie Dupont");
    t.providerAddress = padded("4 rue des Tanneurs");
    t.providerComplement = padded("");
    t.providerTown = padded("69003 Lyon");
    t.paymentMode = QStringLiteral("Chèque bancaire");
    t.reference = QStringLiteral("1234567");
    t.amount = amount;
    t.tva = QStringLiteral("0");
    t.invoiceNumber = QStringLiteral("F-97/118");
    t.invoiceDate = QStringLiteral("02/05/1997");
    t.comment = QStringLiteral("Fuite sous évier");
    return t;
}

// A valid charge. Lot and month are parameters because together with the year they determine the
// occupant that gets stored. Like expense(), it needs the data folder in place for the lot line.
ChargeTexts charge(const char* lot = "A101", const char* month = "5")
{
    ChargeTexts t;
    t.lotLine = etest::lotLine(QLatin1String(lot));
    t.year = QStringLiteral("1997");
    t.month = QLatin1String(month);
    t.label = QStringLiteral("Eau froide");
    t.amount = QStringLiteral("42,10");
    return t;
}

// A valid miscellaneous entry, either a receipt or a deduction. The list that does not apply holds
// one blank, as an untouched list would.
MiscTexts misc(bool receipt, const QString& amount)
{
    MiscTexts t;
    t.lotLine = etest::lotLine(QStringLiteral("A101"));
    t.year = QStringLiteral("1997");
    t.month = QStringLiteral("12");
    t.receipt = receipt;
    t.receiptLabel = receipt ? QStringLiteral("14 Subventions ANAH") : QStringLiteral(" ");
    t.deductionLabel = receipt ? QStringLiteral(" ") : QStringLiteral("22 Frais de gestion");
    t.amount = amount;
    return t;
}

// Default settings leave the automatic TVA off, so the typed TVA is stored. The date is the one
// EntryData gives the clock, and it becomes the date of invoices left undated.
ExpenseRules noTva()
{
    return ExpenseRules::from(Settings{}, QDate(1997, 5, 15));
}

// The rate is a float as in the settings; the rules turn it into the value used for computing.
ExpenseRules autoTva(float rate)
{
    Settings s;
    s.depensesTvaAuto = true;
    s.depensesTaux = rate;
    return ExpenseRules::from(s, QDate(1997, 5, 15));
}

} // namespace

// The slots named with _data supply the rows for the test of the same name, which Qt Test runs
// once per row with a fresh EntryData.
class TestEntrySaves : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    void expenseRowAsStored()
    {
        EntryData data(ctx(), EntryKind::Expenses);
        auto db = data.open(kExpenses);
        // The first empty braces mean no key, so a row is added. The second mean that no amount
        // was loaded, so this one counts as new.
        const EntrySaveResult r = SaveExpense(*db, "Depenses", {}, expense("1234,5"), {}, noTva());
        QVERIFY(r.outcome.ok());
        const auto rows = data.rows(kExpenses, "depenses");
        QCOMPARE(rows.size(), 1);
        const QVariantMap& e = rows[0];
        // The result hands back the key the database gave the new row, which the form needs to go
        // on editing it.
        QCOMPARE(e["cleunik"].toLongLong(), r.key);
        QCOMPARE(e["code"].toString(), QStringLiteral("A101"));
        QCOMPARE(e["annee"].toInt(), 1997);
        QCOMPARE(e["mois"].toInt(), 5);
        QCOMPARE(e["montant"].toDouble(), 1234.5);
        QCOMPARE(e["tva"].toDouble(), 0.0);
        QCOMPARE(e["paiement"].toString(), QStringLiteral("Chèque bancaire"));
        QCOMPARE(e["reference"].toString(), QStringLiteral("1234567"));
        QCOMPARE(e["factnum"].toString(), QStringLiteral("F-97/118"));
        QCOMPARE(e["datefact"].toString(), QStringLiteral("02/05/1997"));
        // The helper does not set this one: a new expense is deductible unless the form says
        // otherwise.
        QCOMPARE(e["deductible"].toBool(), true);
        QCOMPARE(e["pnom"].toString(), padded("Plomberie Dupont"));
        QCOMPARE(e["pville"].toString(), padded("69003 Lyon"));
        QCOMPARE(e["comment"].toString(), padded("Fuite sous évier"));
        QCOMPARE(e["comment2"].toString(), padded(""));
        // The address and owner columns below are not among the texts filled in by the helper. The
        // save takes them from the chosen lot and stores a copy with the expense.
        QCOMPARE(e["adr1"].toString(), padded("3 place Bellecour"));
        QCOMPARE(e["adr2"].toString(), padded("2ème étage"));
        QCOMPARE(e["ville"].toString(), padded("69002 Lyon"));
        QCOMPARE(e["prop_num"].toString(), QStringLiteral("01"));
        QCOMPARE(e["prop_nom"].toString(), padded("Martin, Jean"));
        QCOMPARE(e["prop_ville"].toString(), padded("75002 Paris"));
    }

    // The TVA typed, or computed when TVAAuto is on and the amount is new or changed.
    void expenseTva_data()
    {
        // The loaded amount and the typed amount are compared to decide whether the TVA is
        // computed again.
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("loaded"); // empty: a new expense
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("typedTva");
        QTest::addColumn<double>("storedTva");
        // 100 x 20.6 % = 20.6 replaces the 5 that was typed.
        QTest::newRow("computed, whatever was typed") << true << ""
                                                      << "100"
                                                      << "5" << 20.6;
        QTest::newRow("unchanged amount keeps its TVA") << true << "100"
                                                        << "100"
                                                        << "18" << 18.0;
        // 100 and 100,00 are compared as numbers. Comparing the texts would see a change here and
        // overwrite the 18 with 20.6.
        QTest::newRow("same amount typed otherwise") << true << "100"
                                                     << "100,00"
                                                     << "18" << 18.0;
        // 200 x 20.6 % = 41.2 replaces the 18 that went with the old amount.
        QTest::newRow("changed amount computed again") << true << "100"
                                                       << "200"
                                                       << "18" << 41.2;
        QTest::newRow("typed when not automatic") << false << ""
                                                  << "100"
                                                  << "7,5" << 7.5;
    }
    void expenseTva()
    {
        QFETCH(bool, automatic);
        QFETCH(QString, loaded);
        QFETCH(QString, amount);
        QFETCH(QString, typedTva);
        QFETCH(double, storedTva);
        EntryData data(ctx(), EntryKind::Expenses);
        std::optional<qint64> key;
        std::optional<QString> loadedAmount;
        // A change needs a row to change: it is put in the table directly, with a TVA of 18 that
        // no rate used here would give for 100. Kept and computed values can thus be told apart.
        if (!loaded.isEmpty()) {
            key = data.store(
                kExpenses, "depenses",
                {{"code", "A101"}, {"annee", 1997}, {"mois", 5}, {"montant", 100}, {"tva", 18}});
            loadedAmount = loaded;
        }
        ExpenseTexts t = expense(amount);
        t.tva = typedTva;
        auto db = data.open(kExpenses);
        const EntrySaveResult r = SaveExpense(*db, "Depenses", key, t, loadedAmount,
                                              automatic ? autoTva(20.6f) : noTva());
        QVERIFY(r.outcome.ok());
        const auto rows = data.rows(kExpenses, "depenses");
        // Still one row, so a change has updated the stored expense and not added a second.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]["montant"].toDouble(), ParseNumber(amount));
        QCOMPARE(rows[0]["tva"].toDouble(), storedTva);
    }

    void emptyFieldsStoredAsOneBlank()
    {
        EntryData data(ctx(), EntryKind::Expenses);
        // The amount of 100 stays, since an expense without any amount or text would be refused as
        // empty.
        ExpenseTexts t = expense();
        t.providerName = t.providerAddress = t.providerComplement = t.providerTown = QString();
        t.paymentMode = t.reference = t.invoiceNumber = t.comment = t.invoiceDate = QString();
        auto db = data.open(kExpenses);
        QVERIFY(SaveExpense(*db, "Depenses", {}, t, {}, noTva()).outcome.ok());
        const QVariantMap e = data.rows(kExpenses, "depenses").at(0);
        for (const QString& field :
             QStringList{"pnom", "padr1", "padr2", "pville", "paiement", "reference", "factnum"})
            QCOMPARE(e[field].toString(), QStringLiteral(" "));
        // The comment is split over two columns padded to 30, so when empty it fills both with
        // blanks where the other fields hold a single one.
        QCOMPARE(e["comment"].toString(), QString(30, u' '));
        QCOMPARE(e["comment2"].toString(), QString(30, u' '));
        // An invoice without date is dated the day the form was opened.
        QCOMPARE(e["datefact"].toString(), QStringLiteral("15/05/1997"));
    }

    void amountsWithCommaOrPoint_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("comma") << "12,5";
        QTest::newRow("point") << "12.5";
        QTest::newRow("blanks around") << " 12,50 ";
    }
    void amountsWithCommaOrPoint()
    {
        QFETCH(QString, typed);
        // The selection is for expenses, yet charges and miscellaneous entries are saved as well:
        // the database and table passed to each save decide where the row goes.
        EntryData data(ctx(), EntryKind::Expenses);
        ExpenseTexts e = expense(typed);
        e.tva = typed;
        ChargeTexts c = charge();
        c.amount = typed;
        // The database returned by open is a temporary that lives until the end of the statement,
        // so it is closed again before the rows are read below.
        QVERIFY(SaveExpense(*data.open(kExpenses), "Depenses", {}, e, {}, noTva()).outcome.ok());
        QVERIFY(SaveCharge(*data.open(kCharges), "Charges", {}, c, {}).outcome.ok());
        QVERIFY(SaveMisc(*data.open(kMisc), "Divers", {}, misc(true, typed), {}, MiscRules{})
                    .outcome.ok());
        QCOMPARE(data.rows(kExpenses, "depenses").at(0)["montant"].toDouble(), 12.5);
        QCOMPARE(data.rows(kExpenses, "depenses").at(0)["tva"].toDouble(), 12.5);
        QCOMPARE(data.rows(kCharges, "charges").at(0)["montant"].toDouble(), 12.5);
        QCOMPARE(data.rows(kMisc, "divers").at(0)["montant"].toDouble(), 12.5);
    }

    // A year or an amount that is not a number: nothing is written.
    void notNumericWritesNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("empty year") << "year"
                                    << "";
        // The comma is accepted in amounts but not in a year, which must be a whole number.
        QTest::newRow("decimal year") << "year"
                                      << "19,9";
        QTest::newRow("letters in the amount") << "amount"
                                               << "12a";
        QTest::newRow("two commas") << "amount"
                                    << "1,2,3";
        // The text is a proper number here; it is the size that is refused, with the same outcome
        // as letters.
        QTest::newRow("beyond what the file holds") << "amount"
                                                    << "1000000000";
        QTest::newRow("unit after the TVA") << "tva"
                                            << "5 F";
    }
    void notNumericWritesNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        EntryData data(ctx(), EntryKind::Expenses);
        ExpenseTexts e = expense();
        ChargeTexts c = charge();
        MiscTexts m = misc(false, QStringLiteral("10"));
        // The same wrong value goes into all three kinds of entry, so one data row tests three
        // saves.
        if (field == "year")
            e.year = c.year = m.year = value;
        else if (field == "amount")
            e.amount = c.amount = m.amount = value;
        else
            e.tva = value;
        QCOMPARE(SaveExpense(*data.open(kExpenses), "Depenses", {}, e, {}, noTva()).outcome.kind,
                 SaveOutcome::Kind::NotNumeric);
        QVERIFY(data.rows(kExpenses, "depenses").isEmpty());
        if (field == "tva")
            return; // the others have no TVA
        QCOMPARE(SaveCharge(*data.open(kCharges), "Charges", {}, c, {}).outcome.kind,
                 SaveOutcome::Kind::NotNumeric);
        QCOMPARE(SaveMisc(*data.open(kMisc), "Divers", {}, m, {}, MiscRules{}).outcome.kind,
                 SaveOutcome::Kind::NotNumeric);
        QVERIFY(data.rows(kCharges, "charges").isEmpty());
        QVERIFY(data.rows(kMisc, "divers").isEmpty());
    }

    // The typed texts are numbers, but 200 % of 999999999 is 1999999998, beyond the 1000000000
    // already refused as a typed amount. The limit thus has to be checked again after the TVA is
    // computed, and before anything is written.
    void computedTvaOutOfReachWritesNothing()
    {
        EntryData data(ctx(), EntryKind::Expenses);
        const EntrySaveResult r = SaveExpense(*data.open(kExpenses), "Depenses", {},
                                              expense("999999999"), {}, autoTva(200));
        QCOMPARE(r.outcome.kind, SaveOutcome::Kind::NotNumeric);
        QVERIFY(data.rows(kExpenses, "depenses").isEmpty());
    }

    // A text that cannot be stored names its field and writes nothing.
    void unstorableTextNamesItsField_data()
    {
        QTest::addColumn<QString>("field");
        // These are the column names of the table, and also the names the save reports in
        // refusedField.
        for (const char* f : {"pnom", "padr1", "padr2", "pville", "paiement", "reference",
                              "factnum", "datefact", "comment"})
            QTest::newRow(f) << f;
    }
    void unstorableTextNamesItsField()
    {
        QFETCH(QString, field);
        EntryData data(ctx(), EntryKind::Expenses);
        ExpenseTexts t = expense();
        // The pointers and the names in the list below go together by position. A field added to
        // one must be added to the other at the same place, and each name in the data rows must be
        // in the list, as indexOf would otherwise give -1.
        QString* texts[] = {&t.providerName,  &t.providerAddress, &t.providerComplement,
                            &t.providerTown,  &t.paymentMode,     &t.reference,
                            &t.invoiceNumber, &t.invoiceDate,     &t.comment};
        const QStringList fields{"pnom",      "padr1",   "padr2",    "pville", "paiement",
                                 "reference", "factnum", "datefact", "comment"};
        *texts[fields.indexOf(field)] = QStringLiteral("Payé ✓");
        const EntrySaveResult r =
            SaveExpense(*data.open(kExpenses), "Depenses", {}, t, {}, noTva());
        // The accented é of the text can be stored, as other tests show; the check mark is what
        // the database's text encoding lacks. It is refused rather than replaced, and the message
        // quotes it so that the user can find it.
        QCOMPARE(r.outcome.kind, SaveOutcome::Kind::Refused);
        QVERIFY2(r.outcome.text.contains(QStringLiteral("✓")), qPrintable(r.outcome.text));
        QCOMPARE(r.refusedField, field);
        QVERIFY(data.rows(kExpenses, "depenses").isEmpty());
    }

    // An entry without a lot would belong to nobody, so an empty lot line is refused even though
    // the other fields are valid.
    void noLotChosen()
    {
        EntryData data(ctx(), EntryKind::Charges);
        ChargeTexts t = charge();
        t.lotLine.clear();
        const EntrySaveResult r = SaveCharge(*data.open(kCharges), "Charges", {}, t, {});
        QCOMPARE(r.outcome.kind, SaveOutcome::Kind::Refused);
        QVERIFY(data.rows(kCharges, "charges").isEmpty());
    }

    // Quotes and query-like text are data: stored as typed, the table intact.
    // The years of receipts, 1980 to 2100, for every kind: a year 0 or 9999
    // files the entry where no declaration finds it. The year box is shown.
    // (One data folder for all the cases: building one costs more than a save.)
    void yearsOfTheEntries()
    {
        // The cases sit on both sides of the limits: 1979 and 2101 are refused, 1980 and 2100
        // saved. 97 is not completed to 1997, and blanks around a year are ignored.
        const struct
        {
            const char* year;
            bool saved;
        } cases[] = {{"0", false},  {"9999", false}, {"1979", false}, {"2101", false},
                     {"97", false}, {"1980", true},  {"2100", true},  {" 2026 ", true}};
        EntryData data(ctx(), EntryKind::Expenses);
        // The tables are kept from case to case, so the rows expected are those of all the cases
        // saved so far.
        int stored = 0;
        for (const auto& c : cases) {
            ExpenseTexts e = expense();
            ChargeTexts ch = charge();
            MiscTexts m = misc(false, QStringLiteral("10"));
            e.year = ch.year = m.year = QLatin1String(c.year);
            const EntrySaveResult results[] = {
                SaveExpense(*data.open(kExpenses), "Depenses", {}, e, {}, noTva()),
                SaveCharge(*data.open(kCharges), "Charges", {}, ch, {}),
                SaveMisc(*data.open(kMisc), "Divers", {}, m, {}, MiscRules{}),
            };
            for (const EntrySaveResult& r : results) {
                // QVERIFY2 is used for its message, which names the year that failed; in a loop
                // the line alone would not tell.
                QVERIFY2(r.outcome.ok() == c.saved, c.year);
                if (!c.saved) {
                    QCOMPARE(r.outcome.text, QString::fromUtf8("L'année est incorrecte"));
                    QCOMPARE(r.refusedField, QStringLiteral("annee"));
                }
            }
            stored += c.saved ? 1 : 0;
            QCOMPARE(data.rows(kExpenses, "depenses").size(), stored);
            QCOMPARE(data.rows(kCharges, "charges").size(), stored);
            QCOMPARE(data.rows(kMisc, "divers").size(), stored);
        }
    }

    // An invoice date must be one that exists; an empty one is the day's.
    void invoiceDates()
    {
        // Dates are day first, so 12/13/2024 asks for a month 13. 29/02/2024 exists because 2024
        // is a leap year, while 31/02 exists in none. 01/01/9999 is a real date but too far off to
        // be accepted.
        const struct
        {
            const char* typed;
            const char* stored; // empty: refused
        } cases[] = {
            {"31/02/2024", ""},         {"12/13/2024", ""}, {"01/01/9999", ""},
            {"2024-03-05", ""},         {"mars 2024", ""},  {"29/02/2024", "29/02/2024"},
            {"5/3/2024", "05/03/2024"}, // written whole
            {"", "15/05/1997"},         // the day the form opened
        };
        EntryData data(ctx(), EntryKind::Expenses);
        int rows = 0;
        for (const auto& c : cases) {
            ExpenseTexts e = expense();
            e.invoiceDate = QString::fromUtf8(c.typed);
            const EntrySaveResult r =
                SaveExpense(*data.open(kExpenses), "Depenses", {}, e, {}, noTva());
            const QList<QVariantMap> stored = data.rows(kExpenses, "depenses");
            // An empty expected text marks a refusal. The row count must then be what it was
            // before the case.
            if (!*c.stored) {
                QVERIFY2(r.outcome.kind == SaveOutcome::Kind::Refused, c.typed);
                QVERIFY2(r.outcome.text.startsWith(QString::fromUtf8("La date de facture est "
                                                                     "incorrecte")),
                         qPrintable(r.outcome.text));
                QCOMPARE(r.refusedField, QStringLiteral("datefact"));
                QCOMPARE(stored.size(), rows);
                continue;
            }
            QVERIFY2(r.outcome.ok(), c.typed);
            // The expected count goes up within the comparison, so it follows the saves that
            // succeeded and not the number of cases.
            QCOMPARE(stored.size(), ++rows);
            QCOMPARE(stored.last()["datefact"].toString(), QString::fromUtf8(c.stored));
        }
    }

    // An entry that says nothing (every amount 0, no text typed) is not
    // stored: a second Enter after a save. One amount or one text is enough.
    void emptyEntries_data()
    {
        // The kinds are named by text, and emptyEntries branches on it to build the matching
        // entry.
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"expense", "charge", "misc"})
            QTest::newRow(kind) << kind;
    }
    void emptyEntries()
    {
        QFETCH(QString, kind);
        // Three blanks count as no text, and one cent is enough to make an entry. A text with a
        // zero amount is stored as well.
        const struct
        {
            const char* amount;
            const char* comment;
            bool saved;
        } cases[] = {
            {"0", "", false}, {"0,00", "   ", false}, {"0,01", "", true}, {"0", "Avoir", true}};
        EntryData data(ctx(), EntryKind::Expenses);
        int rows = 0;
        for (const auto& c : cases) {
            const QString amount = QLatin1String(c.amount);
            const QString comment = QLatin1String(c.comment);
            EntrySaveResult r;
            QString file, table;
            if (kind == "expense") {
                // As the form leaves it after a save: its first provider shown,
                // the payment mode remembered, the rest empty.
                ExpenseTexts e = expense(amount);
                // The provider and the payment mode stay filled in, and the entry must still be
                // refused: what the form remembers by itself does not count as typed. The
                // reference, invoice number and date would count, or might, so they are cleared.
                e.reference.clear();
                e.invoiceNumber.clear();
                e.invoiceDate.clear();
                e.comment = comment;
                r = SaveExpense(*data.open(kExpenses), "Depenses", {}, e, {}, noTva());
                file = kExpenses;
                table = QStringLiteral("depenses");
            } else if (kind == "charge") {
                ChargeTexts ch = charge();
                ch.amount = amount;
                // The label is typed for a charge, so the helper's "Eau froide" would make the
                // entry count as filled in.
                ch.label = QStringLiteral(" ");
                ch.comment = comment;
                r = SaveCharge(*data.open(kCharges), "Charges", {}, ch, {});
                file = kCharges;
                table = QStringLiteral("charges");
            } else {
                // Here the label stays, because it is picked from a list and the form shows one
                // without the user doing anything.
                MiscTexts m = misc(true, amount); // its label the list's first
                m.comment = comment;
                r = SaveMisc(*data.open(kMisc), "Divers", {}, m, {}, MiscRules{});
                file = kMisc;
                table = QStringLiteral("divers");
            }
            QVERIFY2(r.outcome.ok() == c.saved, c.amount);
            rows += c.saved ? 1 : 0;
            QCOMPARE(data.rows(file, table).size(), rows);
            if (!c.saved) {
                QCOMPARE(r.outcome.text, kEmptyEntryMessage);
                // All three kinds point to the amount as the field to correct.
                QCOMPARE(r.refusedField, QStringLiteral("montant"));
            }
        }
    }

    // The texts would end a quoted string and start a second statement if they were pasted into
    // the query. They must come back unchanged, with the row still there.
    void quotesStoredAsTyped()
    {
        EntryData data(ctx(), EntryKind::Expenses);
        const QString sly = QStringLiteral("L'Atelier'; DELETE FROM depenses; --");
        ExpenseTexts t = expense();
        // The text has 36 characters and is cut to the 30 of the column, so that the comparison
        // below tests the quotes and not the cutting.
        t.providerName = sly.left(30);
        t.comment = QStringLiteral("\" OR 1=1 -- ") + sly;
        t.reference = QStringLiteral("'");
        QVERIFY(SaveExpense(*data.open(kExpenses), "Depenses", {}, t, {}, noTva()).outcome.ok());
        ChargeTexts c = charge();
        c.label = sly.left(30);
        QVERIFY(SaveCharge(*data.open(kCharges), "Charges", {}, c, {}).outcome.ok());
        const auto rows = data.rows(kExpenses, "depenses");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]["pnom"].toString(), sly.left(30));
        QCOMPARE(rows[0]["reference"].toString(), QStringLiteral("'"));
        // The comment is 48 characters long and so runs over both columns. Joined again, they give
        // the text padded to 60.
        QCOMPARE(rows[0]["comment"].toString() + rows[0]["comment2"].toString(),
                 t.comment.leftJustified(60));
        QCOMPARE(data.rows(kCharges, "charges").at(0)["libelle"].toString(), sly.left(30));
    }

    void changedExpenseKeepsItsKey()
    {
        EntryData data(ctx(), EntryKind::Expenses);
        // Lot, year and month of the stored row all differ from those of the new texts, which
        // shows that the row is found by its key and not by its contents.
        const qint64 key =
            data.store(kExpenses, "depenses", {{"code", "A102"}, {"annee", 1996}, {"mois", 2}});
        data.store(kExpenses, "depenses", {{"code", "B201"}, {"annee", 1996}, {"mois", 3}});
        const EntrySaveResult r =
            SaveExpense(*data.open(kExpenses), "Depenses", key, expense("75"), {}, noTva());
        QVERIFY(r.outcome.ok());
        QCOMPARE(r.key, key);
        const auto rows = data.rows(kExpenses, "depenses");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]["code"].toString(), QStringLiteral("A101"));
        QCOMPARE(rows[0]["montant"].toDouble(), 75.0);
        // The neighbouring row is untouched, so the update was limited to the one key.
        QCOMPARE(rows[1]["code"].toString(), QStringLiteral("B201"));
    }

    void storedExpenseAsTheFormShowsIt()
    {
        EntryData data(ctx(), EntryKind::Expenses);
        const QString c45 = QStringLiteral("Remplacement du chauffe-eau et pose d'un bac.");
        auto db = data.open(kExpenses);
        QVERIFY(SaveExpense(
                    *db, "Depenses", {},
                    [&] {
                        ExpenseTexts t = expense("1500");
                        t.comment = c45;
                        t.deductible = false;
                        return t;
                    }(),
                    {}, noTva())
                    .outcome.ok());
        // A row of an older layout, and one of a month out of range.
        const qint64 old = data.store(kExpenses, "depenses",
                                      {{"code", "A102"},
                                       {"annee", 1996},
                                       {"mois", 13},
                                       {"comment", "Vitre"},
                                       {"montant", 12.5}});
        DbError error;
        // The table was empty before the save, so the expense saved first has key 1.
        const StoredExpense s = LoadStoredExpense(*db, "Depenses", 1, &error);
        QVERIFY(s.found);
        QCOMPARE(s.period.lotCode, QStringLiteral("A101"));
        // 45 characters come back with 15 blanks, as the columns are stored padded to 60 in all.
        QCOMPARE(s.texts.comment, c45 + QString(15, u' '));
        QCOMPARE(s.texts.amount, QStringLiteral("1500"));
        QCOMPARE(s.texts.deductible, false);
        QCOMPARE(s.texts.paymentMode, QStringLiteral("Chèque bancaire"));
        const StoredExpense o = LoadStoredExpense(*db, "Depenses", old, &error);
        // The row holds no second comment column, which is read as one blank.
        QCOMPARE(o.texts.comment, QStringLiteral("Vitre "));
        QCOMPARE(o.texts.invoiceNumber, QStringLiteral(" "));
        QCOMPARE(o.texts.amount, QStringLiteral("12,5"));
        // Month 13 cannot be shown by the form, which falls back to January in both the text and
        // the scroll position.
        QCOMPARE(o.period.month, QStringLiteral("01"));
        QCOMPARE(o.period.scrollMonth, 1);
        QVERIFY(!LoadStoredExpense(*db, "Depenses", 99, &error).found);
    }

    // A key that is no longer in the table, as when the entry was deleted meanwhile. The save must
    // report it and not add the charge as a new row.
    void goneEntryWritesNothing()
    {
        EntryData data(ctx(), EntryKind::Charges);
        const EntrySaveResult r = SaveCharge(*data.open(kCharges), "Charges", 42, charge(),
                                             ChargeLoaded{QStringLiteral("A101"), 5});
        QCOMPARE(r.outcome.kind, SaveOutcome::Kind::NotFound);
        QVERIFY(data.rows(kCharges, "charges").isEmpty());
    }

    // The occupant of the lot at the period, "VACANT" and nobody included.
    void chargeOccupant_data()
    {
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("occupant");
        // The occupant is looked up for the lot at the month of the charge, and stored padded to
        // 30.
        QTest::newRow("tenant") << "A101"
                                << "5" << padded("DURAND Paul");
        // "VACANT" is stored like a tenant's name. The same lot has a tenant in May, as the next
        // test shows, so the month matters and not just the lot.
        QTest::newRow("vacant lot") << "A102"
                                    << "7" << padded("VACANT");
        // Nobody is recorded for this lot, which gives 30 blanks.
        QTest::newRow("no tenancy") << "B201"
                                    << "5" << QString(30, u' ');
    }
    void chargeOccupant()
    {
        QFETCH(QString, lot);
        QFETCH(QString, month);
        QFETCH(QString, occupant);
        EntryData data(ctx(), EntryKind::Charges);
        ChargeTexts t = charge(lot.toLatin1().constData(), month.toLatin1().constData());
        // For a new charge the occupant held by the form is ignored and looked up again, so this
        // text must not reach the table.
        t.occupant = QStringLiteral("stale");
        QVERIFY(SaveCharge(*data.open(kCharges), "Charges", {}, t, {}).outcome.ok());
        const QVariantMap c = data.rows(kCharges, "charges").at(0);
        QCOMPARE(c["occupant"].toString(), occupant);
        QCOMPARE(c["libelle"].toString(), QStringLiteral("Eau froide"));
        QCOMPARE(c["montant"].toDouble(), 42.1);
        // A charge has one comment column, and left empty it is stored as a single blank, not as
        // padding.
        QCOMPARE(c["comment"].toString(), QStringLiteral(" "));
    }

    // A change keeps the stored occupant unless the lot or the month changes.
    void changedChargeOccupant_data()
    {
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("occupant");
        // The stored name differs from the tenant the lookup gives for A101 in May, so keeping it
        // and looking it up again have different results.
        QTest::newRow("amount only") << "A101"
                                     << "5" << padded("ANCIEN Locataire");
        QTest::newRow("month changed") << "A101"
                                       << "6" << padded("DURAND Paul");
        QTest::newRow("lot changed") << "A102"
                                     << "5" << padded("MARTIN Anne");
    }
    void changedChargeOccupant()
    {
        QFETCH(QString, lot);
        QFETCH(QString, month);
        QFETCH(QString, occupant);
        EntryData data(ctx(), EntryKind::Charges);
        const qint64 key = data.store(kCharges, "charges",
                                      {{"code", "A101"},
                                       {"annee", 1997},
                                       {"mois", 5},
                                       {"montant", 10},
                                       {"occupant", padded("ANCIEN Locataire")}});
        auto db = data.open(kCharges);
        DbError error;
        // Loading returns the texts for the form and, in loaded, the lot and month as they were
        // stored. The save compares these with the new texts to decide on the occupant, so they
        // must be passed back unchanged.
        const StoredCharge s = LoadStoredCharge(*db, "Charges", key, &error);
        QVERIFY(s.found);
        ChargeTexts t = charge(lot.toLatin1().constData(), month.toLatin1().constData());
        t.occupant = s.texts.occupant;
        t.amount = QStringLiteral("99");
        QVERIFY(SaveCharge(*db, "Charges", key, t, s.loaded).outcome.ok());
        const QVariantMap c = data.rows(kCharges, "charges").at(0);
        QCOMPARE(c["occupant"].toString(), occupant);
        // The amount is written in all three cases, whether or not the occupant is looked up
        // again.
        QCOMPARE(c["montant"].toDouble(), 99.0);
    }

    // DéductNeg on a deduction, a receipt, an unchanged and a changed amount.
    void negativeDeductionsStored_data()
    {
        QTest::addColumn<bool>("deductNeg");
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("loaded"); // empty: a new item
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("stored");
        QTest::newRow("deduction of 150") << true << false << ""
                                          << "150" << -150.0;
        QTest::newRow("receipt of 150") << true << true << ""
                                        << "150" << 150.0;
        QTest::newRow("negative typed") << true << false << ""
                                        << "-150" << -150.0;
        QTest::newRow("stored -150 unchanged") << true << false << "-150"
                                               << "-150" << -150.0;
        // A positive deduction stored before the rule was on is left alone as long as its amount
        // is not changed.
        QTest::newRow("stored positive, unchanged") << true << false << "150"
                                                    << "150" << 150.0;
        // The new amount is typed without a sign and gets one from the rule: 200 becomes -200.
        QTest::newRow("-150 changed into 200") << true << false << "-150"
                                               << "200" << -200.0;
        QTest::newRow("rule off") << false << false << ""
                                  << "150" << 150.0;
    }
    void negativeDeductionsStored()
    {
        QFETCH(bool, deductNeg);
        QFETCH(bool, receipt);
        QFETCH(QString, loaded);
        QFETCH(QString, amount);
        QFETCH(double, stored);
        EntryData data(ctx(), EntryKind::Miscellaneous);
        std::optional<qint64> key;
        std::optional<QString> loadedAmount;
        // A loaded amount means a change: the row is stored first with that amount, and its key
        // and text are passed to the save. Otherwise both stay empty and the item is new.
        if (!loaded.isEmpty()) {
            key = data.store(kMisc, "divers",
                             {{"code", "A101"},
                              {"annee", 1997},
                              {"mois", 12},
                              {"montant", ParseNumber(loaded)},
                              {"recette", receipt}});
            loadedAmount = loaded;
        }
        QVERIFY(SaveMisc(*data.open(kMisc), "Divers", key, misc(receipt, amount), loadedAmount,
                         MiscRules{deductNeg})
                    .outcome.ok());
        const auto rows = data.rows(kMisc, "divers");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]["montant"].toDouble(), stored);
        // The rule acts on the amount alone; the kind of the entry is stored as chosen.
        QCOMPARE(rows[0]["recette"].toBool(), receipt);
    }

    void miscLabelAndComment_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("storedLabel");
        QTest::addColumn<QString>("storedComment");
        QTest::newRow("label of 12 padded") << true << "13 Recettes"
                                            << "" << padded("13 Recettes", 60) << " ";
        // Two different letters show which end is cut: the first 60 characters are all 35 x and 25
        // y.
        const QString long70 = QString(35, u'x') + QString(35, u'y');
        QTest::newRow("label beyond 60 cut") << false << long70 << "ok" << long70.left(60) << "ok";
        // Unlike an expense's, this comment has one column, so what goes beyond 30 characters is
        // lost and not carried over.
        QTest::newRow("comment beyond 30 cut")
            << false << "22 Frais de gestion" << QString(40, u'c')
            << padded("22 Frais de gestion", 60) << QString(30, u'c');
        QTest::newRow("typed label in no list")
            << true << "15 Indemnité d'assurance"
            << "" << padded("15 Indemnité d'assurance", 60) << " ";
    }
    void miscLabelAndComment()
    {
        QFETCH(bool, receipt);
        QFETCH(QString, label);
        QFETCH(QString, comment);
        QFETCH(QString, storedLabel);
        QFETCH(QString, storedComment);
        EntryData data(ctx(), EntryKind::Miscellaneous);
        // The file is read before the save and compared afterwards, so a typed label must not be
        // added to it.
        const QByteArray before = pvtest::readBytes(data.file("FONCRECE.TXT"));
        MiscTexts t = misc(receipt, QStringLiteral("10"));
        // The list of the other kind holds something too: only the chosen one counts.
        t.receiptLabel = receipt ? label : QStringLiteral("14 Subventions ANAH");
        // The label under test goes to the chosen list and a valid one to the other, so storing
        // from the wrong list would be noticed.
        t.deductionLabel = receipt ? QStringLiteral("22 Frais de gestion") : label;
        t.comment = comment;
        QVERIFY(SaveMisc(*data.open(kMisc), "Divers", {}, t, {}, MiscRules{}).outcome.ok());
        const QVariantMap m = data.rows(kMisc, "divers").at(0);
        QCOMPARE(m["libelle"].toString(), storedLabel);
        QCOMPARE(m["comment"].toString(), storedComment);
        QCOMPARE(m["recette"].toBool(), receipt);
        QCOMPARE(pvtest::readBytes(data.file("FONCRECE.TXT")), before);
    }

    // The receipt flag decides in which of the two lists the stored label is shown. The other list
    // stays empty.
    void storedMiscShowsItsLabelInItsList()
    {
        EntryData data(ctx(), EntryKind::Miscellaneous);
        const qint64 key = data.store(kMisc, "divers",
                                      {{"code", "A101"},
                                       {"annee", 1997},
                                       {"mois", 12},
                                       {"libelle", padded("22 Frais de gestion", 60)},
                                       {"montant", -50},
                                       {"recette", false}});
        DbError error;
        const StoredMisc s = LoadStoredMisc(*data.open(kMisc), "Divers", key, &error);
        QVERIFY(s.found);
        QVERIFY(!s.texts.receipt);
        // The label keeps its padding to 60 when loaded, and the amount its sign.
        QCOMPARE(s.texts.deductionLabel, padded("22 Frais de gestion", 60));
        QCOMPARE(s.texts.receiptLabel, QString());
        QCOMPARE(s.texts.amount, QStringLiteral("-50"));
    }

    void deletionOfOtherEntries_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("table");
        // The kind travels as an int and is cast back in the test for the selection.
        QTest::newRow("expense") << int(EntryKind::Expenses) << kExpenses << "Depenses";
        QTest::newRow("charge") << int(EntryKind::Charges) << kCharges << "Charges";
        QTest::newRow("misc") << int(EntryKind::Miscellaneous) << kMisc << "Divers";
    }
    void deletionOfOtherEntries()
    {
        QFETCH(int, kind);
        QFETCH(QString, database);
        QFETCH(QString, table);
        EntryData data(ctx(), EntryKind(kind));
        // Two rows, so that the test can tell deleting one entry from emptying the table.
        const qint64 key = data.store(database, table, {{"code", "A101"}, {"montant", 10}});
        data.store(database, table, {{"code", "A102"}, {"montant", 20}});
        auto db = data.open(database);
        QVERIFY(DeleteEntry(*db, table, key).ok());
        const auto rows = data.rows(database, table);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]["code"].toString(), QStringLiteral("A102"));
        // Deleting the same key again finds nothing and says so, without touching the remaining
        // row.
        QCOMPARE(DeleteEntry(*db, table, key).kind, SaveOutcome::Kind::NotFound);
        // The receipts' journal stays empty: deleting one of these entries writes nothing there.
        QVERIFY(data.rows(kReceipts, "journal").isEmpty());
    }
};

PV_TEST_MAIN(TestEntrySaves)
#include "tst_entrysaves.moc"
