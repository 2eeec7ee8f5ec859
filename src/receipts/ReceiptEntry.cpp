/*
 * Takes a receipt from the texts of its form to the database and back. A save checks the texts,
 * completes them with the tenant and the computed amounts, then writes the row, its journal lines
 * and its payment note through one WriteEntryRow call. The three callbacks of that call share
 * local state: preparing must come first, filling the row opens the journal, and the payment step
 * uses both. Loading also returns the texts as they were stored, and a later save compares against
 * these to decide whether to look up the tenant or recompute.
 */
#include "receipts/ReceiptEntry.h"

#include "base/Clock.h"
#include "base/EntryYear.h"
#include "base/Routines.h"
#include "base/Settings.h"
#include "base/TypedText.h"
#include "entries/EntryDeletion.h"
#include "receipts/LedgerRecords.h"
#include "receipts/OwnerFees.h"
#include "receipts/ReceiptRow.h"
#include "receipts/ReceiptSettings.h"
#include "store/ReferenceFiles.h"

#include <algorithm>
#include <tuple>

namespace pv {

namespace {

// The row of the prepared receipt.
ReceiptRow rowOf(const PreparedReceipt& p)
{
    const ReceiptTexts& t = p.texts;
    const ReceiptMoney& a = p.amounts;
    // Filled by position, with the TVA before the fees: the order must follow the members of
    // ReceiptRow, as two swapped doubles would still compile.
    return {p.lotCode,         t.year.trimmed().toInt(), t.month.toInt(),         t.tenant,
            a.rent.toDouble(), a.leaseDuty.toDouble(),   a.provisions.toDouble(), a.misc.toDouble(),
            t.comment,         a.tva.toDouble(),         a.fees.toDouble(),       p.lot};
}

// A text that is no number has an outcome of its own; other refusals carry their message. Both
// name the field, so the form can go to it.
ReceiptSaveResult refused(const ReceiptCheck& check)
{
    ReceiptSaveResult r;
    r.refusal = check.refusal;
    r.field = check.field;
    r.outcome = check.refusal == ReceiptRefusal::NotNumeric ? SaveOutcome::notNumeric()
                                                            : SaveOutcome::refused(check.message);
    return r;
}

} // namespace

ReceiptRules ReceiptRules::from(const Settings& settings)
{
    return {FeeSettingsFrom(settings), CancellationFormFrom(settings)};
}

bool IsReceiptYear(const QString& text)
{
    return IsEntryYear(text);
}

// Stops at the first refusal, so `amounts` is complete only when the check is ok.
ReceiptCheck CheckReceiptTexts(const ReceiptTexts& t)
{
    ReceiptCheck check;
    const auto refuse = [&check](ReceiptRefusal refusal, ReceiptField field,
                                 const QString& message) {
        check.refusal = refusal;
        check.field = field;
        check.message = message;
        return check;
    };
    // In the order of the form, so that the user is taken to the first box at fault.
    if (!IsWholeNumberText(t.year))
        return refuse(ReceiptRefusal::NotNumeric, ReceiptField::Year, kNotNumericMessage);
    if (!IsReceiptYear(t.year))
        return refuse(ReceiptRefusal::BadYear, ReceiptField::Year, kBadReceiptYear);
    ReceiptMoney& read = check.amounts;
    // Ties each typed text to the amount it fills and the box to name on refusal; the order of the
    // entries is the order of checking.
    const std::tuple<const QString*, Money*, ReceiptField> amounts[] = {
        {&t.rent, &read.rent, ReceiptField::Rent},
        {&t.leaseDuty, &read.leaseDuty, ReceiptField::LeaseDuty},
        {&t.provisions, &read.provisions, ReceiptField::Provisions},
        {&t.misc, &read.misc, ReceiptField::Misc},
        {&t.fees, &read.fees, ReceiptField::Fees},
        {&t.tva, &read.tva, ReceiptField::Tva},
    };
    for (const auto& [text, amount, field] : amounts) {
        const std::optional<Money> m = Money::fromTyped(*text);
        if (!m)
            return refuse(ReceiptRefusal::NotNumeric, field, kNotNumericMessage);
        *amount = *m;
    }
    // The first four characters of the lot line are the lot code, cut the same way in
    // PrepareReceipt. Four blanks mean no lot is chosen, even if text follows.
    if (t.lotLine.left(4).trimmed().isEmpty())
        return refuse(ReceiptRefusal::NoLot, ReceiptField::Lot,
                      QString::fromUtf8("Choisissez d'abord un lot dans la liste"));
    if (const QString refusal = TypedTextRefusal(t.comment); !refusal.isEmpty())
        return refuse(ReceiptRefusal::BadComment, ReceiptField::Comment, refusal);
    check.paidOn = EntryDate(t.paidOn);
    // An invalid date is refused only when something was typed; a blank box passes, and the
    // receipt is then noted without a payment date.
    if (!t.paidOn.trimmed().isEmpty() && !check.paidOn.isValid())
        return refuse(ReceiptRefusal::BadPaymentDate, ReceiptField::PaymentDate, kBadPaymentDate);
    return check;
}

// Expects `typed` to be the amounts already read from `texts` by CheckReceiptTexts. Texts and
// amounts are then changed together, so what is shown and what is stored agree.
PreparedReceipt PrepareReceipt(const ReceiptTexts& texts, const ReceiptMoney& typed,
                               const RememberedTexts& remembered, const FeeSettings& settings,
                               const ReferenceSnapshot* refs)
{
    PreparedReceipt p;
    ReceiptTexts& t = p.texts;
    t = texts;
    p.amounts = typed;
    // Converted before the comparison with the remembered texts further down, which is made on
    // text and not on value.
    for (QString* amount : {&t.rent, &t.leaseDuty, &t.provisions, &t.misc, &t.fees, &t.tva})
        *amount = ToCommaText(*amount);
    // Brings the month to plain digits, so " 05" becomes "5" and does not pass for a change from a
    // remembered "5". A text that is no number becomes "0".
    t.month = QString::number(t.month.trimmed().toInt());
    if (t.comment.isEmpty())
        t.comment = QStringLiteral(" ");
    p.lotCode = t.lotLine.left(4);
    p.lot = JournalLot::fromLotLine(t.lotLine, refs);
    // The tenant is looked up only when the lot or the month differs from the remembered one;
    // otherwise the given text is kept. A snapshot, when given, answers in place of a separate
    // lookup.
    if (p.lotCode != remembered.lotCode || t.month != remembered.month) {
        const PeriodTexts typed{.year = t.year, .month = t.month};
        t.tenant =
            refs ? refs->typedOccupant(p.lotCode, typed) : LookupTypedOccupant(p.lotCode, typed);
    }
    t.tenant = Pad(t.tenant, 30);

    // Only a change in one of these four amounts starts the computation. Fees or TVA corrected by
    // hand on a stored receipt therefore survive a save that leaves the rent and the other base
    // amounts alone.
    if (t.rent != remembered.rent || t.leaseDuty != remembered.leaseDuty ||
        t.provisions != remembered.provisions || t.misc != remembered.misc) {
        p.computed = true;
        // The computation keeps its own rules (single precision) on the
        // amounts to the cent: a rent stored at the floor pays the duty.
        ReceiptAmounts in;
        in.rent = typed.rent.toDouble();
        in.leaseDuty = typed.leaseDuty.toDouble();
        in.provisions = typed.provisions.toDouble();
        in.misc = typed.misc.toDouble();
        in.fees = typed.fees.toDouble();
        in.tva = typed.tva.toDouble();
        const ReceiptAmounts r = RunReceiptComputationForOwner(
            in, p.lot.ownerCode, settings, CentsRounding::LeaseDutyFeesAndTva, refs);
        // A result that Money cannot hold leaves the amount and text as they were and records the
        // first field concerned, which SaveReceipt turns into a refusal. Otherwise the text is
        // formatted from the rounded Money, not from the raw double.
        const auto take = [&p](double computed, Money* amount, QString* text, ReceiptField field) {
            const std::optional<Money> m = Money::fromDouble(computed);
            if (!m) {
                if (p.outOfReach == ReceiptField::None)
                    p.outOfReach = field;
                return;
            }
            *amount = *m;
            *text = FormatAmount(m->toDouble());
        };
        if (settings.leaseDutyAuto)
            take(r.leaseDuty, &p.amounts.leaseDuty, &t.leaseDuty, ReceiptField::LeaseDuty);
        // The sign rule can change fees even when their automatic computation is off: 56.00 typed
        // comes back as -56.00. Comparing with the input catches that case, which the switch alone
        // would miss; the TVA below works the same way.
        if (settings.feesAuto || r.fees != in.fees)
            take(r.fees, &p.amounts.fees, &t.fees, ReceiptField::Fees);
        if (settings.tvaAuto || r.tva != in.tva)
            take(r.tva, &p.amounts.tva, &t.tva, ReceiptField::Tva);
    }
    return p;
}

// `found` stays false both for a missing row and for a failed read; `error` is where a failure is
// told.
StoredReceipt LoadStoredReceipt(Database& db, const QString& table, qint64 key, DbError* error)
{
    StoredReceipt s;
    const auto rs = OpenStoredEntry(db, table, key, &s.period, error);
    if (!rs)
        return s;
    s.found = true;
    ReceiptTexts& t = s.texts;
    t.year = s.period.year;
    t.month = s.period.month;
    t.tenant = StoredText(*rs, "occupant");
    t.rent = StoredAmountText(*rs, "loyer");
    t.leaseDuty = StoredAmountText(*rs, "droit_bail");
    t.provisions = StoredAmountText(*rs, "prov_charges");
    t.misc = StoredAmountText(*rs, "divers");
    t.comment = StoredText(*rs, "comment");
    t.tva = StoredAmountText(*rs, "tva");
    t.fees = StoredAmountText(*rs, "honoraires");
    // Filled by position. These are the loaded texts themselves, so that PrepareReceipt can tell
    // what the user changed since.
    s.remembered = {t.rent, t.leaseDuty, t.provisions, t.misc, s.period.lotCode, t.month};
    return s;
}

// A receipt without a note is not a failure: the form then gets a default date and paysItsMonth
// false. False is returned only when the scan fails.
bool LoadReceiptNote(Database& db, qint64 key, ReceiptTexts* texts, DbError* error)
{
    bool found = false;
    std::optional<QDate> paidOn;
    std::optional<Period> paysMonth;
    if (!db.scan(
            QStringLiteral("SELECT date_paiement, mois_paye FROM paiements WHERE clerecette = ?"),
            {key},
            [&](const ScanRow& row) {
                found = true;
                const QDate d = QDate::fromString(row.text(0).trimmed(), Qt::ISODate);
                if (d.isValid())
                    paidOn = d;
                paysMonth = Period::fromRecordText(row.text(1));
                return false;
            },
            error))
        return false;
    const int year = texts->year.trimmed().toInt(), month = texts->month.trimmed().toInt();
    // The default date is the first of the receipt's month, 01/05/2025 for May 2025. Clamping
    // turns an unreadable month, read as 0, into January; an unreadable year gives no valid date,
    // and the box stays empty.
    const QDate first(year, std::clamp(month, 1, 12), 1);
    if (!paidOn && first.isValid())
        paidOn = first;
    texts->paidOn = paidOn ? paidOn->toString(QStringLiteral("dd/MM/yyyy")) : QString();
    texts->paysItsMonth = found && paysMonth.has_value();
    return true;
}

// Without `editedKey` a new receipt is written; with it, the stored one is changed. A refusal of
// the typed texts returns before the database is used.
ReceiptSaveResult SaveReceipt(Database& db, const QString& table, std::optional<qint64> editedKey,
                              const ReceiptTexts& texts, const RememberedTexts& remembered,
                              const ReceiptRules& rules, PaymentNoting noting,
                              const ReferenceSnapshot* refs)
{
    const ReceiptCheck check = CheckReceiptTexts(texts);
    if (!check.ok())
        return refused(check);

    // The one time of the save, on every line it writes.
    const QString date = JournalDateText(Clock::now());
    ReceiptSaveResult result;
    // A reference, so the callbacks below see the prepared receipt as soon as `prepare` has
    // assigned it.
    const PreparedReceipt& p = result.prepared;
    std::optional<JournalHeader> storedHeader;
    JournalAmounts storedAmounts;
    // `prepare` can hand back only a message; the field at fault is kept here so that the final
    // result can name it.
    std::optional<ReceiptCheck> computedRefusal;
    std::unique_ptr<Recordset> journal;

    const auto prepare = [&](const Recordset* stored) {
        if (stored) {
            // The old header and amounts are copied now, before `fill` overwrites the row, because
            // the cancellation lines need them.
            storedHeader = StoredReceiptHeader(*stored);
            storedAmounts = StoredReceiptAmounts(*stored);
        }
        result.prepared = PrepareReceipt(texts, check.amounts, remembered, rules.fees, refs);
        // A computed amount may be out of reach too (an extreme rate): refused like a typed one.
        if (p.outOfReach != ReceiptField::None) {
            computedRefusal = {
                ReceiptRefusal::NotNumeric, p.outOfReach, kNotNumericMessage, {}, {}};
            return computedRefusal->message;
        }
        return QString();
    };
    // A change first cancels the stored amounts in the tenant account.
    const auto fill = [&](Recordset& receipt, DbError* error) {
        journal = db.openTable(QStringLiteral("journal"), error);
        if (!journal)
            return false;
        // storedHeader is set only when a stored row was given, which is also when `editedKey` may
        // be dereferenced. A new receipt has nothing to cancel.
        if (storedHeader &&
            !WriteJournalLines(*journal,
                               CancellationLines(*storedHeader, storedAmounts, *editedKey,
                                                 rules.cancellation, p.lot, date),
                               error))
            return false;
        return SetReceiptFields(receipt, rowOf(p), error);
    };
    // The payment lines and the note carry the receipt's key, so they are written in this step,
    // which receives it. The journal is the one `fill` opened and must still be open.
    const auto payments = [&](qint64 key, DbError* error) {
        const JournalHeader header{p.lotCode, p.texts.year, p.texts.month, p.texts.tenant};
        const JournalAmounts amounts{p.amounts.rent.toDouble(), p.amounts.leaseDuty.toDouble(),
                                     p.amounts.provisions.toDouble(), p.amounts.misc.toDouble()};
        if (!WriteJournalLines(*journal, PaymentLines(header, amounts, key, p.lot, date), error))
            return false;
        // A caller that does not note payments leaves any existing note as it is.
        if (noting == PaymentNoting::NotNoted)
            return true;
        // With the receipt, or not at all: GESTION.MDB is joined to `db`.
        const TenancyKey tenancy = TenancyKey::of(p.lotCode, p.texts.tenant);
        PaymentNote note;
        if (check.paidOn.isValid())
            note.paidOn = check.paidOn;
        if (texts.paysItsMonth)
            note.paysMonth = Period::of(p.texts.year.trimmed().toInt(), p.texts.month.toInt());
        RowOutcome noted = RowOutcome::saved(key);
        // Example: a receipt once noted as paid on 3 May is saved again with the date cleared and
        // its month not marked as paid. The old note has to go, or it would keep dating the
        // payment.
        if (IsVacantTenancy(tenancy) || (!note.paidOn && !note.paysMonth)) {
            // Nobody's payment, or nothing to say of it: no note, not even an earlier one.
            noted = DeleteReceiptNote(db, key);
            // No note to delete is the wanted state already, so it counts as success.
            if (noted.status == RowOutcome::Status::NotFound)
                return true;
        } else {
            noted = SaveReceiptNote(db, {key, tenancy, note}, Clock::now());
        }
        if (noted.status == RowOutcome::Status::Saved)
            return true;
        // Only a Failed outcome carries a database error. Other refusals have just a message,
        // wrapped here so that the callback can report it the same way.
        if (error)
            *error = noted.status == RowOutcome::Status::Failed
                         ? noted.error
                         : DbError{noted.message, int(DbErr::Reserved)};
        return false;
    };

    const EntrySaveResult written = WriteEntryRow(db, table, editedKey, fill, prepare, payments);
    // Tested before the written outcome, which knows the message but not the field.
    if (computedRefusal)
        return refused(*computedRefusal);
    result.outcome = written.outcome;
    // The key is set only after a successful save, while `prepared` is returned either way.
    if (written.outcome.ok())
        result.key = written.key;
    return result;
}

SaveOutcome DeleteReceipt(Database& db, const QString& table, qint64 key)
{
    // The deletion lines are built from the receipt's own row, so they are written while it can
    // still be read. If the journal cannot be opened or written, the callback returns false.
    return DeleteEntry(db, table, key, [](Database& db, const Recordset& receipt, DbError* error) {
        const auto journal = db.openTable(QStringLiteral("journal"), error);
        return journal &&
               WriteJournalLines(*journal, DeletionLines(receipt, JournalDateText(Clock::now())),
                                 error);
    });
}

} // namespace pv
