/*
 * Computes an owner's statement from facts handed in, without reading or writing any storage
 * itself. MakeOwnerStatement keeps the facts of one owner, narrows them to the period and lets
 * ComputePeriodFigures add them up by lot. It then carries over the last printed balance, computes
 * the printed periods afresh to find what has changed since, and attaches the payments still open.
 * The remaining functions check or propose the period, read a typed month and check a payment.
 */
#include "owners/OwnerStatement.h"

#include <QMap>

#include <algorithm>

namespace pv {

namespace {

// Both ends count; a range whose end precedes its start contains no month.
bool within(const Period& month, const Period& from, const Period& to)
{
    return month >= from && month <= to;
}

// The facts that `keep` keeps, the lots' addresses all.
template <typename Keep> OwnerFacts factsKept(const OwnerFacts& facts, Keep keep)
{
    OwnerFacts kept;
    kept.lotAddresses = facts.lotAddresses;
    // One generic lambda serves three lists of different types, so `keep` must accept each of
    // them: the predicates below take const auto& and read only fields the three share.
    const auto copy = [&keep](const auto& from, auto& to) {
        for (const auto& f : from)
            if (keep(f))
                to << f;
    };
    copy(facts.receipts, kept.receipts);
    copy(facts.expenses, kept.expenses);
    copy(facts.items, kept.items);
    return kept;
}

void add(Money& to, Money amount)
{
    to = to + amount;
}

} // namespace

// The owner on the entry wins over the owner of the lot. An entry owner made of blanks counts as
// none, so "  " with lot owner "D01" gives "D01".
QString StatementOwnerOf(const QString& entryOwner, const QString& lotOwner)
{
    const QString entry = entryOwner.trimmed();
    return entry.isEmpty() ? lotOwner.trimmed() : entry;
}

// Compares the codes exactly, with no trimming, so the facts must already hold clean codes such as
// StatementOwnerOf returns.
OwnerFacts FactsOfOwner(const OwnerFacts& facts, const QString& ownerCode)
{
    return factsKept(facts, [&ownerCode](const auto& f) { return f.ownerCode == ownerCode; });
}

OwnerFacts FactsWithin(const OwnerFacts& facts, const Period& from, const Period& to)
{
    return factsKept(facts, [&](const auto& f) { return within(f.month, from, to); });
}

// Adds up the amounts alone; the code and address of the result stay empty, as it stands for no
// single lot.
StatementLot PeriodFigures::total() const
{
    StatementLot t;
    for (const StatementLot& lot : lots) {
        add(t.rents, lot.rents);
        add(t.provisions, lot.provisions);
        add(t.other, lot.other);
        add(t.fees, lot.fees);
        add(t.feesTva, lot.feesTva);
        add(t.expenses, lot.expenses);
        add(t.items, lot.items);
    }
    return t;
}

// Puts each fact into the line of its lot and lists expenses and items as details too. Only lots
// with at least one fact appear.
PeriodFigures ComputePeriodFigures(const OwnerFacts& facts, const AmountSigns& signs)
{
    QMap<QString, StatementLot> lots; // by code
    // Finds the line of a lot or creates it at its first fact, whichever of the three lists that
    // comes from. An unknown code gets an empty address.
    const auto lotOf = [&](const QString& code) -> StatementLot& {
        auto it = lots.find(code);
        if (it == lots.end()) {
            it = lots.insert(code, StatementLot{});
            it->lotCode = code;
            it->address = facts.lotAddresses.value(code);
        }
        return *it;
    };
    for (const OwnerReceiptFact& r : facts.receipts) {
        StatementLot& lot = lotOf(r.lotCode);
        add(lot.rents, r.rent);
        add(lot.provisions, r.provisions);
        add(lot.other, r.leaseDuty + r.misc);
        // AmountSigns works on whole cents, hence the way through cents and back.
        add(lot.fees, Money::fromCents(signs.fee(r.fees.cents())));
        add(lot.feesTva, Money::fromCents(signs.fee(r.feesTva.cents())));
    }
    PeriodFigures figures;
    for (const OwnerExpenseFact& e : facts.expenses) {
        // Tax included: 100.00 plus 20.00 of tax counts as 120.00, both in the lot and in the
        // detail line.
        const Money paid = e.amount + e.tva;
        add(lotOf(e.lotCode).expenses, paid);
        figures.details << StatementDetail{e.lotCode, StatementDetail::Kind::Expense, e.month,
                                           e.label, paid};
    }
    // A receipt counts as it stands; anything else is a deduction and is negated, so when
    // signs.deduction gives 5000 cents the lot receives -50.00.
    for (const OwnerItemFact& i : facts.items) {
        const Money counted =
            i.receipt ? i.amount : -Money::fromCents(signs.deduction(i.amount.cents()));
        add(lotOf(i.lotCode).items, counted);
        figures.details << StatementDetail{i.lotCode, StatementDetail::Kind::Item, i.month, i.label,
                                           counted};
    }
    // The map yields its values in order of code, the same order the details are sorted in below.
    figures.lots = lots.values();
    // Stable, so that entries of the same lot, kind and month keep the order in which they were
    // added.
    std::stable_sort(figures.details.begin(), figures.details.end(),
                     [](const StatementDetail& a, const StatementDetail& b) {
                         if (a.lotCode != b.lotCode)
                             return a.lotCode < b.lotCode;
                         if (a.kind != b.kind)
                             return a.kind < b.kind;
                         return a.month < b.month;
                     });
    return figures;
}

Money OwnerStatement::paid() const
{
    Money sum;
    for (const OwnerPayment& p : payments)
        add(sum, p.amount);
    return sum;
}

// Adds up, over the printed statements, how far the net of today is from the one printed, less the
// corrections already made. If March was printed at 100 and is now 120, the next statement carries
// 20. Once that one is printed with its regularisation of 20, the sum is 20 - 20 = 0, and the
// change is not counted twice. Both lists must be in the same order.
Money RegularisationOf(const QList<PrintedStatement>& printed, const QList<Money>& netsNow)
{
    Money change;
    for (qsizetype i = 0; i < printed.size(); ++i)
        add(change, netsNow.value(i) - printed[i].net - printed[i].regularisation);
    return change;
}

OwnerStatement MakeOwnerStatement(const QString& ownerCode, const QString& ownerName,
                                  const Period& from, const Period& to, const OwnerFacts& facts,
                                  const QList<PrintedStatement>& printed,
                                  const QList<OwnerPayment>& payments, const AmountSigns& signs)
{
    // Reduced to the owner once, since the same facts serve the current period and every printed
    // one.
    const OwnerFacts own = FactsOfOwner(facts, ownerCode);
    OwnerStatement s;
    s.ownerCode = ownerCode;
    s.ownerName = ownerName;
    s.from = from;
    s.to = to;
    s.figures = ComputePeriodFigures(FactsWithin(own, from, to), signs);
    if (const std::optional<PrintedStatement> last = LastPrinted(printed))
        s.previousBalance = last->balance;
    // An entry added late to a month already printed changes that month's net here, and so reaches
    // the owner through the regularisation.
    QList<Money> netsNow;
    netsNow.reserve(printed.size());
    for (const PrintedStatement& p : printed)
        netsNow << ComputePeriodFigures(FactsWithin(own, p.from, p.to), signs).net();
    s.regularisation = RegularisationOf(printed, netsNow);
    s.payments = PaymentsFor(payments, to);
    return s;
}

// The last one is the one with the highest key, whatever the order of the list; an empty list
// gives nullopt.
std::optional<PrintedStatement> LastPrinted(const QList<PrintedStatement>& printed)
{
    std::optional<PrintedStatement> last;
    for (const PrintedStatement& s : printed)
        if (!last || s.key > last->key)
            last = s;
    return last;
}

// An empty string means the period is accepted. The first statement may start anywhere; a later
// one has to follow the last one printed without gap or overlap.
QString StatementPeriodRefusal(const Period& from, const Period& to,
                               const QList<PrintedStatement>& printed)
{
    if (to < from)
        return QString::fromUtf8("Le dernier mois du relevé (%1) précède le premier (%2).")
            .arg(to.text(), from.text());
    const std::optional<PrintedStatement> last = LastPrinted(printed);
    if (!last)
        return QString();
    // After a statement up to 12/2023, only 01/2024 is accepted as the first month.
    const Period next = last->to.plusMonths(1);
    if (from != next)
        return QString::fromUtf8("Le relevé précédent, imprimé le %1, va jusqu'à %2 : le "
                                 "suivant commence en %3, pour qu'aucun mois ne soit oublié "
                                 "ni compté deux fois.")
            .arg(last->printed.toString(QStringLiteral("dd/MM/yyyy")), last->to.text(),
                 next.text());
    return QString();
}

// Proposes everything from the end of the last statement to the month before today. On 15/05/2024,
// with a statement up to 01/2024, that is 02/2024 to 04/2024.
std::pair<Period, Period> ProposedStatementPeriod(const QList<PrintedStatement>& printed,
                                                  const QDate& today)
{
    const Period lastMonth = Period::of(today.addMonths(-1)).value_or(*Period::of(2000, 1));
    const std::optional<PrintedStatement> last = LastPrinted(printed);
    const Period from = last ? last->to.plusMonths(1) : lastMonth;
    // When last month is already printed, `from` is later than it; the maximum then proposes that
    // single month instead of a period ending before it starts.
    return {from, std::max(from, lastMonth)};
}

// Keeps the payments with no statement key yet, up to the end of `to`, oldest first. There is no
// lower limit, so an older payment still open is taken in.
QList<OwnerPayment> PaymentsFor(const QList<OwnerPayment>& payments, const Period& to)
{
    // Goes to the next month and back one day, which suits any month length: 02/2024 gives
    // 01/03/2024 and then 29/02/2024.
    const QDate lastDay = to.firstDay().addMonths(1).addDays(-1);
    QList<OwnerPayment> kept;
    for (const OwnerPayment& p : payments)
        if (p.statementKey == 0 && p.date <= lastDay)
            kept << p;
    std::stable_sort(kept.begin(), kept.end(),
                     [](const OwnerPayment& a, const OwnerPayment& b) { return a.date < b.date; });
    return kept;
}

// Takes "3/2024" and "03/2024" but not "3/24", as the year needs four characters. Whether the
// parts form a real month is left to Period::fromNumbers.
std::optional<Period> ReadStatementMonth(const QString& typed)
{
    const QStringList parts = typed.trimmed().split(u'/');
    if (parts.size() != 2 || parts[0].size() > 2 || parts[1].size() != 4)
        return std::nullopt;
    PeriodTexts texts;
    texts.year = parts[1];
    texts.month = parts[0];
    return Period::fromNumbers(texts);
}

// An empty string means the payment is accepted. The date is checked first, so only one reason is
// given at a time.
QString PaymentRefusal(const QDate& date, const Money& amount)
{
    if (!date.isValid())
        return QString::fromUtf8("La date du versement n'est pas une date (jj/mm/aaaa).");
    if (amount.isZero())
        return QString::fromUtf8("Le montant du versement est nul.");
    return QString();
}

} // namespace pv
