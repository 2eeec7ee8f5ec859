/*
 * Reads and writes what the regularisation keeps in the management file, and carries its results
 * into the charges and receipts databases. Distribution keys are saved with their shares;
 * ShareBuildingCharge turns one building charge into a charge per lot and records the links, which
 * ReadSharingNotes reads back. ReadRegularisation gathers a year's facts and has RegulariseLot
 * compute each lot; ApplyRegularisation then posts the balances chosen. Writes that touch two
 * databases go through writeJointly, so that the entry and its record are committed together.
 */
#include "regularisation/RegularisationStore.h"

#include "base/TypedText.h"
#include "browse/SelectionFormula.h"
#include "entries/ChargeEntry.h"
#include "entries/RowWrites.h"
#include "receipts/RentHistory.h"
#include "receipts/TenantAccount.h"
#include "receipts/TenantFileStore.h"
#include "regularisation/RegularisationReport.h"
#include "store/Cents.h"
#include "store/EntryDatabases.h"
#include "store/EntryKinds.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"
#include "tax/TaxEntries.h"

#include <QMap>

#include <limits>

namespace pv {

namespace {

const QString kFile = kManagementFile;
const QString kKeys = QStringLiteral("cles_repartition");
const QString kShares = QStringLiteral("tantiemes");
const QString kSharings = QStringLiteral("repartitions");
const QString kSharedLots = QStringLiteral("repartitions_lots");
const QString kRecords = QStringLiteral("regularisations");

// The largest 32-bit signed value, 2147483647: the limit for a key's total shares and for an
// amount in cents either way.
constexpr qint64 kMaxLong = std::numeric_limits<qint32>::max();

// ReadRegularisationRecords parses the date with this same format; the two must change together.
QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// "1000,01", "-12,50": the comma form the entry forms type.
QString commaText(qint64 cents)
{
    // The sign is written apart because -5 / 100 is 0 and would lose it: -5 cents gives "-0,05".
    // The cents are padded to two digits, or 1005 would read "10,5".
    const qint64 a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2,%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString reasonOf(const QString& file, const DbError& e)
{
    return QStringLiteral("%1 : %2").arg(file, e.number == DbErr::FileNotFound
                                                   ? QStringLiteral("fichier absent")
                                                   : WriteFailureReason(e));
}

// The exclamation text is preferred when there is one; otherwise the outcome's plain text is used.
QString outcomeText(const SaveOutcome& o)
{
    const QString exclamation = o.exclamationText();
    return exclamation.isEmpty() ? o.text : exclamation;
}

// Runs `select` and hands each row to `row`.
template <typename Row>
bool eachRow(Database& db, const QString& select, const QVariantList& params, DbError* error,
             Row row)
{
    auto rs = db.openQuery(select, params, error);
    if (!rs)
        return false;
    for (; !rs->eof(); rs->moveNext())
        row(*rs);
    // Leaving the loop does not prove that the rows were read to the end, so a read failure is
    // asked for afterwards. Rows already handed over stay with the caller, who must discard them
    // on false.
    return !rs->readFailed(error);
}

qint64 whole(const Recordset& rs, const char* field)
{
    return rs.value(QLatin1String(field)).toLongLong();
}

QString text(const Recordset& rs, const char* field)
{
    return rs.value(QLatin1String(field)).toString().trimmed();
}

// Adds one row; its key, or -1.
qint64 addRow(Database& db, const QString& table, FieldValues values, DbError* error)
{
    auto rs = db.openTable(table, error);
    if (!rs || !rs->addNew(error))
        return -1;
    // The new row is dropped when a field or the update fails, so that it is not left pending.
    // Callers test the result for below 0.
    if (!SetFields(*rs, values, error) || !rs->update(error)) {
        rs->cancelUpdate();
        return -1;
    }
    return rs->lastModified();
}

bool deleteRows(Database& db, const QString& select, const QVariantList& params, DbError* error)
{
    // Rows go one by one and the first failure stops the loop; those already deleted come back
    // only if the caller's transaction is not committed. Call it inside one.
    auto rs = db.openQuery(select, params, error);
    if (!rs)
        return false;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        if (!rs->deleteCurrent(error))
            return false;
    return !rs->readFailed(error);
}

// The entry database `file` with GESTION.MDB joined to it, or null and why.
std::unique_ptr<Database> openJoined(const QString& file, QString* why)
{
    // The handle returned is released at once: the call serves to refuse a management file that
    // cannot be opened, with its own reason, before the entry database is opened.
    if (!OpenRegularisationFile(why))
        return nullptr;
    DbError e;
    auto db = Database::open(file, &e);
    if (!db) {
        *why = reasonOf(file, e);
        return nullptr;
    }
    // Joining the management file to this connection is what lets a single transaction cover the
    // tables of both.
    if (!db->attach(kFile, &e)) {
        *why = reasonOf(kFile, e);
        return nullptr;
    }
    return db;
}

// Runs `write(db, failed)` in one transaction over `file` and GESTION.MDB
// joined to it, then commits. `failed(reason)` makes the refusal of an engine
// error: "<notDone>, <nothingWritten> : <reason>".
template <typename Write>
StoreOutcome writeJointly(const QString& file, const QString& notDone,
                          const QString& nothingWritten, Write write)
{
    QString why;
    auto db = openJoined(file, &why);
    if (!db)
        return StoreOutcome::refused(QStringLiteral("%1 : %2").arg(notDone, why));
    // Handed to `write` too, so that a failure inside it and one at the commit read alike: "La
    // charge n'a pas été répartie, aucun lot n'a reçu sa part : ...".
    const auto failed = [&](const QString& reason) {
        return StoreOutcome::refused(
            QStringLiteral("%1, %2 : %3").arg(notDone, nothingWritten, reason));
    };
    // Declared after `db`, hence destroyed before it: the transaction never outlives its
    // connection.
    Database::Transaction tr(*db);
    if (!tr.isActive())
        return failed(reasonOf(file, tr.beginError()));
    // A refusal from `write` returns before the commit, whatever rows it had already added.
    // `write` must therefore report a failed step and not pass over it.
    const StoreOutcome written = write(*db, failed);
    if (!written.ok)
        return written;
    DbError e;
    if (!tr.commit(&e))
        return failed(reasonOf(file, e));
    return written;
}

} // namespace

// `why` is written only on failure and must not be null.
std::unique_ptr<Database> OpenRegularisationFile(QString* why)
{
    DbError e;
    auto db = OpenManagementDatabase(&e);
    if (!db)
        *why = QStringLiteral("%1 : %2").arg(kFile, e.number == DbErr::FileNotFound
                                                        ? QStringLiteral("fichier absent")
                                                        : DbErrorReason(e));
    return db;
}

// ---- Keys ----

bool ReadDistributionKeys(Database& management, const QString& residence,
                          QList<DistributionKey>* keys, DbError* error)
{
    // Two passes: the keys by name, then the shares of the whole residence, handed out to their
    // keys. A key without shares stays in the list with none. On a failure `keys` may be partly
    // filled.
    keys->clear();
    QHash<qint64, qsizetype> byId;
    const bool read =
        eachRow(management,
                QStringLiteral("SELECT * FROM cles_repartition WHERE residence = ? ORDER BY nom"),
                {residence}, error, [&](const Recordset& rs) {
                    // The size before the append is the index of the new key. An index is kept,
                    // not a pointer, because the list may move as it grows.
                    byId.insert(whole(rs, "cleunik"), keys->size());
                    keys->append({whole(rs, "cleunik"), residence, text(rs, "nom"), {}});
                });
    if (!read)
        return false;
    // The shares are chosen by lot code and not by key, so one query serves every key of the
    // residence. Ordering by code puts each key's shares in lot order.
    const LotCodeRange lots = ResidenceLots(residence);
    return eachRow(management,
                   QStringLiteral("SELECT clecle, code, parts FROM tantiemes WHERE code >= ? AND "
                                  "code <= ? ORDER BY code"),
                   {lots.from, lots.to}, error, [&](const Recordset& rs) {
                       const auto it = byId.constFind(whole(rs, "clecle"));
                       // Shares whose key is not among those just read are passed over.
                       if (it != byId.constEnd())
                           (*keys)[*it].shares.append(
                               {StoredLotCode(rs.value(QStringLiteral("code")).toString()),
                                whole(rs, "parts")});
                   });
}

// Checks the key against the stored ones, then writes its row and its shares in one transaction.
// The name in `key` is trimmed even when the save is refused; the id changes only on success.
StoreOutcome SaveDistributionKey(Database& management, DistributionKey* key, const QDateTime& now)
{
    DbError e;
    QList<DistributionKey> stored;
    if (!ReadDistributionKeys(management, key->residence, &stored, &e))
        return StoreOutcome::refused(reasonOf(kFile, e));
    QStringList others;
    // Leaves out the key being saved, which would otherwise collide with its own name. A new key
    // has id -1 and is compared with all the stored ones.
    for (const DistributionKey& k : stored)
        if (k.id != key->id)
            others << k.name;
    key->name = key->name.trimmed();
    if (const QString why = KeyRefusal(*key, others); !why.isEmpty())
        return StoreOutcome::refused(why);
    // The limit per lot does not bound the total: three lots at 999999999 make 2999999997, above
    // 2147483647.
    if (key->totalShares() > kMaxLong)
        return StoreOutcome::refused(
            QStringLiteral("La clé compte trop de tantièmes (%1 au plus).").arg(kMaxLong));
    // Captures `e` by reference, so the message gives the error present when it is called, not the
    // one present here.
    const auto failed = [&] {
        return StoreOutcome::refused(
            QStringLiteral("La clé n'a pas été enregistrée : %1").arg(reasonOf(kFile, e)));
    };
    Database::Transaction tr(management);
    if (!tr.isActive()) {
        e = tr.beginError();
        return failed();
    }
    qint64 id = key->id;
    if (id < 0) {
        id = addRow(
            management, kKeys,
            {{"residence", key->residence}, {"nom", key->name}, {"datemaj", StampText(now)}}, &e);
        if (id < 0)
            return failed();
    } else {
        auto rs = OpenRowByKey(management, kKeys, id, &e);
        if (!rs)
            return failed();
        // The row is no longer there: the key was deleted since it was read. Nothing has been
        // written at this point.
        if (rs->noMatch())
            return StoreOutcome::refused(kNotFoundMessage);
        if (!rs->edit(&e) ||
            !SetFields(*rs, {{"nom", key->name}, {"datemaj", StampText(now)}}, &e) ||
            !rs->update(&e))
            return failed();
        // The shares are replaced as a whole, so a lot taken out of the key leaves no row behind.
        if (!deleteRows(management, QStringLiteral("SELECT * FROM tantiemes WHERE clecle = ?"),
                        {id}, &e))
            return failed();
    }
    // A lot with 0 shares is not stored: on the next read the key does not name it, and sharesOf()
    // still answers 0.
    for (const LotShares& s : std::as_const(key->shares))
        if (s.shares > 0 &&
            addRow(management, kShares, {{"clecle", id}, {"code", s.lotCode}, {"parts", s.shares}},
                   &e) < 0)
            return failed();
    if (!tr.commit(&e))
        return failed();
    // Set after the commit only: a new key whose save failed keeps -1, and the next attempt adds
    // it again instead of looking for a row that does not exist.
    key->id = id;
    return StoreOutcome::done();
}

// Removes the shares, then the key, in one transaction. Past sharings are not touched:
// `repartitions` holds its own copy of the key's name and total, so ReadSharingNotes does not need
// the key. An id without rows counts as done.
StoreOutcome DeleteDistributionKey(Database& management, qint64 id)
{
    DbError e;
    Database::Transaction tr(management);
    if (!tr.isActive() ||
        !deleteRows(management, QStringLiteral("SELECT * FROM tantiemes WHERE clecle = ?"), {id},
                    &e) ||
        !deleteRows(management, QStringLiteral("SELECT * FROM cles_repartition WHERE cleunik = ?"),
                    {id}, &e) ||
        !tr.commit(&e)) {
        if (!tr.isActive())
            e = tr.beginError();
        return StoreOutcome::refused(
            QStringLiteral("La clé n'a pas été supprimée : %1").arg(reasonOf(kFile, e)));
    }
    return StoreOutcome::done();
}

// ---- Building charges ----

StoreOutcome ShareBuildingCharge(const BuildingCharge& charge, const QStringList& lotLines,
                                 const ReferenceSnapshot& refs, const QDateTime& now,
                                 QList<LotPart>* written)
{
    // The text, month and amount checks, the sharing itself and the search for missing lots all
    // come before a database is opened, so these refusals leave nothing to undo.
    const QString kind = charge.kind.trimmed();
    if (kind.isEmpty())
        return StoreOutcome::refused(QStringLiteral("Indiquez la nature de la charge."));
    if (const QString why = TypedTextRefusal(kind); !why.isEmpty())
        return StoreOutcome::refused(why);
    if (charge.month < 1 || charge.month > 12)
        return StoreOutcome::refused(QStringLiteral("Le mois doit être compris entre 01 et 12"));
    // Checking the total is enough for the lots: their parts have its sign and none is larger.
    if (charge.cents > kMaxLong || charge.cents < -kMaxLong)
        return StoreOutcome::refused(
            QStringLiteral("Le montant à répartir dépasse ce que le fichier de gestion garde."));
    const SharedAmount shared = ShareAmount(charge.cents, charge.key);
    if (!shared.refusal.isEmpty())
        return StoreOutcome::refused(shared.refusal);

    // Parts are matched to lot lines by the stored form of the code, hence StoredLotCode on each
    // line.
    QHash<QString, QString> lineOf; // lot code as stored -> its first line
    for (const QString& line : lotLines) {
        const QString code = StoredLotCode(line);
        // insert() would replace the value, so the test is what keeps the first line of a lot that
        // has several.
        if (!lineOf.contains(code))
            lineOf.insert(code, Pad(line, LotRecord::kLength));
    }
    // A lot that has left the residence file blocks the sharing only if it has cents to bear.
    // Skipping it would leave part of the amount unplaced.
    for (const LotPart& part : shared.lots)
        if (part.cents != 0 && !lineOf.contains(part.lotCode))
            return StoreOutcome::refused(
                QStringLiteral("Le lot %1 de la clé n'est plus dans le fichier des résidences : "
                               "la charge n'a pas été répartie.")
                    .arg(part.lotCode.trimmed()));

    const StoreOutcome done = writeJointly(
        LiveDatabaseOf(EntryKind::Charges), QStringLiteral("La charge n'a pas été répartie"),
        QStringLiteral("aucun lot n'a reçu sa part"), [&](Database& db, const auto& failed) {
            DbError e;
            // Added first because each lot's row below refers to its key. It copies the key's name
            // and total shares as they are on this day, so a later change to the key does not
            // alter how this charge is explained.
            const qint64 sharing = addRow(db, kSharings,
                                          {{"residence", charge.key.residence},
                                           {"annee", charge.year},
                                           {"mois", charge.month},
                                           {"libelle", kind.left(30)},
                                           {"montant", charge.cents},
                                           {"nomcle", charge.key.name},
                                           {"totalparts", shared.totalShares},
                                           {"date", StampText(now)}},
                                          &e);
            if (sharing < 0)
                return failed(reasonOf(kFile, e));
            for (const LotPart& part : shared.lots) {
                // No charge and no link are written for a part of 0, whether the lot has no shares
                // or too few to earn a cent. The lot still appears in `written`.
                if (part.cents == 0)
                    continue;
                ChargeTexts texts;
                texts.lotLine = lineOf.value(part.lotCode);
                texts.year = QString::number(charge.year);
                texts.month = QString::number(charge.month);
                texts.label = kind.left(30);
                // SaveCharge takes texts as the entry form types them: 1250 cents goes in as
                // "12,50".
                texts.amount = commaText(part.cents);
                texts.comment = ShareComment(charge.key.name, part.shares, shared.totalShares);
                const EntrySaveResult saved = SaveCharge(db, EntryTableName(EntryKind::Charges),
                                                         std::nullopt, texts, std::nullopt, &refs);
                // One lot refused refuses the whole sharing; the lot is named so that the user
                // knows which one to correct.
                if (!saved.outcome.ok())
                    return failed(QStringLiteral("lot %1 : %2")
                                      .arg(part.lotCode.trimmed(), outcomeText(saved.outcome)));
                // This link tells a shared charge from the lot's own: RegulariseLot finds the note
                // by the key of the charge, and without it would label the charge kOwnLotCharge.
                if (addRow(db, kSharedLots,
                           {{"clerepartition", sharing},
                            {"clecharge", saved.key},
                            {"code", part.lotCode},
                            {"parts", part.shares},
                            {"montant", part.cents}},
                           &e) < 0)
                    return failed(reasonOf(kFile, e));
            }
            return StoreOutcome::done();
        });
    // `written` may be null, and is left untouched unless everything was committed.
    if (done.ok && written)
        *written = shared.lots;
    return done;
}

// Rebuilds, for each shared charge of the lots, the key and building amount it came from. The
// sharings of the residence are read first, then the lots' links are joined to them in memory.
bool ReadSharingNotes(Database& management, const LotCodeRange& lots, SharingNotes* notes,
                      DbError* error)
{
    notes->clear();
    struct Sharing
    {
        QString keyName;
        qint64 totalShares = 0, cents = 0;
    };
    QHash<qint64, Sharing> sharings;
    const bool read = eachRow(
        management,
        QStringLiteral("SELECT cleunik, nomcle, totalparts, montant FROM repartitions WHERE "
                       "residence = ?"),
        {lots.from.left(2)}, error, [&](const Recordset& rs) {
            sharings.insert(whole(rs, "cleunik"),
                            {text(rs, "nomcle"), whole(rs, "totalparts"), whole(rs, "montant")});
        });
    return read &&
           eachRow(management,
                   QStringLiteral("SELECT clerepartition, clecharge, parts FROM repartitions_lots "
                                  "WHERE code >= ? AND code <= ?"),
                   {lots.from, lots.to}, error, [&](const Recordset& rs) {
                       const auto it = sharings.constFind(whole(rs, "clerepartition"));
                       // The lot's shares come from the link, the total shares and the amount from
                       // the sharing: 100 on the link and 1000 on the sharing end up as
                       // "100/1000". A link whose sharing was not read gives no note.
                       if (it != sharings.constEnd())
                           notes->insert(whole(rs, "clecharge"), {it->keyName, whole(rs, "parts"),
                                                                  it->totalShares, it->cents});
                   });
}

// ---- Regularisations ----

bool ReadRegularisationRecords(Database& management, const LotCodeRange& lots, int year,
                               QHash<RecordKey, RegularisationRecord>* records, DbError* error)
{
    records->clear();
    return eachRow(
        management,
        QStringLiteral("SELECT * FROM regularisations WHERE code >= ? AND code <= ? AND annee = ?"),
        {lots.from, lots.to, year}, error, [&](const Recordset& rs) {
            RegularisationRecord r;
            r.key = whole(rs, "cleunik");
            r.lotCode = StoredLotCode(rs.value(QStringLiteral("code")).toString());
            r.year = int(whole(rs, "annee"));
            r.tenant = text(rs, "nomlocat");
            r.days = int(whole(rs, "jours"));
            r.charges = whole(rs, "charges");
            r.provisions = whole(rs, "provisions");
            // A date that does not parse gives a null date, and the record still counts as
            // applied.
            r.date = QDate::fromString(text(rs, "date"), QStringLiteral("yyyy-MM-dd"));
            r.journalKey = whole(rs, "clejournal");
            // One record per lot and tenant: if the table held two, the one read last would stand.
            records->insert({r.lotCode, r.tenant}, r);
        });
}

bool RegularisationRun::isApplied(const LotRegularisation& lot, const OccupantResult& tenant) const
{
    // Compares the names exactly, which works because both sides are trimmed: the record's on
    // reading, the occupant's when the lot was computed.
    return applied.contains({lot.lotCode, tenant.tenant});
}

// Collects the year's charges and provisions from the entries, then the sharing notes, past
// records and lease dates from the management file, and computes each lot last. A failure sets
// `run.error` and returns before a lot is added, so the caller tests ok() before using the result.
RegularisationRun ReadRegularisation(const QString& lotCode, bool wholeResidence, int year,
                                     const ReferenceSnapshot& refs, const QDate& today)
{
    RegularisationRun run;
    run.error = RegularisationYearRefusal(year, today);
    if (!run.ok())
        return run;
    const QString code = StoredLotCode(lotCode);
    // The same choice, one lot or the residence, is expressed twice: `range` for the tables of the
    // management file, `where` and `params` for the entry queries. They must stay in step, or
    // charges would lose their notes.
    const LotCodeRange range = wholeResidence ? ResidenceLots(code) : SingleLot(code);
    DeclaredLots declared;
    declared.residenceKey = code.left(2);
    QString where = QStringLiteral("annee = ?");
    QVariantList params{year};
    if (!wholeResidence) {
        where += QStringLiteral(" AND code = ?");
        params << code;
    }
    const QString stops = QStringLiteral("la régularisation ne peut être faite");

    // Sorted by code, which is the order of `run.lots`. A lot enters the map with its first charge
    // or provision other than 0; one that has neither is absent from the result.
    QMap<QString, LotYearFacts> lots;
    const auto factsOf = [&](const QString& lot) -> LotYearFacts& {
        auto it = lots.find(lot);
        if (it == lots.end()) {
            it = lots.insert(lot, {});
            it->lotCode = lot;
            it->year = year;
        }
        return *it;
    };
    QString error;
    const EntryQuery charges{EntryKind::Charges,
                             {QStringLiteral("code"), QStringLiteral("libelle"),
                              QStringLiteral("montant"), QStringLiteral("cleunik")},
                             where,
                             params,
                             stops};
    if (!ForEachEntry(
            charges, declared,
            [&](const QVariantList& v) {
                // The values come in the order of the query's field list: v[0] is the code, v[1]
                // the label, v[2] the amount and v[3] the key under which the sharing notes are
                // filed. Changing that list means changing these indexes.
                factsOf(StoredLotCode(v[0].toString()))
                    .charges.append(
                        {v[3].toLongLong(), v[1].toString().trimmed(), EntryCents(v[2])});
            },
            &error)) {
        run.error = error;
        return run;
    }
    const EntryQuery receipts{
        EntryKind::Receipts,
        {QStringLiteral("code"), QStringLiteral("occupant"), QStringLiteral("prov_charges")},
        where,
        params,
        stops};
    if (!ForEachEntry(
            receipts, declared,
            [&](const QVariantList& v) {
                const qint64 cents = EntryCents(v[2]);
                // Without this test, a receipt with no provision would put its lot in the result
                // and its occupant among those who paid.
                if (cents != 0)
                    factsOf(StoredLotCode(v[0].toString()))
                        .provisions.append({v[1].toString().trimmed(), cents});
            },
            &error)) {
        run.error = error;
        return run;
    }

    QString why;
    auto management = OpenRegularisationFile(&why);
    if (!management) {
        run.error = QStringLiteral("La régularisation ne peut être faite : %1").arg(why);
        return run;
    }
    SharingNotes notes;
    DbError e;
    if (!ReadSharingNotes(*management, range, &notes, &e) ||
        !ReadRegularisationRecords(*management, range, year, &run.applied, &e)) {
        run.error =
            QStringLiteral("La régularisation ne peut être faite : %1").arg(reasonOf(kFile, e));
        return run;
    }
    // The tenants' files give the exact first and last days of a stay.
    QList<TenantFile> files;
    if (!ReadTenantFiles(*management, &files, &e)) {
        run.error =
            QStringLiteral("La régularisation ne peut être faite : %1").arg(reasonOf(kFile, e));
        return run;
    }
    // Keyed by lot and tenant together, as one tenant may rent several lots. A tenant without a
    // file gets empty dates below, which leave his stay at whole months.
    QHash<TenancyKey, LeaseDates> leaseDates;
    for (const TenantFile& f : std::as_const(files))
        leaseDates.insert(f.tenancy, {f.leaseStart, f.deposit.keysReturned});
    for (LotYearFacts& facts : lots) {
        const QString lot = facts.lotCode;
        facts.occupancies = MonthlyOccupancies(year, [&](int month) {
            const std::optional<Period> period = Period::of(year, month);
            // A month that makes no valid period gives an empty name, hence a vacancy.
            return period ? refs.occupant(lot, *period) : QString();
        });
        // Must come between the monthly stays and RegulariseLot, which counts the days from the
        // stays as they are then.
        NarrowToLeaseDates(facts.occupancies, [&](const QString& tenant) {
            return leaseDates.value(TenancyKey::of(lot, tenant));
        });
        run.lots.append(RegulariseLot(facts, notes));
    }
    return run;
}

QString RegularisationLabel(int year)
{
    return QStringLiteral("Régularisation charges %1").arg(year);
}

// Posts the balances of the chosen tenants and records that they were posted, all or none. The
// choices are resolved and checked first; inside the transaction, past records are read and tested
// before the first row is added.
StoreOutcome ApplyRegularisation(const QList<LotRegularisation>& lots,
                                 const QList<RecordKey>& tenants, const ReferenceSnapshot& refs,
                                 const QDateTime& now)
{
    const QDate today = now.date();
    if (tenants.isEmpty())
        return StoreOutcome::refused(QStringLiteral("Aucun locataire à régulariser."));
    // The pointers lead into the caller's `lots`, which must not change during the call.
    struct Chosen
    {
        const LotRegularisation* lot;
        const OccupantResult* tenant;
    };
    QList<Chosen> chosen;
    for (const RecordKey& key : tenants) {
        const LotRegularisation* lot = nullptr;
        for (const LotRegularisation& l : lots)
            if (l.lotCode == key.first)
                lot = &l;
        const OccupantResult* o = lot ? lot->occupant(key.second.trimmed()) : nullptr;
        // An unknown lot, an unknown tenant or the vacancy stops everything: the vacancy's part is
        // the owner's and is never posted.
        if (!o || o->isVacancy())
            return StoreOutcome::refused(
                QStringLiteral("Le lot %1 n'a pas de locataire « %2 » dans cette régularisation.")
                    .arg(key.first.trimmed(), key.second.trimmed()));
        // Checked again at the time of writing: a result computed before the new year may have
        // become too old since.
        if (const QString why = RegularisationYearRefusal(lot->year, today); !why.isEmpty())
            return StoreOutcome::refused(why);
        chosen.append({lot, o});
    }

    return writeJointly(
        ReceiptsDatabase(), QStringLiteral("La régularisation n'a pas été appliquée"),
        QStringLiteral("rien n'a été écrit"), [&](Database& db, const auto& failed) {
            DbError e;
            // What is already applied, read inside the transaction.
            QHash<const LotRegularisation*, QHash<RecordKey, RegularisationRecord>> done;
            // Each lot is read once, even if several of its tenants were chosen. Reading here and
            // not relying on RegularisationRun::applied catches what was applied after that run
            // was read.
            for (const Chosen& c : std::as_const(chosen)) {
                if (done.contains(c.lot))
                    continue;
                if (!ReadRegularisationRecords(db, SingleLot(c.lot->lotCode), c.lot->year,
                                               &done[c.lot], &e))
                    return failed(reasonOf(kFile, e));
            }
            for (const Chosen& c : std::as_const(chosen)) {
                const auto it = done[c.lot].constFind({c.lot->lotCode, c.tenant->tenant});
                // Built with refused() and not failed(): this is a rule with its own message, not
                // an engine error.
                if (it != done[c.lot].constEnd())
                    return StoreOutcome::refused(
                        QStringLiteral(
                            "La régularisation %1 du lot %2 a déjà été appliquée pour %3 le "
                            "%4 : elle ne l'est pas une seconde fois.")
                            .arg(c.lot->year)
                            .arg(c.lot->lotCode.trimmed(), c.tenant->tenant,
                                 it->date.toString(QStringLiteral("dd/MM/yyyy"))));
            }
            QHash<QString, JournalLot> fieldsOf;
            for (const Chosen& c : std::as_const(chosen)) {
                const LotRegularisation& lot = *c.lot;
                const OccupantResult* o = c.tenant;
                // Built once per lot and reused for its other tenants.
                if (!fieldsOf.contains(lot.lotCode))
                    fieldsOf.insert(lot.lotCode, JournalLot::fromLotCode(lot.lotCode, &refs));
                const qint64 balance = o->balance();
                qint64 journalKey = 0;
                // A balance of 0 makes no journal line, and the record then keeps 0 as its journal
                // key. The record is still written, so the tenant counts as regularised.
                if (balance != 0) {
                    // A balance due is asked a month after the statement at the
                    // soonest; a refund is owed now.
                    const QDate month = balance > 0 ? BalanceAskedFrom(today) : today;
                    // The sign chooses the column and the amount itself is never negative: -5000
                    // gives "0" and "50,00". Year and month both come from the shifted date, so a
                    // balance due posted on 15 December 2024 falls in January 2025.
                    const ManualLineTexts texts{
                        QString::number(month.year()), QString::number(month.month()),
                        RegularisationLabel(lot.year),
                        balance > 0 ? commaText(balance) : QStringLiteral("0"),
                        balance < 0 ? commaText(-balance) : QStringLiteral("0")};
                    const QString tenantLine =
                        TenancyChoiceLine(TenancyRecord{lot.lotCode, o->tenant, {}, {}}.toLine());
                    const RowOutcome line =
                        SaveManualLine(db, std::nullopt, lot.lotCode, tenantLine,
                                       fieldsOf.value(lot.lotCode), texts, now);
                    // A refused line stops the whole application, and lines already added for
                    // other tenants are not committed.
                    if (line.status != RowOutcome::Status::Saved)
                        return failed(QStringLiteral("%1 : %2").arg(o->tenant, line.message));
                    journalKey = line.key;
                }
                // Comes after the journal line because it keeps that line's key. This is the row
                // that makes a second application refuse.
                if (addRow(db, kRecords,
                           {{"code", lot.lotCode},
                            {"annee", lot.year},
                            {"nomlocat", o->tenant},
                            {"jours", o->days},
                            {"charges", o->charges},
                            {"provisions", o->provisions},
                            {"solde", balance},
                            {"date", dateText(today)},
                            {"clejournal", journalKey},
                            {"datemaj", StampText(now)}},
                           &e) < 0)
                    return failed(reasonOf(kFile, e));
            }
            return StoreOutcome::done();
        });
}

} // namespace pv
