/*
 * Fills the recettes table with receipts computed from the row number alone, so two fills of the
 * same size hold the same data. FillRecettes creates the file and runs the statement; the lambda
 * here binds the fourteen values of row i.
 */
#include "ReceiptsFile.h"

#include "RawFill.h"

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

namespace pvbench {

bool FillReceipts(int rows)
{
    return FillRecettes(
        "INSERT INTO recettes (code, annee, mois, loyer, droit_bail, prov_charges, divers, "
        "honoraires, tva, comment, adr1, adr2, ville, occupant) VALUES "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        rows, [](sqlite3_stmt* s, int i) {
            // Row 1234 gets code A234, LOCATAIRE 234, year 2009, month 11 and a rent of 1034.5.
            const QByteArray code =
                QStringLiteral("A%1").arg(i % 1000, 3, 10, QLatin1Char('0')).toUtf8();
            const QByteArray occupant =
                QStringLiteral("LOCATAIRE %1").arg(i % 1000).leftJustified(30).toUtf8();
            const QByteArray adr1 = QStringLiteral("%1 rue des Lilas").arg(i % 200).toUtf8();
            // These byte arrays die when the lambda returns, before the row is stepped, so SQLite
            // must copy them; the literals can stay static.
            sqlite3_bind_text(s, 1, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 2, 2000 + i % 25);
            sqlite3_bind_int(s, 3, 1 + i % 12);
            sqlite3_bind_double(s, 4, float(500 + i % 700) + 0.5f);
            sqlite3_bind_double(s, 5, i % 3 ? 12.5 : 0.0);
            sqlite3_bind_double(s, 6, 75.0);
            sqlite3_bind_double(s, 7, i % 5 ? 0.0 : -12.25);
            sqlite3_bind_double(s, 8, float(i % 97) * 0.25f);
            sqlite3_bind_double(s, 9, float(i % 89) * 0.05f);
            sqlite3_bind_text(s, 10, "Loyer et charges", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 11, adr1.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 12, "2e étage gauche", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 13, "69003 LYON", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 14, occupant.constData(), -1, SQLITE_TRANSIENT);
        });
}

} // namespace pvbench
