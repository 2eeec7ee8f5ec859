/*
 * Times the yearly regularisation of 2000 lots read in two ways: twenty calls that each cover a
 * residence, and 2000 calls that each cover one lot. The benchmark points the data directory at a
 * temporary folder, and fill() then writes the reference files and databases that both sides read.
 * Each side reduces its results to a Totals, and a time is reported for the residence reading only
 * when the two Totals agree. The text files and the tables are generated from the same lot number,
 * so the index arithmetic has to stay consistent across all of them.
 */
#include "Bench.h"

#include "regularisation/RegularisationStore.h"
#include "store/DataDir.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

// Keep this a multiple of 100, because ours() walks kLots / 100 residences and would miss the lots
// of a partial one.
constexpr int kLots = 2000;     // 20 residences of 100 lots
// Keep this a multiple of kLots: fill() divides by the whole quotient, so 50001 charges would put
// the last one on lot 2000, one past the end.
constexpr int kCharges = 50000; // of the year, 25 a lot
constexpr int kRuns = 5;        // each side; the medians are reported
constexpr int kYear = 2024;
// Falls after the end of kYear, so all twelve months are over on the day of the computation.
const QDate kToday(2025, 3, 15);

const char* const kKinds[] = {"Eau froide",  "Eau chaude", "Chauffage",         "Ascenseur",
                              "Electricité", "Entretien",  "Ordures ménagères", "Gardiennage"};

// Residence 13 gives 'A' + 1 and 3, so "B3".
QString residence(int r)
{
    return QStringLiteral("%1%2").arg(QLatin1Char('A' + r / 10)).arg(r % 10);
}

// Lot 1305 is lot 05 of residence 13, so "B305"; the zero padding keeps the codes at four
// characters.
QString lotCode(int i)
{
    return residence(i / 100) + QStringLiteral("%1").arg(i % 100, 2, 10, QLatin1Char('0'));
}

QString tenant(int i, int which)
{
    return QStringLiteral("LOCATAIRE %1-%2").arg(i).arg(which);
}

// Adds count rows in one transaction; fill sets the fields of row i between addNew() and update().
// The first failure returns before the commit.
bool addRows(pv::Database& db, const QString& table, int count,
             const std::function<void(pv::Recordset&, int)>& fill)
{
    pv::DbError e;
    pv::Database::Transaction tr(db);
    auto rs = db.openTable(table, &e);
    if (!rs)
        return false;
    for (int i = 0; i < count; ++i) {
        if (!rs->addNew(&e))
            return false;
        fill(*rs, i);
        if (!rs->update(&e))
            return false;
    }
    return tr.commit(&e);
}

// The lots and their tenancies (every other lot changes tenant on 30 June
// and stays vacant in July and August), the charges and the receipts of the
// year, a third of the charges shared by a key. Not measured.
bool fill()
{
    QStringList lots, tenancies;
    for (int i = 0; i < kLots; ++i) {
        const QString code = lotCode(i);
        lots << pv::LotRecord{code, QStringLiteral("%1 rue des Lilas").arg(i), QString(),
                              QStringLiteral("69003 Lyon"), QStringLiteral("01")}
                    .toLine();
        if (i % 2) {
            tenancies << pv::TenancyRecord{code, tenant(i, 1), QStringLiteral("2015/01"),
                                           QStringLiteral("9999/99")}
                             .toLine();
        } else {
            // The three periods follow on without gap or overlap, so each month of the year has
            // exactly one occupant line, a tenant or VACANT.
            tenancies << pv::TenancyRecord{code, tenant(i, 1), QStringLiteral("2018/01"),
                                           QStringLiteral("2024/06")}
                             .toLine()
                      << pv::TenancyRecord{code, QStringLiteral("VACANT"),
                                           QStringLiteral("2024/07"), QStringLiteral("2024/08")}
                             .toLine()
                      << pv::TenancyRecord{code, tenant(i, 2), QStringLiteral("2024/09"),
                                           QStringLiteral("9999/99")}
                             .toLine();
        }
    }
    // The single owner carries code 01, the one every lot line names.
    if (!pv::WriteLines(pv::RefFile::Lots, lots) ||
        !pv::WriteLines(pv::RefFile::Tenancies, tenancies) ||
        !pv::WriteLines(pv::RefFile::Owners,
                        {pv::OwnerRecord{QStringLiteral("01"), QStringLiteral("PROPRIETAIRE"),
                                         QStringLiteral("1 place Bellecour"), QStringLiteral(""),
                                         QStringLiteral("69002 Lyon")}
                             .toLine()}))
        return false;
    pv::DbError e;
    // The order matters: the entry databases are created, then upgraded, then the management
    // database is checked, and only after that are the files opened.
    for (const QString& file : pv::EntryDatabaseFiles())
        if (!pv::CreateEntryDatabase(file, &e))
            return false;
    for (const QString& step : pv::UpgradeStepLabels())
        if (!pv::RunUpgradeStep(step, &e))
            return false;
    if (!pv::CheckManagementDatabase(QDateTime(kToday, QTime(9, 0))).ok())
        return false;
    auto charges = pv::Database::open(QStringLiteral("CHARGES.MDB"), &e);
    auto receipts = pv::Database::open(QStringLiteral("RECETTES.MDB"), &e);
    auto management = pv::Database::open(QStringLiteral("GESTION.MDB"), &e);
    const int perLot = kCharges / kLots;
    std::vector<std::pair<int, int>> rents; // lot, month: none while vacant
    // The 1000 odd lots give 12 months each and the 1000 even ones 10, so 22000 receipts.
    for (int lot = 0; lot < kLots; ++lot)
        for (int month = 1; month <= 12; ++month)
            if (lot % 2 || (month != 7 && month != 8))
                rents.push_back({lot, month});
    // The chain stops at the first failure, so the pointers are dereferenced only once all three
    // databases are open.
    return charges && receipts && management &&
           addRows(*charges, QStringLiteral("charges"), kCharges,
                   [&](pv::Recordset& rs, int i) {
                       // Charge 1237 is k = 12 of lot 49: January again, kind 12 % 8 = 4, amount
                       // 10 + 240 / 100 = 12.40. With 25 charges a lot, January gets three and the
                       // other months two.
                       const int lot = i / perLot, k = i % perLot;
                       rs.setValue(QStringLiteral("code"), lotCode(lot));
                       rs.setValue(QStringLiteral("annee"), kYear);
                       rs.setValue(QStringLiteral("mois"), 1 + k % 12);
                       rs.setValue(QStringLiteral("libelle"),
                                   QString::fromUtf8(kKinds[k % std::size(kKinds)]));
                       rs.setValue(QStringLiteral("montant"), 10.0 + (i % 997) / 100.0);
                       rs.setValue(QStringLiteral("comment"), QStringLiteral(" "));
                   }) &&
           addRows(*receipts, QStringLiteral("recettes"), int(rents.size()),
                   [&](pv::Recordset& rs, int i) {
                       const auto [lot, month] = rents[size_t(i)];
                       // Odd lots keep tenant 1 all year; even ones have tenant 1 to June and
                       // tenant 2 from September, July and August being absent from rents. This
                       // must match the tenancy lines written above.
                       const int which = lot % 2 || month < 7 ? 1 : 2;
                       rs.setValue(QStringLiteral("code"), lotCode(lot));
                       rs.setValue(QStringLiteral("annee"), kYear);
                       rs.setValue(QStringLiteral("mois"), month);
                       rs.setValue(QStringLiteral("occupant"), pv::Pad(tenant(lot, which), 30));
                       rs.setValue(QStringLiteral("loyer"), 600.0);
                       rs.setValue(QStringLiteral("prov_charges"), 25.0 + lot % 40);
                   }) &&
           addRows(*management, QStringLiteral("repartitions"), 20 * 12,
                   [&](pv::Recordset& rs, int i) {
                       // Twelve consecutive rows per residence, so row 37 is February of residence
                       // 3, "A3".
                       rs.setValue(QStringLiteral("residence"), residence(i / 12));
                       rs.setValue(QStringLiteral("annee"), kYear);
                       rs.setValue(QStringLiteral("mois"), 1 + i % 12);
                       rs.setValue(QStringLiteral("libelle"), QStringLiteral("Eau froide"));
                       rs.setValue(QStringLiteral("montant"), 150000);
                       rs.setValue(QStringLiteral("nomcle"), QStringLiteral("Tantièmes"));
                       rs.setValue(QStringLiteral("totalparts"), 10000);
                   }) &&
           addRows(*management, QStringLiteral("repartitions_lots"), kCharges / 3,
                   [&](pv::Recordset& rs, int n) {
                       // Takes every third charge and recomputes its lot and month with the
                       // formulas used for the charges table. The two keys are positions counted
                       // from 1 in the rows inserted above. For n = 1000, i = 3000 is in January
                       // of lot 120, so the key is 1 * 12 + 1 = 13, the January row of residence
                       // 1, and the charge is 3001.
                       const int i = n * 3, lot = i / perLot, month = 1 + i % perLot % 12;
                       rs.setValue(QStringLiteral("clerepartition"), lot / 100 * 12 + month);
                       rs.setValue(QStringLiteral("clecharge"), i + 1);
                       rs.setValue(QStringLiteral("code"), lotCode(lot));
                       rs.setValue(QStringLiteral("parts"), 100);
                       rs.setValue(QStringLiteral("montant"), 1500);
                   });
}

// What both sides must agree on. The sums are whole numbers, so they can be compared exactly.
struct Totals
{
    int lots = 0;
    qint64 charges = 0, balance = 0;
    bool operator==(const Totals&) const = default;
};

// Adds one run to the totals, so twenty large runs and 2000 small ones end in comparable figures.
void add(Totals* t, const pv::RegularisationRun& run)
{
    for (const pv::LotRegularisation& lot : run.lots) {
        ++t->lots;
        t->charges += lot.charges;
        // The balance of a vacancy is left out; only those of tenants are compared.
        for (const pv::OccupantResult& o : lot.occupants)
            t->balance += o.isVacancy() ? 0 : o.balance();
    }
}

// Every residence for the year, as the window computes one: its files read once.
double ours(Totals* totals)
{
    QElapsedTimer t;
    t.start();
    *totals = {};
    for (int r = 0; r < kLots / 100; ++r) {
        // Built inside the loop, so the cost of reading the files counts once for each residence,
        // whereas baseline() pays it once for all its lots.
        const pv::ReferenceSnapshot refs;
        // The residence is named through its first lot, such as "A000"; the true flag widens the
        // run to all its lots, which the lots count later confirms.
        const pv::RegularisationRun run =
            pv::ReadRegularisation(residence(r) + QStringLiteral("00"), true, kYear, refs, kToday);
        // The totals stay partial here, so the lot count no longer reaches kLots and the result is
        // rejected.
        if (!run.ok())
            return -1;
        add(totals, run);
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// The same lot by lot, each read on its own.
double baseline(Totals* totals)
{
    QElapsedTimer t;
    t.start();
    *totals = {};
    const pv::ReferenceSnapshot refs;
    for (int i = 0; i < kLots; ++i) {
        const pv::RegularisationRun run =
            pv::ReadRegularisation(lotCode(i), false, kYear, refs, kToday);
        if (!run.ok())
            return -1;
        add(totals, run);
    }
    return double(t.nsecsElapsed()) / 1e6;
}

void regularisation()
{
    QTemporaryDir dir;
    const QString previous = pv::DataDir::path();
    // Must come before fill(), which writes to whatever data directory is current.
    pv::DataDir::use(dir.path());
    std::vector<double> o, b;
    Totals oursTotals, baseTotals;
    const bool filled = fill();
    for (int i = 0; filled && i < kRuns; ++i) {
        o.push_back(ours(&oursTotals));
        // With two values, median() takes index 1, the slower run; with the five of the other side
        // it takes the middle one.
        if (i < 2) // the lot-by-lot reading is long; two runs tell it
            b.push_back(baseline(&baseTotals));
    }
    // Agreement alone is not enough, since two empty results would also be equal; the count
    // requires every lot to have been seen. Each run resets its totals, so these are those of the
    // last runs.
    const bool same = filled && oursTotals == baseTotals && oursTotals.lots == kLots;
    pvbench::report("regularisation lots=2000 charges=50000", same ? pvbench::median(o) : -1,
                    pvbench::median(b), QStringLiteral("lots_seen=%1").arg(oursTotals.lots));
    // Done before dir goes out of scope and deletes the folder.
    pv::DataDir::use(previous);
}

const pvbench::Register reg("regularisation", regularisation);

} // namespace
