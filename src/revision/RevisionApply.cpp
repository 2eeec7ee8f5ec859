#include "revision/RevisionApply.h"

#include "receipts/RentHistory.h"
#include "store/DataDir.h"
#include "store/EntryDatabases.h"
#include "store/EntryKinds.h"
#include "store/SqliteHandle.h"

namespace pv {

namespace {

RevisionApplyOutcome failure(RevisionApplyOutcome outcome, const QString& why)
{
    outcome.ok = false;
    outcome.made.clear();
    outcome.rentRows = 0;
    outcome.message = QString::fromUtf8("Les révisions n'ont pas été appliquées : %1. Rien n'a "
                                        "été enregistré.")
                          .arg(why);
    return outcome;
}

QString who(const TenancyKey& key)
{
    return QString::fromUtf8("%1 (lot %2)").arg(key.name, key.code);
}

QString amountText(double amount)
{
    return QString::number(amount, 'f', 2);
}

bool step(sqlite3* db, sqlite3_stmt* s, const QVariantList& values, QString* reason)
{
    sqlite3_reset(s);
    if (!BindSqlite(s, values, reason))
        return false;
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) {
        *reason = SqliteReason(db, rc);
        return false;
    }
    return true;
}

// Whether `revisions` holds the tenancy's revision of `year`. The engine
// compares texts without regard to case: the keys are compared here exactly.
bool alreadyMade(sqlite3* db, sqlite3_stmt* s, const TenancyKey& key, int year, bool* made,
                 QString* reason)
{
    sqlite3_reset(s);
    if (!BindSqlite(s, {key.code, key.name, year}, reason))
        return false;
    *made = false;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto text = [s](int column) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
        };
        *made = *made || TenancyKey::of(text(0), text(1)) == key;
    }
    if (rc != SQLITE_DONE) {
        *reason = SqliteReason(db, rc);
        return false;
    }
    return true;
}

} // namespace

RevisionApplyOutcome ApplyRevisions(const QList<TenancyKey>& ticked, const YearMonth& month,
                                    const FeeSettings& fees, const QDateTime& now)
{
    RevisionApplyOutcome outcome;
    RevisionFacts facts;
    QString reason;
    if (!ReadRevisionFacts(&facts, &reason))
        return failure(outcome, reason);
    outcome.plan = PlanRevisions(facts, month, now.date());

    QList<const RevisionLine*> lines;
    for (const TenancyKey& key : ticked) {
        const TenancyKey k = TenancyKey::of(key.code, key.name);
        const RevisionLine* line = nullptr;
        for (const RevisionLine& l : std::as_const(outcome.plan.lines))
            if (l.tenancy == k)
                line = &l;
        if (!line)
            outcome.skipped
                << who(k) + QString::fromUtf8(" : n'est plus à réviser en %1").arg(month.text());
        else if (!line->applicable())
            outcome.skipped << who(k) + QStringLiteral(" : ") + line->ruleText();
        else
            lines << line;
    }
    if (lines.isEmpty()) {
        outcome.ok = true;
        return outcome;
    }

    // Through the adapter first: it refuses what must not be written (a file
    // read-only, not ours, damaged, with a journal a crash left, or a
    // GESTION.MDB the start-up refused).
    const QString receiptsFile = ReceiptsDatabase();
    {
        DbError e;
        if (!Database::open(receiptsFile, &e))
            return failure(outcome, receiptsFile + QStringLiteral(" : ") + DbErrorReason(e));
        if (!OpenManagementDatabase(&e))
            return failure(outcome, kManagementFile + QStringLiteral(" : ") + DbErrorReason(e));
    }
    const SqliteDb db = OpenSqlitePair(DataDir::file(receiptsFile), DataDir::file(kManagementFile),
                                       QStringLiteral("gestion"), &reason);
    if (!db || !ExecSqlite(db.get(), QStringLiteral("BEGIN IMMEDIATE"), &reason))
        return failure(outcome, reason);
    SqliteTransaction transaction(db.get());

    const QStringList fields = RevisionRecordFields();
    const SqliteStmt already = PrepareSqlite(
        db.get(),
        QStringLiteral("SELECT code, nomlocat FROM gestion.revisions WHERE code = ? AND "
                       "nomlocat = ? AND annee = ?"),
        &reason);
    const SqliteStmt addRent =
        already ? PrepareSqlite(db.get(),
                                QStringLiteral("INSERT INTO main.appel (code, nomlocat, "
                                               "date_appli, appel_loyer, appel_db, appel_prov, "
                                               "appel_divers, datemaj, appel_mois, appel_an) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                &reason)
                : nullptr;
    const SqliteStmt addRecord =
        addRent ? PrepareSqlite(db.get(),
                                QStringLiteral("INSERT INTO gestion.revisions (%1) VALUES (%2)")
                                    .arg(fields.join(QStringLiteral(", ")),
                                         QStringList(fields.size(), QStringLiteral("?"))
                                             .join(QStringLiteral(", "))),
                                &reason)
                : nullptr;
    if (!addRecord)
        return failure(outcome, reason);

    for (const RevisionLine* line : std::as_const(lines)) {
        const RevisionRecord record = *line->record(now.date());
        const TenancyKey& key = line->tenancy;
        bool done = false;
        if (!alreadyMade(db.get(), already.get(), key, record.year, &done, &reason))
            return failure(outcome, reason);
        if (done) {
            outcome.skipped << who(key) +
                                   QString::fromUtf8(" : révision %1 déjà faite").arg(record.year);
            continue;
        }
        if (record.newRentCents != record.oldRentCents) {
            const RentRow& base = *line->base;
            const RentRowTexts texts{
                QStringLiteral("%1").arg(record.effectiveMonth.month, 2, 10, QLatin1Char('0')),
                QString::number(record.effectiveMonth.year),
                amountText(double(record.newRentCents) / 100),
                amountText(base.leaseDuty),
                amountText(base.provisions),
                amountText(base.misc)};
            const CompletedRentRow row =
                CompleteRentRow(texts, key.code, TenancyChoiceLine(line->tenancyRecord), fees, now);
            if (!step(db.get(), addRent.get(),
                      {row.code, row.nomlocat, row.dateAppli, row.rent, row.leaseDuty,
                       row.provisions, row.misc, row.datemaj, row.month, row.year},
                      &reason))
                return failure(outcome, QString::fromUtf8("l'historique des loyers de %1 n'a "
                                                          "pas pu être écrit (%2)")
                                            .arg(who(key), reason));
            ++outcome.rentRows;
        }
        if (!step(db.get(), addRecord.get(), RevisionRecordValues(record), &reason))
            return failure(outcome, QString::fromUtf8("la révision de %1 n'a pas pu être "
                                                      "enregistrée (%2)")
                                        .arg(who(key), reason));
        outcome.made << record;
    }
    if (!ExecSqlite(db.get(), QStringLiteral("COMMIT"), &reason))
        return failure(outcome, reason);
    outcome.ok = true;
    return outcome;
}

QString RevisionApplyMessage(const RevisionApplyOutcome& outcome)
{
    if (!outcome.ok)
        return outcome.message;
    const int n = int(outcome.made.size());
    QString text = n == 0   ? QString::fromUtf8("Aucune révision n'a été appliquée.")
                   : n == 1 ? QString::fromUtf8("1 révision appliquée.")
                            : QString::fromUtf8("%1 révisions appliquées.").arg(n);
    if (!outcome.skipped.isEmpty())
        text += QString::fromUtf8("\n\nNon appliquées :\n") + outcome.skipped.join(u'\n');
    return text;
}

} // namespace pv
