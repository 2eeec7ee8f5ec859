/*
 * Builds one mail document for each receipt of a month, or of one lot in that month, for which a
 * quittance can be issued. Rows are read from a read-only database and judged by QuittanceFacts,
 * as for the printed report. The report itself is only prepared when the document's `prepare` is
 * called.
 */
#include "receipts/QuittanceMails.h"

#include "browse/ReportTexts.h"
#include "browse/SelectionFormula.h"
#include "receipts/QuittanceReport.h"
#include "store/EntryDatabases.h"
#include "store/EntryKinds.h"

namespace pv {

bool MonthQuittanceMails(const Period& month, const QString& lotCode,
                         QList<MailDocument>* documents, QString* error)
{
    documents->clear();
    const QStringList columns{QStringLiteral("cleunik"),      QStringLiteral("code"),
                              QStringLiteral("annee"),        QStringLiteral("mois"),
                              QStringLiteral("occupant"),     QStringLiteral("prop_nom"),
                              QStringLiteral("loyer"),        QStringLiteral("droit_bail"),
                              QStringLiteral("prov_charges"), QStringLiteral("divers")};
    QString select = QStringLiteral("SELECT %1 FROM recettes WHERE annee = ? AND mois = ?")
                         .arg(columns.join(QStringLiteral(", ")));
    QVariantList params{month.year(), month.month()};
    if (!lotCode.isEmpty()) {
        select += QStringLiteral(" AND code = ?");
        params << StoredLotCode(lotCode);
    }
    select += QStringLiteral(" ORDER BY code, cleunik");
    // Sets the message and returns false, so that each failing step can leave with one statement.
    const auto failed = [&](const DbError& e) {
        *error = QString::fromUtf8("%1 ne peut pas être lu (%2) : les quittances ne peuvent "
                                   "être envoyées.")
                     .arg(ReceiptsDatabase(), DbErrorReason(e));
        return false;
    };
    DbError e;
    auto db = Database::openReadOnly(ReceiptsDatabase(), &e);
    if (!db)
        return failed(e);
    auto rs = db->openQuery(select, params, &e);
    if (!rs)
        return failed(e);
    for (; !rs->eof(); rs->moveNext()) {
        QVariantMap row;
        // The SELECT was joined from this same list, so value i belongs to columns[i]; a column
        // added to the list needs no other change here.
        for (int i = 0; i < columns.size(); ++i)
            row.insert(columns[i], rs->value(i));
        const QuittanceFacts facts = QuittanceFacts::of(row);
        // A receipt with a gap is skipped without a message, and the month's other receipts go on.
        if (facts.gap() != QuittanceGap::None)
            continue;
        const qint64 key = row.value(QStringLiteral("cleunik")).toLongLong();
        MailDocument d;
        d.kind = MailKind::Quittance;
        d.title = QStringLiteral("Quittance de loyer %1 %2")
                      .arg(facts.lotCode, FrenchMonthText(facts.year, facts.month));
        d.documentKey = QStringLiteral("recettes:%1").arg(key);
        d.recipient = facts.tenant;
        d.values = {{QStringLiteral("periode"), FrenchMonthText(facts.year, facts.month)},
                    {QStringLiteral("lot"), facts.lotCode}};
        // Captures the key by value, since the row and the recordset are gone when this runs.
        d.prepare = [key] { return PrepareReport(QuittanceRequest(key, 1)); };
        documents->append(d);
    }
    // A failed read can also end the loop; `documents` may then be incomplete although the
    // function returns false.
    if (rs->readFailed(&e))
        return failed(e);
    return true;
}

} // namespace pv
