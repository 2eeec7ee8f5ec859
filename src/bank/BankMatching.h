#pragma once

// Who each line of a statement is proposed for: a credit for a tenancy, a
// debit for a provider. Plain functions over value types; the reading of
// what they take (learnt rules, ledgers, reference files) is elsewhere
// (BankImportStore.h, BankImport.h).
//
// The rules:
// - A line already imported (its identity) is shown as such and takes no part.
// - A credit goes to the tenancy whose learnt payer text appears in its label
//   (the text's words one after another among the label's words; a text found
//   inside a longer one found is not counted). Else to the tenancy whose
//   amount left to pay equals the amount: the remaining of its oldest unpaid
//   month or all it owes, once the credits matched by text are set against
//   what it owes. Two tenancies or more: a tie, shown with its candidates,
//   none proposed.
// - A debit goes to the provider whose learnt text appears in its label, with
//   the provider's usual lot and kind of work; two providers or more: a tie.
// - The month of a credit: the oldest month its tenancy still owes once the
//   credits before it (in date order, then file order) are set against what
//   it owes, oldest first; a month chosen by the user is paid first. When
//   nothing is left to pay, the month after the ledger's last, flagged.
//   The month of a debit is that of its date.
// All money in whole cents.

#include "bank/BankStatement.h"
#include "store/Period.h"
#include "store/TenancyKey.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace pv {

struct TenantLedger;

// A text learnt from a confirmed credit: the tenancy that paid.
struct PayerRule
{
    qint64 key = -1; // cleunik in GESTION.MDB
    QString text;    // NormalisedText
    TenancyKey tenancy;
};

// A text learnt from a confirmed debit: the provider paid (his company name
// in FRS.DTA, trimmed), the lot and the kind of work (the expense's comment)
// of his last expense.
struct ProviderRule
{
    qint64 key = -1;
    QString text;
    QString provider;
    QString lotCode;
    QString kind;
    bool deductible = true;
};

// Finds which learnt texts appear in a label.
class LearntTexts
{
public:
    void add(const QString& normalisedText, int id);
    // The ids whose text appears among `words` (LabelWords), in the order they
    // were added, without those whose every occurrence lies within the
    // occurrence of a longer text found.
    QList<int> find(const QStringList& words) const;

private:
    struct Entry
    {
        QStringList words;
        int id = 0;
    };
    QList<Entry> m_entries;
    QHash<QString, QList<int>> m_byFirstWord; // positions in m_entries
};

// What a tenancy owes by its ledger: the months with something left, oldest first.
struct MonthDue
{
    Period month;
    qint64 remaining = 0;
};
struct TenancyDues
{
    TenancyKey tenancy;
    QList<MonthDue> months;
    std::optional<Period> lastMonth; // the ledger's last month, when it has one
};
TenancyDues DuesOf(const TenantLedger& ledger);

enum class MatchKind {
    Imported,  // imported before: never again
    ByText,    // a learnt text of one tenancy or one provider
    ByAmount,  // a credit whose amount one tenancy owes
    Tie,       // several tenancies or providers: the candidates, none proposed
    Unmatched, // nothing proposed
    Chosen,    // the user chose the tenancy or provider
};

struct LineMatch
{
    MatchKind kind = MatchKind::Unmatched;
    std::optional<TenancyKey> tenancy; // a credit's
    QList<TenancyKey> tenancies;       // a credit's tie
    int providerRule = -1;             // a debit's, in MatchInputs::rules.providers
    QStringList providers;             // a debit's tie
    std::optional<Period> month;
    bool monthChosen = false; // by the user: kept, and paid first
    bool nothingOwed = false; // a credit whose tenancy owed nothing left
    // What its month still owed before this credit, once the credits before
    // it are set; none for a month beyond the ledger (nothing known of it).
    std::optional<qint64> monthLeft;
};

struct MatchInputs
{
    QList<PayerRule> payers;
    QList<ProviderRule> providers;
    QList<TenancyDues> dues;      // every tenancy's, by its ledger
    QSet<QString> imported;       // identities imported before
    QSet<TenancyKey> tenancies;   // of LOCATAIR.DTA: a rule for another is passed over
    QSet<QString> knownProviders; // company names of FRS.DTA, trimmed: likewise
};

// One match per line, in the order of `lines`.
QList<LineMatch> MatchStatement(const QList<BankTransaction>& lines, const MatchInputs& inputs);

// The months of the credits that have a tenancy, again (after the user
// changed a tenancy or a month); the others are left as they are.
void ProposeMonths(const QList<BankTransaction>& lines, const QList<TenancyDues>& dues,
                   QList<LineMatch>& matches);

} // namespace pv
