#include "ReceiptsFile.h"

#include "store/DataDir.h"
#include "store/EntryDatabases.h"

#include <QFile>
#include <QString>

#include <sqlite3.h>

namespace pvbench {

bool FillReceipts(int rows)
{
    if (!pv::CreateEntryDatabase(QStringLiteral("RECETTES.MDB")))
        return false;
    for (const QString& label : pv::UpgradeStepLabels())
        if (!pv::RunUpgradeStep(label))
            return false;
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(pv::DataDir::file(QStringLiteral("RECETTES.MDB")));
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO recettes (code, annee, mois, loyer, droit_bail, prov_charges, "
                       "divers, honoraires, tva, comment, adr1, adr2, ville, occupant) VALUES "
                       "(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &s, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    bool ok = true;
    for (int i = 0; i < rows && ok; ++i) {
        const QByteArray code =
            QStringLiteral("A%1").arg(i % 1000, 3, 10, QLatin1Char('0')).toUtf8();
        const QByteArray occupant =
            QStringLiteral("LOCATAIRE %1").arg(i % 1000).leftJustified(30).toUtf8();
        const QByteArray adr1 = QStringLiteral("%1 rue des Lilas").arg(i % 200).toUtf8();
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
        ok = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
    }
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return ok;
}

} // namespace pvbench
