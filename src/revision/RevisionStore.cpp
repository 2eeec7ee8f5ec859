/*
 * Reads and writes the management database tables that hold the lease terms, the IRL indexes, the
 * caps, the rent bans and the revisions made. The readers parse each row and stop at the first one
 * whose values do not read back. The functions that add, remove or save open their own
 * transaction, check the request against what is stored, write, and commit last, so a refusal or
 * an error returns before the commit. The row helpers and the readers open no transaction and work
 * inside the caller's, if there is one.
 */
#include "revision/RevisionStore.h"

#include "revision/RevisionLaw.h"
#include "store/ManagementDatabase.h"

#include <algorithm>

namespace pv {

namespace {

// The SQL texts below spell these table names out again, so a name changed here must be changed
// there too.
const QString kTerms = QStringLiteral("revision_baux");
const QString kIndex = QStringLiteral("indices_irl");
const QString kCaps = QStringLiteral("plafonds_irl");
const QString kBans = QStringLiteral("gels_loyer");
const QString kRecords = QStringLiteral("revisions");

// The engine keeps no empty text: none is null.
QVariant orNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QString isoDate(const QDate& date)
{
    return date.toString(Qt::ISODate);
}

// Wraps one of our own messages as a DbError, so that it reaches the caller by the same path as an
// error of the engine.
DbError refusal(const QString& text)
{
    DbError e;
    e.number = DbErr::Reserved;
    e.text = text;
    return e;
}

// A value of our tables that does not read as it was written: the file was
// changed by another program.
bool unreadable(DbError* error, const QString& table, const QString& value)
{
    detail::setError(error, refusal(QString::fromUtf8("GESTION.MDB : la table %1 contient une "
                                                      "valeur illisible (« %2 »)")
                                        .arg(table, value)));
    // Always false, so that a reader can end with `return unreadable(...)`.
    return false;
}

std::optional<QDate> storedDate(const QString& text)
{
    // A blank or malformed text gives no date, and the readers treat that as a bad row: each date
    // column they read is required.
    const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

std::optional<Quarter> storedQuarter(const QString& text)
{
    return ParseQuarter(text, nullptr);
}

std::optional<EnergyClass> storedClass(const QString& text)
{
    return ParseEnergyClass(text, nullptr);
}

// Null when not known.
QVariant classCode(EnergyClass c)
{
    // Unknown is stored as null. ReadRevisionTerms rejects a row whose class does not parse, so
    // terms of unknown class can be read back only if ParseEnergyClass accepts an empty text.
    return orNull(c == EnergyClass::Unknown ? QString() : EnergyClassText(c));
}

// The rows of a table written in one go, inside the caller's transaction.
bool addRows(Database& db, const QString& table, qsizetype count,
             const std::function<bool(Recordset& rs, qsizetype i, DbError* error)>& fill,
             DbError* error)
{
    // A count of zero still opens the table, then succeeds without writing.
    auto rs = db.openTable(table, error);
    if (!rs)
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        if (!rs->addNew(error))
            return false;
        // A failed row is cancelled so that no half-filled record stays pending. The rows added
        // before it are not undone here: that is left to the caller's transaction.
        if (!fill(*rs, i, error) || !rs->update(error)) {
            rs->cancelUpdate();
            return false;
        }
    }
    return true;
}

bool addIndexRows(Database& db, const QList<IndexValue>& values, const QDateTime& now,
                  DbError* error)
{
    return addRows(
        db, kIndex, values.size(),
        [&](Recordset& rs, qsizetype i, DbError* e) {
            // An invalid `now` leaves `datemaj` null. The delivered values are written that way,
            // while a typed one carries its time of entry.
            const IndexValue& v = values[i];
            return SetFields(rs,
                             {{"trimestre", v.quarter.code()},
                              {"valeur", v.hundredths},
                              {"publication", isoDate(v.published)},
                              {"datemaj", now.isValid() ? QVariant(StampText(now)) : QVariant()}},
                             e);
        },
        error);
}

bool addCapRows(Database& db, const QList<IndexCap>& caps, DbError* error)
{
    return addRows(
        db, kCaps, caps.size(),
        [&caps](Recordset& rs, qsizetype i, DbError* e) {
            // The quarters are written as code() and the date in ISO form, the forms
            // ReadRevisionLaw parses. Another format here would make the next read fail.
            return SetFields(rs,
                             {{"premier", caps[i].first.code()},
                              {"dernier", caps[i].last.code()},
                              {"taux", caps[i].basisPoints},
                              {"taux_outremer", caps[i].overseasBasisPoints},
                              {"loi", isoDate(caps[i].lawDate)}},
                             e);
        },
        error);
}

bool addBanRows(Database& db, const QList<EnergyBan>& bans, DbError* error)
{
    return addRows(
        db, kBans, bans.size(),
        [&bans](Recordset& rs, qsizetype i, DbError* e) {
            return SetFields(rs,
                             {{"classe", classCode(bans[i].energyClass)},
                              {"outremer", bans[i].overseas},
                              {"depuis", isoDate(bans[i].from)}},
                             e);
        },
        error);
}

// Deletes the rows of `select` that `matches` keeps, in the caller's
// transaction; how many went in `deleted`.
bool deleteRows(Database& db, const QString& select, const QVariantList& params,
                const std::function<bool(const Recordset& rs)>& matches, int* deleted,
                DbError* error)
{
    // The query only narrows the rows and `matches` has the last word, which lets a caller test
    // what the SQL condition leaves open.
    auto rs = db.openQuery(select, params, error);
    if (!rs)
        return false;
    for (; !rs->eof(); rs->moveNext()) {
        if (!matches(*rs))
            continue;
        if (!rs->deleteCurrent(error))
            return false;
        // Adds to the count without resetting it, so the caller must start from zero.
        ++*deleted;
    }
    // The loop also ends when a read fails, so reaching the end does not prove that the rows were
    // all seen; this call tells the two apart.
    return !rs->readFailed(error);
}

// A change of the law's tables: the law read and `write` run in one
// transaction, committed when it says so.
RowOutcome changeLaw(Database& db,
                     const std::function<RowOutcome(const RevisionLaw& law, DbError* error)>& write)
{
    DbError error;
    Database::Transaction transaction(db);
    if (!transaction.isActive())
        return RowOutcome::failed(transaction.beginError());
    // Read inside the transaction, so that `write` checks an entry against the same rows it is
    // about to add to.
    RevisionLaw law;
    if (!ReadRevisionLaw(db, &law, &error))
        return RowOutcome::failed(error);
    const RowOutcome outcome = write(law, &error);
    // A refusal or a failure leaves here without a commit, whatever `write` did before returning
    // it.
    if (outcome.status != RowOutcome::Status::Saved)
        return outcome;
    if (!transaction.commit(&error))
        return RowOutcome::failed(error);
    return outcome;
}

// The inverse of RevisionLimitCode. A code not known here reads as None and does not fail the
// record, unlike a bad quarter or date.
RevisionLimit limitOf(const QString& code)
{
    if (code == QStringLiteral("plafond"))
        return RevisionLimit::Cap;
    if (code == QStringLiteral("dpe"))
        return RevisionLimit::EnergyBan;
    return RevisionLimit::None;
}

} // namespace

QString RevisionLimitCode(RevisionLimit limit)
{
    // There is no default case, so a compiler can point out a limit added to the enum and
    // forgotten here. None gives an empty text, which orNull turns into null when a record is
    // stored.
    switch (limit) {
    case RevisionLimit::Cap:
        return QStringLiteral("plafond");
    case RevisionLimit::EnergyBan:
        return QStringLiteral("dpe");
    case RevisionLimit::None:
        break;
    }
    return QString();
}

bool FillDeliveredRevisionTables(Database& db, DbError* error)
{
    // Both delivered files are read and checked before the first row is written, so a bad one
    // leaves the tables as they were.
    const IndexFile index = ReadDeliveredIndexTable();
    if (!index.ok()) {
        detail::setError(error, refusal(index.error));
        return false;
    }
    const LawFile law = ReadDeliveredRevisionLaw();
    if (!law.ok()) {
        detail::setError(error, refusal(law.error));
        return false;
    }
    // The first failure stops the chain and rows already added stay, so this needs a caller's
    // transaction to be all or nothing.
    return addIndexRows(db, index.table.values(), QDateTime(), error) &&
           addCapRows(db, law.law.caps, error) && addBanRows(db, law.law.bans, error);
}

ManagementFills RevisionStepFills()
{
    // Hands over the function itself, not a result: the tables are filled when the holder of this
    // list calls it.
    return {{kRevisionStep, &FillDeliveredRevisionTables}};
}

bool ReadIndexTable(Database& db, IndexTable* table, DbError* error)
{
    *table = IndexTable();
    // A flag apart from the text, because the quarter of a bad row may itself be empty.
    bool bad = false;
    QString badValue;
    // A callback that returns false ends the scan without making it fail, so `ok` alone does not
    // reveal a bad row; hence the second test after each scan here.
    const bool ok = db.scan(
        QStringLiteral("SELECT trimestre, valeur, publication FROM indices_irl"), {},
        [&](const ScanRow& row) {
            const std::optional<Quarter> q = storedQuarter(row.text(0));
            const std::optional<QDate> published = storedDate(row.text(2));
            // An index of zero or less is rejected along with unreadable texts, so the table
            // handed back holds positive values only.
            if (!q || row.integer(1) <= 0 || !published) {
                bad = true;
                badValue = row.text(0);
                return false;
            }
            table->add({*q, int(row.integer(1)), *published});
            return true;
        },
        error);
    if (ok && bad)
        return unreadable(error, kIndex, badValue);
    return ok;
}

bool ReadRevisionLaw(Database& db, RevisionLaw* law, DbError* error)
{
    *law = RevisionLaw();
    QString bad;
    // Sorted by `cleunik` so that the caps come back in the same order at each read.
    bool ok = db.scan(
        QStringLiteral("SELECT premier, dernier, taux, taux_outremer, loi FROM plafonds_irl "
                       "ORDER BY cleunik"),
        {},
        [&](const ScanRow& row) {
            const std::optional<Quarter> first = storedQuarter(row.text(0));
            const std::optional<Quarter> last = storedQuarter(row.text(1));
            const std::optional<QDate> date = storedDate(row.text(4));
            if (!first || !last || !date) {
                // With the separator between the two quarters this text is never empty, so `bad`
                // can double as the sign that a row was rejected.
                bad = row.text(0) + u';' + row.text(1);
                return false;
            }
            law->caps.append({*first, *last, int(row.integer(2)), int(row.integer(3)), *date});
            return true;
        },
        error);
    if (ok && bad.isEmpty())
        ok = db.scan(
            QStringLiteral("SELECT classe, outremer, depuis FROM gels_loyer ORDER BY cleunik"), {},
            [&](const ScanRow& row) {
                const std::optional<EnergyClass> c = storedClass(row.text(0));
                const std::optional<QDate> from = storedDate(row.text(2));
                if (!c || !from) {
                    bad = row.text(0);
                    return false;
                }
                law->bans.append({*c, row.integer(1) != 0, *from});
                return true;
            },
            error);
    // One message serves both scans, so it names the two tables together:
    // "plafonds_irl/gels_loyer".
    if (ok && !bad.isEmpty())
        return unreadable(error, QStringLiteral("%1/%2").arg(kCaps, kBans), bad);
    return ok;
}

bool ReadRevisionTerms(Database& db, const QString& lotCode,
                       QHash<TenancyKey, RevisionTerms>* terms, DbError* error)
{
    terms->clear();
    // An empty `lotCode` reads the terms of all lots. Otherwise the code is put in its key form
    // first, and that form is used both in the query and in the comparison of each row.
    const TenancyKey lot = TenancyKey::of(lotCode, {});
    QString bad;
    const bool ok = db.scan(
        QStringLiteral("SELECT code, nomlocat, mois_revision, trimestre_reference, clause, "
                       "classe_energie, outremer FROM revision_baux") +
            (lotCode.isEmpty() ? QString() : QStringLiteral(" WHERE code = ?")),
        lotCode.isEmpty() ? QVariantList() : QVariantList{lot.code},
        [&](const ScanRow& row) {
            const TenancyKey key = TenancyKey::of(row.text(0), row.text(1));
            if (!lotCode.isEmpty() && key.code != lot.code)
                return true; // the query matched without regard to case
            RevisionTerms t;
            t.revisionMonth = int(row.integer(2));
            const std::optional<Quarter> q = storedQuarter(row.text(3));
            const std::optional<EnergyClass> c = storedClass(row.text(5));
            // The month must be from 1 to 12 because PlanRevisions builds a Period from it and
            // dereferences the result unchecked.
            if (t.revisionMonth < 1 || t.revisionMonth > 12 || !q || !c) {
                bad = key.code + u' ' + key.name;
                return false;
            }
            t.referenceQuarter = *q;
            // A null clause counts as a lease that has one; only a stored zero says there is none.
            t.revisionClause = row.isNull(4) || row.integer(4) != 0;
            t.energyClass = *c;
            t.overseas = row.integer(6) != 0;
            // Two rows for the same tenancy leave one entry, the last one read.
            terms->insert(key, t);
            return true;
        },
        error);
    if (ok && !bad.isEmpty())
        return unreadable(error, kTerms, bad);
    return ok;
}

QStringList RevisionRecordFields()
{
    // This order is a contract: RevisionRecordValues lists its values in it, and
    // ReadRevisionRecords reads the columns by position, with "regle" at 10 and "date" at 12. A
    // field inserted in the middle shifts the numbers after it, so the three must change together.
    return {QStringLiteral("code"),
            QStringLiteral("nomlocat"),
            QStringLiteral("annee"),
            QStringLiteral("mois_effet"),
            QStringLiteral("ancien_loyer"),
            QStringLiteral("nouveau_loyer"),
            QStringLiteral("ancien_trimestre"),
            QStringLiteral("nouveau_trimestre"),
            QStringLiteral("ancien_indice"),
            QStringLiteral("nouvel_indice"),
            QStringLiteral("regle"),
            QStringLiteral("regle_texte"),
            QStringLiteral("date")};
}

QVariantList RevisionRecordValues(const RevisionRecord& r)
{
    const TenancyKey key = TenancyKey::of(r.tenancy.code, r.tenancy.name);
    // Stored as the tenancy records write a month: "2025/05".
    const QString effective = r.effectiveMonth ? r.effectiveMonth->recordText() : QString();
    // One value for each name of RevisionRecordFields, in the same order. The rents are whole
    // cents, and the text of the rule is cut to 200 characters, so a longer one does not come back
    // in full.
    return {key.code,
            key.name,
            r.year,
            effective,
            r.oldRentCents,
            r.newRentCents,
            r.oldQuarter.code(),
            r.newQuarter.code(),
            r.oldIndex,
            r.newIndex,
            orNull(RevisionLimitCode(r.limit)),
            orNull(r.limitText.left(200)),
            isoDate(r.madeOn)};
}

bool ReadRevisionRecords(Database& db, QList<RevisionRecord>* records, DbError* error)
{
    records->clear();
    QString bad;
    // The row order carries through to the plan, where recordOf takes the first record of a year:
    // with two records for one year, the one with the lower `cleunik` is shown.
    const bool ok = db.scan(
        QStringLiteral("SELECT ") + RevisionRecordFields().join(QStringLiteral(", ")) +
            QStringLiteral(" FROM revisions ORDER BY cleunik"),
        {},
        [&](const ScanRow& row) {
            RevisionRecord r;
            r.tenancy = TenancyKey::of(row.text(0), row.text(1));
            r.year = int(row.integer(2));
            const std::optional<Period> effective = ParseRevisionPeriod(row.text(3), nullptr);
            const std::optional<Quarter> oldQ = storedQuarter(row.text(6));
            const std::optional<Quarter> newQ = storedQuarter(row.text(7));
            const std::optional<QDate> made = storedDate(row.text(12));
            // The four parsed values are tested together before being dereferenced below. The
            // message names the tenancy, which is how a user can find the record.
            if (!effective || !oldQ || !newQ || !made) {
                bad = r.tenancy.code + u' ' + r.tenancy.name;
                return false;
            }
            r.effectiveMonth = effective;
            r.oldRentCents = row.integer(4);
            r.newRentCents = row.integer(5);
            r.oldQuarter = *oldQ;
            r.newQuarter = *newQ;
            r.oldIndex = int(row.integer(8));
            r.newIndex = int(row.integer(9));
            r.limit = limitOf(row.text(10));
            r.limitText = row.text(11);
            r.madeOn = *made;
            records->append(r);
            return true;
        },
        error);
    if (ok && !bad.isEmpty())
        return unreadable(error, kRecords, bad);
    return ok;
}

bool ReadRevisionStore(Database& db, RevisionStore* store, DbError* error)
{
    // Stops at the first part that fails, leaving the later parts of `store` untouched. The empty
    // lot code asks for the terms of all lots.
    return ReadRevisionTerms(db, QString(), &store->terms, error) &&
           ReadIndexTable(db, &store->index, error) && ReadRevisionLaw(db, &store->law, error) &&
           ReadRevisionRecords(db, &store->done, error);
}

RowOutcome AddIndexValue(Database& db, const QString& quarter, const QString& value,
                         const QString& publication, const QDateTime& now)
{
    DbError error;
    Database::Transaction transaction(db);
    if (!transaction.isActive())
        return RowOutcome::failed(transaction.beginError());
    // The table is read again inside the transaction rather than taken from the caller, so the
    // check sees the values stored at that moment.
    IndexTable table;
    if (!ReadIndexTable(db, &table, &error))
        return RowOutcome::failed(error);
    const IndexEntryCheck check = CheckIndexEntry(table, quarter, value, publication);
    if (!check.ok())
        return RowOutcome::refused(check.error);
    // A failed insert and a failed commit end the same way, with the reason in `error`.
    if (!addIndexRows(db, {check.value}, now, &error) || !transaction.commit(&error))
        return RowOutcome::failed(error);
    return RowOutcome::saved(0);
}

RowOutcome AddRevisionCap(Database& db, const CapEntry& typed)
{
    return changeLaw(db, [&](const RevisionLaw& law, DbError* error) {
        // The typed entry is checked against the caps just read by changeLaw, and only the parsed
        // value it yields is written.
        const CapEntryCheck check = CheckCapEntry(law.caps, typed);
        if (!check.ok())
            return RowOutcome::refused(check.error);
        // `error` is the one owned by changeLaw: addCapRows fills it and the outcome copies the
        // reason out.
        return addCapRows(db, {check.value}, error) ? RowOutcome::saved(0)
                                                    : RowOutcome::failed(*error);
    });
}

RowOutcome RemoveRevisionCap(Database& db, const IndexCap& cap)
{
    return changeLaw(db, [&](const RevisionLaw&, DbError* error) {
        int deleted = 0;
        // The pair of quarters is the whole identity of a cap here: its rates and the date of its
        // law are not compared, and if several rows share the pair they all go.
        const bool ok = deleteRows(
            db, QStringLiteral("SELECT * FROM plafonds_irl WHERE premier = ? AND dernier = ?"),
            {cap.first.code(), cap.last.code()}, [](const Recordset&) { return true; }, &deleted,
            error);
        if (!ok)
            return RowOutcome::failed(*error);
        // No row found means the cap the user was looking at has been removed meanwhile. It is
        // refused so that the user learns of it instead of seeing a success.
        if (deleted == 0)
            return RowOutcome::refused(
                QString::fromUtf8("Le plafond du %1 au %2 n'est plus dans la table")
                    .arg(cap.first.text(), cap.last.text()));
        return RowOutcome::saved(0);
    });
}

RowOutcome AddRevisionBan(Database& db, const QString& energyClass, bool overseas,
                          const QString& from)
{
    return changeLaw(db, [&](const RevisionLaw& law, DbError* error) {
        // Takes the typed texts as they are; what is written is the parsed ban from the check, not
        // the input.
        const BanEntryCheck check = CheckBanEntry(law.bans, energyClass, overseas, from);
        if (!check.ok())
            return RowOutcome::refused(check.error);
        return addBanRows(db, {check.value}, error) ? RowOutcome::saved(0)
                                                    : RowOutcome::failed(*error);
    });
}

RowOutcome RemoveRevisionBan(Database& db, const EnergyBan& ban)
{
    return changeLaw(db, [&](const RevisionLaw&, DbError* error) {
        int deleted = 0;
        const bool ok = deleteRows(
            db, QStringLiteral("SELECT * FROM gels_loyer WHERE classe = ?"),
            {classCode(ban.energyClass)},
            [&ban](const Recordset& rs) {
                // A class can have one ban overseas and another in mainland France. The query
                // finds both by class, and this keeps the deletion to the one asked for.
                return rs.value(QLatin1String("outremer")).toBool() == ban.overseas;
            },
            &deleted, error);
        if (!ok)
            return RowOutcome::failed(*error);
        // As for a cap, a ban that is no longer there is refused, and the transaction is not
        // committed.
        if (deleted == 0)
            return RowOutcome::refused(
                QString::fromUtf8("Le gel de la classe %1 %2 n'est plus dans la table")
                    .arg(EnergyClassText(ban.energyClass),
                         ban.overseas ? QStringLiteral("outre-mer")
                                      : QString::fromUtf8("en métropole")));
        return RowOutcome::saved(0);
    });
}

RowOutcome SaveLotRevisionTerms(Database& db, const QString& lotCode,
                                const QHash<TenancyKey, RevisionTerms>& terms, const QDateTime& now,
                                const QList<TenancyRenamed>& renamed)
{
    // Replaces the terms of a lot as a whole, then moves the revisions made to the new names of
    // its tenants. Stored terms absent from `terms` are dropped, so an empty hash clears the lot.
    const TenancyKey lot = TenancyKey::of(lotCode, {});
    if (lot.code.isEmpty())
        return RowOutcome::refused(QString::fromUtf8("Le code du lot doit avoir de 1 à 4 "
                                                     "caractères"));
    QList<TenancyKey> keys = terms.keys();
    // A hash has no stable order. Sorting makes the first tenant refused, and the order of the
    // rows written, the same from one run to the next.
    std::sort(keys.begin(), keys.end());
    for (const TenancyKey& k : std::as_const(keys)) {
        if (k.code != lot.code)
            return RowOutcome::refused(
                QString::fromUtf8("Le locataire %1 n'est pas un locataire du lot %2")
                    .arg(k.name, lot.code));
        // Checked before the transaction opens, so a bad name costs no database work.
        if (k.name.isEmpty() || k.name.size() > 30)
            return RowOutcome::refused(
                QString::fromUtf8("Le nom du locataire doit avoir de 1 à 30 caractères"));
    }
    DbError error;
    Database::Transaction transaction(db);
    if (!transaction.isActive())
        return RowOutcome::failed(transaction.beginError());
    {
        // The inner block closes this recordset before addRows opens the same table to write to
        // it.
        auto rs = db.openQuery(QStringLiteral("SELECT * FROM revision_baux WHERE code = ?"),
                               {lot.code}, &error);
        if (!rs)
            return RowOutcome::failed(error);
        while (!rs->eof()) {
            // The query may also return a code that differs only by case. Those rows belong to
            // another lot and must stay, so the key is compared again before deleting.
            const bool ours =
                TenancyKey::of(rs->value(QLatin1String("code")).toString(), {}) == lot;
            if (ours && !rs->deleteCurrent(&error))
                return RowOutcome::failed(error);
            rs->moveNext();
        }
        // Without this test a read cut short would leave old terms in place and the new ones would
        // be added beside them.
        if (rs->readFailed(&error))
            return RowOutcome::failed(error);
    }
    const bool added = addRows(
        db, kTerms, keys.size(),
        [&](Recordset& rs, qsizetype i, DbError* e) {
            // `keys` was taken from `terms`, so the lookup always finds its entry.
            const RevisionTerms& t = terms[keys[i]];
            return SetFields(rs,
                             {{"code", keys[i].code},
                              {"nomlocat", keys[i].name},
                              {"mois_revision", t.revisionMonth},
                              {"trimestre_reference", t.referenceQuarter.code()},
                              {"clause", t.revisionClause},
                              {"classe_energie", classCode(t.energyClass)},
                              {"outremer", t.overseas},
                              {"datemaj", StampText(now)}},
                             e);
        },
        &error);
    if (!added)
        return RowOutcome::failed(error);
    // Done in list order, each rename seeing the rows left by the one before: A to B followed by B
    // to C brings the rows of both A and B to C.
    for (const TenancyRenamed& r : renamed) {
        // Both ends must be in this lot, which is why only the name is rewritten below. A refusal
        // here comes after the new terms were written, but still before the commit.
        if (r.from.code != lot.code || r.to.code != lot.code)
            return RowOutcome::refused(
                QString::fromUtf8("Le locataire %1 n'est pas un locataire du lot %2")
                    .arg(r.from.code != lot.code ? r.from.name : r.to.name, lot.code));
        auto rs = db.openQuery(QStringLiteral("SELECT * FROM revisions WHERE code = ? AND "
                                              "nomlocat = ?"),
                               {r.from.code, r.from.name}, &error);
        if (!rs)
            return RowOutcome::failed(error);
        // The engine compares without regard to case: the names are compared here.
        for (; !rs->eof(); rs->moveNext()) {
            const TenancyKey stored =
                TenancyKey::of(rs->value(QLatin1String("code")).toString(),
                               rs->value(QLatin1String("nomlocat")).toString());
            if (!(stored == r.from))
                continue;
            if (!rs->edit(&error) || !rs->setValue(QLatin1String("nomlocat"), r.to.name, &error) ||
                !rs->update(&error)) {
                // Drops the pending edit before leaving, as addRows does for a row it could not
                // store.
                rs->cancelUpdate();
                return RowOutcome::failed(error);
            }
        }
        if (rs->readFailed(&error))
            return RowOutcome::failed(error);
    }
    // The single commit covers terms and renames together, so a tenant's new name never appears in
    // one table without the other.
    if (!transaction.commit(&error))
        return RowOutcome::failed(error);
    return RowOutcome::saved(0);
}

} // namespace pv
