/*
 * Checks, completes and stores the rent-history rows of table appel, and supplies the grid and
 * choice lists used to edit them. SaveRentRow runs the whole path: period, then amounts, then the
 * columns filled by the program, then one write; the first refusal ends it before the database is
 * touched. Rows are tied to a tenancy by trimmed lot code and 30-character name, which saving and
 * reading must cut out in the same way.
 */
#include "receipts/RentHistory.h"

#include "base/Routines.h"
#include "base/SaveOutcome.h"
#include "receipts/GenerationWalk.h"
#include "receipts/Journal.h"
#include "store/ReferenceFiles.h"

#include <algorithm>

namespace pv {

namespace {

// A whole number of at most `digits` digits, blanks around allowed.
std::optional<int> wholeNumber(const QString& text, int digits)
{
    const QString t = text.trimmed();
    // The length is measured after trimming and counts leading zeros: with two digits allowed, "
    // 07 " gives 7 but "007" is refused. The limit also keeps toInt() from overflowing.
    if (!IsWholeNumberText(t) || t.size() > digits)
        return std::nullopt;
    return t.toInt();
}

} // namespace

bool IsMonthText(const QString& month)
{
    const std::optional<int> m = wholeNumber(month, 2);
    return m && *m >= 1 && *m <= 12;
}

bool IsYearText(const QString& year)
{
    const std::optional<int> y = wholeNumber(year, 4);
    // There is no short form of the year: "97" reads as 97 and is refused.
    return y && *y >= 1980;
}

std::optional<Period> RentRowPeriod(const RentRowTexts& texts, QString* refusal)
{
    const auto refuse = [refusal](const QString& why) {
        if (refusal)
            *refusal = why;
        return std::nullopt;
    };
    if (!IsMonthText(texts.month))
        return refuse(kRentMonthRefused);
    if (!IsYearText(texts.year))
        return refuse(kRentYearRefused);
    // Both optionals hold a value here, because the two checks above read the same texts with the
    // same digit limits.
    return Period::of(*wholeNumber(texts.year, 4), *wholeNumber(texts.month, 2));
}

QString RentAmountCell(const QString& typed)
{
    const std::optional<Money> m = Money::fromCell(typed);
    return m ? AmountText(m->toDouble()) : typed;
}

std::optional<RentRowAmounts> ReadRentRowAmounts(const RentRowTexts& texts, const FeeSettings& fees,
                                                 QString* refusal)
{
    const std::optional<Money> rent = Money::fromCell(texts.rent);
    // An unreadable rent leaves the lease duty empty too, since it cannot be computed; the test
    // below then refuses the row. With the switch on, the typed duty is ignored even if it is not
    // a number.
    const std::optional<Money> leaseDuty =
        !rent                ? std::nullopt
        : fees.leaseDutyAuto ? Money::fromDouble(ComputeLeaseDuty(rent->toDouble(), fees))
                             : Money::fromCell(texts.leaseDuty);
    const std::optional<Money> provisions = Money::fromCell(texts.provisions);
    const std::optional<Money> misc = Money::fromCell(texts.misc);
    if (!rent || !leaseDuty || !provisions || !misc) {
        if (refusal)
            *refusal = kNotNumericMessage;
        return std::nullopt;
    }
    return RentRowAmounts{*rent, *leaseDuty, *provisions, *misc};
}

CompletedRentRow CompleteRentRow(const RentRowTexts& texts, const Period& period,
                                 const RentRowAmounts& amounts, const QString& lotCode,
                                 const QString& tenantLine, const QDateTime& now)
{
    CompletedRentRow r;
    r.code = lotCode.left(4).trimmed();
    r.nomlocat = ChoiceLineTenant(tenantLine);
    // Month and year keep their typed form, only trimmed, while dateAppli comes from the period:
    // "5" and "1997" are stored as they are beside "199705".
    r.month = texts.month.trimmed();
    r.year = texts.year.trimmed();
    r.dateAppli = period.key();
    r.datemaj = JournalDateText(now);
    r.amounts = amounts;
    return r;
}

RowOutcome SaveRentRow(Database& db, std::optional<qint64> key, const QString& lotCode,
                       const QString& tenantLine, const RentRowTexts& texts,
                       const FeeSettings& fees, const QDateTime& now)
{
    QString refusal;
    const std::optional<Period> period = RentRowPeriod(texts, &refusal);
    if (!period)
        return RowOutcome::refused(refusal);
    const std::optional<RentRowAmounts> amounts = ReadRentRowAmounts(texts, fees, &refusal);
    if (!amounts)
        return RowOutcome::refused(refusal);
    const CompletedRentRow row =
        CompleteRentRow(texts, *period, *amounts, lotCode, tenantLine, now);
    // Without a key the row is added, otherwise the stored one is changed. Both cases set the same
    // ten fields, so an edit also rewrites the lot, the tenant and the update date.
    return WriteRow(db, QStringLiteral("appel"), key, {}, [&row](Recordset& rs, DbError* error) {
        return SetFields(rs,
                         {{"code", row.code},
                          {"nomlocat", row.nomlocat},
                          {"date_appli", row.dateAppli},
                          {"appel_loyer", row.amounts.rent.toDouble()},
                          {"appel_db", row.amounts.leaseDuty.toDouble()},
                          {"appel_prov", row.amounts.provisions.toDouble()},
                          {"appel_divers", row.amounts.misc.toDouble()},
                          {"datemaj", row.datemaj},
                          {"appel_mois", row.month},
                          {"appel_an", row.year}},
                         error);
    });
}

RowOutcome DeleteRentRow(Database& db, qint64 key)
{
    return DeleteRow(db, QStringLiteral("appel"), key, {});
}

QString TenancyChoiceLine(const QString& tenancyRecord)
{
    // Padding first gives a short record its full width, so the name always starts at the same
    // place: 15 characters of periods and one blank put it at character 17, where ChoiceLineTenant
    // reads it.
    const QString record = Pad(tenancyRecord, TenancyRecord::kLength);
    return Columns(record, 37, 15) + u' ' + Columns(record, 6, 30);
}

QStringList TenancyChoiceLines(const QStringList& tenancyRecords, const QString& lotCode)
{
    // Padded to four characters because the record's code column is compared with its blanks; a
    // bare "12" would never match "12  ".
    const QString code = Pad(lotCode, 4);
    QStringList lines;
    for (const QString& record : tenancyRecords)
        if (Columns(record, 1, 4) == code)
            lines.append(TenancyChoiceLine(record));
    // Lines begin with the entry period written year first, so text order is date order and
    // reversing it puts "1998/01" before "1997/01". Lines with the same periods come out in
    // reverse order of name.
    SortLines(lines);
    std::reverse(lines.begin(), lines.end());
    return lines;
}

QString ChoiceLineTenant(const QString& choiceLine)
{
    // Padded again so that a choice line that lost its trailing blanks still gives 30 characters.
    return Pad(Columns(choiceLine, 17, 30), 30);
}

GridSource RentHistorySource(const QString& lotCode, const QString& tenantLine)
{
    // The code and the name are cut exactly as CompleteRentRow stores them; if the two differed, a
    // saved row would not show up in its own grid.
    return {QStringLiteral("appel"),
            QStringLiteral("code = ? AND nomlocat = ?"),
            {lotCode.left(4).trimmed(), ChoiceLineTenant(tenantLine)},
            QString()};
}

QList<GridColumn> RentHistoryColumns()
{
    const auto formatted = [](const char* field, const char* heading,
                              QString (*format)(const QString&)) {
        // A null field shows as an empty cell and is not passed to the format. The function
        // pointer is captured by value because the column outlives this call.
        return GridColumn::computed(QString::fromUtf8(heading), 0, Qt::AlignRight,
                                    {QLatin1String(field)}, [format](const GridValues& v) {
                                        return v[0].isNull() ? QString()
                                                             : format(v[0].toString().trimmed());
                                    });
    };
    // The order must match the RentHistoryColumn enum, whose values are positions in this list: a
    // column inserted here needs its entry at the same place there.
    return {
        GridColumn::field(QStringLiteral("code"), QStringLiteral("code")),
        GridColumn::field(QStringLiteral("nomlocat"), QStringLiteral("nomlocat")),
        formatted("appel_mois", "Mois d'application", &PeriodMonthText).as(ColumnKind::Whole),
        formatted("appel_an", "Année d'application", &PeriodYearText).as(ColumnKind::Whole),
        GridColumn::standard(QStringLiteral("appel_loyer"), QStringLiteral("Mt loyers")),
        GridColumn::standard(QStringLiteral("appel_db"), QStringLiteral("Mt droit de bail")),
        GridColumn::standard(QStringLiteral("appel_prov"), QStringLiteral("Mt prov. charges")),
        GridColumn::standard(QStringLiteral("appel_divers"), QStringLiteral("Mt divers")),
        GridColumn::field(QStringLiteral("datemaj"), QStringLiteral("datemaj"))
            .as(ColumnKind::Date),
        GridColumn::field(QStringLiteral("date_appli"), QStringLiteral("date_appli")),
    };
}

QString StoredAmountText(const QVariant& stored)
{
    // To the cent as the field holds it: a float's seven digits would give
    // 123456,78 back as 123456,8.
    return stored.isNull() ? QString() : AmountText(stored.toDouble());
}

QStringList LotChoiceLines(const QStringList& lotRecords)
{
    QStringList lines;
    lines.reserve(lotRecords.size());
    // Padded to the full record length before sorting, so that short records give lines as wide as
    // the others.
    for (const QString& record : lotRecords)
        lines.append(Pad(record, LotRecord::kLength));
    SortLines(lines);
    return lines;
}

} // namespace pv
