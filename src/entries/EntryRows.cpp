/*
 * Supplies the steps that saving and loading an entry have in common. A save first goes through
 * the refusal checks, which give a filled EntrySaveResult to stop it or an empty optional to let
 * it go on. The row is then written through WriteRow, whose status is turned into an
 * EntrySaveResult. Loading goes the other way, from a row opened by key to texts in which a null
 * value becomes an empty string.
 */
#include "entries/EntryRows.h"

#include "base/EntryYear.h"
#include "base/Routines.h"
#include "base/TypedText.h"

namespace pv {

namespace {

const QString kNoLotMessage = QStringLiteral("Choisissez d'abord un lot dans la liste");

EntrySaveResult refusal(SaveOutcome outcome, const QString& field = QString())
{
    EntrySaveResult r;
    r.outcome = std::move(outcome);
    r.refusedField = field;
    return r;
}

} // namespace

// The code keeps its four characters as they are, blanks included; the address and owner come from
// the whole line.
EntryLot EntryLot::fromLotLine(const QString& lotLine, const ReferenceSnapshot* refs)
{
    return {lotLine.left(4), JournalLot::fromLotLine(lotLine, refs)};
}

std::optional<EntrySaveResult> RefuseEntry(const QString& lotLine, const QString& year,
                                           std::initializer_list<TypedAmount> amounts,
                                           std::initializer_list<TypedField> texts)
{
    // One flag serves the year and the amounts: once it is false, the amounts that follow are not
    // parsed and their Money is left untouched. With the year "2024" and the amounts "12,5" and
    // "abc", the first is read into its Money and the second leads to notNumeric.
    bool numeric = IsWholeNumberText(year);
    for (const TypedAmount& amount : amounts) {
        const std::optional<Money> m = numeric ? Money::fromTyped(amount.text) : std::nullopt;
        numeric = m.has_value();
        if (m)
            *amount.read = *m;
    }
    if (!numeric)
        return refusal(SaveOutcome::notNumeric());
    if (!IsEntryYear(year))
        return refusal(SaveOutcome::refused(kBadEntryYear), QStringLiteral("annee"));
    if (lotLine.left(4).trimmed().isEmpty())
        return refusal(SaveOutcome::refused(kNoLotMessage));
    // The first text refused ends the check, so the order of the list decides which field the form
    // is pointed to.
    for (const TypedField& field : texts) {
        if (const QString why = TypedTextRefusal(field.text); !why.isEmpty())
            return refusal(SaveOutcome::refused(why), QLatin1String(field.column));
    }
    return std::nullopt;
}

std::optional<EntrySaveResult> RefuseEmptyEntry(std::initializer_list<Money> amounts,
                                                std::initializer_list<QString> texts,
                                                const char* amountColumn)
{
    // A single amount other than 0, or a single text with more than blanks, is enough to let the
    // entry through.
    for (const Money& amount : amounts)
        if (!amount.isZero())
            return std::nullopt;
    for (const QString& text : texts)
        if (!text.trimmed().isEmpty())
            return std::nullopt;
    return refusal(SaveOutcome::refused(kEmptyEntryMessage), QLatin1String(amountColumn));
}

std::optional<EntrySaveResult> RefuseBadDate(const QString& text, const char* column,
                                             const QString& name)
{
    // A blank date passes: what it becomes is for the caller to settle.
    if (text.trimmed().isEmpty() || EntryDate(text).isValid())
        return std::nullopt;
    return refusal(SaveOutcome::refused(name + QString::fromUtf8(" est incorrecte : saisissez une "
                                                                 "date qui existe, sous la forme "
                                                                 "JJ/MM/AAAA (année de 1980 à "
                                                                 "2100).")),
                   QLatin1String(column));
}

QString MonthNumberText(const QString& month)
{
    return QString::number(int(ValueOf(month)));
}

QString BlankWhenEmpty(const QString& text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

bool AmountChanged(Money typed, const std::optional<QString>& loaded)
{
    // Values are compared, not texts. A loaded text that cannot be read gives an empty optional,
    // which differs from any amount and so counts as a change.
    return !loaded || Money::fromTyped(*loaded) != typed;
}

std::unique_ptr<Recordset> OpenStoredEntry(Database& db, const QString& table, qint64 key,
                                           StoredPeriod* period, DbError* error)
{
    auto rs = OpenRowByKey(db, table, key, error);
    if (!rs || rs->noMatch())
        return nullptr;
    StoredPeriod& p = *period;
    p.lotCode = StoredText(*rs, "code");
    const QVariant year = rs->value(QStringLiteral("annee"));
    p.year = year.isNull() ? QString() : QString::number(year.toInt());
    p.storedMonth = rs->value(QStringLiteral("mois")).toInt();
    // A stored month of 13, or a null one read as 0, is shown as "01" with scrollMonth 1, while
    // storedMonth keeps the 13 or the 0. A month of 5 is shown as "5", without a leading zero.
    const bool inRange = p.storedMonth >= 1 && p.storedMonth <= 12;
    p.month = inRange ? QString::number(p.storedMonth) : QStringLiteral("01");
    p.scrollMonth = inRange ? p.storedMonth : 1;
    return rs;
}

QString StoredAmountText(const Recordset& rs, const char* field)
{
    const QVariant v = rs.value(QLatin1String(field));
    return v.isNull() ? QString() : AmountText(v.toDouble());
}

QString StoredText(const Recordset& rs, const char* field)
{
    const QVariant v = rs.value(QLatin1String(field));
    return v.isNull() ? QString() : v.toString();
}

EntrySaveResult WriteEntryRow(Database& db, const QString& table, std::optional<qint64> key,
                              const RowFill& fill, const RowRefusal& refusal,
                              const RowFollowUp& then)
{
    const RowOutcome written = WriteRow(db, table, key, refusal, fill, then);
    EntrySaveResult r;
    switch (written.status) {
    // Only the key is set here and the outcome keeps its default value; the other statuses set the
    // outcome and leave the key at -1.
    case RowOutcome::Status::Saved:
        r.key = written.key;
        break;
    case RowOutcome::Status::NotFound:
        r.outcome = SaveOutcome::notFound();
        break;
    case RowOutcome::Status::Refused:
        r.outcome = SaveOutcome::refused(written.message);
        break;
    case RowOutcome::Status::Failed:
        r.outcome = SaveOutcome::fromEngineError(written.error);
        break;
    }
    return r;
}

bool SetEntryLotFields(Recordset& rs, const EntryLot& lot, DbError* error)
{
    // The second call is skipped when the first fails, so `error` still describes the first
    // failure.
    return rs.setValue(QStringLiteral("code"), lot.code, error) && SetLotFields(rs, lot.lot, error);
}

} // namespace pv
