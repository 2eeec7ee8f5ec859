#include "receipts/GenerationWalk.h"

#include "store/ReferenceFiles.h"

#include <algorithm>

namespace pv {

namespace {

QString formatted(const QString& text, int width)
{
    const QString t = text.trimmed();
    bool whole = !t.isEmpty();
    for (QChar c : t)
        whole = whole && c.isDigit() && c.unicode() < 128;
    if (!whole)
        return t;
    QString digits = t;
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    return digits.rightJustified(width, u'0');
}

double amount(const Recordset& rs, int column)
{
    const QVariant v = rs.value(column);
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace

QString PeriodYearText(const QString& year)
{
    return formatted(year, 4);
}

QString PeriodMonthText(const QString& month)
{
    return formatted(month, 2);
}

QString RentPeriodKey(const QString& year, const QString& month)
{
    return PeriodYearText(year) + PeriodMonthText(month);
}

QList<RentRow> ActingRentRows(QList<RentRow> rows, const QString& targetYear,
                              const QString& targetMonth, const OccupantLookup& occupant)
{
    // Lot codes as the lot records hold them, names without their blanks: a
    // row typed "A1" and one stored "A1  " are the same tenant.
    struct Entry
    {
        QString code, name, period;
        int index;
    };
    std::vector<Entry> order;
    order.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        order.push_back({Pad(rows[i].code, 4), rows[i].nomlocat.trimmed(),
                         RentPeriodKey(rows[i].year, rows[i].month), i});
    std::sort(order.begin(), order.end(), [&rows](const Entry& a, const Entry& b) {
        if (a.code != b.code)
            return a.code < b.code;
        if (a.name != b.name)
            return a.name < b.name;
        if (a.period != b.period)
            return a.period > b.period;
        return rows[a.index].key > rows[b.index].key;
    });

    const QString target = RentPeriodKey(targetYear, targetMonth);
    QList<RentRow> acting;
    const Entry* group = nullptr; // the lot and tenant already settled
    for (const Entry& e : order) {
        if (group && group->code == e.code && group->name == e.name)
            continue;
        group = nullptr;
        if (occupant(e.code, targetYear, targetMonth).trimmed() != e.name) {
            group = &e; // not the occupant in that month: the whole group is skipped
            continue;
        }
        if (e.period <= target) {
            group = &e;
            acting.append(rows[e.index]);
        }
    }
    return acting;
}

bool ReadRentRows(Database& db, QList<RentRow>* rows, DbError* error)
{
    auto rs = db.openQuery(QStringLiteral("SELECT cleunik, code, nomlocat, appel_mois, appel_an, "
                                          "appel_loyer, appel_db, appel_prov, appel_divers "
                                          "FROM appel"),
                           {}, error);
    if (!rs)
        return false;
    rows->clear();
    rows->reserve(rs->recordCount());
    for (; !rs->eof(); rs->moveNext()) {
        RentRow r;
        r.key = rs->value(0).toLongLong();
        r.code = rs->value(1).toString();
        r.nomlocat = rs->value(2).toString();
        r.month = rs->value(3).toString();
        r.year = rs->value(4).toString();
        r.rent = amount(*rs, 5);
        r.leaseDuty = amount(*rs, 6);
        r.provisions = amount(*rs, 7);
        r.misc = amount(*rs, 8);
        rows->append(r);
    }
    return true;
}

} // namespace pv
