/*
 * Turns a month's receipts and rent calls into mail documents, and notes in GESTION.MDB the
 * receipts that were sent. Receipts come from `recettes` rows that a document plan retains, rent
 * calls from the journal's 'A' lines; in both cases the report is only run when a document's
 * `prepare` is called. Documents, plans and tenancies are matched by position alone, so lists
 * filled together must stay in the same order and length. Addresses are added last and may be
 * missing without failing the build.
 */
#include "receipts/ReceiptMails.h"

#include "browse/ReportTexts.h"
#include "browse/SelectionFormula.h"
#include "receipts/Generations.h"
#include "receipts/QuittanceReport.h"
#include "receipts/TenantFileStore.h"
#include "store/EntryDatabases.h"
#include "store/EntryKinds.h"
#include "store/ManagementDatabase.h"

#include <QSet>

namespace pv {

namespace {

QString unreadable(const DbError& e)
{
    return QString::fromUtf8("%1 ne peut pas être lu (%2) : les documents ne peuvent être "
                             "envoyés.")
        .arg(ReceiptsDatabase(), DbErrorReason(e));
}

} // namespace

bool MonthReceiptMails(const Period& month, const QString& lotCode, const QDate& today,
                       ReceiptMails* mails, QString* error)
{
    *mails = ReceiptMails{};
    const std::optional<QString> lot =
        lotCode.isEmpty() ? std::nullopt : std::optional<QString>(lotCode);
    DocumentPlan plan;
    // The plan covers the same month and lot as the scan below and decides which rows become
    // documents, and of which kind.
    if (!PlanReceiptDocuments(MonthQuittancesFormula(month, lot), today, &plan, error))
        return false;
    QString select = QStringLiteral("SELECT cleunik, code, occupant FROM recettes WHERE annee = ? "
                                    "AND mois = ?");
    QVariantList params{month.year(), month.month()};
    if (lot) {
        select += QStringLiteral(" AND code = ?");
        params << StoredLotCode(*lot);
    }
    select += QStringLiteral(" ORDER BY code, cleunik");
    DbError e;
    auto db = Database::openReadOnly(ReceiptsDatabase(), &e);
    if (!db) {
        *error = unreadable(e);
        return false;
    }
    const QString monthText = FrenchMonthText(month.year(), month.month());
    QList<TenancyKey> tenancies;
    const bool read = db->scan(
        select, params,
        [&](const ScanRow& row) {
            const qint64 key = row.integer(0);
            const PlannedDocument* planned = plan.of(key);
            if (!planned)
                return true; // no document: no tenant, no owner, nothing received
            const QString code = row.text(1).trimmed();
            const bool quittance = planned->choice.kind == ReceiptDocument::Quittance;
            MailDocument d;
            d.kind = quittance ? MailKind::Quittance : MailKind::Receipt;
            d.title = (quittance ? QStringLiteral("Quittance de loyer %1 %2")
                                 : QString::fromUtf8("Reçu de paiement %1 %2"))
                          .arg(code, monthText);
            d.documentKey = QStringLiteral("recettes:%1").arg(key);
            d.recipient = row.text(2).trimmed();
            d.values = {{QStringLiteral("periode"), monthText}, {QStringLiteral("lot"), code}};
            // A plan of this receipt alone lets it be prepared, kept or recorded without touching
            // the month's other receipts.
            auto alone = std::make_shared<DocumentPlan>();
            alone->rows = 1;
            alone->documents.insert(key, *planned);
            const QList<ReportRequest> runs =
                ReceiptDocumentRequests(QuittanceRequest(key, 1), alone);
            // The runs are captured by value because the closure outlives this scan. It returns at
            // the first failure or the first non-empty document; if every run is empty, the last
            // empty one is returned.
            d.prepare = [runs] {
                // The run of its kind: the other has no row of it.
                PreparedReport last;
                for (const ReportRequest& run : runs) {
                    last = PrepareReport(run);
                    if (!last.ok || !last.document.isEmpty())
                        return last;
                }
                return last;
            };
            mails->documents << d;
            mails->plans << alone;
            // Appended in the same pass as the document, so that index i names the same receipt in
            // both lists when addresses are proposed.
            tenancies << TenancyKey::of(row.text(1), row.text(2));
            return true;
        },
        &e);
    // A scan that fails midway can leave documents already in `mails`, so only the return value
    // tells whether the list is complete.
    if (!read) {
        *error = unreadable(e);
        return false;
    }
    ProposeTenantAddresses(&mails->documents, tenancies);
    return true;
}

// Rebuilds both lists together, taking each receipt's key from the single entry of its plan; a
// plan without an entry would break that read. Positions change: keeping 10 and 12 out of 10, 11,
// 12 moves receipt 12 from index 2 to 1, so indexes for RecordMailedDocuments must be taken
// afterwards.
void KeepReceiptMails(ReceiptMails* mails, const QList<qint64>& keys)
{
    const QSet<qint64> kept(keys.cbegin(), keys.cend());
    ReceiptMails left;
    for (qsizetype i = 0; i < mails->documents.size(); ++i)
        if (kept.contains(mails->plans[i]->documents.cbegin().key())) {
            left.documents << mails->documents[i];
            left.plans << mails->plans[i];
        }
    *mails = left;
}

// Gathers what all the sent plans have to record and writes it in one call. Each index must exist
// in `mails.plans`, since it is used unchecked.
bool RecordMailedDocuments(const ReceiptMails& mails, const QList<int>& sent, const QDate& today,
                           QString* error)
{
    QList<PrintedDocument> given;
    for (int index : sent) {
        const DocumentPlan& plan = *mails.plans.at(index);
        for (ReceiptDocument kind : {ReceiptDocument::Quittance, ReceiptDocument::Recu})
            given += DocumentsToRecord(plan, kind, today);
    }
    // With nothing to note, success is returned before GESTION.MDB is opened, so a file that
    // cannot be opened does not matter here.
    if (given.isEmpty())
        return true;
    DbError e;
    const std::unique_ptr<Database> management = OpenManagementDatabase(&e);
    // A failed opening is turned into a failed outcome, so that it shares the message below with a
    // failed or refused write.
    const RowOutcome recorded =
        management ? RecordPrintedDocuments(*management, given) : RowOutcome::failed(e);
    if (recorded.status == RowOutcome::Status::Saved)
        return true;
    *error = QString::fromUtf8("Les documents sont envoyés, mais %1 n'a pas pu les noter (%2) : "
                               "un nouvel envoi pourrait en changer la nature.")
                 .arg(kManagementFile, recorded.status == RowOutcome::Status::Refused
                                           ? recorded.message
                                           : DbErrorReason(recorded.error));
    return false;
}

bool MonthRentCallMails(const Period& month, QList<MailDocument>* documents, QString* error)
{
    documents->clear();
    DbError e;
    auto db = Database::openReadOnly(ReceiptsDatabase(), &e);
    if (!db) {
        *error = unreadable(e);
        return false;
    }
    // Both texts stay exactly as stored, since the report's selection compares them with the
    // journal's own fields; they are trimmed only for display and for the recipient.
    QList<std::pair<QString, QString>> called; // code, tenant
    if (!db->scan(
            QStringLiteral("SELECT DISTINCT code, nomlocat FROM journal WHERE annee = ? "
                           "AND mois = ? AND type1 = 'A' ORDER BY code, nomlocat"),
            {month.year(), month.month()},
            [&called](const ScanRow& row) {
                called.append({row.text(0), row.text(1)});
                return true;
            },
            &e)) {
        *error = unreadable(e);
        return false;
    }
    const QString monthText = FrenchMonthText(month.year(), month.month());
    for (const auto& [code, tenant] : called) {
        MailDocument d;
        d.kind = MailKind::RentCall;
        d.title = QString::fromUtf8("Avis d'échéance %1 %2").arg(code.trimmed(), monthText);
        d.documentKey = QStringLiteral("appel:%1:%2").arg(code, month.recordText());
        d.recipient = tenant.trimmed();
        d.values = {{QStringLiteral("periode"), monthText},
                    {QStringLiteral("lot"), code.trimmed()}};
        // Starts from the letters of the whole month and narrows them to one tenancy. The lot
        // alone would not do: two names called on one lot give two documents, and each must hold
        // only its own letter.
        ReportRequest request = ForecastLettersRequest(month, 1);
        request.selectionFormula += QStringLiteral(" and {journal.CODE} = %1 and "
                                                   "{journal.NOMLOCAT} = %2")
                                        .arg(FormulaText(code), FormulaText(tenant));
        d.prepare = [request] { return PrepareReport(request); };
        documents->append(d);
    }
    QList<TenancyKey> tenancies;
    for (const auto& [code, tenant] : called)
        tenancies << TenancyKey::of(code, tenant);
    ProposeTenantAddresses(documents, tenancies);
    return true;
}

// An unreadable file ends the work silently, leaving the documents as they were, because an
// address is only a proposal.
void ProposeTenantAddresses(QList<MailDocument>* documents, const QList<TenancyKey>& tenancies)
{
    DbError e;
    const std::unique_ptr<Database> management = OpenManagementDatabase(&e);
    QList<TenantFile> files;
    if (!management || !ReadTenantFiles(*management, &files, &e))
        return;
    // Names as the file compares them: without regard to case.
    const auto keyOf = [](const TenancyKey& t) {
        // The name is case-folded but the code is only trimmed: "A1 " with " DUPONT" gives
        // "A1|dupont".
        return t.code.trimmed() + u'|' + t.name.trimmed().toCaseFolded();
    };
    QHash<QString, QString> addresses;
    // Files with a blank address are skipped; if two files give the same key, the later one
    // replaces the earlier.
    for (const TenantFile& f : files)
        if (!f.email.trimmed().isEmpty())
            addresses.insert(keyOf(f.tenancy), f.email.trimmed());
    // Stops at the end of the shorter list, and a tenancy with no address found leaves its
    // document's address untouched.
    for (qsizetype i = 0; i < documents->size() && i < tenancies.size(); ++i) {
        const QString address = addresses.value(keyOf(tenancies[i]));
        if (!address.isEmpty())
            (*documents)[i].address = address;
    }
}

} // namespace pv
