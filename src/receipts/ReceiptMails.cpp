#include "receipts/ReceiptMails.h"

#include "browse/ReportTexts.h"
#include "browse/SelectionFormula.h"
#include "receipts/Generations.h"
#include "receipts/QuittanceReport.h"
#include "store/EntryDatabases.h"
#include "store/EntryKinds.h"

namespace pv {

namespace {

QString unreadable(const DbError& e)
{
    return QString::fromUtf8("%1 ne peut pas être lu (%2) : les documents ne peuvent être "
                             "envoyés.")
        .arg(ReceiptsDatabase(), DbErrorReason(e));
}

} // namespace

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
    const auto failed = [&](const DbError& e) {
        *error = unreadable(e);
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
        for (int i = 0; i < columns.size(); ++i)
            row.insert(columns[i], rs->value(i));
        const QuittanceFacts facts = QuittanceFacts::of(row);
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
        d.prepare = [key] { return PrepareReport(QuittanceRequest(key, 1)); };
        documents->append(d);
    }
    if (rs->readFailed(&e))
        return failed(e);
    return true;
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
        ReportRequest request = ForecastLettersRequest(month, 1);
        request.selectionFormula += QStringLiteral(" and {journal.CODE} = %1 and "
                                                   "{journal.NOMLOCAT} = %2")
                                        .arg(FormulaText(code), FormulaText(tenant));
        d.prepare = [request] { return PrepareReport(request); };
        documents->append(d);
    }
    return true;
}

} // namespace pv
