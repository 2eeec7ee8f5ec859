/*
 * Supplies the fixed data that report tests print or store, with most rows held as maps from
 * column name to value. sampleRows() picks rows by table name, and definitionOf() finds the
 * matching definition by file name. Letters, regularisations, owner statements and the tax return
 * are filled in as facts here, then passed through the program's own functions to become rows. To
 * read rows from a database instead, a test calls createDatabases() first and then storeRows(),
 * which takes the same kind of maps. tokenize() turns shaped data into marked texts that can be
 * looked for in the output.
 */
#pragma once

// Rows, samples and readers shared by the tests of the report engine and of
// the report output.

#include "TestSupport.h"

#include "browse/ReportEngine.h"
#include "entries/ChargeStatement.h"
#include "entries/ExpenseListReport.h"
#include "owners/OwnerStatementReport.h"
#include "receipts/ArrearsReports.h"
#include "receipts/QuittanceReport.h"
#include "receipts/ReceiptDocuments.h"
#include "receipts/ReceiptListReports.h"
#include "receipts/RecuReport.h"
#include "receipts/RentCycleReports.h"
#include "regularisation/RegularisationReport.h"
#include "revision/RevisionLetterReport.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "tax/Form2044Report.h"
#include "tax/TaxReports.h"

#include <QProcess>

namespace rtest {

using namespace pv;

// The honoraires and tva are negative and fixed, whatever the arguments, so two receipts differ
// only in what the caller passes. The comment and prop_adr2 hold one space, not an empty text,
// which makes them blank only once trimmed.
inline QVariantMap receipt(int key, const QString& tenant, const QString& owner, int year,
                           int month, double rent, double duty, double provisions, double misc)
{
    return QVariantMap{
        {"cleunik", key},
        {"code", "AB01"},
        {"annee", year},
        {"mois", month},
        {"occupant", tenant},
        {"loyer", rent},
        {"droit_bail", duty},
        {"prov_charges", provisions},
        {"divers", misc},
        {"honoraires", -777.77},
        {"tva", -155.55},
        {"comment", " "},
        {"adr1", "12 rue des Lilas"},
        {"adr2", "Bâtiment B"},
        {"ville", "69003 LYON"},
        {"prop_num", "07"},
        {"prop_nom", owner},
        {"prop_adr1", "3 place Bellecour"},
        {"prop_adr2", " "},
        {"prop_ville", "69002 LYON"},
    };
}

// pdftotext keeps no-break spaces and wraps long sentences.
using pvtest::flat;

inline QStringList pdfPages(const QString& path)
{
    // Text that ends with a form feed splits into one piece too many: two pages "a\fb\f" give "a",
    // "b" and an empty third.
    QStringList pages = pvtest::pdfText(path).split(u'\f');
    // At most one blank piece goes, and only from the end, so a blank page in the middle still
    // counts. An empty text splits into one empty piece and ends as no page at all.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Replaces every text of the shaped data by a distinct token and sets every
// flag, so that each value has to show up in the output, escaped.
inline QVariant tokenize(const QVariant& value, QStringList* tokens)
{
    // Maps and lists keep their shape and are walked to any depth; the copy is needed because the
    // value comes in as const. Keys are left alone, since the report finds its values by them.
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap map = value.toMap();
        // A QVariantMap is walked in key order, so the tokens are numbered by the sorted names of
        // the columns, not by the order in which the map was written.
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = tokenize(it.value(), tokens);
        return map;
    }
    // The exact type is tested: a QStringList is not a QVariantList and would become a single
    // token.
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list = value.toList();
        for (QVariant& item : list)
            item = tokenize(item, tokens);
        return list;
    }
    // Flags come before the general case, as a flag turned into text would no longer be a flag.
    // Whatever passes this point becomes a text, numbers and dates included.
    if (value.typeId() == QMetaType::Bool)
        return true;
    // Markup in every value: a value left unescaped would turn into a tag.
    const QString token =
        QStringLiteral("ZQ%1X<i>").arg(tokens->size() + 1, 3, 10, QLatin1Char('0'));
    *tokens << token;
    // The first token is ZQ001X followed by the tag. The number comes from the size of the list,
    // so calls that share one list never repeat a token, and the X after the digits keeps ZQ100X
    // from matching inside ZQ1000X.
    return token;
}

// The reçus of the sample receipts 1 and 2, as a print plans them: each pays
// two months, leaves some of the second due and something to the credit.
inline const ReportDefinition& sampleRecuReport()
{
    // Built once, on the first call, and kept until the program ends: definitionOf() hands out a
    // pointer to it, which a local definition would leave dangling.
    static const ReportDefinition report = [] {
        auto plan = std::make_shared<DocumentPlan>();
        plan->rows = 2;
        // The keys are those of the two receipts that sampleRows() gives for "recettes"; the plan
        // is looked up by key, so both places must change together. The row count above matches
        // the number of documents.
        for (qint64 key : {1, 2}) {
            PlannedDocument d;
            d.receiptKey = key;
            d.choice.kind = ReceiptDocument::Recu;
            // April takes 10000 and leaves 0, May takes 20000 and leaves 5000. Period::of() gives
            // an optional, dereferenced here without a test because the months are constants in
            // range.
            d.choice.months = {{*Period::of(1997, 4), 10000, 0},
                               {*Period::of(1997, 5), 20000, 5000}};
            d.choice.credited = 1234;
            d.paidOn = QDate(1997, 5, 12);
            d.issued = QDate(1997, 5, 15);
            plan->documents.insert(key, d);
        }
        return RecuReport(plan);
    }();
    return report;
}

// The definitions of the delivered reports, by the subsystems that own them.
inline const ReportDefinition* definitionOf(const QString& file)
{
    // The first definition whose file name matches wins. The three reminder levels are separate
    // definitions, so each has to be listed for its own file to be found.
    for (const ReportDefinition* def :
         {&QuittanceReport(), &sampleRecuReport(), &ReceiptsByMonthReport(), &ReceiptsByLotReport(),
          &ExpenseListReport(), &ChargeStatementReport(), &ForecastLetterReport(),
          &AccountStatementReport(), &RegularisationStatementReport(), &ArrearsListReport(),
          &ReminderLetterReport(kFriendlyReminder), &ReminderLetterReport(kFormalNotice),
          &ReminderLetterReport(kBailiffSummary), &RevisionLetterReport(), &OwnerStatementReport()})
        if (def->fileName == file)
            return def;
    // A name that the list does not carry goes to the lookup of the tax reports, and its answer is
    // returned as it is.
    return FindTaxReportDefinition(file);
}

inline QVariantMap journalLine(int key, const QString& tenant, const QString& type1,
                               const QString& type2, double due, double received)
{
    // Year, month and date are fixed to May 1997, so lines differ by key, tenant, types and
    // amounts. The key also numbers the label: key 2 gives "Libellé 2".
    return QVariantMap{
        {"cleunik", key},
        {"code", "AB01"},
        {"annee", 1997},
        {"mois", 5},
        {"nomlocat", tenant},
        {"type1", type1},
        {"type2", type2},
        {"libelle", QStringLiteral("Libellé %1").arg(key)},
        {"appel", due},
        {"encaissement", received},
        {"pointage", 0},
        {"date", "15/05/1997 10:30:00"},
        {"adr1", "12 rue des Lilas"},
        {"adr2", "Bâtiment B"},
        {"ville", "69003 LYON"},
        {"prop_num", "07"},
        {"prop_nom", "MARTIN Anne"},
        {"prop_adr1", "3 place Bellecour"},
        {"prop_adr2", " "},
        {"prop_ville", "69002 LYON"},
    };
}

// DURAND Paul of AB01 on 15 May 1997: 600 called a month from February, 250
// paid in March, a friendly reminder sent on 20 March.
inline ReminderLetter sampleLetter(int level)
{
    // Amounts are in cents. Four months at 60000 make 240000, less the 25000 received leaves
    // 215000, the sum that the "impayes" rows of sampleRows() state for the same tenant.
    TenantLedgerFacts facts;
    facts.tenancy = TenancyKey::of(u"AB01", u"DURAND Paul");
    facts.entry = Period::of(1997, 2);
    // The month serves as the key of its line, 2 to 5, which leaves 10 free for the payment below.
    for (int month = 2; month <= 5; ++month) {
        facts.lines << LedgerLine{.month = *Period::of(1997, month),
                                  .kind = LedgerLineKind::Forecast,
                                  .due = 60000,
                                  .key = month};
    }
    facts.lines << LedgerLine{.month = *Period::of(1997, 3),
                              .kind = LedgerLineKind::Payment,
                              .received = 25000,
                              .receiptKey = 41,
                              .key = 10};
    ReminderLetter letter;
    letter.level = level;
    letter.date = QDate(1997, 5, 15);
    // The ledger is drawn up as of the date of the letter, so the date has to be set, and the
    // lines complete, before this call.
    letter.ledger = ComputeTenantLedger(facts, letter.date);
    letter.landlord = "MARTIN Anne";
    letter.landlordAddress = QStringList{"3 place Bellecour", "69002 LYON"};
    letter.lotAddress = QStringList{"12 rue des Lilas", "Bâtiment B", "69003 LYON"};
    ReminderSent sent;
    sent.tenancy = facts.tenancy;
    // The earlier reminder is a friendly one whatever level the new letter has.
    sent.level = kFriendlyReminder;
    sent.date = QDate(1997, 3, 20);
    // What was open on 20 March: 60000 for February and 60000 for March, less the 25000 paid,
    // makes 95000.
    sent.amount = 95000;
    letter.earlier << sent;
    return letter;
}

// One row of each table a delivered report reads, every amount non-zero.
// A return of two years' deficits, one property.
inline ReportRows sampleReturnRows()
{
    pv::Form2044Return ret;
    ret.year = 2025;
    ret.header.ownerName = "MARTIN Anne";
    ret.header.ownerAddress = "3 place Bellecour";
    pv::PropertyColumn p;
    p.property.key = "AB";
    p.property.residence = true;
    p.property.address = "12 rue des Lilas";
    p.property.lots = {"AB01"};
    // One amount for each line of the form, however many there are, all of 123,45. The lines
    // therefore do not add up among themselves; they only make sure that each has something to
    // print.
    p.lines.amounts = QList<pv::Money>(pv::Form2044Lines().size(), pv::Money::fromCents(12345));
    ret.properties << p;
    // With a single property the total is that property's own lines; a second property would need
    // a real sum.
    ret.total = p.lines;
    const auto cents = &pv::Money::fromCents;
    // The result is worked out from amounts of its own, not from the 12345 of the lines above. The
    // pairs are earlier years with their deficits, 50,00 for 2015 and 70,00 for 2019.
    ret.result = pv::SplitResult(2025, cents(100000), cents(600000), cents(-1500000),
                                 {{2015, cents(5000)}, {2019, cents(7000)}});
    ret.micro = pv::CompareMicroFoncier(cents(1200000), cents(900000));
    return pv::Form2044Rows(ret);
}

inline ReportRows sampleRows(const QString& table, const QString& file = QString())
{
    // Tested first, so this file name decides whatever the table is. For any other file the table
    // alone chooses the rows.
    if (file == u"DECL2044.RPT")
        return sampleReturnRows();
    // Without honoraires and tva the first receipt comes to 3290 and the second, with its negative
    // misc, to 2140.
    if (table == u"recettes")
        return {receipt(1, "DURAND Paul", "MARTIN Anne", 1997, 5, 3000, 75, 200, 15),
                receipt(2, "PETIT Luc", "MARTIN Anne", 1997, 5, 2000, 50, 100, -10)};
    if (table == u"depenses") {
        // The two expenses are alike except for key, deductible flag and invoice number. The first
        // part of the comment ends with a space, so that it joins "et ramonage" without running
        // into it.
        const auto expense = [](int key, bool deductible, const char* factnum) {
            return QVariantMap{
                {"cleunik", key},
                {"code", "AB01"},
                {"annee", 1997},
                {"mois", 4},
                {"comment", "Remplacement chaudière "},
                {"comment2", "et ramonage"},
                {"paiement", "Chèque"},
                {"reference", "1234567"},
                {"montant", 1200.5},
                {"tva", 247.3},
                {"datefact", "12/04/1997"},
                {"deductible", deductible},
                {"pnom", "CHAUFFAGE SA"},
                {"factnum", factnum},
            };
        };
        return {expense(1, true, "F-97-001"), expense(2, false, "F-97-002")};
    }
    if (table == u"reddition") {
        const auto line = [](int month, const char* label, double provision, double charge) {
            return QVariantMap{{"code", "AB01"},
                               {"annee", 1997},
                               {"mois", month},
                               {"libelle", label},
                               {"prov_charges", provision},
                               {"montant", charge},
                               {"comment", "relevé"},
                               {"adr1", "12 rue des Lilas"},
                               {"adr2", "Bâtiment B"},
                               {"ville", "69003 LYON"},
                               {"occupant", "DURAND Paul"}};
        };
        // One line has only a provision and the other only a charge, which leaves 212,40 against
        // 150, or 62,40 more charged than provided.
        return {line(1, "Provisions de charges", 150, 0), line(3, "Eau froide", 0, 212.4)};
    }
    if (table == u"revisions") {
        // A revision capped, claimed late, and one where the index fell.
        const auto letter = [](const char* tenant, qint64 oldRent, qint64 newRent, int newIndex,
                               const char* rule, const char* effective) {
            // The rule must not be a null pointer: its first character is read to decide whether
            // regle says "plafond" or stays empty.
            return QVariantMap{{"code", "AB01"},
                               {"nomlocat", tenant},
                               {"annee", 2023},
                               {"mois_effet", effective},
                               {"ancien_loyer", oldRent},
                               {"nouveau_loyer", newRent},
                               {"ancien_trimestre", "2022T1"},
                               {"nouveau_trimestre", "2023T1"},
                               {"ancien_indice", 13393},
                               {"nouvel_indice", newIndex},
                               {"regle", *rule ? "plafond" : ""},
                               {"regle_texte", rule},
                               {"date", "2023-07-10"},
                               {"mois_revision", 5},
                               {"trimestre_reference", "2019T1"},
                               {"adr1", "12 rue des Lilas"},
                               {"adr2", "Bâtiment B"},
                               {"ville", "69003 LYON"},
                               {"prop_nom", "MARTIN Anne"},
                               {"prop_adr1", "3 place Bellecour"},
                               {"prop_adr2", " "},
                               {"prop_ville", "69002 LYON"}};
        };
        // Rents are whole cents set by hand. The first rises by 3,5 %: 61235 × 1.035 = 63378.2,
        // kept as 63378. Its effect in 2023/07 comes after revision month 5, while the second
        // takes effect in that month and has no rule.
        return {letter("DURAND Paul", 61235, 63378, 13861,
                       "Plafonnement à 3,5 % (loi du 16 août 2022)", "2023/07"),
                letter("PETIT Luc", 50000, 49000, 13100, "", "2023/05")};
    }
    if (table == u"journal")
        return {journalLine(1, "DURAND Paul", "A", "L", 3000, 10),
                journalLine(2, "DURAND Paul", "A", "B", 75, 20)};
    if (table == u"regularisations") { // made by the program: a tenant's statement a row
        LotYearFacts facts;
        facts.lotCode = "AB01";
        facts.year = 1997;
        // The tenant leaves on 30 June, so the occupancy covers only half of the year that the
        // charges belong to.
        facts.occupancies = {{"DURAND Paul", QDate(1997, 1, 1), QDate(1997, 6, 30)}};
        facts.charges = {{1, "Eau froide", 21240}, {2, "Ascenseur", 9000}};
        facts.provisions = {{"DURAND Paul", 15000}};
        SharingNotes notes;
        // The note is tied to the charge by key 1 and explains its amount: 212400 × 100 / 1000 =
        // 21240. Charge 2 has no note, so both cases are present.
        notes.insert(1, {"Tantièmes généraux", 100, 1000, 212400});
        const LotRegularisation lot = RegulariseLot(facts, notes);
        const JournalLot parties{
            "12 rue des Lilas", "Bâtiment B",        "69003 LYON", "07",
            "MARTIN Anne",      "3 place Bellecour", "Escalier C", "69002 LYON"};
        // The facts name a single tenant, so the first occupant is the one to print.
        return {StatementRow(lot, lot.occupants[0], parties, QDate(1999, 3, 15))};
    }
    if (table == u"relance") // built by the program: one letter a row
        return ReminderLetterRows({sampleLetter(kFriendlyReminder)});
    if (table == u"impayes") {
        ArrearsLine late;
        late.tenancy = TenancyKey::of(u"AB01", u"DURAND Paul");
        late.owed = 215000;
        late.oldestUnpaid = Period::of(1997, 2);
        // The four amounts add up to the 215000 owed. The newest comes first: 60000 for May and
        // April, 35000 for March after the payment of 25000, then 60000 for February.
        late.ageing = {60000, 60000, 35000, 60000};
        late.lastReminder = sampleLetter(kFriendlyReminder).earlier.first();
        late.proposedLevel = kFormalNotice;
        // The second line has no earlier reminder and no proposed level, so the list also shows a
        // tenant for whom those are unset.
        ArrearsLine recent;
        recent.tenancy = TenancyKey::of(u"AB02", u"PETIT Luc");
        recent.owed = 12050;
        recent.oldestUnpaid = Period::of(1997, 5);
        recent.ageing = {12050, 0, 0, 0};
        return ArrearsListRows({late, recent}, QDate(1997, 5, 15));
    }
    if (table == u"releves_gestion") { // built by the program: one statement a row
        OwnerStatement statement;
        statement.ownerCode = "07";
        statement.ownerName = "MARTIN Anne";
        // Start and end are the same month, and the receipt and the expense below use it too, so
        // they fall within the period.
        statement.from = statement.to = *Period::of(1997, 5);
        OwnerFacts facts;
        facts.lotAddresses = {{"AB01", "12 rue des Lilas"}};
        facts.receipts = {{"07", "AB01", statement.from, Money::fromCents(300000),
                           Money::fromCents(7500), Money::fromCents(20000), Money::fromCents(0),
                           Money::fromCents(-21000), Money::fromCents(-4200)}};
        facts.expenses = {{"07", "AB01", statement.from, "Remplacement chaudière",
                           Money::fromCents(120050), Money::fromCents(24730)}};
        // The figures are taken from the facts at this point; receipts or expenses added later
        // would not count.
        statement.figures = ComputePeriodFigures(facts, AmountSigns{});
        statement.previousBalance = Money::fromCents(15000);
        statement.payments = {
            {1, "07", QDate(1997, 5, 31), Money::fromCents(100000), "Virement", 0}};
        return OwnerStatementRows(statement, {"MARTIN Anne", {"3 place Bellecour", "69002 LYON"}},
                                  QDate(1997, 6, 2));
    }
    if (table.isEmpty()) { // a statement the program computes: its rows are its lines
        using Kind = StatementLine::Kind;
        const StatementLine title{Kind::Heading, {}, "Revenus fonciers 1997", {}, true};
        const StatementLine owner{Kind::Heading, {}, "MARTIN Anne", {}, false};
        const StatementLine rubric{Kind::Amount, "11", "Loyers", "1 000,00 €", false};
        // Five rows: two headings, a default line with nothing set, then the same amount line
        // twice, so equal neighbours must both print.
        return StatementRows({title, owner, {}, rubric, rubric});
    }
    // An unknown table gives no rows rather than a failure, so a mistyped name shows up as an
    // empty report.
    return {};
}

// `open` repeated `depth` times, then `close` as often.
inline QByteArray nested(const QByteArray& open, const QByteArray& close, int depth,
                         const QByteArray& inner = "x")
{
    // For example "(" and ")" at depth 2 give "((x))"; at depth 0 only the inner text is left.
    return open.repeated(depth) + inner + close.repeated(depth);
}

// Entry databases of the current layout, empty.
inline void createDatabases(const QStringList& files)
{
    // A failed QVERIFY2 returns from this helper only, and the calling test goes on. The same
    // holds for storeRows().
    DbError err;
    for (const QString& file : files)
        QVERIFY2(CreateEntryDatabase(file, &err), qPrintable(err.text));
    // The upgrade steps run once all the files exist, and all of them run whichever files were
    // asked for.
    for (const QString& step : UpgradeStepLabels())
        QVERIFY2(RunUpgradeStep(step, &err), qPrintable(err.text));
}

// Has to come before storeReceipts(), which opens RECETTES.MDB and does not create it.
inline void createReceiptsDatabase()
{
    createDatabases({"RECETTES.MDB"});
}

// The rows added to `table` of `file`, their keys left to the engine.
inline void storeRows(const QString& file, const QString& table, const ReportRows& rows)
{
    DbError err;
    auto db = Database::open(file, &err);
    QVERIFY2(db, qPrintable(err.text));
    // The rows go in under one transaction; a failure on the way returns before the commit at the
    // end.
    Database::Transaction transaction(*db);
    auto rs = db->openTable(table, &err);
    QVERIFY2(rs, qPrintable(err.text));
    for (const QVariantMap& row : rows) {
        // The values set from here to update() belong to this one new record.
        QVERIFY(rs->addNew(&err));
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            // The engine assigns the keys, so a stored row may have another cleunik than its map;
            // tests should not count on the one they passed.
            if (it.key() != u"cleunik")
                QVERIFY2(rs->setValue(it.key(), it.value(), &err), qPrintable(err.text));
        }
        QVERIFY2(rs->update(&err), qPrintable(err.text));
    }
    QVERIFY2(transaction.commit(&err), qPrintable(err.text));
}

inline void storeReceipts(const ReportRows& rows)
{
    storeRows("RECETTES.MDB", "recettes", rows);
}

} // namespace rtest
