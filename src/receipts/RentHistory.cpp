#include "receipts/RentHistory.h"

#include "app/Routines.h"
#include "receipts/GenerationWalk.h"
#include "receipts/Journal.h"
#include "receipts/ReceiptEntry.h"
#include "store/ReferenceFiles.h"

#include <algorithm>

namespace pv {

namespace {

// A whole number of at most `digits` digits, blanks around allowed.
std::optional<int> wholeNumber(const QString& text, int digits)
{
    const QString t = text.trimmed();
    if (!IsWholeNumberText(t) || t.size() > digits)
        return std::nullopt;
    return t.toInt();
}

RentRowOutcome outcome(RentRowOutcome::Status status, const DbError& error = {})
{
    RentRowOutcome o;
    o.status = status;
    o.error = error;
    if (status == RentRowOutcome::Status::NotFound)
        o.message = kNotFoundMessage;
    return o;
}

// The stored row of `key`, current in a table record set of `appel`.
std::unique_ptr<Recordset> seekRow(Database& db, qint64 key, DbError* error)
{
    auto rs = db.openTable(QStringLiteral("appel"), error);
    if (!rs)
        return nullptr;
    rs->setIndex(QStringLiteral("Icleunik"));
    rs->seek(QStringLiteral("="), {key});
    return rs;
}

} // namespace

QString RentRowRefusal(const QString& month, const QString& year)
{
    const std::optional<int> m = wholeNumber(month, 2);
    if (!m || *m < 1 || *m > 12)
        return kRentMonthRefused;
    const std::optional<int> y = wholeNumber(year, 4);
    if (!y || *y < 1980)
        return kRentYearRefused;
    return QString();
}

double RentAmountCell(const QString& text)
{
    return text.trimmed().isEmpty() ? 0.0 : ParseNumber(text);
}

CompletedRentRow CompleteRentRow(const RentRowTexts& texts, const QString& lotCode,
                                 const QString& tenantLine, const FeeSettings& fees,
                                 const QDateTime& now)
{
    CompletedRentRow r;
    r.code = lotCode.left(4).trimmed();
    r.nomlocat = ChoiceLineTenant(tenantLine);
    r.month = texts.month.trimmed();
    r.year = texts.year.trimmed();
    r.dateAppli = PeriodYearText(r.year) + PeriodMonthText(r.month);
    r.datemaj = JournalDateText(now);
    r.rent = RentAmountCell(texts.rent);
    r.leaseDuty =
        fees.leaseDutyAuto ? ComputeLeaseDuty(r.rent, fees) : RentAmountCell(texts.leaseDuty);
    r.provisions = RentAmountCell(texts.provisions);
    r.misc = RentAmountCell(texts.misc);
    return r;
}

RentRowOutcome SaveRentRow(Database& db, std::optional<qint64> key, const QString& lotCode,
                           const QString& tenantLine, const RentRowTexts& texts,
                           const FeeSettings& fees, const QDateTime& now)
{
    if (const QString refusal = RentRowRefusal(texts.month, texts.year); !refusal.isEmpty()) {
        RentRowOutcome o = outcome(RentRowOutcome::Status::Refused);
        o.message = refusal;
        return o;
    }
    const CompletedRentRow row = CompleteRentRow(texts, lotCode, tenantLine, fees, now);
    DbError error;
    Database::Transaction transaction(db);
    if (!transaction.isActive())
        return outcome(RentRowOutcome::Status::Failed, transaction.beginError());
    std::unique_ptr<Recordset> rs;
    if (key) {
        rs = seekRow(db, *key, &error);
        if (!rs)
            return outcome(RentRowOutcome::Status::Failed, error);
        if (rs->noMatch())
            return outcome(RentRowOutcome::Status::NotFound);
        if (!rs->edit(&error))
            return outcome(RentRowOutcome::Status::Failed, error);
    } else {
        rs = db.openTable(QStringLiteral("appel"), &error);
        if (!rs || !rs->addNew(&error))
            return outcome(RentRowOutcome::Status::Failed, error);
    }
    const std::pair<const char*, QVariant> values[] = {
        {"code", row.code},         {"nomlocat", row.nomlocat},  {"date_appli", row.dateAppli},
        {"appel_loyer", row.rent},  {"appel_db", row.leaseDuty}, {"appel_prov", row.provisions},
        {"appel_divers", row.misc}, {"datemaj", row.datemaj},    {"appel_mois", row.month},
        {"appel_an", row.year},
    };
    bool ok = true;
    for (const auto& [field, value] : values)
        ok = ok && rs->setValue(QLatin1String(field), value, &error);
    if (!ok || !rs->update(&error)) {
        rs->cancelUpdate();
        return outcome(RentRowOutcome::Status::Failed, error);
    }
    const qint64 stored = rs->lastModified();
    if (!transaction.commit(&error))
        return outcome(RentRowOutcome::Status::Failed, error);
    RentRowOutcome o = outcome(RentRowOutcome::Status::Saved);
    o.key = stored;
    return o;
}

RentRowOutcome DeleteRentRow(Database& db, qint64 key)
{
    DbError error;
    Database::Transaction transaction(db);
    if (!transaction.isActive())
        return outcome(RentRowOutcome::Status::Failed, transaction.beginError());
    auto rs = seekRow(db, key, &error);
    if (!rs)
        return outcome(RentRowOutcome::Status::Failed, error);
    if (rs->noMatch())
        return outcome(RentRowOutcome::Status::NotFound);
    if (!rs->deleteCurrent(&error) || !transaction.commit(&error))
        return outcome(RentRowOutcome::Status::Failed, error);
    RentRowOutcome o = outcome(RentRowOutcome::Status::Saved);
    o.key = key;
    return o;
}

QString TenancyChoiceLine(const QString& tenancyRecord)
{
    const QString record = Pad(tenancyRecord, TenancyRecord::kLength);
    return Columns(record, 37, 15) + u' ' + Columns(record, 6, 30);
}

QStringList TenancyChoiceLines(const QStringList& tenancyRecords, const QString& lotCode)
{
    const QString code = Pad(lotCode, 4);
    QStringList lines;
    for (const QString& record : tenancyRecords)
        if (Columns(record, 1, 4) == code)
            lines.append(TenancyChoiceLine(record));
    SortLines(lines);
    std::reverse(lines.begin(), lines.end());
    return lines;
}

QString ChoiceLineTenant(const QString& choiceLine)
{
    return Pad(Columns(choiceLine, 17, 30), 30);
}

GridSource RentHistorySource(const QString& lotCode, const QString& tenantLine)
{
    return {QStringLiteral("appel"),
            QStringLiteral("code = ? AND nomlocat = ?"),
            {lotCode.left(4).trimmed(), ChoiceLineTenant(tenantLine)},
            QString()};
}

} // namespace pv
