/*
 * Proposes a tenancy or a provider for statement lines by searching their labels for learnt texts,
 * then by comparing the credits left over with what tenancies owe. Rules are indexed by first word
 * in LearntTexts and come back as positions in the input lists. DueBooks holds a running copy of
 * the dues, which each credit paid reduces, so the order of payment decides both the amounts
 * compared and the months given. MatchStatement finds the tenancies, then hands over to
 * ProposeMonths, which starts again from the full dues to set the months.
 */
#include "bank/BankMatching.h"

#include "bank/BankWords.h"
#include "receipts/TenantLedger.h"

#include <algorithm>
#include <numeric>

namespace pv {

void LearntTexts::add(const QString& normalisedText, int id)
{
    // Splitting drops empty parts, so an empty or blank text has no words and is not kept: it
    // could not be indexed by a first word.
    Entry e{normalisedText.split(QLatin1Char(' '), Qt::SkipEmptyParts), id};
    if (e.words.isEmpty())
        return;
    // The size before the append is the position the entry is about to take, so this line must
    // stay ahead of the append, which also moves the words away.
    m_byFirstWord[e.words.first()].append(int(m_entries.size()));
    m_entries.append(std::move(e));
}

QList<int> LearntTexts::find(const QStringList& words) const
{
    // One place where an entry's words stand in the label: the entry's position, the index of the
    // first word and the number of words.
    struct Found
    {
        int entry;
        qsizetype start, length;
    };
    QList<Found> found;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const auto it = m_byFirstWord.constFind(words.at(i));
        if (it == m_byFirstWord.cend())
            continue;
        for (const int e : *it) {
            const QStringList& w = m_entries.at(e).words;
            // The text would run past the end of the label; this check also keeps words.at(i + k)
            // below in range.
            if (i + w.size() > words.size())
                continue;
            bool all = true;
            // Starts at 1 because the index lookup has already matched the first word.
            for (qsizetype k = 1; k < w.size() && all; ++k)
                all = words.at(i + k) == w.at(k);
            if (all)
                found.append({e, i, w.size()});
        }
    }
    // An occurrence within a longer one says less than that one.
    const auto inside = [&found](const Found& f) {
        // With the texts "DUPONT" and "DUPONT MARIE", the label "VIR DUPONT MARIE" gives (start 1,
        // length 1) and (start 1, length 2): the first lies within the second and is dropped.
        // Lengths are compared strictly, so an occurrence never excludes itself, nor the same
        // words learnt under another id, which lets a real tie show.
        return std::any_of(found.cbegin(), found.cend(), [&f](const Found& g) {
            return g.length > f.length && g.start <= f.start &&
                   f.start + f.length <= g.start + g.length;
        });
    };
    QList<int> entries;
    for (const Found& f : std::as_const(found))
        if (!inside(f) && !entries.contains(f.entry))
            entries.append(f.entry);
    // Occurrences were met in label order; sorting the positions restores the order of adding,
    // which MatchStatement relies on to take the earliest rule.
    std::sort(entries.begin(), entries.end());
    QList<int> ids;
    for (const int e : std::as_const(entries))
        if (!ids.contains(m_entries.at(e).id))
            ids.append(m_entries.at(e).id);
    return ids;
}

TenancyDues DuesOf(const TenantLedger& ledger)
{
    TenancyDues d;
    d.tenancy = ledger.tenancy;
    // Settled months are left out, so the first month kept is the oldest unpaid one, provided the
    // ledger's rows run from oldest to newest.
    for (const LedgerMonthRow& row : ledger.months)
        if (row.remaining > 0)
            d.months.append({row.month, row.remaining});
    // Taken from all the rows, paid ones included: it marks how far the ledger goes, not how far
    // the debt goes.
    if (!ledger.months.isEmpty())
        d.lastMonth = ledger.months.last().month;
    return d;
}

namespace {

// The lines in date order, then file order.
QList<qsizetype> dateOrder(const QList<BankTransaction>& lines)
{
    QList<qsizetype> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort must be stable: lines of the same date keep their file order, and so pay in that
    // order.
    std::stable_sort(order.begin(), order.end(), [&lines](qsizetype a, qsizetype b) {
        return lines.at(a).date < lines.at(b).date;
    });
    return order;
}

bool paysForTenancy(const LineMatch& m)
{
    // Leaves the kinds ByText, ByAmount and Chosen. A tie names no single tenancy to charge, and
    // an imported line must not reduce the dues.
    return m.tenancy && m.kind != MatchKind::Imported && m.kind != MatchKind::Tie &&
           m.kind != MatchKind::Unmatched;
}

// What every tenancy still owes while the credits of a statement are set
// against it one after the other.
class DueBooks
{
public:
    explicit DueBooks(const QList<TenancyDues>& dues)
    {
        m_books.reserve(dues.size());
        for (const TenancyDues& d : dues) {
            Book b{d.tenancy, d.months, d.lastMonth, 0};
            for (const MonthDue& m : d.months)
                b.owed += m.remaining;
            // Books are known by position rather than by address, since the list is still growing;
            // the size before the append is the new book's position.
            m_byTenancy.insert(d.tenancy, m_books.size());
            m_books.append(std::move(b));
        }
    }

    // Sets `cents` against the tenancy's months: `chosen` first when given,
    // then the oldest. Gives the month the credit pays.
    Period pay(const TenancyKey& tenancy, qint64 cents, const std::optional<Period>& chosen,
               const QDate& date, bool* nothingOwed, std::optional<qint64>* monthLeft = nullptr)
    {
        const auto it = m_byTenancy.constFind(tenancy);
        Book* b = it == m_byTenancy.cend() ? nullptr : &m_books[*it];
        std::optional<Period> month = chosen;
        *nothingOwed = false;
        // Without a chosen month, the oldest unpaid month is taken even when the credit is larger:
        // with January and February owing 50000 each, 70000 is shown for January and leaves 30000
        // on February.
        if (!month) {
            if (b && !b->months.isEmpty())
                month = b->months.first().month;
            else {
                *nothingOwed = true;
                // With nothing owed, the later of the month after the ledger's last and the
                // credit's own month is given: for a ledger ending in March, a credit of February
                // gives April and one of June gives June. The date must be one Period::of gives a
                // month for, as the result is dereferenced unchecked.
                const Period ofDate = *Period::of(date);
                month = b && b->lastMonth ? std::max(b->lastMonth->plusMonths(1), ofDate) : ofDate;
            }
        }
        // Read before setAgainst below, which would already have taken this credit off. A month up
        // to the ledger's last that is no longer among the dues gives 0, meaning paid; a later
        // month gives no value.
        if (monthLeft) {
            monthLeft->reset();
            if (b && b->lastMonth && *month <= *b->lastMonth) {
                qint64 left = 0;
                for (const MonthDue& m : b->months)
                    if (m.month == *month)
                        left = m.remaining;
                *monthLeft = left;
            }
        }
        if (b && cents > 0)
            setAgainst(*b, cents, *month);
        return *month;
    }

    // The tenancies whose oldest month's remaining, or all they owe, is `cents`.
    QList<qsizetype> owing(qint64 cents) const { return m_byAmount.value(cents); }
    const TenancyKey& tenancy(qsizetype book) const { return m_books.at(book).tenancy; }

    // To be called once the credits matched by text are paid and before owing() is used. It clears
    // first because setAgainst has already indexed the books it touched, which would otherwise be
    // listed twice.
    void indexAmounts()
    {
        m_byAmount.clear();
        for (qsizetype i = 0; i < m_books.size(); ++i)
            index(i, true);
    }

private:
    struct Book
    {
        TenancyKey tenancy;
        QList<MonthDue> months;
        std::optional<Period> lastMonth;
        qint64 owed = 0;
    };

    QList<qint64> amountsOf(const Book& b) const
    {
        // A tenancy that owes nothing has no amount, so no credit can match it by amount.
        if (b.months.isEmpty())
            return {};
        QList<qint64> amounts{b.months.first().remaining};
        // With one month left both amounts are the same, and the book is then listed once under
        // it.
        if (b.owed != amounts.first())
            amounts.append(b.owed);
        return amounts;
    }

    void index(qsizetype book, bool add)
    {
        for (const qint64 a : amountsOf(m_books.at(book))) {
            QList<qsizetype>& list = m_byAmount[a];
            if (add)
                list.append(book);
            else
                list.removeOne(book);
        }
    }

    // Takes `cents` off the month `first`, then off the others from the oldest. With January owing
    // 30000 and February 50000, a credit of 60000 for February clears February and leaves 20000 on
    // January. What exceeds the whole debt is dropped, not carried over to a later month. `b` must
    // be an element of m_books, as its position is worked out from its address.
    void setAgainst(Book& b, qint64 cents, const Period& first)
    {
        const qsizetype book = &b - m_books.data();
        // The index keys are worked out from the current amounts, so the book must leave the index
        // before they change and come back after.
        index(book, false);
        const auto take = [&](MonthDue& m) {
            const qint64 part = std::min(cents, m.remaining);
            m.remaining -= part;
            b.owed -= part;
            cents -= part;
        };
        for (MonthDue& m : b.months)
            if (m.month == first)
                take(m);
        // Passing over the month `first` again does no harm: either it has nothing remaining or no
        // cents are left.
        for (qsizetype i = 0; i < b.months.size() && cents > 0; ++i)
            take(b.months[i]);
        // Keeps the rule that the first month in the list is the oldest still unpaid, on which
        // pay() and amountsOf() depend.
        b.months.removeIf([](const MonthDue& m) { return m.remaining <= 0; });
        index(book, true);
    }

    QList<Book> m_books;
    QHash<TenancyKey, qsizetype> m_byTenancy;
    QHash<qint64, QList<qsizetype>> m_byAmount;
};

void setMonths(const QList<BankTransaction>& lines, const QList<qsizetype>& order, DueBooks& books,
               QList<LineMatch>& matches)
{
    for (const qsizetype i : order) {
        LineMatch& m = matches[i];
        if (!paysForTenancy(m))
            continue;
        const BankTransaction& t = lines.at(i);
        // Only a month the user chose is passed on; one proposed earlier is ignored and worked out
        // afresh, so a second call does not freeze the first result.
        m.month = books.pay(*m.tenancy, t.cents, m.monthChosen ? m.month : std::optional<Period>(),
                            t.date, &m.nothingOwed, &m.monthLeft);
    }
}

} // namespace

QList<LineMatch> MatchStatement(const QList<BankTransaction>& lines, const MatchInputs& inputs)
{
    // The ids given to both are positions in inputs.payers and inputs.providers, so that a text
    // found leads straight back to its rule.
    LearntTexts payers, providers;
    for (qsizetype i = 0; i < inputs.payers.size(); ++i)
        if (inputs.tenancies.contains(inputs.payers.at(i).tenancy))
            payers.add(inputs.payers.at(i).text, int(i));
    for (qsizetype i = 0; i < inputs.providers.size(); ++i)
        if (inputs.knownProviders.contains(inputs.providers.at(i).provider))
            providers.add(inputs.providers.at(i).text, int(i));

    QList<LineMatch> matches(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const BankTransaction& t = lines.at(i);
        LineMatch& m = matches[i];
        if (inputs.imported.contains(t.identity)) {
            m.kind = MatchKind::Imported;
            continue;
        }
        if (t.cents > 0) {
            // Several texts of one tenancy count once, so they make a match and not a tie.
            QList<TenancyKey> found;
            for (const int r : payers.find(LabelWords(t.label())))
                if (!found.contains(inputs.payers.at(r).tenancy))
                    found.append(inputs.payers.at(r).tenancy);
            if (found.size() == 1) {
                m.kind = MatchKind::ByText;
                m.tenancy = found.first();
            } else if (found.size() > 1) {
                m.kind = MatchKind::Tie;
                m.tenancies = found;
            }
        } else if (t.cents < 0) {
            // Set for every debit not imported before, whether or not a provider is found.
            m.month = Period::of(t.date);
            const QList<int> found = providers.find(LabelWords(t.label()));
            QStringList names;
            for (const int r : found)
                if (!names.contains(inputs.providers.at(r).provider))
                    names.append(inputs.providers.at(r).provider);
            if (names.size() == 1) {
                m.kind = MatchKind::ByText;
                // When several texts of the same provider are found, the earliest rule in
                // inputs.providers supplies the lot and kind.
                m.providerRule = found.first();
            } else if (names.size() > 1) {
                m.kind = MatchKind::Tie;
                m.providers = names;
            }
        }
    }

    // The credits matched by text are set against what is owed first: the
    // amounts left are then those the other credits are compared with.
    const QList<qsizetype> order = dateOrder(lines);
    DueBooks books(inputs.dues);
    setMonths(lines, order, books, matches);
    // Built only now, so that the amounts are those left after the credits matched by text.
    books.indexAmounts();
    for (const qsizetype i : order) {
        LineMatch& m = matches[i];
        const BankTransaction& t = lines.at(i);
        if (m.kind != MatchKind::Unmatched || t.cents <= 0)
            continue;
        const QList<qsizetype> owing = books.owing(t.cents);
        QList<TenancyKey> candidates;
        // The same tenancy could stand in two books if the dues listed it twice; that is still one
        // candidate.
        for (const qsizetype b : owing)
            if (!candidates.contains(books.tenancy(b)))
                candidates.append(books.tenancy(b));
        if (candidates.size() == 1) {
            m.kind = MatchKind::ByAmount;
            m.tenancy = candidates.first();
            bool ignored = false;
            // Takes the amount off at once, so that the next credit is compared with what is left:
            // of 50000 owed for one month, a second credit of 50000 finds nothing. The month
            // returned is not kept, as ProposeMonths sets it.
            books.pay(*m.tenancy, t.cents, std::nullopt, t.date, &ignored);
        } else if (candidates.size() > 1) {
            std::sort(candidates.begin(), candidates.end());
            m.kind = MatchKind::Tie;
            m.tenancies = candidates;
        }
    }
    // The months once every tenancy is known, all in date order.
    ProposeMonths(lines, inputs.dues, matches);
    return matches;
}

// Works on fresh books because matching pays out of date order. If a credit of 10 March matched by
// text took January and one of 5 March then matched February by amount, this pass gives January to
// the 5th and February to the 10th.
void ProposeMonths(const QList<BankTransaction>& lines, const QList<TenancyDues>& dues,
                   QList<LineMatch>& matches)
{
    DueBooks books(dues);
    setMonths(lines, dateOrder(lines), books, matches);
}

} // namespace pv
