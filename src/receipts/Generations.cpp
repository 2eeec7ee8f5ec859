/*
 * Creates a month's forecast lines or receipts from the rent history, and builds the end message
 * and print requests that go with them. GenerationMonth::check turns the typed boxes into a
 * period. GenerateForecasts and GenerateReceipts then each set up a RowWriter and hand it to
 * runGeneration, which looks for the month's mark, has a relaunch confirmed, chooses the acting
 * rows, finds the tenants already served and writes mark and rows in one transaction. The keys of
 * the new receipts come back through a list shared with ReceiptWriter and can narrow the quittance
 * print to that run.
 */
#include "receipts/Generations.h"

#include "receipts/QuittanceReport.h"
#include "receipts/RentCycleReports.h"

#include "base/Routines.h"
#include "browse/PrintForms.h"
#include "entries/RowWrites.h"
#include "receipts/GenerationWalk.h"
#include "receipts/LedgerRecords.h"
#include "receipts/ReceiptRow.h"

#include <QSet>

#include <algorithm>

namespace pv {

namespace {

// Where one kind of generation keeps its marks. addMark fills these columns and HasGenerationMark
// searches the same year and month columns, so both must take the names from markTable.
struct MarkTable
{
    QString table, year, month, date;
};

MarkTable markTable(GenerationKind kind)
{
    if (kind == GenerationKind::Forecasts)
        return {QStringLiteral("histoappel"), QStringLiteral("ha_an"), QStringLiteral("ha_mois"),
                QStringLiteral("ha_date")};
    return {QStringLiteral("histopaie"), QStringLiteral("hp_an"), QStringLiteral("hp_mois"),
            QStringLiteral("hp_date")};
}

// Takes only '0' to '9', unlike QChar::isDigit, which also accepts the digits of other scripts.
// Empty text is refused, so what passes can be compared and converted as a number.
bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Identity of a tenant in a lot, used to match acting rows against the month's records. Both sides
// pass through here, so the blanks that fill a stored name make no difference; the control
// character keeps code and name from running together.
QString tenantKey(const QString& code, const QString& name)
{
    return Pad(code, 4) + QChar(0x1f) + name.trimmed();
}

// The lot codes of the rent history, as typed and as the lot records hold
// them, so that the indexes on `code` find the month's rows of those lots.
const QString kRentLots = QStringLiteral(
    "code IN (SELECT code FROM appel UNION SELECT substr(code || '    ', 1, 4) FROM appel)");

// Tenants that already have the month: a forecast line, or a receipt.
bool readTenantsDone(Database& db, GenerationKind kind, const Period& month, QSet<QString>* done,
                     DbError* error)
{
    // Year first, to match the order of the placeholders in both queries. These tables are
    // searched with numbers, the mark tables with text.
    const QVariantList period = {month.year(), month.month()};
    // Only type 'A' lines count for forecasts: a payment line of the month must not hide a missing
    // forecast. For receipts no such filter applies, so one entered by hand also keeps its tenant
    // from getting a second.
    const QString sql = kind == GenerationKind::Forecasts
                            ? QStringLiteral("SELECT code, nomlocat FROM journal WHERE ") +
                                  kRentLots +
                                  QStringLiteral(" AND annee = ? AND mois = ? AND type1 = 'A'")
                            : QStringLiteral("SELECT code, occupant FROM recettes WHERE ") +
                                  kRentLots + QStringLiteral(" AND annee = ? AND mois = ?");
    auto rs = db.openQuery(sql, period, error);
    if (!rs)
        return false;
    for (; !rs->eof(); rs->moveNext())
        done->insert(tenantKey(rs->value(0).toString(), rs->value(1).toString()));
    // Some rows only: the tenants not seen would get the month twice.
    return !rs->readFailed(error);
}

// Called inside the transaction and only when the month has no mark, so a relaunch adds no second
// one. Year and month are stored through yearText and monthText, the very forms HasGenerationMark
// searches for.
bool addMark(Database& db, GenerationKind kind, const Period& month, const QString& date,
             DbError* error)
{
    const MarkTable t = markTable(kind);
    auto rs = db.openTable(t.table, error);
    if (!rs || !rs->addNew(error))
        return false;
    if (!rs->setValue(t.year, month.yearText(), error) ||
        !rs->setValue(t.month, month.monthText(), error) || !rs->setValue(t.date, date, error) ||
        !rs->update(error)) {
        // Drops the half-filled new record; the error of the step that failed stays in place for
        // the caller.
        rs->cancelUpdate();
        return false;
    }
    return true;
}

// Works on a copy of the result: status, error and message are filled in, and the counts reached
// so far are dropped because nothing of the run is kept. A row is passed only when writing for
// that tenant failed, so the message can name the lot and the tenant.
GenerationResult failure(GenerationResult r, const DbError& error, const RentRow* row = nullptr)
{
    r.status = GenerationResult::Status::Failed;
    r.error = error;
    QString where;
    if (row)
        where = QStringLiteral(" (lot %1, locataire %2)")
                    .arg(row->code.trimmed(), row->nomlocat.trimmed());
    // Both texts go in through a single arg call, so a "%1" inside either of them is not taken for
    // a placeholder. Without a row, the first one is empty.
    r.message = QString::fromUtf8("La génération n'a pas pu être effectuée%1 : %2\nRien n'a été "
                                  "enregistré.")
                    .arg(where, WriteFailureReason(error));
    // The relaunched flag is left alone: it tells what was found before the run, not what was
    // written.
    r.written = 0;
    r.alreadyDone = 0;
    r.keyedPayment = 0;
    r.receiptKeys.clear();
    r.withoutRentRow.clear();
    return r;
}

// The occupants of the month whom no acting row covers: a tenant renamed in
// the tenancies but not in the rent history, or one whose rents were never
// typed. They get nothing; the end message names them.
QStringList withoutRentRow(const QList<RentRow>& acting, const Period& month,
                           const RentLookups& lookups)
{
    // Acting rows have already passed the month and occupant tests of ActingRentRows. A tenant
    // whose earliest rent row is later than the month is therefore not covered and gets listed
    // too. Outer blanks are ignored in the match, but case is not.
    QSet<QString> covered;
    for (const RentRow& row : acting)
        covered.insert(row.code.trimmed() + u'|' + row.nomlocat.trimmed());
    QStringList left;
    for (const QString& code : lookups.lotCodes()) {
        const QString occupant = lookups.occupant(code, month).trimmed();
        if (occupant.isEmpty() ||
            occupant.compare(QLatin1String("VACANT"), Qt::CaseInsensitive) == 0)
            continue;
        if (!covered.contains(code.trimmed() + u'|' + occupant))
            left << code.trimmed() + u' ' + occupant;
    }
    return left;
}

// What one generation writes for an acting row.
class RowWriter
{
public:
    virtual ~RowWriter() = default;
    // Called once by runGeneration, after the transaction has begun and before the first write;
    // false ends the run.
    virtual bool open(Database& db, DbError* error) = 0;
    // False on an engine error; *wrote tells whether anything was written.
    virtual bool write(const RentRow& row, bool* wrote, DbError* error) = 0;
    // The row's tenant is not one this generation writes for.
    virtual bool leavesOut(const RentRow&) const { return false; }
};

// Common course of both generations, with the writer supplying what differs. The rent rows and the
// tenants already served are read before the transaction begins. Every return between its start
// and the commit leaves it uncommitted, which is what ties the mark to the rows.
GenerationResult runGeneration(Database& db, GenerationKind kind, const Period& month,
                               const RentLookups& lookups, const QString& date,
                               const RelaunchConfirmation& confirmRelaunch, RowWriter& writer)
{
    GenerationResult result;
    DbError error;
    bool marked = false;
    if (!HasGenerationMark(db, kind, month, &marked, &error))
        return failure(result, error);
    result.relaunched = marked;
    // An empty confirmRelaunch counts as No. It has to be tested before the call, since calling an
    // empty std::function throws.
    if (marked && !(confirmRelaunch && confirmRelaunch())) {
        result.status = GenerationResult::Status::Declined;
        return result;
    }

    QList<RentRow> rows;
    if (!ReadRentRows(db, &rows, &error))
        return failure(result, error);
    // At most one row per lot and tenant comes back, so the writing loop has no need to add to the
    // set of tenants done as it goes.
    const QList<RentRow> acting =
        ActingRentRows(rows, month, [&lookups](const QString& lot, const Period& period) {
            return lookups.occupant(lot, period);
        });
    result.withoutRentRow = withoutRentRow(acting, month, lookups);
    QSet<QString> done;
    if (!readTenantsDone(db, kind, month, &done, &error))
        return failure(result, error);

    Database::Transaction transaction(db);
    if (!transaction.isActive())
        return failure(result, transaction.beginError());
    // On a relaunch the existing mark stays as it is, with its first date.
    if (!marked && !addMark(db, kind, month, date, &error))
        return failure(result, error);
    if (!writer.open(db, &error))
        return failure(result, error);
    for (const RentRow& row : acting) {
        // Tested before leavesOut: a tenant without a standing order who already has a receipt
        // counts as already done, not as still awaiting a payment.
        if (done.contains(tenantKey(row.code, row.nomlocat))) {
            ++result.alreadyDone;
            continue;
        }
        if (writer.leavesOut(row)) {
            ++result.keyedPayment;
            continue;
        }
        bool wrote = false;
        if (!writer.write(row, &wrote, &error))
            return failure(result, error, &row);
        // A forecast row whose four amounts are all zero produces no line, and its tenant then
        // appears in none of the counts.
        if (wrote)
            ++result.written;
    }
    if (!transaction.commit(&error))
        return failure(result, error);
    result.status = GenerationResult::Status::Done;
    return result;
}

// The year comes from the checked period but the month keeps its typed form for the labels. The
// journal's numeric month is the same either way, 1 for both "1" and "01".
JournalHeader headerOf(const RentRow& row, const GenerationMonth& month)
{
    return {Pad(row.code, 4), month.period().yearText(), month.typedMonth(), row.nomlocat};
}

// Writes forecast lines to the journal. The lookups are held by reference, so they must outlive
// the writer, which lives only for one call of GenerateForecasts.
class ForecastWriter : public RowWriter
{
public:
    ForecastWriter(const GenerationMonth& month, const RentLookups& lookups, const QString& date)
        : m_month(month), m_lookups(lookups), m_date(date)
    {
    }
    bool open(Database& db, DbError* error) override
    {
        m_journal = db.openTable(QStringLiteral("journal"), error);
        return m_journal != nullptr;
    }
    bool write(const RentRow& row, bool* wrote, DbError* error) override
    {
        // The lines are built in memory first, so *wrote depends on whether there are any.
        // WriteJournalLines takes an empty list as a success.
        const QList<JournalLine> lines = ForecastLines(headerOf(row, m_month), row.amounts(),
                                                       m_lookups.journalLot(row.code), m_date);
        *wrote = !lines.isEmpty();
        return WriteJournalLines(*m_journal, lines, error);
    }

private:
    GenerationMonth m_month;
    const RentLookups& m_lookups;
    QString m_date;
    std::unique_ptr<Recordset> m_journal;
};

// Writes a receipt, then its payment lines, then its payment note; the last two need the key the
// receipt gets when stored. The lookups, the standing orders and the key list belong to the caller
// and must outlive the writer.
class ReceiptWriter : public RowWriter
{
public:
    ReceiptWriter(const GenerationMonth& month, const RentLookups& lookups, const FeeSettings& fees,
                  const QHash<TenancyKey, bool>& standingOrders, const QDateTime& now,
                  QList<qint64>* keys)
        : m_month(month), m_lookups(lookups), m_fees(fees), m_orders(standingOrders), m_now(now),
          m_date(JournalDateText(now)), m_keys(keys)
    {
    }
    bool leavesOut(const RentRow& row) const override
    {
        return !PaysByStandingOrder(m_orders, TenancyKey::of(row.code, row.nomlocat));
    }
    // Each table is opened only if the one before it was, so the error still describes the first
    // failure.
    bool open(Database& db, DbError* error) override
    {
        m_receipts = db.openTable(QStringLiteral("recettes"), error);
        if (m_receipts)
            m_journal = db.openTable(QStringLiteral("journal"), error);
        return m_receipts && m_journal && m_notes.open(db, error);
    }
    bool write(const RentRow& row, bool* wrote, DbError* error) override
    {
        const JournalLot lot = m_lookups.journalLot(row.code);
        ReceiptAmounts typed;
        typed.rent = row.rent;
        typed.leaseDuty = row.leaseDuty;
        typed.provisions = row.provisions;
        typed.misc = row.misc;
        // The owner's special rate is looked up only when fees are automatic; otherwise the
        // computation gets an empty rate.
        const QString rate = m_fees.feesAuto ? m_lookups.specialRate(lot.ownerCode) : QString();
        // The computed amounts, not those of the rent row, go into both the receipt and its
        // payment lines, so the two agree.
        const ReceiptAmounts r =
            RunReceiptComputation(typed, rate, m_fees, CentsRounding::FeesAndTva);

        const JournalHeader header = headerOf(row, m_month);
        if (!m_receipts->addNew(error))
            return false;
        // Values are matched by position, and several neighbours are plain amounts the compiler
        // cannot tell apart; TVA comes before fees.
        const ReceiptRow receipt{header.lotCode,
                                 m_month.period().year(),
                                 m_month.period().month(),
                                 Pad(row.nomlocat, 30),
                                 r.rent,
                                 r.leaseDuty,
                                 r.provisions,
                                 r.misc,
                                 QStringLiteral(" "),
                                 r.tva,
                                 r.fees,
                                 lot};
        if (!SetReceiptFields(*m_receipts, receipt, error) || !m_receipts->update(error)) {
            m_receipts->cancelUpdate();
            return false;
        }
        // Read straight after the successful update, before m_receipts moves on to another record.
        // The lines and the note refer to the receipt by this key.
        const qint64 key = m_receipts->lastModified();
        const QList<JournalLine> lines =
            PaymentLines(header, {r.rent, r.leaseDuty, r.provisions, r.misc}, key, lot, m_date);
        if (!WriteJournalLines(*m_journal, lines, error))
            return false;
        // The standing order pays this month, whatever an older month owes.
        const TenancyKey tenancy = TenancyKey::of(row.code, row.nomlocat);
        // A vacant tenancy still gets its receipt and payment lines, but no note.
        if (!IsVacantTenancy(tenancy) &&
            !m_notes.add({key, tenancy, {std::nullopt, m_month.period()}}, m_now, error))
            return false;
        // Added only once the receipt, its lines and any note have been written.
        m_keys->append(key);
        *wrote = true;
        return true;
    }

private:
    GenerationMonth m_month;
    const RentLookups& m_lookups;
    FeeSettings m_fees;
    const QHash<TenancyKey, bool>& m_orders;
    QDateTime m_now;
    QString m_date;
    // Owned by GenerateReceipts, which passes the keys on only after a completed run.
    QList<qint64>* m_keys;
    std::unique_ptr<Recordset> m_receipts, m_journal;
    NewReceiptNotes m_notes;
};

} // namespace

// As text, "5" sorts after "12" because its first character is greater, while "0" and "00" sort
// before "01"; all three are refused. The caller may pass a null refusal when it does not need the
// reason.
std::optional<GenerationMonth> GenerationMonth::check(const PeriodTexts& typed, QString* refusal)
{
    const QString& month = typed.month;
    const QString& year = typed.year;
    const auto refuse = [refusal](const QString& why) {
        if (refusal)
            *refusal = why;
        return std::nullopt;
    };
    // Compared as text, so that "5" is refused and "1" taken; no more than two
    // digits, so that "010" or "100", which sort between too, are no month 10 or 100.
    if (!allDigits(month) || month.size() > 2 || month > QLatin1String("12") ||
        month < QLatin1String("01"))
        return refuse(kBadGenerationMonth);
    // Four digits: a shorter year would pass the text comparison with "1980".
    if (!allDigits(year) || year.size() != 4 || year < QLatin1String("1980"))
        return refuse(kBadGenerationYear);
    // The tests above leave a month from 1 to 12 and a year from 1980 to 9999, which is why the
    // result of Period::of is dereferenced without a check.
    return GenerationMonth(*Period::of(year.toInt(), month.toInt()), month);
}

QString RelaunchQuestion(GenerationKind kind)
{
    if (kind == GenerationKind::Forecasts)
        return QString::fromUtf8("La génération de la prévision de recettes a déjà été effectuée, "
                                 "voulez-vous la relancer ?");
    return QString::fromUtf8("La génération automatique des recettes a déjà été effectuée, "
                             "voulez-vous la relancer ?");
}

// The return value tells whether the query could be run, *exists whether a mark was found. When
// the query cannot be opened, *exists is left untouched.
bool HasGenerationMark(Database& db, GenerationKind kind, const Period& month, bool* exists,
                       DbError* error)
{
    const MarkTable t = markTable(kind);
    // Table and column names cannot be bound as parameters, so they are put into the text from the
    // fixed names of markTable; year and month are bound.
    auto rs = db.openQuery(QStringLiteral("SELECT cleunik FROM %1 WHERE %2 = ? AND %3 = ?")
                               .arg(t.table, t.year, t.month),
                           {month.yearText(), month.monthText()}, error);
    if (!rs)
        return false;
    *exists = !rs->eof();
    return true;
}

// With 12 tenants written and 3 already done, the second line reads "12 locataires traités, 3
// locataires avaient déjà ce mois." Further lines follow only for tenants left out.
QString GenerationEndMessage(const GenerationResult& result)
{
    const auto tenants = [](int n) {
        // French keeps 0 and 1 in the singular.
        return QString::number(n) +
               (n > 1 ? QStringLiteral(" locataires") : QStringLiteral(" locataire"));
    };
    // How many were written, 0 too: a run that wrote nothing must not pass for one that did.
    QString text =
        QString::fromUtf8("La génération est terminée\n") + tenants(result.written) +
        (result.written > 1 ? QString::fromUtf8(" traités") : QString::fromUtf8(" traité"));
    // After a relaunch this count is shown even when it is 0. On a first run it appears only if
    // some tenants had the month already, for instance through a keyed receipt.
    if (result.relaunched || result.alreadyDone > 0)
        text += QStringLiteral(", ") + tenants(result.alreadyDone) +
                (result.alreadyDone > 1 ? QString::fromUtf8(" avaient déjà ce mois")
                                        : QString::fromUtf8(" avait déjà ce mois"));
    text += u'.';
    if (result.keyedPayment > 0)
        text += QStringLiteral("\n") + tenants(result.keyedPayment) +
                (result.keyedPayment > 1
                     ? QString::fromUtf8(" ne paient pas par virement permanent : leur recette "
                                         "sera saisie à réception de leur paiement.")
                     : QString::fromUtf8(" ne paie pas par virement permanent : sa recette sera "
                                         "saisie à réception de son paiement."));
    if (!result.withoutRentRow.isEmpty())
        text += QString::fromUtf8("\nSans ligne dans l'historique des recettes, rien n'a été "
                                  "généré pour : ") +
                result.withoutRentRow.join(QStringLiteral(", ")) + u'.';
    return text;
}

GenerationResult GenerateForecasts(Database& db, const GenerationMonth& month,
                                   const RentLookups& lookups, const QDateTime& now,
                                   const RelaunchConfirmation& confirmRelaunch)
{
    // One text for the mark and the lines, so they bear the same moment.
    const QString date = JournalDateText(now);
    ForecastWriter writer(month, lookups, date);
    return runGeneration(db, GenerationKind::Forecasts, month.period(), lookups, date,
                         confirmRelaunch, writer);
}

GenerationResult GenerateReceipts(Database& db, const GenerationMonth& month,
                                  const RentLookups& lookups, const FeeSettings& fees,
                                  const QHash<TenancyKey, bool>& standingOrders,
                                  const QDateTime& now, const RelaunchConfirmation& confirmRelaunch)
{
    // ReceiptWriter derives its own text from the same time, so mark and payment lines agree.
    const QString date = JournalDateText(now);
    QList<qint64> keys;
    ReceiptWriter writer(month, lookups, fees, standingOrders, now, &keys);
    GenerationResult result = runGeneration(db, GenerationKind::Receipts, month.period(), lookups,
                                            date, confirmRelaunch, writer);
    // The list may hold keys from a run that failed later on; those receipts were not kept, so
    // they must not reach the caller.
    if (result.status == GenerationResult::Status::Done)
        result.receiptKeys = keys;
    return result;
}

// May 1997 gives "{journal.mois} = 05 and {journal.annee} = 1997 and {journal.type1} = 'A'".
// Forecasts of the month written by an earlier run are selected as well.
ReportRequest ForecastLettersRequest(const Period& month, int copies)
{
    return ReceiptsPrinterRequest(ForecastLetterReport(),
                                  QStringLiteral("{journal.mois} = ") + month.monthText() +
                                      QStringLiteral(" and {journal.annee} = ") + month.yearText() +
                                      QStringLiteral(" and {journal.type1} = 'A'"),
                                  copies);
}

ReportRequest GeneratedQuittancesRequest(const Period& month, const QList<qint64>& receiptKeys,
                                         int copies)
{
    ReportRequest request = MonthQuittancesRequest(month, std::nullopt, copies);
    if (receiptKeys.isEmpty())
        return request;
    // Both iterators are dereferenced below, so the list must not be empty here. Keys 41, 42 and
    // 43 add "in 41 to 43" to the month's own conditions, whatever order they are in.
    const auto [first, last] = std::minmax_element(receiptKeys.cbegin(), receiptKeys.cend());
    request.selectionFormula +=
        QStringLiteral(" And {recettes.CLEUNIK} in %1 to %2").arg(*first).arg(*last);
    return request;
}

int GenerationCopies(const QString& typed, float settingCopies)
{
    // Beyond any real count of copies, the setting's too.
    const double n = ParseNumber(typed);
    // Written as a negated range so that a NaN, which fails every comparison, would also take the
    // setting. "-1" and "12000" do so too, while "3" is used as typed.
    if (!(n >= 0 && n <= 9999))
        return CopiesOf(settingCopies);
    return CopiesOf(n); // 0 prints one
}

} // namespace pv
