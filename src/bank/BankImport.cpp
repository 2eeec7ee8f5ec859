/*
 * Turns a bank statement into receipts and expenses. MatchRead joins the statement lines with the
 * reference files, the learnt rules and what the tenancies owe, and gives an ImportSession. The
 * Choose functions, SetExpenseDetails and ClearProposal then change single lines of that session
 * and recompute their ticks. PrepareConfirmation makes a ConfirmedLine of each ticked line that
 * can be imported, and ConfirmBankImport checks these and writes them in one transaction, so that
 * they are stored together or not at all.
 */
#include "bank/BankImport.h"

#include "bank/BankWords.h"
#include "base/Routines.h"
#include "receipts/GenerationWalk.h"
#include "receipts/LedgerReading.h"
#include "receipts/RentLookups.h"
#include "store/Cents.h"
#include "store/Cp1252.h"
#include "store/DataDir.h"
#include "store/EntryDatabases.h"
#include "store/EntryKinds.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceLookups.h"
#include "store/TextFile.h"

#include <QFileInfo>

#include <algorithm>

namespace pv {

namespace {

QString dayText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString fileFailure(const QString& file)
{
    return file + QString::fromUtf8(" : le fichier n'a pas pu être lu");
}

QString dbFailure(const QString& file, const DbError& e)
{
    return file + QStringLiteral(" : ") + DbErrorReason(e);
}

// A line of a reference file read whole, or why not.
bool readReference(const QString& file, QStringList* lines, QString* failure)
{
    bool failed = false;
    *lines = ReadLinesAt(DataDir::file(file), nullptr, &failed);
    // The flag decides, not the number of lines: an empty file is a successful read.
    if (failed)
        *failure = fileFailure(file);
    return !failed;
}

// A lot without a tenant has a blank name or the word VACANT in any case; neither can pay, so
// neither is offered as a tenancy.
bool isTenant(const TenancyRecord& r)
{
    const QString name = r.name.trimmed();
    return !name.isEmpty() && name.compare(QLatin1String("VACANT"), Qt::CaseInsensitive) != 0;
}

// Sets the tick afresh from canImport, whatever it was before: a line that becomes importable is
// ticked, one that no longer is loses its tick.
void refreshTicks(ImportLine& line)
{
    line.ticked = line.canImport();
}

// A text the files can hold: what Windows-1252 has no byte for becomes "?",
// tabs and line breaks a blank.
QString storable(const QString& text, int width)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x20)
            out.append(QLatin1Char(' '));
        else if (!Cp1252::canEncode(QString(c)))
            out.append(QLatin1Char('?'));
        else
            out.append(c);
    }
    // Runs of blanks are collapsed before the cut, so the width is spent on real text: two tabs
    // between "AB" and "CD" become one blank, and a width of 4 gives "AB C".
    return out.simplified().left(width);
}

QList<BankTransaction> transactionsOf(const ImportSession& s)
{
    QList<BankTransaction> t;
    t.reserve(s.lines.size());
    for (const ImportLine& l : s.lines)
        t.append(l.transaction);
    return t;
}

QString outcomeText(const SaveOutcome& o)
{
    const QString exclamation = o.exclamationText();
    return exclamation.isEmpty() ? o.text : exclamation;
}

} // namespace

// The lot code is the first four characters of a line, compared without its padding. An empty code
// returns early, since it would otherwise match a line whose code is blank.
QString ImportReferences::lotLine(const QString& lotCode) const
{
    const QString code = lotCode.trimmed();
    if (code.isEmpty())
        return QString();
    for (const QString& line : lotLines)
        if (line.left(4).trimmed() == code)
            return line;
    return QString();
}

// The pointer leads into the providers list of this object: it holds as long as that list is
// neither changed nor destroyed. Null when no company bears exactly this name.
const ProviderRecord* ImportReferences::provider(const QString& company) const
{
    const QString name = company.trimmed();
    for (const ProviderRecord& p : providers)
        if (p.company.trimmed() == name)
            return &p;
    return nullptr;
}

// The one rule behind the ticks. Either way a month is required and the line must not be imported
// yet. A credit also needs a settled tenancy that still owes something; a debit needs a negative
// amount, a provider and a lot.
bool ImportLine::canImport() const
{
    if (imported || match.kind == MatchKind::Imported || !match.month)
        return false;
    if (isCredit())
        return match.tenancy.has_value() && match.kind != MatchKind::Tie &&
               match.kind != MatchKind::Unmatched && !match.nothingOwed;
    return transaction.cents < 0 && !provider.trimmed().isEmpty() && !lotCode.trimmed().isEmpty();
}

ImportSession OpenStatement(const QString& path, BankFormat format, const QString& account,
                            const CsvMapping& mapping, const QDate& today)
{
    return MatchRead(path, ReadBankStatement(path, format, account, mapping), today);
}

namespace {

// Gathers the inputs in stages and stops at the first failure, with the error set and the session
// half filled; MatchRead exchanges such a session for an empty one that keeps the path and the
// error.
ImportSession matchRead(const QString& path, const BankReadResult& read, const QDate& today)
{
    ImportSession s;
    s.path = path;
    if (!read.ok()) {
        s.error = QFileInfo(path).fileName() + QStringLiteral(" : ") + read.message();
        return s;
    }
    QStringList accounts;
    for (const BankStatement& statement : read.statements) {
        if (!statement.accountId.trimmed().isEmpty() &&
            !accounts.contains(statement.accountId.trimmed()))
            accounts << statement.accountId.trimmed();
        // A file may hold several statements: the first currency found is kept, and the dates
        // widen to cover them all. January 1 to 31 and February 1 to 28 give January 1 to February
        // 28.
        if (s.currency.isEmpty())
            s.currency = statement.currency;
        if (statement.from.isValid() && (!s.from.isValid() || statement.from < s.from))
            s.from = statement.from;
        if (statement.to.isValid() && (!s.to.isValid() || statement.to > s.to))
            s.to = statement.to;
        for (const BankTransaction& t : statement.transactions)
            s.lines.append({t, {}, false, std::nullopt, {}, {}, {}, true});
    }
    s.account = accounts.join(QStringLiteral(", "));

    DbError e;
    auto management = OpenManagementDatabase(&e);
    if (!management) {
        s.error = dbFailure(kManagementFile, e);
        return s;
    }
    QHash<QString, ImportedLine> imported;
    if (!ReadImportedLines(*management, &imported, &e) ||
        !ReadMatchRules(*management, &s.inputs.payers, &s.inputs.providers, &e)) {
        s.error = dbFailure(kManagementFile, e);
        return s;
    }
    QStringList tenancyLines, lotLines, providerLines;
    // The tests stop at the first file that fails, so the error names that one.
    if (!readReference(RefFile::Tenancies, &tenancyLines, &s.error) ||
        !readReference(RefFile::Lots, &lotLines, &s.error) ||
        !readReference(RefFile::Providers, &providerLines, &s.error))
        return s;
    for (const QString& line : std::as_const(lotLines))
        s.refs.lotLines << Pad(line, LotRecord::kLength);
    SortLines(s.refs.lotLines);
    for (const QString& line : std::as_const(tenancyLines)) {
        const TenancyRecord r = TenancyRecord::fromLine(line);
        if (!isTenant(r))
            continue;
        const TenancyKey key = TenancyKey::of(r.lotCode, r.name);
        // A tenancy may stand on several lines; the first one read represents it, so it is offered
        // once.
        if (s.inputs.tenancies.contains(key))
            continue;
        s.inputs.tenancies.insert(key);
        s.refs.tenancies.append(r);
    }
    for (QString& line : providerLines)
        line = Pad(line, ProviderRecord::kLength);
    // The order matters: when two lines bear the same company, the loop below keeps the first
    // after sorting.
    SortLines(providerLines);
    for (const QString& line : std::as_const(providerLines)) {
        const ProviderRecord p = ProviderRecord::fromLine(line);
        if (p.company.trimmed().isEmpty() || s.inputs.knownProviders.contains(p.company.trimmed()))
            continue;
        s.inputs.knownProviders.insert(p.company.trimmed());
        s.refs.providers.append(p);
    }

    // What every tenancy owes, as its ledger says today.
    auto receipts = Database::open(ReceiptsDatabase(), &e);
    QList<TenantLedgerFacts> facts;
    if (!receipts ||
        !ReadAllLedgerFacts(*receipts, management.get(), tenancyLines, today, &facts, &e)) {
        s.error = dbFailure(ReceiptsDatabase(), e);
        return s;
    }
    s.inputs.dues.reserve(facts.size());
    // The same day is used for reading the facts and for computing the ledger, so both stop at the
    // same point in time.
    for (const TenantLedgerFacts& f : std::as_const(facts))
        s.inputs.dues.append(DuesOf(ComputeTenantLedger(f, today)));

    // Passes on just the identities found in this statement, not the whole history of imports.
    for (const ImportLine& l : std::as_const(s.lines))
        if (imported.contains(l.transaction.identity))
            s.inputs.imported.insert(l.transaction.identity);
    // The matches are parallel to the lines: transactionsOf keeps their order, so match i belongs
    // to line i.
    const QList<LineMatch> matches = MatchStatement(transactionsOf(s), s.inputs);
    for (qsizetype i = 0; i < s.lines.size(); ++i) {
        ImportLine& l = s.lines[i];
        l.match = matches.at(i);
        if (l.match.kind == MatchKind::Imported)
            l.imported = imported.value(l.transaction.identity);
        // The rule is an index into s.inputs.providers, negative when there is none. That list
        // must keep its order as long as the session is in use.
        if (l.match.providerRule >= 0) {
            const ProviderRule& rule = s.inputs.providers.at(l.match.providerRule);
            l.provider = rule.provider;
            l.lotCode = rule.lotCode;
            l.kind = rule.kind;
            l.deductible = rule.deductible;
        }
        refreshTicks(l);
    }
    return s;
}

// Months are proposed for the statement as a whole, because a choice made on one line can change
// what another line is given. It works on a copy of the matches, then writes them back line by
// line.
void proposeMonthsAgain(ImportSession& s)
{
    QList<LineMatch> matches;
    matches.reserve(s.lines.size());
    for (const ImportLine& l : std::as_const(s.lines))
        matches.append(l.match);
    ProposeMonths(transactionsOf(s), s.inputs.dues, matches);
    for (qsizetype i = 0; i < s.lines.size(); ++i) {
        ImportLine& l = s.lines[i];
        const bool changed = l.match.month != matches.at(i).month ||
                             l.match.nothingOwed != matches.at(i).nothingOwed;
        l.match = matches.at(i);
        // A credit whose month and debt stayed the same keeps its tick as it stands; recomputing
        // it would undo a tick the user took off.
        if (changed && l.isCredit())
            refreshTicks(l);
    }
}

// The guard of the editing functions: with an index out of range or a line already imported they
// return without touching the session.
bool editable(const ImportSession& s, qsizetype line)
{
    return line >= 0 && line < s.lines.size() && !s.lines.at(line).imported;
}

} // namespace

ImportSession MatchRead(const QString& path, const BankReadResult& read, const QDate& today)
{
    ImportSession s = matchRead(path, read, today);
    if (!s.ok()) {
        // The lines of a statement that could not be matched are not to be shown or written.
        ImportSession failed;
        failed.path = path;
        failed.error = s.error;
        return failed;
    }
    return s;
}

void ChooseTenancy(ImportSession& s, qsizetype line, const TenancyKey& tenancy)
{
    if (!editable(s, line) || !s.lines.at(line).isCredit())
        return;
    LineMatch& m = s.lines[line].match;
    m.kind = MatchKind::Chosen;
    m.tenancy = tenancy;
    m.tenancies.clear();
    // The month belonged to the former tenancy. It is dropped, along with the mark that the user
    // chose it, before months are proposed for the new one.
    m.monthChosen = false;
    m.month.reset();
    proposeMonthsAgain(s);
    // Needed even after the call above: when no month is found, that call sees no change on this
    // line and leaves its old tick.
    refreshTicks(s.lines[line]);
}

void ChooseMonth(ImportSession& s, qsizetype line, const Period& month)
{
    if (!editable(s, line))
        return;
    ImportLine& l = s.lines[line];
    l.match.month = month;
    l.match.monthChosen = true;
    // Runs once the chosen month is in place, so the other credits are proposed theirs with it in
    // view. Debits are not set against the dues. The nothingOwed mark is cleared afterwards
    // because this pass may set it.
    if (l.isCredit())
        proposeMonthsAgain(s);
    // A month chosen says the user knows what it pays.
    s.lines[line].match.nothingOwed = false;
    refreshTicks(s.lines[line]);
}

void ChooseProvider(ImportSession& s, qsizetype line, const QString& company)
{
    if (!editable(s, line) || s.lines.at(line).isCredit())
        return;
    ImportLine& l = s.lines[line];
    // Compared before the provider is overwritten: it decides whether the lot and kind already on
    // the line are kept or replaced.
    const bool another = l.provider != company.trimmed();
    l.match.kind = MatchKind::Chosen;
    l.match.providers.clear();
    l.provider = company.trimmed();
    if (another)
        l.match.providerRule = -1;
    // The first rule of this provider supplies the details. Going from one provider to another
    // takes the rule's lot and kind; choosing the same one again fills in just what is empty, so
    // typed details survive.
    for (qsizetype r = 0; r < s.inputs.providers.size(); ++r) {
        const ProviderRule& rule = s.inputs.providers.at(r);
        if (rule.provider != l.provider)
            continue;
        l.match.providerRule = int(r);
        // Another provider's lot and kind of work are not his.
        if (another || l.lotCode.isEmpty())
            l.lotCode = rule.lotCode;
        if (another || l.kind.isEmpty()) {
            l.kind = rule.kind;
            l.deductible = rule.deductible;
        }
        break;
    }
    // A debit without a month takes that of its booking date: 14/03/2024 gives March 2024. A month
    // already there is kept.
    if (!l.match.month)
        l.match.month = Period::of(l.transaction.date);
    refreshTicks(l);
}

// Takes the values as given, blanks included. Clearing the lot makes canImport false and so
// unticks the line.
void SetExpenseDetails(ImportSession& s, qsizetype line, const QString& lotCode,
                       const QString& kind, bool deductible)
{
    if (!editable(s, line) || s.lines.at(line).isCredit())
        return;
    ImportLine& l = s.lines[line];
    l.lotCode = lotCode.trimmed();
    l.kind = kind.trimmed();
    l.deductible = deductible;
    refreshTicks(l);
}

void ClearProposal(ImportSession& s, qsizetype line)
{
    if (!editable(s, line))
        return;
    ImportLine& l = s.lines[line];
    // Resetting the match also takes away the month. A debit gets that of its date back; a credit
    // stays without a tenancy and so cannot be imported until one is chosen.
    l.match = LineMatch{};
    l.provider.clear();
    if (!l.isCredit())
        l.match.month = Period::of(l.transaction.date);
    // The month this line held may now go to another credit, so the proposals are made again.
    proposeMonthsAgain(s);
    refreshTicks(s.lines[line]);
}

// The first test that holds wins: direct debit, card, cheque, then transfer as the fallback. A
// label with the word "cb" is a card payment even if a cheque number is present. Whole words are
// compared, so "cbx" is not "cb".
QString DebitPaymentMode(const BankTransaction& debit)
{
    const QStringList words = LabelWords(debit.label());
    const auto has = [&words](std::initializer_list<const char*> any) {
        for (const char* w : any)
            if (words.contains(QLatin1String(w)))
                return true;
        return false;
    };
    if (has({"prlv", "prelevement", "prelev", "prel"}))
        return QString::fromUtf8("Prélèvement bancaire");
    if (has({"cb", "carte"}))
        return QStringLiteral("Carte bancaire");
    if (!debit.checkNumber.trimmed().isEmpty() || has({"chq", "cheque"}))
        return QString::fromUtf8("Chèque bancaire");
    return QStringLiteral("Virement compte");
}

QString CreditComment(const BankTransaction& credit)
{
    return QString::fromUtf8("Relevé bancaire du ") + dayText(credit.date);
}

namespace {

// The four sums each tenancy is called for a month, by the rent history.
class RentCalls
{
public:
    // The lookups receive the tenancy lines alone, because the occupant of a lot is all that is
    // asked of them here.
    RentCalls(QList<RentRow> rows, const QStringList& tenancyLines)
        : m_rows(std::move(rows)), m_lookups({}, {}, tenancyLines, {})
    {
    }

    ReceiptParts of(const TenancyKey& tenancy, const Period& month)
    {
        // The calls of a month are worked out on first demand and kept under its index, so several
        // credits for one month walk the rent history once.
        auto it = m_months.find(month.index());
        if (it == m_months.end()) {
            QHash<TenancyKey, ReceiptParts> calls;
            const OccupantLookup occupant = [this](const QString& lot, const Period& p) {
                return m_lookups.occupant(lot, p);
            };
            for (const RentRow& r : ActingRentRows(m_rows, month, occupant))
                calls.insert(TenancyKey::of(r.code, r.nomlocat),
                             {WholeCents(r.rent), WholeCents(r.leaseDuty), WholeCents(r.provisions),
                              WholeCents(r.misc)});
            it = m_months.insert(month.index(), calls);
        }
        // A tenancy without a call that month gets a default ReceiptParts and not an error.
        return it->value(tenancy);
    }

private:
    QList<RentRow> m_rows;
    ReferenceFileLookups m_lookups;
    QHash<int, QHash<TenancyKey, ReceiptParts>> m_months;
};

} // namespace

// Opens the receipts database only when a ticked credit needs the rent calls; a selection of
// debits alone is prepared without it. On failure the list is left empty and the reason is in
// *failure.
bool PrepareConfirmation(const ImportSession& s, const FeeSettings& fees,
                         QList<ConfirmedLine>* lines, QString* failure)
{
    lines->clear();
    bool anyCredit = false;
    for (const ImportLine& l : s.lines)
        anyCredit = anyCredit || (l.ticked && l.isCredit());
    // Filled just when a ticked credit exists, which is also the condition for reaching the credit
    // branch below that dereferences it.
    std::optional<RentCalls> calls;
    if (anyCredit) {
        DbError e;
        auto receipts = Database::openReadOnly(ReceiptsDatabase(), &e);
        QList<RentRow> rows;
        if (!receipts || !ReadRentRows(*receipts, &rows, &e)) {
            *failure = dbFailure(ReceiptsDatabase(), e);
            return false;
        }
        QStringList tenancyLines;
        if (!readReference(RefFile::Tenancies, &tenancyLines, failure))
            return false;
        calls.emplace(std::move(rows), tenancyLines);
    }
    for (const ImportLine& l : s.lines) {
        // The tick alone is not enough: canImport also guarantees the month, and for a credit the
        // tenancy, that are dereferenced below.
        if (!l.ticked || !l.canImport())
            continue;
        ConfirmedLine c;
        c.transaction = l.transaction;
        c.credit = l.isCredit();
        c.month = *l.match.month;
        if (c.credit) {
            c.tenancy = *l.match.tenancy;
            c.lotLine = s.refs.lotLine(c.tenancy.code);
            const ReceiptParts called = calls->of(c.tenancy, c.month);
            // The split is guided by what is still open for the month: with 700,00 called and
            // 300,00 left it receives 30000 cents. Without a known remainder the full call of
            // 70000 stands in.
            c.split = ProposeCreditSplit(l.transaction.cents, called,
                                         l.match.monthLeft.value_or(called.total()), fees);
        } else {
            c.lotLine = s.refs.lotLine(l.lotCode);
            // A provider that is not in the reference file still goes through, with its name and
            // no other details from that file.
            if (const ProviderRecord* p = s.refs.provider(l.provider))
                c.provider = *p;
            else
                c.provider.company = l.provider;
            c.kind = l.kind;
            c.deductible = l.deductible;
            c.paymentMode = DebitPaymentMode(l.transaction);
        }
        lines->append(c);
    }
    return true;
}

// Gives the first reason against a line, or an empty string when it may be written. It changes
// nothing, and ConfirmBankImport runs it over the whole list before opening a database.
QString ConfirmationRefusal(const ConfirmedLine& line, const ReferenceSnapshot& lookups)
{
    // An empty lot line is what lotLine() returns for an unknown code, so this catches a lot
    // missing from the reference file.
    if (line.lotLine.left(4).trimmed().isEmpty())
        return QString::fromUtf8("le lot n'existe pas dans la liste des lots");
    if (line.month.year() < 1980 || line.month.year() > 2100)
        return QString::fromUtf8("le mois %1 est hors des années 1980 à 2100")
            .arg(line.month.text());
    if (line.credit) {
        // Compared in whole cents, with no tolerance: the four parts must add up to exactly what
        // the bank credited.
        if (line.split.total() != line.transaction.cents)
            return QString::fromUtf8("la répartition de la recette ne fait pas le montant crédité");
        // Occupancy is asked for the month being paid, not for the day of payment: a tenant who
        // left in May cannot be credited with June.
        const QString occupant = lookups.occupant(line.lotLine.left(4), line.month).trimmed();
        if (occupant != line.tenancy.name)
            return QString::fromUtf8("%1 n'occupe pas le lot %2 en %3 : choisissez un autre mois")
                .arg(line.tenancy.name, line.tenancy.code, line.month.text());
        return QString();
    }
    if (line.provider.company.trimmed().isEmpty())
        return QStringLiteral("choisissez le prestataire");
    return QString();
}

namespace {

QString lineName(const ConfirmedLine& line)
{
    return QString::fromUtf8("Ligne du %1 « %2 » (%3)")
        .arg(dayText(line.transaction.date), line.transaction.label().left(40),
             CentsText(line.transaction.cents));
}

// A negative line means that the failure belongs to no line in particular, and the message then
// names none. The text says that nothing was recorded, so this must not be used once the
// transaction is committed.
ImportOutcome refusedAt(qsizetype line, const QList<ConfirmedLine>& lines, const QString& why)
{
    ImportOutcome o;
    o.failedLine = line;
    o.message = (line >= 0 ? lineName(lines.at(line)) + QStringLiteral(" : ") : QString()) + why +
                QString::fromUtf8(".\nRien n'a été enregistré.");
    return o;
}

ReceiptTexts receiptTexts(const ConfirmedLine& c)
{
    ReceiptTexts t;
    t.lotLine = c.lotLine;
    t.year = c.month.yearText();
    t.month = QString::number(c.month.month());
    t.tenant = c.tenancy.name;
    // The save routine takes amounts as text, so cents become units first: 65050 gives 650.5
    // before formatting.
    t.rent = FormatAmount(double(c.split.rent) / 100.0);
    t.leaseDuty = FormatAmount(double(c.split.leaseDuty) / 100.0);
    t.provisions = FormatAmount(double(c.split.provisions) / 100.0);
    t.misc = FormatAmount(double(c.split.misc) / 100.0);
    t.fees = QStringLiteral("0");
    t.tva = QStringLiteral("0");
    t.comment = CreditComment(c.transaction);
    // The day the bank booked it: the payment date the ledger and the documents show.
    t.paidOn = c.transaction.date.toString(QStringLiteral("dd/MM/yyyy"));
    return t;
}

ExpenseTexts expenseTexts(const ConfirmedLine& c)
{
    ExpenseTexts t;
    t.lotLine = c.lotLine;
    t.year = c.month.yearText();
    t.month = QString::number(c.month.month());
    t.deductible = c.deductible;
    t.providerName = c.provider.company.trimmed();
    t.providerAddress = c.provider.address.trimmed();
    t.providerComplement = c.provider.complement.trimmed();
    t.providerTown = c.provider.town.trimmed();
    t.paymentMode = c.paymentMode;
    t.reference = storable(c.transaction.checkNumber, 10);
    // Debits are negative in the statement while an expense is entered as a positive amount:
    // -12050 cents becomes 120.5.
    t.amount = FormatAmount(double(-c.transaction.cents) / 100.0);
    t.tva = QStringLiteral("0");
    t.invoiceDate = dayText(c.transaction.date);
    // The kind of work serves as the comment; without one the bank's label takes its place. Both
    // are brought to characters the files can hold and cut to 60.
    t.comment = storable(c.kind.trimmed().isEmpty() ? c.transaction.label() : c.kind, 60);
    return t;
}

bool alreadyImported(Database& db, const QString& identity, bool* found, DbError* error)
{
    *found = false;
    // The return value tells whether the query worked, and *found holds the answer. The callback
    // returns false to end the scan at the first hit, as one is enough.
    return db.scan(
        QStringLiteral("SELECT cleunik FROM releves_importes WHERE identite = ?"), {identity},
        [found](const ScanRow&) {
            *found = true;
            return false;
        },
        error);
}

} // namespace

ImportOutcome ConfirmBankImport(const QString& fileName, const QString& account,
                                const QList<ConfirmedLine>& lines, const ReceiptRules& receiptRules,
                                const ExpenseRules& expenseRules, const QDateTime& now)
{
    if (lines.isEmpty())
        return refusedAt(-1, lines, QString::fromUtf8("Aucune ligne n'est cochée"));
    // One snapshot serves the checks and the saves below, so both judge a line by the same
    // reference data.
    const ReferenceSnapshot lookups;
    // The whole list is checked before a database is opened, so a refusal here costs no write.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (const QString why = ConfirmationRefusal(lines.at(i), lookups); !why.isEmpty())
            return refusedAt(i, lines, why);

    DbError e;
    // GESTION.MDB checked as every writer checks it, then joined.
    if (!OpenManagementDatabase(&e))
        return refusedAt(-1, lines, dbFailure(kManagementFile, e));
    auto db = Database::open(ReceiptsDatabase(), &e);
    if (!db)
        return refusedAt(-1, lines, dbFailure(ReceiptsDatabase(), e));
    const QString expenses = LiveDatabaseOf(EntryKind::Expenses);
    // Expenses and management data are attached to the receipts connection so that a single
    // transaction covers the three. With separate connections, a failure halfway could leave an
    // entry without its import record.
    if (!db->attach(expenses, &e))
        return refusedAt(-1, lines, dbFailure(expenses, e));
    if (!db->attach(kManagementFile, &e))
        return refusedAt(-1, lines, dbFailure(kManagementFile, e));

    Database::Transaction transaction(*db);
    if (!transaction.isActive())
        return refusedAt(-1, lines, DbErrorReason(transaction.beginError()));
    ImportOutcome out;
    const QString receiptsTable = EntryTableName(EntryKind::Receipts);
    const QString expensesTable = EntryTableName(EntryKind::Expenses);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ConfirmedLine& c = lines.at(i);
        bool found = false;
        // Asked again inside the transaction, although the session marked imported lines when it
        // was matched: another import may have been confirmed since then.
        if (!alreadyImported(*db, c.transaction.identity, &found, &e))
            return refusedAt(i, lines, DbErrorReason(e));
        if (found)
            return refusedAt(i, lines, QString::fromUtf8("elle a déjà été importée"));
        ImportedLine record{c.transaction.identity,
                            account,
                            fileName,
                            c.transaction.date,
                            c.transaction.cents,
                            storable(c.transaction.label(), 120),
                            c.credit ? ImportedAs::Receipt : ImportedAs::Expense,
                            0,
                            now};
        const QString learnt = LearntText(c.transaction.label());
        if (c.credit) {
            const ReceiptSaveResult r =
                SaveReceipt(*db, receiptsTable, std::nullopt, receiptTexts(c), {}, receiptRules,
                            PaymentNoting::Noted, &lookups);
            if (!r.outcome.ok())
                return refusedAt(i, lines, outcomeText(r.outcome));
            // The save routine computes its own amounts from the texts and the rules. Their sum is
            // compared with the credit once more, so a receipt that strays by a cent stops the
            // import.
            const ReceiptMoney& a = r.prepared.amounts;
            if ((a.rent + a.leaseDuty + a.provisions + a.misc).cents() != c.transaction.cents)
                return refusedAt(i, lines,
                                 QString::fromUtf8("la recette calculée ne fait pas le montant "
                                                   "crédité"));
            // Ties the statement line to the entry it produced. The key is known only after the
            // save, so the record is written at the end of the loop.
            record.entryKey = r.key;
            out.receiptKeys.append(r.key);
            // Remembers which tenancy this label stood for. It belongs to the same transaction, so
            // nothing is learnt from an import that fails.
            if (!LearnPayerText(*db, learnt, c.tenancy, now, &e))
                return refusedAt(i, lines, DbErrorReason(e));
        } else {
            const EntrySaveResult r = SaveExpense(*db, expensesTable, std::nullopt, expenseTexts(c),
                                                  std::nullopt, expenseRules, &lookups);
            if (!r.outcome.ok())
                return refusedAt(i, lines, outcomeText(r.outcome));
            record.entryKey = r.key;
            out.expenseKeys.append(r.key);
            if (!LearnProviderText(*db,
                                   {-1, learnt, c.provider.company.trimmed(),
                                    c.lotLine.left(4).trimmed(), c.kind.trimmed(), c.deductible},
                                   now, &e))
                return refusedAt(i, lines, DbErrorReason(e));
        }
        // Written for both kinds of line; this is what makes a later import of the same identity
        // be refused.
        if (!RecordImportedLine(*db, record, &e))
            return refusedAt(i, lines, DbErrorReason(e));
    }
    // Until this succeeds nothing is final. On failure refusedAt builds a new outcome, so the keys
    // gathered in `out` are never reported for entries that were not stored.
    if (!transaction.commit(&e))
        return refusedAt(-1, lines, DbErrorReason(e));
    out.ok = true;
    return out;
}

} // namespace pv
