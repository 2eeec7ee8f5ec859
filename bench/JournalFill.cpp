#include "JournalFill.h"

#include "RawFill.h"

#include "store/ReferenceFiles.h"

#include <sqlite3.h>

#include <vector>

namespace pvbench {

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

bool FillJournal(int tenants, int lines, bool matchOdd)
{
    return CreateRecettes() && AddJournalLines(tenants, lines, matchOdd);
}

bool AddJournalLines(int tenants, int lines, bool matchOdd)
{
    std::vector<QByteArray> codes, names;
    for (int t = 0; t < tenants; ++t) {
        codes.push_back(JournalLotCode(t).toUtf8());
        names.push_back(JournalTenantName(t).toUtf8());
    }
    const QByteArray adr1 = pv::Pad(QStringLiteral("12 rue des Lilas"), 30).toUtf8();
    const QByteArray adr2 = pv::Pad(QString::fromUtf8("2e étage"), 30).toUtf8();
    const QByteArray town = pv::Pad(QStringLiteral("69003 Lyon"), 30).toUtf8();
    const QByteArray owner = pv::Pad(QStringLiteral("PROPRIETAIRE"), 30).toUtf8();
    // Row i: month i / (2 tenants' worth), tenant, then the forecast or the payment.
    const auto bind = [&](sqlite3_stmt* s, int i) {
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
        sqlite3_bind_int(s, 10, matchOdd && t % 2 ? m + 1 : 0);
        sqlite3_bind_int64(s, 11, kind ? i / 2 + 1 : 0);
        sqlite3_bind_text(s, 12, "05/03/2010 10:15:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 13, adr1.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 14, adr2.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 15, town.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 16, "01", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 17, adr1.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 18, " ", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 19, town.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 20, owner.constData(), -1, SQLITE_STATIC);
    };
    return pvbench::AddRows("INSERT INTO journal (code, annee, mois, nomlocat, type1, type2, "
                            "libelle, appel, encaissement, pointage, clerecette, date, adr1, "
                            "adr2, ville, prop_num, prop_adr1, prop_adr2, prop_ville, "
                            "prop_nom) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                            lines, bind);
}

} // namespace pvbench
