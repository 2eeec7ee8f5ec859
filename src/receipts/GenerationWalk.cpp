#include "receipts/GenerationWalk.h"

#include "store/ReferenceFiles.h"

#include <QHash>

#include <algorithm>
#include <vector>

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

QString RentRow::periodKey() const
{
    return PeriodYearText(year) + PeriodMonthText(month);
}

namespace {

QStringView withoutTrailingBlanks(QStringView v)
{
    while (!v.isEmpty() && v.back() == u' ')
        v.chop(1);
    return v;
}

// A lot and tenant: the lot code as the lot records hold it (a row typed "A1"
// and one stored "A1  " are the same lot) and the name without its blanks.
struct Tenant
{
    QStringView code, name;
    bool operator==(const Tenant& o) const { return code == o.code && name == o.name; }
    bool operator<(const Tenant& o) const
    {
        const int c = code.compare(o.code);
        return c != 0 ? c < 0 : name.compare(o.name) < 0;
    }
};
size_t qHash(const Tenant& t, size_t seed = 0)
{
    return qHashMulti(seed, t.code, t.name);
}

Tenant tenantOf(const RentRow& r)
{
    return {withoutTrailingBlanks(QStringView(r.code).left(4)), QStringView(r.nomlocat).trimmed()};
}

// The application month of a row, ordered as its key: a number while both
// parts are whole numbers of four and two digits at most, else the key's text.
struct RowMonth
{
    qint64 number = -1;
    QString text;

    static RowMonth of(const RentRow& row)
    {
        RowMonth p;
        bool yearOk = false, monthOk = false;
        const QStringView y = QStringView(row.year).trimmed(), m = QStringView(row.month).trimmed();
        const int yv =
            y.size() <= 4 && !y.startsWith(u'+') && !y.startsWith(u'-') ? y.toInt(&yearOk) : 0;
        const int mv =
            m.size() <= 2 && !m.startsWith(u'+') && !m.startsWith(u'-') ? m.toInt(&monthOk) : 0;
        if (yearOk && monthOk)
            p.number = qint64(yv) * 100 + mv;
        else
            p.text = row.periodKey();
        return p;
    }
    static RowMonth of(const Period& period)
    {
        return {qint64(period.year()) * 100 + period.month(), QString()};
    }
    QString asText() const
    {
        return number >= 0 ? QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0')) : text;
    }
    int compare(const RowMonth& o) const
    {
        if (number >= 0 && o.number >= 0)
            return number < o.number ? -1 : number > o.number ? 1 : 0;
        return asText().compare(o.asText());
    }
};

} // namespace

QList<RentRow> ActingRentRows(const QList<RentRow>& rows, const Period& target,
                              const OccupantLookup& occupant)
{
    // Per lot and tenant, the most recent row at or before the target month
    // (the last one stored among rows of the same month); later rows never act.
    const RowMonth targetMonth = RowMonth::of(target);
    struct Best
    {
        int index;
        RowMonth period;
    };
    QHash<Tenant, Best> best;
    best.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        RowMonth p = RowMonth::of(rows[i]);
        if (p.compare(targetMonth) > 0)
            continue;
        auto it = best.find(tenantOf(rows[i]));
        if (it == best.end()) {
            best.insert(tenantOf(rows[i]), {i, std::move(p)});
            continue;
        }
        const int c = p.compare(it->period);
        if (c > 0 || (c == 0 && rows[i].key > rows[it->index].key))
            *it = {i, std::move(p)};
    }

    // Only for the tenant who occupies the lot in the target month.
    std::vector<std::pair<Tenant, int>> chosen;
    chosen.reserve(best.size());
    for (auto it = best.cbegin(); it != best.cend(); ++it) {
        const RentRow& r = rows[it->index];
        if (QStringView(occupant(r.code, target)).trimmed() == it.key().name)
            chosen.push_back({it.key(), it->index});
    }
    std::sort(chosen.begin(), chosen.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<RentRow> acting;
    acting.reserve(qsizetype(chosen.size()));
    for (const auto& [tenant, index] : chosen)
        acting.append(rows[index]);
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
    return !rs->readFailed(error);
}

} // namespace pv
