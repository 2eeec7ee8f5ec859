#include "receipts/LedgerReading.h"

#include "receipts/GenerationWalk.h"
#include "receipts/LedgerRecords.h"
#include "receipts/RentLookups.h"
#include "store/Cents.h"
#include "store/DataDir.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace pv {

namespace {

struct BytesHash
{
    using is_transparent = void;
    size_t operator()(std::string_view v) const { return std::hash<std::string_view>()(v); }
};

// The month as one number and the kind as its letter's code: fewer columns
// and no text to compare on each of many rows. In the order written.
const QString kJournalColumns =
    QStringLiteral("SELECT code, nomlocat, annee * 12 + mois - 1, unicode(type1), appel, "
                   "encaissement, clerecette, cleunik FROM journal");
const QString kJournalOrder = QStringLiteral(" ORDER BY cleunik");

struct TenancyDates
{
    std::optional<Period> entry, exit;
};

// The first record of each tenancy in file order, as the occupant lookup meets them.
QHash<TenancyKey, TenancyDates> readTenancies(const QStringList& lines)
{
    QHash<TenancyKey, TenancyDates> tenancies;
    for (const QString& line : lines) {
        const TenancyRecord r = TenancyRecord::fromLine(line);
        const TenancyKey key = TenancyKey::of(r.lotCode, r.name);
        if (key.name.isEmpty() || tenancies.contains(key))
            continue;
        tenancies.insert(key, {Period::fromRecordText(QStringView(r.entry).trimmed()),
                               Period::fromRecordText(QStringView(r.exit).trimmed())});
    }
    return tenancies;
}

// A month index as the query gives it: a month outside 1 to 12 counts in the
// month it amounts to (13/2023 is 01/2024), a year before 1 in January of year 1.
Period monthOf(qint64 index)
{
    return *Period::fromIndex(
        int(std::clamp<qint64>(index, Period::kFirstIndex, Period::kLastIndex)));
}

// The month of a year and a month stored as texts; nothing unless both are
// whole numbers making a month.
std::optional<Period> storedMonth(const QString& yearText, const QString& monthText)
{
    bool yearOk = false, monthOk = false;
    const int year = yearText.trimmed().toInt(&yearOk);
    const int month = monthText.trimmed().toInt(&monthOk);
    return yearOk && monthOk ? Period::of(year, month) : std::nullopt;
}

qint64 rentRowCents(const RentRow& r)
{
    return WholeCents(r.rent) + WholeCents(r.leaseDuty) + WholeCents(r.provisions) +
           WholeCents(r.misc);
}

LedgerLine lineOf(const ScanRow& row)
{
    LedgerLine l{.month = monthOf(row.integer(2))};
    const qint64 kind = row.integer(3);
    l.kind = kind == 'A'   ? LedgerLineKind::Forecast
             : kind == 'P' ? LedgerLineKind::Payment
                           : LedgerLineKind::Typed;
    l.due = WholeCents(row.real(4));
    l.received = WholeCents(row.real(5));
    l.receiptKey = row.integer(6);
    l.key = row.integer(7);
    return l;
}

// Whether a line may be added to the one before: a forecast line, or a
// payment line of the same receipt, of the same month. The ledger only sums
// them, and a generation writes them one after another.
bool addsTo(const LedgerLine& before, const LedgerLine& l)
{
    return l.kind != LedgerLineKind::Typed && before.kind == l.kind && before.month == l.month &&
           before.receiptKey == l.receiptKey;
}

// Adds a line to a tenancy's lines; `previous`, when set, is the last one
// added to them. Returns the line that holds it.
LedgerLine* addLine(QList<LedgerLine>& lines, LedgerLine* previous, const LedgerLine& l)
{
    if (previous && addsTo(*previous, l)) {
        previous->due += l.due;
        previous->received += l.received;
        previous->key = l.key;
        return previous;
    }
    lines.append(l);
    return lines.data() + lines.size() - 1;
}

bool readMarks(Database& db, QSet<int>* marked, DbError* error)
{
    return db.scan(
        QStringLiteral("SELECT ha_an, ha_mois FROM histoappel"), {},
        [marked](const ScanRow& row) {
            if (const std::optional<Period> m = storedMonth(row.text(0), row.text(1)))
                marked->insert(m->index());
            return true;
        },
        error);
}

// What the facts take from the tenancy records and the rent history.
void addTenancyDates(TenantLedgerFacts& f, const QHash<TenancyKey, TenancyDates>& tenancies)
{
    const auto it = tenancies.constFind(f.tenancy);
    if (it != tenancies.cend()) {
        f.entry = it->entry;
        f.exit = it->exit;
    }
}

// Months never generated are called as the generation would have: one walk
// over the rent history per such month, for every tenancy at once.
void addRentHistoryCalls(QList<TenantLedgerFacts>& facts, const QList<RentRow>& rows,
                         const QSet<int>& marked, const QStringList& tenancyLines,
                         const QDate& asOf)
{
    struct Range
    {
        int from, to;
    };
    std::vector<Range> ranges(size_t(facts.size()), Range{1, 0});
    QHash<TenancyKey, qsizetype> byKey;
    std::set<int> months;
    for (qsizetype i = 0; i < facts.size(); ++i) {
        const TenantLedgerFacts& f = facts[i];
        const std::optional<LedgerSpan> span = LedgerCallSpan(f, asOf);
        if (!span || !f.firstRentMonth)
            continue;
        // No row acts before the first one.
        Range r{std::max(span->first, *f.firstRentMonth).index(), span->last.index()};
        for (int m = r.from; m <= r.to; ++m)
            if (!marked.contains(m))
                months.insert(m);
        ranges[size_t(i)] = r;
        byKey.insert(f.tenancy, i);
    }
    if (months.empty())
        return;
    const ReferenceFileLookups lookups({}, {}, tenancyLines, {});
    const OccupantLookup occupant = [&lookups](const QString& lot, const Period& month) {
        return lookups.occupant(lot, month);
    };
    for (const int index : months) {
        const std::optional<Period> month = Period::fromIndex(index);
        if (!month)
            continue;
        const QList<RentRow> acting = ActingRentRows(rows, *month, occupant);
        for (const RentRow& row : acting) {
            const auto it = byKey.constFind(TenancyKey::of(row.code, row.nomlocat));
            if (it == byKey.cend())
                continue;
            const Range& r = ranges[size_t(*it)];
            if (index >= r.from && index <= r.to)
                facts[*it].rentHistoryCalls.insert(index, rentRowCents(row));
        }
    }
}

// Each note goes to the tenancy it names: a receipt moved to another tenancy
// since keeps it from there.
void addNotes(QList<TenantLedgerFacts>& facts, const QHash<TenancyKey, qsizetype>& byKey,
              const QHash<qint64, ReceiptNote>& notes)
{
    for (const ReceiptNote& n : notes) {
        const auto it = byKey.constFind(n.tenancy);
        if (it != byKey.cend())
            facts[*it].notes.insert(n.receiptKey, n.note);
    }
}

bool readCommon(Database& receipts, QList<RentRow>* rows, QSet<int>* marked, DbError* error)
{
    return ReadRentRows(receipts, rows, error) && readMarks(receipts, marked, error);
}

void addFirstRentMonths(QList<TenantLedgerFacts>& facts, const QList<RentRow>& rows,
                        const QHash<TenancyKey, qsizetype>& byKey)
{
    for (const RentRow& row : rows) {
        const auto it = byKey.constFind(TenancyKey::of(row.code, row.nomlocat));
        const std::optional<Period> m = storedMonth(row.year, row.month);
        if (it == byKey.cend() || !m)
            continue;
        std::optional<Period>& first = facts[*it].firstRentMonth;
        if (!first || *m < *first)
            first = m;
    }
}

} // namespace

bool ReadTenantLedgerFacts(Database& receipts, Database* management,
                           const QStringList& tenancyLines, const TenancyKey& tenancy,
                           const QDate& asOf, TenantLedgerFacts* out, DbError* error)
{
    QList<TenantLedgerFacts> facts(1);
    TenantLedgerFacts& f = facts[0];
    f.tenancy = tenancy;
    // The lot's lines, as typed or padded to four characters; the tenancy's
    // own are kept (the engine compares texts without regard to case).
    const bool read = receipts.scan(
        kJournalColumns + QStringLiteral(" WHERE code IN (?, ?)") + kJournalOrder,
        {tenancy.code, Pad(tenancy.code, 4)},
        [&f, previous = static_cast<LedgerLine*>(nullptr)](const ScanRow& row) mutable {
            if (TenancyKey::of(row.text(0), row.text(1)) == f.tenancy)
                previous = addLine(f.lines, previous, lineOf(row));
            else
                previous = nullptr;
            return true;
        },
        error);
    QList<RentRow> all, own;
    QSet<int> marked;
    if (!read || !readCommon(receipts, &all, &marked, error))
        return false;
    for (const RentRow& r : std::as_const(all))
        if (TenancyKey::of(r.code, r.nomlocat) == tenancy)
            own.append(r);
    QHash<qint64, ReceiptNote> notes;
    if (management && !ReadReceiptNotes(*management, tenancy.code, &notes, error))
        return false;
    addTenancyDates(f, readTenancies(tenancyLines));
    addFirstRentMonths(facts, own, {{tenancy, 0}});
    addRentHistoryCalls(facts, own, marked, tenancyLines, asOf);
    addNotes(facts, {{tenancy, 0}}, notes);
    *out = facts[0];
    return true;
}

namespace {

// The tenancies met in a run of journal rows, in the order met, with their lines.
struct Tenancies
{
    QList<TenantLedgerFacts> facts;
    QHash<TenancyKey, qsizetype> byKey;

    qsizetype of(const TenancyKey& key)
    {
        auto it = byKey.constFind(key);
        if (it == byKey.cend()) {
            it = byKey.insert(key, facts.size());
            facts.append(TenantLedgerFacts{});
            facts.last().tenancy = key;
        }
        return *it;
    }
};

// One part of the journal (`where` on cleunik), read on its own connection.
struct JournalPart
{
    Tenancies tenancies;
    bool ok = false;
    DbError error;
};

void readJournalPart(Database& db, const QString& where, const QVariantList& params,
                     JournalPart* part)
{
    Tenancies& t = part->tenancies;
    // The tenancy of a line found from its stored bytes, without decoding
    // them again: the row before is most often of the same tenancy.
    std::unordered_map<std::string, qsizetype, BytesHash, std::equal_to<>> byBytes;
    std::string lastCode, lastName, bytes;
    qsizetype last = -1;
    LedgerLine* previous = nullptr; // the line of the row before, of the same tenancy
    part->ok = db.scan(
        kJournalColumns + where + kJournalOrder, params,
        [&](const ScanRow& row) {
            const QByteArrayView code = row.utf8(0), name = row.utf8(1);
            const std::string_view c(code.data(), size_t(code.size())),
                n(name.data(), size_t(name.size()));
            if (c != lastCode || n != lastName) {
                previous = nullptr;
                lastCode = c;
                lastName = n;
                bytes = lastCode;
                bytes.push_back('\0');
                bytes += lastName;
                const auto found = byBytes.find(std::string_view(bytes));
                if (found != byBytes.end()) {
                    last = found->second;
                } else {
                    const TenancyKey key = TenancyKey::of(row.text(0), row.text(1));
                    last = key.name.isEmpty() ? -1 : t.of(key);
                    byBytes.emplace(bytes, last);
                }
            }
            if (last >= 0) // not a line of no tenancy
                previous = addLine(t.facts[last].lines, previous, lineOf(row));
            return true;
        },
        &part->error);
}

// How many parts of the journal are read at once, each on its own
// connection and thread: a long journal is read in a fraction of the time.
constexpr qint64 kRowsPerPart = 200000;
constexpr int kMostParts = 4;

// Runs `run(i)` for each part, the first here and the others each on a
// thread of its own; a part that cannot have a thread (`canThread` false, or
// none to be had) runs here too. Returns once all have.
void runParts(int parts, const std::function<bool(int)>& canThread,
              const std::function<void(int)>& run)
{
    std::vector<int> here = {0};
    std::vector<std::jthread> threads;
    for (int i = 1; i < parts; ++i) {
        try {
            if (canThread(i)) {
                threads.emplace_back(run, i);
                continue;
            }
        } catch (const std::system_error&) {
        }
        here.push_back(i);
    }
    for (int i : here)
        run(i);
} // the threads are joined as they go

// The journal in key order, read in parts at once when it is long. A part
// that cannot have its own connection or thread is read here, after the others.
bool readJournal(Database& receipts, Tenancies* all, DbError* error)
{
    qint64 lastKey = 0;
    if (!receipts.scan(
            QStringLiteral("SELECT max(cleunik) FROM journal"), {},
            [&lastKey](const ScanRow& row) {
                lastKey = row.integer(0);
                return false;
            },
            error))
        return false;
    const int cores = int(std::thread::hardware_concurrency());
    const int parts =
        int(std::clamp<qint64>(std::min<qint64>(lastKey / kRowsPerPart, cores), 1, kMostParts));
    std::vector<JournalPart> read(static_cast<size_t>(parts));
    std::vector<std::unique_ptr<Database>> connections(static_cast<size_t>(parts));
    const QString bareName = QFileInfo(receipts.fileName()).fileName();
    const auto bound = [&](int i) { return lastKey * i / parts; };
    const auto readPart = [&](int i) {
        Database& db = connections[size_t(i)] ? *connections[size_t(i)] : receipts;
        if (parts == 1)
            readJournalPart(db, QString(), {}, &read[0]);
        else if (i == parts - 1) // to the end, whatever came meanwhile
            readJournalPart(db, QStringLiteral(" WHERE cleunik > ?"), {bound(i)}, &read[size_t(i)]);
        else
            readJournalPart(db, QStringLiteral(" WHERE cleunik > ? AND cleunik <= ?"),
                            {bound(i), bound(i + 1)}, &read[size_t(i)]);
    };
    runParts(
        parts,
        [&](int i) {
            connections[size_t(i)] = Database::openReadOnly(bareName, nullptr);
            return connections[size_t(i)] != nullptr;
        },
        readPart);
    connections.clear();

    // In key order: each part's lines after those of the parts before.
    for (JournalPart& part : read) {
        if (!part.ok) {
            detail::setError(error, part.error);
            return false;
        }
        for (TenantLedgerFacts& f : part.tenancies.facts) {
            TenantLedgerFacts& into = all->facts[all->of(f.tenancy)];
            if (into.lines.isEmpty())
                into.lines = std::move(f.lines);
            else
                into.lines += f.lines;
        }
    }
    return true;
}

} // namespace

bool ReadAllLedgerFacts(Database& receipts, Database* management, const QStringList& tenancyLines,
                        const QDate& asOf, QList<TenantLedgerFacts>* out, DbError* error)
{
    Tenancies met;
    QList<TenantLedgerFacts>& facts = met.facts;
    const QHash<TenancyKey, qsizetype>& byKey = met.byKey;
    const auto factsOf = [&met](const TenancyKey& key) { return met.of(key); };
    const bool read = readJournal(receipts, &met, error);
    QList<RentRow> rows;
    QSet<int> marked;
    if (!read || !readCommon(receipts, &rows, &marked, error))
        return false;
    for (const RentRow& r : std::as_const(rows))
        if (const TenancyKey key = TenancyKey::of(r.code, r.nomlocat); !key.name.isEmpty())
            factsOf(key);
    QHash<qint64, ReceiptNote> notes;
    if (management && !ReadReceiptNotes(*management, &notes, error))
        return false;
    const QHash<TenancyKey, TenancyDates> tenancies = readTenancies(tenancyLines);
    for (TenantLedgerFacts& f : facts)
        addTenancyDates(f, tenancies);
    addFirstRentMonths(facts, rows, byKey);
    addRentHistoryCalls(facts, rows, marked, tenancyLines, asOf);
    addNotes(facts, byKey, notes);
    std::sort(facts.begin(), facts.end(),
              [](const TenantLedgerFacts& a, const TenantLedgerFacts& b) {
                  return a.tenancy < b.tenancy;
              });
    *out = std::move(facts);
    return true;
}

LedgerFiles OpenLedgerFiles()
{
    LedgerFiles f;
    DbError e;
    f.receipts = Database::open(QStringLiteral("RECETTES.MDB"), &e);
    if (!f.receipts) {
        f.failure = QStringLiteral("RECETTES.MDB : ") + DbErrorReason(e);
        return f;
    }
    e.clear();
    f.management = OpenManagementDatabase(&e);
    if (!f.management && e.number != DbErr::FileNotFound) {
        f.failure = kManagementFile + QStringLiteral(" : ") + DbErrorReason(e);
        f.receipts.reset();
        return f;
    }
    bool failed = false;
    f.tenancyLines = ReadLinesAt(DataDir::file(RefFile::Tenancies), nullptr, &failed);
    if (failed) {
        f.failure = RefFile::Tenancies + QString::fromUtf8(" : le fichier n'a pas pu être lu");
        f.receipts.reset();
    }
    return f;
}

QString LedgerReadFailure(const DbError& e)
{
    return QString::fromUtf8("Les comptes des locataires n'ont pas pu être lus (%1)")
        .arg(DbErrorReason(e));
}

bool ReadTenantLedger(const TenancyKey& tenancy, const QDate& asOf, TenantLedger* ledger,
                      QString* failure)
{
    LedgerFiles files = OpenLedgerFiles();
    TenantLedgerFacts facts;
    DbError e;
    if (!files.receipts || !ReadTenantLedgerFacts(*files.receipts, files.management.get(),
                                                  files.tenancyLines, tenancy, asOf, &facts, &e)) {
        if (failure)
            *failure = files.receipts ? LedgerReadFailure(e) : files.failure;
        return false;
    }
    *ledger = ComputeTenantLedger(facts, asOf);
    return true;
}

bool ReadAllTenantLedgers(const QDate& asOf, QList<TenantLedger>* ledgers, QString* failure)
{
    LedgerFiles files = OpenLedgerFiles();
    QList<TenantLedgerFacts> facts;
    DbError e;
    if (!files.receipts || !ReadAllLedgerFacts(*files.receipts, files.management.get(),
                                               files.tenancyLines, asOf, &facts, &e)) {
        if (failure)
            *failure = files.receipts ? LedgerReadFailure(e) : files.failure;
        return false;
    }
    // Each tenancy's ledger on its own: the tenancies shared out among threads.
    QList<TenantLedger> computed(facts.size());
    TenantLedger* into = computed.data(); // each thread writes its own rows only
    const TenantLedgerFacts* from = facts.constData();
    const qsizetype n = facts.size();
    const int parts = int(std::clamp<qsizetype>(
        std::min<qsizetype>(n / 500, std::thread::hardware_concurrency()), 1, kMostParts));
    runParts(
        parts, [](int) { return true; },
        [&](int part) {
            for (qsizetype i = n * part / parts; i < n * (part + 1) / parts; ++i)
                into[i] = ComputeTenantLedger(from[i], asOf);
        });
    *ledgers = std::move(computed);
    return true;
}

} // namespace pv
