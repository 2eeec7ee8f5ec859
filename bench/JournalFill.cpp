/*
 * Fills RECETTES.MDB with made-up but repeatable data: every value is computed from a row or
 * tenant index, so the same arguments give the same rows. StoredTenants first turns the tenant
 * texts into their stored UTF-8 form; a bind callback then works out tenant, month and kind from
 * the row index, and InsertRows or AddRows runs it. Those texts are bound without a copy, so the
 * vectors holding them must outlive the insert. FillJournal starts from a new database, while
 * AddJournalLines needs one that is already there.
 */
#include "JournalFill.h"

#include "RawFill.h"

#include "store/ReferenceFiles.h"

#include <sqlite3.h>

#include <cmath>
#include <vector>

namespace pvbench {

// One letter per hundred tenants, then the rest on three digits: tenant 1234 gives M034. Tenant
// 2599 is the last one under the letter Z.
QString JournalLotCode(int i)
{
    return QStringLiteral("%1%2")
        .arg(QLatin1Char('A' + i / 100))
        .arg(i % 100, 3, 10, QLatin1Char('0'));
}

QString JournalTenantName(int i)
{
    return pv::Pad(QStringLiteral("LOCATAIRE %1").arg(i), 30);
}

// Appends to both vectors without clearing them, so entry t is tenant t only when they come in
// empty.
void StoredTenants(int tenants, QString (*lotCode)(int), std::vector<QByteArray>* codes,
                   std::vector<QByteArray>* names)
{
    for (int t = 0; t < tenants; ++t) {
        codes->push_back(pv::Pad(lotCode(t), 4).toUtf8());
        names->push_back(JournalTenantName(t).toUtf8());
    }
}

// Sets eight parameters, `first` to `first + 7`. The padded texts are function statics, which is
// what keeps SQLITE_STATIC valid after the return, when the statement is stepped.
void BindJournalAddress(sqlite3_stmt* s, int first)
{
    static const QByteArray adr1 = pv::Pad(QStringLiteral("12 rue des Lilas"), 30).toUtf8();
    static const QByteArray adr2 = pv::Pad(QString::fromUtf8("2e étage"), 30).toUtf8();
    static const QByteArray town = pv::Pad(QStringLiteral("69003 Lyon"), 30).toUtf8();
    static const QByteArray owner = pv::Pad(QStringLiteral("PROPRIETAIRE"), 30).toUtf8();
    sqlite3_bind_text(s, first, adr1.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, first + 1, adr2.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, first + 2, town.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, first + 3, "01", -1, SQLITE_STATIC);
    sqlite3_bind_text(s, first + 4, adr1.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, first + 5, " ", -1, SQLITE_STATIC);
    sqlite3_bind_text(s, first + 6, town.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, first + 7, owner.constData(), -1, SQLITE_STATIC);
}

// Tenant 5 in month 14 pays 450 + 5 + 10 + 0.35 = 465.35. The whole division m / 12 makes the rise
// of 10 come each January.
double MonthlyRent(int t, int m)
{
    return 450 + t % 700 + 10 * (m / 12) + 0.35;
}

// The first test that holds wins. Tenant 17 pays nothing in month 5 and twice in month 6; `m > 0`
// keeps month 0 at a single payment, since no skipped month comes before it.
double PaidShare(int t, int m)
{
    if (t % 10 == 3 && m % 5 == 2)
        return 0.8;
    if (t % 17 == 0 && m % 6 == 5)
        return 0;
    if (t % 17 == 0 && m % 6 == 0 && m > 0)
        return 2;
    return 1;
}

bool AddGenerationMarks(sqlite3* db, int firstYear, int months)
{
    const QByteArray date = "01/01/" + QByteArray::number(firstYear) + " 09:00:00";
    return InsertRows(
        db, "INSERT INTO histoappel (ha_mois, ha_an, ha_date) VALUES (?, ?, ?)", months,
        [&](sqlite3_stmt* s, int m) {
            // The month and year texts die within each call, hence SQLITE_TRANSIENT, while `date`
            // lives through the whole insert. With firstYear 2023, mark 13 is month 02 of 2024.
            const QByteArray month = QByteArray::number(1 + m % 12).rightJustified(2, '0');
            sqlite3_bind_text(s, 1, month.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, QByteArray::number(firstYear + m / 12).constData(), -1,
                              SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 3, date.constData(), -1, SQLITE_STATIC);
        });
}

bool AddRentHistory(sqlite3* db, const std::vector<QByteArray>& codes,
                    const std::vector<QByteArray>& names, int months)
{
    // Whole years only: 30 months give two rows per tenant. Under 12 months there are no rows, so
    // the callback never divides by a zero `years`.
    const int years = months / 12;
    const bool ok = InsertRows(
        db,
        "INSERT INTO appel (code, nomlocat, date_appli, appel_loyer, appel_db, appel_prov, "
        "appel_divers, datemaj, appel_mois, appel_an) "
        "VALUES (?,?,?,?,0,60,0,'01/01/2015 09:00:00','01',?)",
        int(codes.size()) * years, [&](sqlite3_stmt* s, int i) {
            // With two years, row 5 is tenant 2 in 2016, its rent taken at month 12.
            const int t = i / years, y = i % years;
            const QByteArray year = QByteArray::number(2015 + y);
            sqlite3_bind_text(s, 1, codes[size_t(t)].constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 2, names[size_t(t)].constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 3, (year + "01").constData(), -1, SQLITE_TRANSIENT);
            // Whole cents, as the adapter stores amounts.
            sqlite3_bind_double(s, 4, std::round(MonthlyRent(t, y * 12) * 100) / 100);
            sqlite3_bind_text(s, 5, year.constData(), -1, SQLITE_TRANSIENT);
        });
    // InsertRows has already committed the rent rows here, so a failure of the marks leaves them
    // in place.
    return ok && AddGenerationMarks(db, 2015, months);
}

bool FillJournal(int tenants, int lines, bool matchOdd)
{
    return CreateRecettes() && AddJournalLines(tenants, lines, matchOdd);
}

bool AddJournalLines(int tenants, int lines, bool matchOdd)
{
    std::vector<QByteArray> codes, names;
    StoredTenants(tenants, JournalLotCode, &codes, &names);
    // Row i: month i / (2 tenants' worth), tenant, then the forecast or the payment.
    const auto bind = [&](sqlite3_stmt* s, int i) {
        // With 2,000 tenants, row 4003 is a payment (odd) of tenant 2001 % 2000 = 1 in month 4003
        // / 4000 = 1, February 2000, for 501.25. A month takes 4,000 rows, so 1,000,000 lines span
        // 250 months. `tenants` must not be zero.
        const int kind = i % 2, t = i / 2 % tenants, m = i / (2 * tenants);
        const int year = 2000 + m / 12, month = 1 + m % 12;
        const double amount = 500 + t % 700 + 0.25 * (m % 4);
        const QByteArray label =
            QStringLiteral("%1 loyer %2/%3 LOCATAIRE %4")
                .arg(kind ? QStringLiteral("Paiement") : QString::fromUtf8("Prévision"))
                .arg(month, 2, 10, QLatin1Char('0'))
                .arg(year)
                .arg(t)
                .toUtf8();
        sqlite3_bind_text(s, 1, codes[size_t(t)].constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 2, year);
        sqlite3_bind_int(s, 3, month);
        sqlite3_bind_text(s, 4, names[size_t(t)].constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 5, kind ? "P" : "A", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 6, "L", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 7, label.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(s, 8, kind ? 0.0 : amount);
        sqlite3_bind_double(s, 9, kind ? amount : 0.0);
        // Zero means unmatched. A matched line takes its month's rank from 1, so the forecast and
        // the payment of one month share a number.
        sqlite3_bind_int(s, 10, matchOdd && t % 2 ? m + 1 : 0);
        // Zero on forecasts; payments count up from 1 across the whole fill, row 4003 getting
        // 2002.
        sqlite3_bind_int64(s, 11, kind ? i / 2 + 1 : 0);
        sqlite3_bind_text(s, 12, "05/03/2010 10:15:00", -1, SQLITE_STATIC);
        BindJournalAddress(s, 13);
    };
    return pvbench::AddRows("INSERT INTO journal (code, annee, mois, nomlocat, type1, type2, "
                            "libelle, appel, encaissement, pointage, clerecette, date, adr1, "
                            "adr2, ville, prop_num, prop_adr1, prop_adr2, prop_ville, "
                            "prop_nom) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                            lines, bind);
}

} // namespace pvbench
