/*
 * Checks how bank lines are tied to tenancies and providers, from the words learnt in a label to
 * the month proposed and the split of a credit into receipt parts. Inputs are written as short
 * texts, which the helpers turn into transactions and dues; MatchStatement works on them, and
 * described turns each result back into a text to compare. The learnt texts, the months and the
 * split are also tried directly. The tables lean on the helpers' conventions, above all identities
 * numbered by position and amounts typed without spaces.
 */
#include "MatchWords.h"
#include "TestSupport.h"

#include "bank/BankMatching.h"
#include "bank/BankWords.h"
#include "bank/CreditSplit.h"
#include "base/Money.h"

using namespace pv;

namespace {

// "A101/DUPONT Jean"
TenancyKey tenancyOf(const QString& text)
{
    // The slash is required: without one indexOf gives -1, and left(-1) and mid(0) both return the
    // whole text, so code and name would come out the same.
    const qsizetype slash = text.indexOf(u'/');
    return TenancyKey::of(text.left(slash), text.mid(slash + 1));
}

QString textOf(const TenancyKey& t)
{
    return t.code;
}

// "2024-01-05 800,00 VIR SEPA DUPONT JEAN", negative for a debit.
QList<BankTransaction> linesOf(const QStringList& texts)
{
    QList<BankTransaction> lines;
    for (const QString& text : texts) {
        // Fields are cut at single spaces, so an amount must be typed without one: "1 060,00"
        // would leave only "1" as the amount and push "060,00" into the name.
        const QStringList parts = text.split(u' ');
        BankTransaction t;
        t.date = QDate::fromString(parts.at(0), Qt::ISODate);
        const std::optional<Money> amount = Money::fromTyped(parts.at(1));
        t.cents = amount ? amount->cents() : 0;
        t.name = parts.mid(2).join(u' ');
        // The size before the append is the line's position: the first line is id0, the second
        // id1. The imported column of credits_data relies on this.
        t.identity = QStringLiteral("id%1").arg(lines.size());
        lines.append(t);
    }
    return lines;
}

// "A101/DUPONT Jean 2024/01:800 2024/02:0": the months owed, the last one the
// ledger's last month (owing 0 when nothing is left of it).
QList<TenancyDues> duesOf(const QStringList& texts)
{
    QList<TenancyDues> dues;
    for (const QString& text : texts) {
        const QStringList parts = text.split(u' ');
        TenancyDues d;
        // The name holds one space itself, so the tenancy takes the first two pieces,
        // "A101/DUPONT" and "Jean". A name of one or three words would shift the months that
        // follow.
        d.tenancy = tenancyOf(parts.at(0) + u' ' + parts.at(1));
        for (const QString& m : parts.mid(2)) {
            // "2024/01:800" is cut by position: seven characters for the month, the colon skipped,
            // the amount from the ninth on. Both results are dereferenced at once, so each piece
            // must be well formed.
            const Period month = *Period::fromRecordText(m.left(7));
            const qint64 cents = Money::fromTyped(m.mid(8))->cents();
            // A month at 0 is left out of the months owed but still moves lastMonth: 530, 530 and
            // 0 give two months owed and March as the last. Months must be written in order, since
            // the last one read wins.
            if (cents > 0)
                d.months.append({month, cents});
            d.lastMonth = month;
        }
        dues.append(d);
    }
    return dues;
}

QString described(const LineMatch& m)
{
    const QString word = imptest::matchWord(m.kind);
    if (imptest::namesNothing(m.kind))
        return word;
    // A tie has several candidates instead of one tenancy, so it is handled before the line that
    // picks one. Their order counts, as the whole text is compared.
    if (m.kind == MatchKind::Tie) {
        QStringList names;
        for (const TenancyKey& t : m.tenancies)
            names << textOf(t);
        names << m.providers;
        return word + u' ' + names.join(u' ');
    }
    // Without a tenancy the match is shown by its rule's position in MatchInputs::providers:
    // "texte 0 03/2024" names the first rule.
    QString text = word + u' ' + (m.tenancy ? textOf(*m.tenancy) : QString::number(m.providerRule));
    if (m.month)
        text += u' ' + m.month->text();
    if (m.nothingOwed)
        text += QStringLiteral(" rien dû");
    return text;
}

const QString kDupont = QStringLiteral("A101/DUPONT Jean");
const QString kMartin = QStringLiteral("A102/MARTIN Anne");
const QString kPetit = QStringLiteral("B201/PETIT Luc");

} // namespace

// QTest runs the private slots as tests. A slot ending in _data is run first to fill the table,
// then its partner runs once per row, so the two names must stay paired.
class TestBankMatching : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // The rows expect one run of name words: what stands before it, such as the kind of transfer
    // or a title, is skipped, and a date, a reference or a word like LOYER ends it.
    void learntText_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::newRow("transfer with title and motive") << "VIR SEPA M DUPONT JEAN LOYER 01/2024"
                                                        << "dupont jean";
        QTest::newRow("accents and case") << "Vir. de Mme Léa Bérénice LEFÈVRE"
                                          << "lea berenice lefevre";
        QTest::newRow("direct debit, reference after") << "PRLV SEPA EDF CLIENTS ECH 05/01"
                                                       << "edf clients";
        QTest::newRow("card payment, date cuts the run") << "CB LEROY MERLIN 12/03 LYON"
                                                         << "leroy merlin";
        QTest::newRow("structured transfer")
            << "VIR SEPA RECU /DE DURAND PAUL /MOTIF LOYER MARS /REF 99881"
            << "durand paul";
        QTest::newRow("at most five words") << "VIR JEAN PIERRE MARIE LOUIS HENRI PAUL"
                                            << "jean pierre marie louis henri";
        QTest::newRow("no name at all") << "VIR SEPA 123456 LOYER"
                                        << "";
        // Three words of twenty letters and two spaces make 62 characters; the third is dropped
        // whole, not cut, which leaves 41.
        QTest::newRow("long words within sixty characters")
            << "VIR ABCDEFGHIJKLMNOPQRST ABCDEFGHIJKLMNOPQRST ABCDEFGHIJKLMNOPQRST"
            << "abcdefghijklmnopqrst abcdefghijklmnopqrst";
    }
    void learntText()
    {
        QFETCH(QString, label);
        QFETCH(QString, text);
        QCOMPARE(LearntText(label), text);
        QVERIFY(LearntText(label).size() <= kLearntTextLength);
    }

    // A text counts when its words follow one another in the label; one found
    // inside a longer one found says less.
    void learntTexts_data()
    {
        QTest::addColumn<QStringList>("texts"); // id = position
        QTest::addColumn<QString>("label");
        QTest::addColumn<QList<int>>("found");
        const QStringList texts = {"dupont", "dupont marie", "martin", "leroy merlin"};
        QTest::newRow("one") << texts << "VIR MARTIN" << QList<int>{2};
        // The only "dupont" here lies inside "dupont marie", so id 0 is not reported. In the next
        // row another one stands before JEAN, outside the longer text, and both ids are found.
        QTest::newRow("the longer only") << texts << "VIR M DUPONT MARIE" << QList<int>{1};
        QTest::newRow("apart, both")
            << texts << "VIR DUPONT JEAN ET DUPONT MARIE" << QList<int>{0, 1};
        // The ids come in rising order, not in the order of the label, where MARTIN stands first.
        QTest::newRow("two names") << texts << "VIR MARTIN DUPONT" << QList<int>{0, 2};
        QTest::newRow("words not in a row") << texts << "CB LEROY ET MERLIN" << QList<int>{};
        QTest::newRow("part of a word is no word") << texts << "VIR MARTINEZ" << QList<int>{};
    }
    void learntTexts()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, label);
        QFETCH(QList<int>, found);
        LearntTexts learnt;
        for (int i = 0; i < texts.size(); ++i)
            learnt.add(NormalisedText(texts.at(i)), i);
        QCOMPARE(learnt.find(LabelWords(label)), found);
    }

    void credits_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("payers"); // "text=A101/NAME"
        QTest::addColumn<QStringList>("dues");
        QTest::addColumn<QStringList>("imported"); // identities id<n>
        QTest::addColumn<QStringList>("expected");
        // A101 and A102 owe the same, 800 a month and 2400 in all, so these amounts tie; 530 and
        // 1060 point to B201 alone. An amount can match the oldest month's remaining or the whole
        // debt.
        const QStringList dues = {kDupont + " 2024/01:800 2024/02:800 2024/03:800",
                                  kMartin + " 2024/01:800 2024/02:800 2024/03:800",
                                  kPetit + " 2024/01:530 2024/02:530 2024/03:0"};
        const QStringList payers = {"dupont jean=" + kDupont};
        QTest::newRow("by learnt text, whatever the amount")
            << QStringList{"2024-01-05 812,50 VIR SEPA M DUPONT JEAN LOYER"} << payers << dues
            << QStringList{} << QStringList{"texte A101 01/2024"};
        QTest::newRow("by amount: the oldest month's remaining")
            << QStringList{"2024-01-06 530,00 VIR PETIT L"} << payers << dues << QStringList{}
            << QStringList{"montant B201 01/2024"};
        QTest::newRow("by amount: all it owes")
            << QStringList{"2024-01-06 1060,00 VIR L PETIT"} << payers << dues << QStringList{}
            << QStringList{"montant B201 01/2024"};
        QTest::newRow("a tie by amount is shown, nothing proposed")
            << QStringList{"2024-01-07 800,00 VIR INCONNU"} << QStringList{} << dues
            << QStringList{} << QStringList{"ex aequo A101 A102"};
        QTest::newRow("a tie by text")
            << QStringList{"2024-01-07 800,00 VIR DUPONT JEAN"}
            << QStringList{"dupont jean=" + kDupont, "dupont jean=" + kMartin} << dues
            << QStringList{} << QStringList{"ex aequo A101 A102"};
        QTest::newRow("no amount owed, no text")
            << QStringList{"2024-01-07 123,45 VIR INCONNU"} << payers << dues << QStringList{}
            << QStringList{"aucun"};
        // DUPONT's credit found by its text pays his January first: his
        // oldest remaining is then February's, still 800, so the tie stays;
        // PETIT's second 530 is February's.
        QTest::newRow("credits by text are set first")
            << QStringList{"2024-01-04 800,00 VIR INCONNU", "2024-01-05 800,00 VIR DUPONT JEAN",
                           "2024-01-06 530,00 VIR X", "2024-02-06 530,00 VIR Y"}
            << payers << dues << QStringList{}
            << QStringList{"ex aequo A101 A102", "texte A101 01/2024", "montant B201 01/2024",
                           "montant B201 02/2024"};
        // 2400 is at first the whole debt of both A101 and A102. The credit found by text is set
        // first, though it is the later line: A101 then owes 1600, and A102 alone still owes 2400.
        QTest::newRow("what a text paid leaves one owing the amount")
            << QStringList{"2024-01-04 2400,00 VIR INCONNU", "2024-01-05 800,00 VIR DUPONT JEAN"}
            << payers << dues << QStringList{}
            << QStringList{"montant A102 01/2024", "texte A101 01/2024"};
        // By date, 800 settles January, then 400 goes to February and leaves 400 there, so the
        // credit of 5 February is for February too. The results keep the order of the lines given.
        QTest::newRow("months in date order, not file order")
            << QStringList{"2024-02-05 800,00 VIR DUPONT JEAN", "2024-01-05 800,00 VIR DUPONT JEAN",
                           "2024-01-20 400,00 VIR DUPONT JEAN"}
            << payers << dues << QStringList{}
            << QStringList{"texte A101 02/2024", "texte A101 01/2024", "texte A101 02/2024"};
        QTest::newRow("nothing left to pay: the month after the ledger's, flagged")
            << QStringList{"2024-03-05 530,00 VIR PETIT LUC"} << QStringList{"petit luc=" + kPetit}
            << QStringList{kPetit + " 2024/01:0 2024/02:0 2024/03:0"} << QStringList{}
            << QStringList{"texte B201 04/2024 rien dû"};
        // The imported line does not use up January either: the second line, dated February, is
        // still given January.
        QTest::newRow("imported lines take no part")
            << QStringList{"2024-01-05 800,00 VIR DUPONT JEAN", "2024-02-05 800,00 VIR DUPONT JEAN"}
            << payers << dues << QStringList{"id0"} << QStringList{"importé", "texte A101 01/2024"};
        // C301 has no dues here, so credits() does not put it among the known tenancies; 812 is no
        // amount owed either, which leaves no match.
        QTest::newRow("a rule of a tenancy no longer known is passed over")
            << QStringList{"2024-01-05 812,00 VIR DURAND PAUL"}
            << QStringList{"durand paul=C301/DURAND Paul"} << dues << QStringList{}
            << QStringList{"aucun"};
    }
    void credits()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, payers);
        QFETCH(QStringList, dues);
        QFETCH(QStringList, imported);
        QFETCH(QStringList, expected);
        MatchInputs in;
        in.dues = duesOf(dues);
        for (const TenancyDues& d : std::as_const(in.dues))
            in.tenancies.insert(d.tenancy);
        for (const QString& p : payers) {
            const QStringList parts = p.split(u'=');
            in.payers.append({-1, NormalisedText(parts.at(0)), tenancyOf(parts.at(1))});
        }
        in.imported = QSet<QString>(imported.cbegin(), imported.cend());
        const QList<LineMatch> matches = MatchStatement(linesOf(lines), in);
        QStringList shown;
        for (const LineMatch& m : matches)
            shown << described(m);
        QCOMPARE(shown, expected);
    }

    void debits_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("rules"); // "text=PROVIDER"
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<QString>("expected");
        QTest::newRow("by learnt text") << "2024-03-02 -85,20 PRLV SEPA EDF CLIENTS ECH 0302"
                                        << QStringList{"edf clients=EDF", "plomberie=PLOMBERIE"}
                                        << QStringList{"EDF", "PLOMBERIE"} << "texte 0 03/2024";
        QTest::newRow("two providers") << "2024-03-02 -85,20 PRLV EDF CLIENTS"
                                       << QStringList{"edf clients=EDF", "edf clients=ENGIE"}
                                       << QStringList{"EDF", "ENGIE"} << "ex aequo EDF ENGIE";
        QTest::newRow("a provider gone from the list")
            << "2024-03-02 -85,20 PRLV EDF CLIENTS" << QStringList{"edf clients=EDF"}
            << QStringList{"ENGIE"} << "aucun";
        // Text and amount both fit the tenancy that debits() sets up for each row, with 800 owed
        // and a payer rule; the sign alone keeps the line from it.
        QTest::newRow("a debit is never a tenant's")
            << "2024-03-02 -800,00 VIR DUPONT JEAN" << QStringList{} << QStringList{} << "aucun";
    }
    void debits()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, rules);
        QFETCH(QStringList, known);
        QFETCH(QString, expected);
        MatchInputs in;
        in.dues = duesOf({kDupont + " 2024/01:800"});
        in.tenancies.insert(tenancyOf(kDupont));
        in.payers.append({-1, QStringLiteral("dupont jean"), tenancyOf(kDupont)});
        for (const QString& r : rules) {
            const QStringList parts = r.split(u'=');
            in.providers.append({-1, NormalisedText(parts.at(0)), parts.at(1), "A101", "", true});
        }
        in.knownProviders = QSet<QString>(known.cbegin(), known.cend());
        const QList<LineMatch> matches = MatchStatement(linesOf({line}), in);
        QCOMPARE(described(matches.value(0)), expected);
    }

    // A month chosen is paid first; the others take what is left, oldest first.
    void chosenMonthIsPaidFirst()
    {
        const QList<BankTransaction> lines =
            linesOf({"2024-01-05 800,00 VIR DUPONT JEAN", "2024-01-06 800,00 VIR DUPONT JEAN"});
        const QList<TenancyDues> dues = duesOf({kDupont + " 2024/01:800 2024/02:800"});
        QList<LineMatch> matches(2);
        for (LineMatch& m : matches) {
            m.kind = MatchKind::Chosen;
            m.tenancy = tenancyOf(kDupont);
        }
        matches[0].month = Period::of(2024, 2);
        // The flag marks February as fixed. The second entry has no month of its own and receives
        // January, the one still owed.
        matches[0].monthChosen = true;
        ProposeMonths(lines, dues, matches);
        QCOMPARE(described(matches[0]), QStringLiteral("choisi A101 02/2024"));
        QCOMPARE(described(matches[1]), QStringLiteral("choisi A101 01/2024"));
        // 80000 cents is what the month owes before the line's own payment; counted after it, both
        // would be 0.
        QCOMPARE(matches[0].monthLeft, std::optional<qint64>(80000));
        QCOMPARE(matches[1].monthLeft, std::optional<qint64>(80000));
        // A month beyond the ledger: nothing is known of it.
        matches[0].month = Period::of(2024, 5);
        // The same entries are used again, so monthLeft still holds 80000 from the first call and
        // has to be cleared. Empty means unknown, which is not the same as 0.
        ProposeMonths(lines, dues, matches);
        QCOMPARE(matches[0].monthLeft, std::nullopt);
    }

    // Amounts are in cents. remaining is what the month still owes of the sum called, so the
    // difference between the two is what earlier payments took.
    void creditSplit_data()
    {
        QTest::addColumn<qlonglong>("amount");
        QTest::addColumn<QList<qlonglong>>("called"); // rent, duty, provisions, misc
        QTest::addColumn<qlonglong>("remaining");
        QTest::addColumn<bool>("dutyAuto");
        QTest::addColumn<QList<qlonglong>>("split");
        const QList<qlonglong> call = {75000, 0, 5000, 1000};
        QTest::newRow("the whole call")
            << 81000LL << call << 81000LL << false << QList<qlonglong>{75000, 0, 5000, 1000};
        QTest::newRow("a part: rent first")
            << 40000LL << call << 81000LL << false << QList<qlonglong>{40000, 0, 0, 0};
        QTest::newRow("rent, then provisions")
            << 77000LL << call << 81000LL << false << QList<qlonglong>{75000, 0, 2000, 0};
        // 81000 called and 41000 remaining mean 40000 paid before, counted against the rent first:
        // 75000 - 40000 leaves 35000 of rent.
        QTest::newRow("the rest of a month part paid")
            << 41000LL << call << 41000LL << false << QList<qlonglong>{35000, 0, 5000, 1000};
        QTest::newRow("more than the call: to the rent")
            << 90000LL << call << 81000LL << false << QList<qlonglong>{84000, 0, 5000, 1000};
        QTest::newRow("a month already paid: all to the rent")
            << 10000LL << call << 0LL << false << QList<qlonglong>{10000, 0, 0, 0};
        QTest::newRow("no call known: all to the rent")
            << 60000LL << QList<qlonglong>{0, 0, 0, 0} << 0LL << false
            << QList<qlonglong>{60000, 0, 0, 0};
        QTest::newRow("a reduction kept while nothing is paid")
            << 78000LL << QList<qlonglong>{80000, 0, 0, -2000} << 78000LL << false
            << QList<qlonglong>{80000, 0, 0, -2000};
        // 78000 - 30000 = 48000 was paid before, that is 50000 of rent less the reduction of 2000.
        // What is left is 30000 of rent, and the reduction must not count twice.
        QTest::newRow("a reduction used by the payment before")
            << 30000LL << QList<qlonglong>{80000, 0, 0, -2000} << 30000LL << false
            << QList<qlonglong>{30000, 0, 0, 0};
        // 2,5 % from 1000 on: 1000 + 25 = 1025; the duty of the rent makes the sum.
        QTest::newRow("duty computed: the rent whose duty makes the sum")
            << 105000LL << QList<qlonglong>{100000, 2500, 2500, 0} << 105000LL << true
            << QList<qlonglong>{100000, 2500, 2500, 0};
        // 51250 is below the floor of 100000 cents, so no duty is due and the whole sum is rent,
        // not 50000 + 1250.
        QTest::newRow("duty computed on a part")
            << 51250LL << QList<qlonglong>{100000, 2500, 0, 0} << 102500LL << true
            << QList<qlonglong>{51250, 0, 0, 0};
        QTest::newRow("duty computed, a cent over the call")
            << 102501LL << QList<qlonglong>{100000, 2500, 0, 0} << 102500LL << true
            << QList<qlonglong>{100001, 2500, 0, 0};
        // No rent makes 1025,20 with its duty: 1000,19 + 25,00, the cent to misc.
        QTest::newRow("duty computed, no rent makes the sum")
            << 102520LL << QList<qlonglong>{100000, 2500, 0, 0} << 102520LL << true
            << QList<qlonglong>{100019, 2500, 0, 1};
    }
    void creditSplit()
    {
        QFETCH(qlonglong, amount);
        QFETCH(QList<qlonglong>, called);
        QFETCH(qlonglong, remaining);
        QFETCH(bool, dutyAuto);
        QFETCH(QList<qlonglong>, split);
        FeeSettings fees;
        fees.leaseDutyAuto = dutyAuto;
        fees.leaseDutyRate = 2.5f;
        fees.leaseDutyFloor = 1000;
        const ReceiptParts parts = ProposeCreditSplit(
            amount, {called.at(0), called.at(1), called.at(2), called.at(3)}, remaining, fees);
        // The extra parentheses keep the macro from taking the commas inside the braces as
        // separators of its own arguments.
        QCOMPARE((QList<qlonglong>{parts.rent, parts.leaseDuty, parts.provisions, parts.misc}),
                 split);
        QCOMPARE(parts.total(), amount);
        // Rent and duty must agree, which sends the odd cent of the last row to misc: a rent of
        // 100020 has a duty of 2501 and makes 102521, one too many, so the rent stays at 100019.
        if (dutyAuto)
            QCOMPARE(parts.leaseDuty, LeaseDutyCents(parts.rent, fees));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included in the same file, after
// the class, hence the include that follows.
PV_TEST_MAIN(TestBankMatching)
#include "tst_bankmatching.moc"
