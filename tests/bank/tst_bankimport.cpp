/*
 * Follows a bank statement from file to databases. OpenStatement reads it and proposes a match for
 * each line; the Choose functions and SetExpenseDetails stand for the user's corrections;
 * PrepareConfirmation turns the ticked lines into confirmed ones; ConfirmBankImport writes
 * receipts, expenses, import records and learnt texts. Each test builds its own Agency with the
 * clock fixed at kNow, then compares the session as short texts or reads the tables back. Lines
 * are addressed by their index in the statement, from 0, and failedLine counts the same way.
 */
#include "ImportTestData.h"
#include "MatchWords.h"

#include "bank/BankImport.h"
#include "bank/BankImportStore.h"
#include "base/Clock.h"
#include "base/Settings.h"

using namespace pv;
using namespace imptest;

namespace {

// Tests compare the rows by position, so they also rely on the order in which the table gives them
// back.
QList<QVariantMap> rows(const char* file, const char* table)
{
    return pvtest::tableRows(QString::fromUtf8(file), QString::fromUtf8(table));
}

// The statement of January: DUPONT by his learnt text, MARTIN the same 800
// as DUPONT's February, PETIT by his amount, EDF by its learnt text, the
// plumber unknown.
const QStringList kJanuary = {
    "05/01/2024|800,00|VIR SEPA M DUPONT JEAN LOYER JANVIER",
    "06/01/2024|800,00|VIR SEPA MME MARTIN ANNE",
    "08/01/2024|530,00|VIR L. PETIT",
    "10/01/2024|-85,20|PRLV SEPA EDF CLIENTS ECH 1001",
    "12/01/2024|-240,00|CB PLOMBERIE DURAND 11/01",
};

// Spells a line as kind, target, month and tick, for example "texte A101 01/2024 coché". Imported,
// unmatched and tied lines return early because the tenancy and month read at the end are not
// there to be read for them.
QString describedLine(const ImportLine& l)
{
    const QString word = matchWord(l.match.kind);
    if (namesNothing(l.match.kind))
        return word;
    // A tie lists its candidate lots in the order matching gave them, "ex aequo A101 A102", and
    // shows no month.
    if (l.match.kind == MatchKind::Tie) {
        QStringList names;
        for (const TenancyKey& t : l.match.tenancies)
            names << t.code;
        return word + u' ' + names.join(u' ');
    }
    // A credit is named by its lot, a debit by its provider and lot. With no lot yet, the two
    // spaces stay side by side: "choisi EDF  01/2024".
    const QString who =
        word + u' ' + (l.isCredit() ? l.match.tenancy->code : l.provider + u' ' + l.lotCode);
    return who + u' ' + l.match.month->text() + (l.ticked ? QStringLiteral(" coché") : QString());
}

QStringList described(const ImportSession& s)
{
    QStringList texts;
    for (const ImportLine& l : s.lines)
        texts << describedLine(l);
    return texts;
}

} // namespace

class TestBankImport : public pvtest::TestCase
{
    Q_OBJECT

protected:
    // Runs before each test, so that the program's own clock agrees with the kNow passed
    // explicitly.
    void setUp() override { ctx().clock.setFixed(kNow); }

    // DUPONT's payer text and EDF's, learnt from an earlier statement.
    void learnEarlierTexts()
    {
        auto management = pvtest::openDatabase(kManagementFile);
        QVERIFY(management);
        DbError e;
        // Found in "VIR SEPA M DUPONT JEAN LOYER JANVIER" whatever the capitals.
        QVERIFY(
            LearnPayerText(*management, "dupont jean", TenancyKey::of(u"A101", kDupont), kNow, &e));
        // -1 is the key of a rule not stored yet. The fields after the text (provider, lot, kind
        // of work, not deductible) are what the matched line will propose.
        QVERIFY(LearnProviderText(*management,
                                  {-1, "edf clients", "EDF", "A101",
                                   QString::fromUtf8("Électricité des parties communes"), false},
                                  kNow, &e));
    }

    // The empty braces are the CSV mapping, which a QIF file does without.
    ImportSession open(const QString& path)
    {
        return OpenStatement(path, BankFormat::Qif, QStringLiteral("Compte courant"), {},
                             kNow.date());
    }

    // Goes through both stages of a confirmation. A refusal while preparing comes back as an
    // outcome carrying the message, so callers test one type. `confirmed` hands out the prepared
    // lines for a test that wants to submit them again.
    ImportOutcome confirm(const ImportSession& s, QList<ConfirmedLine>* confirmed = nullptr)
    {
        QList<ConfirmedLine> lines;
        QString failure;
        if (!PrepareConfirmation(s, ReceiptRules::from(ctx().settings).fees, &lines, &failure)) {
            ImportOutcome o;
            o.message = failure;
            return o;
        }
        if (confirmed)
            *confirmed = lines;
        // The file name is fixed whatever statement was opened; it ends up in the "fichier" column
        // of the import records.
        return ConfirmBankImport(QStringLiteral("janvier.qif"), s.account, lines,
                                 ReceiptRules::from(ctx().settings),
                                 ExpenseRules::from(ctx().settings, kNow.date()), kNow);
    }

    // The ties and the unknown provider settled by the user.
    static void settle(ImportSession& s)
    {
        ChooseTenancy(s, 1, TenancyKey::of(u"A102", kMartin));
        ChooseProvider(s, 4, QStringLiteral("PLOMBERIE DURAND"));
        SetExpenseDetails(s, 4, QStringLiteral("B201"), QStringLiteral("Réparation d'une fuite"),
                          true);
    }

private slots:
    // What matching proposes, and ticks only what it is sure of.
    void proposesAndShowsTheTie()
    {
        Agency data;
        // Without these texts DUPONT would be a tie and EDF unknown, as rulesAreForgotten and
        // providerChangedBringsHisLot show.
        learnEarlierTexts();
        const ImportSession s = open(data.statement("janvier.qif", kJanuary));
        QVERIFY2(s.ok(), qPrintable(s.error));
        QCOMPARE(s.account, QStringLiteral("Compte courant"));
        // The period runs from the first to the last booking date in the statement.
        QCOMPARE(s.from, QDate(2024, 1, 5));
        QCOMPARE(s.to, QDate(2024, 1, 12));
        // DUPONT's line takes his January, so the next 800 fits his February as well as MARTIN's
        // January: a tie, left unticked although her name is in the text, because no rule knows it
        // yet. 530 fits PETIT alone, and the earliest month owed is proposed.
        QCOMPARE(described(s), (QStringList{"texte A101 01/2024 coché", "ex aequo A101 A102",
                                            "montant B201 01/2024 coché",
                                            "texte EDF A101 01/2024 coché", "aucun"}));
        // Both values come from the learnt rule, not from the statement.
        QCOMPARE(s.lines[3].kind, QString::fromUtf8("Électricité des parties communes"));
        QVERIFY(!s.lines[3].deductible);
    }

    // One Valider: three receipts with their account lines, two expenses,
    // the lines recorded, the texts learnt; read back from the files.
    void oneValiderWritesReceiptsAndExpenses()
    {
        Agency data;
        learnEarlierTexts();
        ImportSession s = open(data.statement("janvier.qif", kJanuary));
        QVERIFY2(s.ok(), qPrintable(s.error));
        settle(s);
        // The user's choice replaces the tie, and the line counts as ticked from then on.
        QCOMPARE(described(s).at(1), QStringLiteral("choisi A102 01/2024 coché"));
        const ImportOutcome done = confirm(s);
        QVERIFY2(done.ok, qPrintable(done.message));
        QCOMPARE(done.receiptKeys.size(), 3);
        QCOMPARE(done.expenseKeys.size(), 2);

        const QList<QVariantMap> receipts = rows("RECETTES.MDB", "recettes");
        QStringList shown;
        for (const QVariantMap& r : receipts)
            shown << QStringLiteral("%1 %2/%3 %4 %5+%6+%7+%8 |%9|")
                         .arg(r["code"].toString(), r["mois"].toString(), r["annee"].toString(),
                              r["occupant"].toString().trimmed(), r["loyer"].toString(),
                              r["droit_bail"].toString(), r["prov_charges"].toString(),
                              r["divers"].toString(), r["comment"].toString());
        // The bank gives one sum and the rent row splits it: 800 is 750 + 50 for A101 but 700 +
        // 100 for A102. The booking date goes into the comment.
        QCOMPARE(shown, (QStringList{"A101 1/2024 DUPONT Jean 750+0+50+0 |Relevé bancaire du "
                                     "05/01/2024|",
                                     "A102 1/2024 MARTIN Anne 700+0+100+0 |Relevé bancaire du "
                                     "06/01/2024|",
                                     "B201 1/2024 PETIT Luc 500+0+30+0 |Relevé bancaire du "
                                     "08/01/2024|"}));
        // The owner is reached from the lot through his code, "01".
        QCOMPARE(receipts.at(0)["prop_nom"].toString().trimmed(), QStringLiteral("LEROY Marc"));
        QStringList payments;
        for (const QVariantMap& l : rows("RECETTES.MDB", "journal"))
            payments << QStringLiteral("%1%2 %3 %4 %5")
                            .arg(l["type1"].toString(), l["type2"].toString(), l["code"].toString(),
                                 l["encaissement"].toString(), l["clerecette"].toString());
        const QString k0 = QString::number(done.receiptKeys[0]);
        const QString k1 = QString::number(done.receiptKeys[1]);
        const QString k2 = QString::number(done.receiptKeys[2]);
        // Each receipt has two account lines, rent then provisions, both carrying its key. Zero
        // duty and zero sundries produce none.
        QCOMPARE(payments,
                 (QStringList{"PL A101 750 " + k0, "PC A101 50 " + k0, "PL A102 700 " + k1,
                              "PC A102 100 " + k1, "PL B201 500 " + k2, "PC B201 30 " + k2}));

        const QList<QVariantMap> expenses = rows("DEPENSES.MDB", "depenses");
        QCOMPARE(expenses.size(), 2);
        QCOMPARE(expenses[0]["pnom"].toString(), QStringLiteral("EDF"));
        QCOMPARE(expenses[0]["padr1"].toString(), QStringLiteral("22 avenue de Wagram"));
        QCOMPARE(expenses[0]["code"].toString(), QStringLiteral("A101"));
        // Expenses are stored as positive amounts: the statement's -85,20 becomes 85.2.
        QCOMPARE(expenses[0]["montant"].toDouble(), 85.2);
        // The means of payment follows the bank's wording, PRLV here and CB for the plumber below.
        QCOMPARE(expenses[0]["paiement"].toString(), QString::fromUtf8("Prélèvement bancaire"));
        QCOMPARE(expenses[0]["datefact"].toString(), QStringLiteral("10/01/2024"));
        QCOMPARE(expenses[0]["deductible"].toBool(), false);
        // Cut to 30 characters in this table; the learnt rule checked further down keeps the kind
        // of work whole.
        QCOMPARE(expenses[0]["comment"].toString(),
                 QString::fromUtf8("Électricité des parties commun"));
        QCOMPARE(expenses[1]["pnom"].toString(), QStringLiteral("PLOMBERIE DURAND"));
        QCOMPARE(expenses[1]["code"].toString(), QStringLiteral("B201"));
        QCOMPARE(expenses[1]["montant"].toDouble(), 240.0);
        QCOMPARE(expenses[1]["paiement"].toString(), QStringLiteral("Carte bancaire"));
        QCOMPARE(expenses[1]["mois"].toInt(), 1);

        // Each receipt keeps the day the bank booked it as its payment date.
        QStringList paidOn;
        for (const QVariantMap& n : rows("GESTION.MDB", "paiements"))
            paidOn << n["clerecette"].toString() + u' ' + n["date_paiement"].toString();
        // Here the day is stored as year-month-day, unlike the day/month/year of the expense.
        QCOMPARE(paidOn, (QStringList{k0 + " 2024-01-05", k1 + " 2024-01-06", k2 + " 2024-01-08"}));

        const QList<QVariantMap> imported = rows("GESTION.MDB", "releves_importes");
        // One record for each statement line, in order. "cle" holds the key of a receipt or of an
        // expense.
        QCOMPARE(imported.size(), 5);
        QCOMPARE(imported[0]["cle"].toLongLong(), done.receiptKeys[0]);
        QCOMPARE(imported[0]["nature"].toString(), QStringLiteral("recette"));
        QCOMPARE(imported[3]["cle"].toLongLong(), done.expenseKeys[0]);
        // The sign of the statement is kept and the amount is in cents: -85,20 gives -8520.
        QCOMPARE(imported[3]["montant"].toLongLong(), -8520LL);
        QCOMPARE(imported[3]["fichier"].toString(), QStringLiteral("janvier.qif"));
        QCOMPARE(imported[3]["compte"].toString(), QStringLiteral("Compte courant"));

        QStringList payers;
        for (const QVariantMap& r : rows("GESTION.MDB", "regles_payeurs"))
            payers << r["texte"].toString() + u'=' + r["code"].toString();
        // What is learnt is the name without the bank's words, titles or initials: "VIR SEPA MME
        // MARTIN ANNE" gives "martin anne" and "VIR L. PETIT" gives "petit". DUPONT's text, known
        // before, isn't added twice.
        QCOMPARE(payers, (QStringList{"dupont jean=A101", "martin anne=A102", "petit=B201"}));
        QStringList providers;
        for (const QVariantMap& r : rows("GESTION.MDB", "regles_prestataires"))
            providers << r["texte"].toString() + u'=' + r["prestataire"].toString() + u' ' +
                             r["code"].toString() + u' ' + r["nature"].toString();
        // From "CB PLOMBERIE DURAND 11/01" the card prefix and the date are dropped, so that the
        // next payment matches whatever its day.
        QCOMPARE(providers, (QStringList{"edf clients=EDF A101 Électricité des parties communes",
                                         "plomberie durand=PLOMBERIE DURAND B201 Réparation d'une "
                                         "fuite"}));
    }

    // The same file again: every line is known, nothing is ticked, and the
    // lines confirmed before are refused whole.
    void secondImportImportsNothing()
    {
        Agency data;
        learnEarlierTexts();
        const QString path = data.statement("janvier.qif", kJanuary);
        ImportSession first = open(path);
        settle(first);
        // Kept to be submitted a second time further down, past the session that would leave them
        // out.
        QList<ConfirmedLine> confirmed;
        QVERIFY(confirm(first, &confirmed).ok);

        const ImportSession again = open(path);
        QVERIFY2(again.ok(), qPrintable(again.error));
        QCOMPARE(described(again), QStringList(5, QStringLiteral("importé")));
        // The line leads back to the receipt it produced.
        QCOMPARE(again.lines[0].imported->entryKey,
                 rows("RECETTES.MDB", "recettes")[0]["cleunik"].toLongLong());
        QList<ConfirmedLine> none;
        QString failure;
        // Nothing ticked is no error: preparation succeeds with an empty list.
        QVERIFY(PrepareConfirmation(again, {}, &none, &failure));
        QVERIFY(none.isEmpty());

        // Calls the writing step directly with the old lines, to show that it looks for earlier
        // imports itself and doesn't count on the session having filtered them.
        const ImportOutcome twice = ConfirmBankImport(
            "janvier.qif", again.account, confirmed, ReceiptRules::from(ctx().settings),
            ExpenseRules::from(ctx().settings, kNow.date()), kNow);
        QVERIFY(!twice.ok);
        // Refused at the first line, and the row counts below show that nothing was added for the
        // others either.
        QCOMPARE(twice.failedLine, 0);
        QVERIFY2(twice.message.contains(QString::fromUtf8("déjà été importée")),
                 qPrintable(twice.message));
        QCOMPARE(rows("RECETTES.MDB", "recettes").size(), 3);
        QCOMPARE(rows("DEPENSES.MDB", "depenses").size(), 2);
        QCOMPARE(rows("GESTION.MDB", "releves_importes").size(), 5);
    }

    // A line the bank wrote twice is two payments: the first imported alone
    // leaves the second to import, and each is imported once.
    void lineWrittenTwiceIsImportedTwice()
    {
        Agency data;
        learnEarlierTexts();
        const QString path = data.file("frais.csv");
        // A header line, semicolons, a decimal comma and é in UTF-8: the layout that a default
        // CsvMapping reads.
        pvtest::writeBytes(path, "Date;Libell\xc3\xa9;Montant\n"
                                 "12/01/2024;PRLV EDF CLIENTS;-2,50\n"
                                 "12/01/2024;PRLV EDF CLIENTS;-2,50\n");
        // Reopened after each import, because a session shows the records as they were when it was
        // opened.
        const auto openCsv = [&path] {
            return OpenStatement(path, BankFormat::Csv, QStringLiteral("Ma banque"), CsvMapping{},
                                 kNow.date());
        };
        ImportSession s = openCsv();
        QVERIFY2(s.ok(), qPrintable(s.error));
        QCOMPARE(described(s), QStringList(2, QStringLiteral("texte EDF A101 01/2024 coché")));
        // Leaves one of two identical lines out, so that a single record stands against two lines
        // at the next opening.
        s.lines[1].ticked = false;
        QVERIFY(confirm(s).ok);

        s = openCsv();
        // Records are matched by number, not merely by content: one record covers the first of the
        // twins, and the second can still be imported. Treating equal lines as duplicates would
        // lose a real payment.
        QCOMPARE(described(s), (QStringList{"importé", "texte EDF A101 01/2024 coché"}));
        QVERIFY(confirm(s).ok);
        QCOMPARE(described(openCsv()), QStringList(2, QStringLiteral("importé")));
        const QList<QVariantMap> expenses = rows("DEPENSES.MDB", "depenses");
        QCOMPARE(expenses.size(), 2);
        QCOMPARE(expenses[1]["montant"].toDouble(), 2.5);
        QCOMPARE(rows("GESTION.MDB", "releves_importes").size(), 2);
    }

    // A credit written as a keyed receipt is: the lease duty computed from
    // the rent within the amount, the agent's fees and their TVA taken from
    // the owner (below zero).
    void feesAndDutyAsForAKeyedReceipt()
    {
        Agency data;
        learnEarlierTexts();
        Settings& settings = ctx().settings;
        // Set before confirm(), which builds its receipt rules from the settings at the time of
        // the call.
        settings.droitBailAuto = true;
        settings.droitBailTaux = 2.5f;
        settings.droitBailPlancher = 0;
        settings.honoAuto = true;
        settings.honoTaux = 8;
        settings.honoLoyer = true;
        settings.tvaAuto = true;
        settings.tvaTaux = 20;
        ImportSession s = open(data.statement("janvier.qif", kJanuary));
        // DUPONT's line alone stays ticked, so the table holds the one receipt being computed.
        for (qsizetype i = 1; i < s.lines.size(); ++i)
            s.lines[i].ticked = false;
        const ImportOutcome done = confirm(s);
        QVERIFY2(done.ok, qPrintable(done.message));
        const QList<QVariantMap> receipts = rows("RECETTES.MDB", "recettes");
        QCOMPARE(receipts.size(), 1);
        QStringList sums;
        for (const char* f : {"loyer", "droit_bail", "prov_charges", "divers", "honoraires", "tva"})
            sums << QString::number(receipts[0][QLatin1String(f)].toDouble(), 'f', 2);
        // The 750 of rent now includes the duty: 750 / 1.025 = 731.71, leaving 18.29, and with the
        // provisions of 50 the total is still 800. Fees are 8 % of 731.71, that is 58.54, and TVA
        // is 20 % of those, 11.71.
        QCOMPARE(sums.join(u' '), QStringLiteral("731.71 18.29 50.00 0.00 -58.54 -11.71"));
    }

    // What January taught finds MARTIN in February by her text; what the
    // ledger says is left finds PETIT by his amount.
    void nextStatementUsesWhatWasLearnt()
    {
        Agency data;
        learnEarlierTexts();
        ImportSession january = open(data.statement("janvier.qif", kJanuary));
        settle(january);
        // January must really be written: the second statement relies on the rules learnt and on
        // the months now paid.
        QVERIFY(confirm(january).ok);
        const ImportSession february = open(data.statement(
            "fevrier.qif", {"05/02/2024|800,00|VIR SEPA MME MARTIN ANNE /MOTIF FEVRIER",
                            "07/02/2024|530,00|VIR X"}));
        QVERIFY2(february.ok(), qPrintable(february.error));
        // DUPONT owes 800 for February too, so the amount alone would tie; the text learnt in
        // January settles it. "VIR X" says nothing, but 530 fits B201 only, and with January paid
        // the month moves on to February.
        QCOMPARE(described(february),
                 (QStringList{"texte A102 02/2024 coché", "montant B201 02/2024 coché"}));
    }

    // A line refused by the engine at the end: the three files are as they were.
    void failureOnTheLastLineWritesNothing_data()
    {
        // Each row names a table and a condition on the row being inserted that is true for the
        // plumber's line, the last, and false for the earlier ones.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QByteArray>("condition");
        // 240 is above 200 while EDF's 85.20 is below, so the first expense goes in and the second
        // is refused.
        QTest::newRow("the expense")
            << "DEPENSES.MDB" << QByteArray("depenses") << QByteArray("NEW.montant > 200");
        // The same 240,00 seen from the import records: negative and in cents.
        QTest::newRow("its record") << "GESTION.MDB" << QByteArray("releves_importes")
                                    << QByteArray("NEW.montant = -24000");
        QTest::newRow("its learnt text") << "GESTION.MDB" << QByteArray("regles_prestataires")
                                         << QByteArray("NEW.prestataire = 'PLOMBERIE DURAND'");
    }
    void failureOnTheLastLineWritesNothing()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, table);
        QFETCH(QByteArray, condition);
        Agency data;
        learnEarlierTexts();
        ImportSession s = open(data.statement("janvier.qif", kJanuary));
        settle(s);
        // Put in place before the bytes are read, so that whatever it adds to the file is already
        // part of the comparison.
        QVERIFY(pvtest::refuseInserts(data.file(file), table, condition));
        const QStringList files = {"RECETTES.MDB", "DEPENSES.MDB", "GESTION.MDB"};
        QList<QByteArray> before;
        for (const QString& f : files)
            before << pvtest::readBytes(data.file(f));
        const ImportOutcome failed = confirm(s);
        QVERIFY(!failed.ok);
        QCOMPARE(failed.failedLine, 4);
        QVERIFY2(failed.message.contains(QString::fromUtf8("Rien n'a été enregistré")),
                 qPrintable(failed.message));
        QVERIFY2(failed.message.contains(u"12/01/2024"), qPrintable(failed.message));
        // Compared byte for byte: the three receipts and the first expense had gone ahead of the
        // refusal, and no trace of them may remain in any of the three files.
        for (qsizetype i = 0; i < files.size(); ++i)
            QVERIFY2(pvtest::readBytes(data.file(files[i])) == before[i], qPrintable(files[i]));
        QVERIFY(rows("RECETTES.MDB", "recettes").isEmpty());
        QVERIFY(rows("RECETTES.MDB", "journal").isEmpty());
        // The one rule is DUPONT's from learnEarlierTexts; the texts of MARTIN and PETIT went with
        // the rest.
        QCOMPARE(rows("GESTION.MDB", "regles_payeurs").size(), 1);
    }

    // Another provider chosen brings his usual lot and kind of work when he
    // has some; without, the line keeps what it shows.
    void providerChangedBringsHisLot()
    {
        Agency data;
        learnEarlierTexts();
        auto management = pvtest::openDatabase(kManagementFile);
        DbError e;
        // Taught before the statement is opened, since the session holds the rules it read at
        // opening.
        QVERIFY(LearnProviderText(
            *management, {-1, "plomberie durand", "PLOMBERIE DURAND", "B201", "Fuite", true}, kNow,
            &e));
        ImportSession s = open(data.statement("janvier.qif", kJanuary));
        QCOMPARE(describedLine(s.lines[3]), QStringLiteral("texte EDF A101 01/2024 coché"));
        ChooseProvider(s, 3, QStringLiteral("PLOMBERIE DURAND"));
        // The lot goes from EDF's A101 to the plumber's usual B201, and the kind and the
        // deductible flag follow.
        QCOMPARE(describedLine(s.lines[3]),
                 QStringLiteral("choisi PLOMBERIE DURAND B201 01/2024 coché"));
        QCOMPARE(s.lines[3].kind, QStringLiteral("Fuite"));
        QVERIFY(s.lines[3].deductible);
        // The same provider again leaves the user's lot alone.
        SetExpenseDetails(s, 3, QStringLiteral("A102"), QStringLiteral("Fuite"), true);
        ChooseProvider(s, 3, QStringLiteral("PLOMBERIE DURAND"));
        QCOMPARE(s.lines[3].lotCode, QStringLiteral("A102"));
        // The session's own copy of the rules supplies the key to forget; as_const keeps the loop
        // from detaching the list.
        for (const ProviderRule& rule : std::as_const(s.inputs.providers))
            if (rule.provider == u"EDF")
                QCOMPARE(ForgetProviderRule(*management, rule.key).status,
                         RowOutcome::Status::Saved);
        // Opened again because the earlier session still holds EDF's rule.
        s = open(data.statement("janvier.qif", kJanuary));
        QCOMPARE(describedLine(s.lines[3]), QStringLiteral("aucun"));
        ChooseProvider(s, 3, QStringLiteral("EDF"));
        // EDF no longer has a usual lot and the line had none to keep, so the lot is empty and the
        // line stays unticked.
        QCOMPARE(describedLine(s.lines[3]), QStringLiteral("choisi EDF  01/2024"));
        ChooseProvider(s, 3, QStringLiteral("PLOMBERIE DURAND"));
        QCOMPARE(describedLine(s.lines[3]),
                 QStringLiteral("choisi PLOMBERIE DURAND B201 01/2024 coché"));
        ChooseProvider(s, 3, QStringLiteral("EDF"));
        // EDF brings nothing of its own, so the lot and kind left by the plumber remain, and with
        // a lot the line is ticked.
        QCOMPARE(describedLine(s.lines[3]), QStringLiteral("choisi EDF B201 01/2024 coché"));
        QCOMPARE(s.lines[3].kind, QStringLiteral("Fuite"));
    }

    // Refused before anything is written: a month the tenant was not there,
    // a lot unknown; the message names the line.
    void linesRefusedBeforeWriting()
    {
        Agency data;
        learnEarlierTexts();
        ImportSession s = open(data.statement("janvier.qif", kJanuary));
        settle(s);
        // One month before the tenancy's first, 2024/01.
        ChooseMonth(s, 2, *Period::of(2023, 12));
        // Changing the month leaves the kind of match as it was, "montant" and not "choisi", and
        // the line is still ticked: the refusal comes at confirmation.
        QCOMPARE(describedLine(s.lines[2]), QStringLiteral("montant B201 12/2023 coché"));
        ImportOutcome refused = confirm(s);
        QVERIFY(!refused.ok);
        QCOMPARE(refused.failedLine, 2);
        QVERIFY2(refused.message.contains(u"PETIT Luc n'occupe pas le lot B201 en 12/2023"),
                 qPrintable(refused.message));
        ChooseMonth(s, 2, *Period::of(2024, 1));
        SetExpenseDetails(s, 4, QStringLiteral("Z999"), QString(), true);
        refused = confirm(s);
        QCOMPARE(refused.failedLine, 4);
        QVERIFY2(refused.message.contains(u"le lot n'existe pas"), qPrintable(refused.message));
        QVERIFY(rows("RECETTES.MDB", "recettes").isEmpty());
    }

    // A file the reader refuses, and GESTION.MDB missing: said, nothing matched.
    void openingFailures()
    {
        Agency data;
        // The unreadable date is on the second line of the file, the one the message must name.
        pvtest::writeBytes(data.file("faux.qif"), "!Type:Bank\nDxx/01/2024\nT12\n^\n");
        ImportSession s = open(data.file("faux.qif"));
        QVERIFY(!s.ok());
        QVERIFY2(s.error.startsWith(u"faux.qif : Ligne 2"), qPrintable(s.error));
        QVERIFY(s.lines.isEmpty());
        // Agency created it, so it has to be removed to reach this failure; the statement itself
        // is readable.
        QFile::remove(data.file("GESTION.MDB"));
        s = open(data.statement("janvier.qif", kJanuary));
        QVERIFY(!s.ok());
        QVERIFY2(s.error.startsWith(u"GESTION.MDB"), qPrintable(s.error));
        QVERIFY(s.lines.isEmpty());
    }

    void csvMappingsByBank()
    {
        Agency data;
        auto management = pvtest::openDatabase(kManagementFile);
        // Values unlike those of a plain mapping, so that a field lost between saving and reading
        // shows up in the comparison.
        CsvMapping m;
        m.name = QStringLiteral("Banque Populaire");
        m.separator = '\t';
        m.encoding = TextEncoding::Windows1252;
        m.datePattern = QStringLiteral("dd.MM.yy");
        m.decimal = DecimalMark::Dot;
        m.headerLines = 3;
        m.dateColumn = 1;
        m.labelColumn = 2;
        // -1 means no such column: this bank writes debits and credits in two columns of their
        // own.
        m.amountColumn = -1;
        m.debitColumn = 3;
        m.creditColumn = 4;
        m.memoColumn = 5;
        QCOMPARE(SaveCsvMapping(*management, m, kNow).status, RowOutcome::Status::Saved);
        CsvMapping other;
        other.name = QStringLiteral("ABC banque");
        QCOMPARE(SaveCsvMapping(*management, other, kNow).status, RowOutcome::Status::Saved);
        QList<CsvMapping> read;
        DbError e;
        QVERIFY(ReadCsvMappings(*management, &read, &e));
        // Read back in order of name, not in the order saved.
        QCOMPARE(read, (QList<CsvMapping>{other, m}));
        // The same bank under other capitals replaces it.
        m.name = QStringLiteral("BANQUE POPULAIRE");
        m.headerLines = 1;
        QCOMPARE(SaveCsvMapping(*management, m, kNow).status, RowOutcome::Status::Saved);
        QVERIFY(ReadCsvMappings(*management, &read, &e));
        // Still two mappings: the replacement took over the new spelling and the new header count.
        QCOMPARE(read, (QList<CsvMapping>{other, m}));
        // A mapping is found by its name, so one without a name is refused.
        CsvMapping unnamed;
        QCOMPARE(SaveCsvMapping(*management, unnamed, kNow).status, RowOutcome::Status::Refused);
        CsvMapping bad = other;
        bad.name = QStringLiteral("Mauvais");
        // Copied from a mapping that was accepted and given a free name, so the one thing left to
        // refuse is a column serving as both date and label.
        bad.dateColumn = bad.labelColumn;
        const RowOutcome refused = SaveCsvMapping(*management, bad, kNow);
        QCOMPARE(refused.status, RowOutcome::Status::Refused);
        QVERIFY(refused.message.contains(u"deux choses"));
    }

    void rulesAreForgotten()
    {
        Agency data;
        learnEarlierTexts();
        auto management = pvtest::openDatabase(kManagementFile);
        QList<PayerRule> payers;
        QList<ProviderRule> providers;
        DbError e;
        QVERIFY(ReadMatchRules(*management, &payers, &providers, &e));
        QCOMPARE(payers.size(), 1);
        QCOMPARE(payers[0].tenancy, TenancyKey::of(u"A101", kDupont));
        QCOMPARE(providers.size(), 1);
        QCOMPARE(providers[0].lotCode, QStringLiteral("A101"));
        // Learnt again: the provider's lot and kind replaced, no second rule.
        QVERIFY(LearnProviderText(*management, {-1, "EDF clients", "EDF", "B201", "Eau", true},
                                  kNow, &e));
        QVERIFY(ReadMatchRules(*management, &payers, &providers, &e));
        QCOMPARE(providers.size(), 1);
        QCOMPARE(providers[0].lotCode, QStringLiteral("B201"));
        // Uses the keys from the latest reading, as forgetting goes by key and not by text.
        QCOMPARE(ForgetPayerRule(*management, payers[0].key).status, RowOutcome::Status::Saved);
        QCOMPARE(ForgetProviderRule(*management, providers[0].key).status,
                 RowOutcome::Status::Saved);
        QVERIFY(ReadMatchRules(*management, &payers, &providers, &e));
        QVERIFY(payers.isEmpty());
        QVERIFY(providers.isEmpty());
        // Now DUPONT is found by his amount only: a tie with MARTIN.
        const ImportSession s = open(data.statement("janvier.qif", kJanuary));
        QCOMPARE(described(s).at(0), QStringLiteral("ex aequo A101 A102"));
    }
};

PV_TEST_MAIN(TestBankImport)
#include "tst_bankimport.moc"
