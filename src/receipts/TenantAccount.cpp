/*
 * Serves a tenant's account out of the journal table: it selects the lines to show, totals them,
 * saves or deletes manual lines, and matches amounts due with amounts received. An
 * AccountSelection becomes a GridSource, and ComputeAccountTotals reuses its condition, so that
 * totals and view cover the same lines. A matched line carries its group's number in pointage, and
 * 0 means unmatched; RunMatching writes the number, MatchingOfLine finds the group again and
 * UndoMatching sets it back to 0. Both changes run in a transaction, so a group is not left half
 * written.
 */
#include "receipts/TenantAccount.h"

#include "base/Routines.h"
#include "base/SaveOutcome.h"
#include "base/Settings.h"
#include "base/TypedText.h"
#include "browse/SelectionFormula.h"
#include "receipts/LedgerRecords.h"
#include "receipts/RentHistory.h"

#include <QSet>

#include <algorithm>

namespace pv {

namespace {

// Finds a line by its cleunik, which relies on Icleunik being the current index; both matching
// functions set it right after opening the table.
bool seekLine(Recordset& journal, qint64 key)
{
    return journal.seek(QStringLiteral("="), {key});
}

double amountOf(const Recordset& rs, const char* field)
{
    // A null amount counts as 0, so a line with only one side filled can still be summed and
    // matched.
    const QVariant v = rs.value(QLatin1String(field));
    return v.isNull() ? 0.0 : v.toDouble();
}

MatchingResult refusal(const QString& message, const DbError& error)
{
    MatchingResult r;
    r.message = message;
    r.error = error;
    return r;
}

MatchingResult notMatched(const QString& why, const DbError& error = {})
{
    return refusal(why + QString::fromUtf8(" : rien n'a été lettré."), error);
}

// A matching number as the messages write it: three digits at least (007),
// more past 999.
QString numberText(int number)
{
    return QString::number(number).rightJustified(3, u'0');
}

} // namespace

QStringList AccountTenantChoices(const QStringList& tenancyRecords, const QString& lotCode)
{
    QStringList lines = TenancyChoiceLines(tenancyRecords, lotCode);
    lines.append(kAllTenantsLine);
    return lines;
}

AccountSelection::Scope AccountSelection::scope() const
{
    // The residence flag wins: the tenant line is then ignored, even if it names someone.
    if (wholeResidence)
        return Scope::Residence;
    if (tenantLine.startsWith(QLatin1String("****")))
        return Scope::AllTenants;
    return Scope::Tenant;
}

bool AccountSelection::isEditable() const
{
    // Editing needs a view of one tenant without matched lines, so a line that already belongs to
    // a group is not open to change there.
    return scope() == Scope::Tenant && !includeMatched;
}

GridSource AccountViewSource(const AccountSelection& selection)
{
    GridSource s;
    s.table = QStringLiteral("journal");
    switch (selection.scope()) {
    case AccountSelection::Scope::Residence: {
        // A residence is a range of lot codes with both ends included. As several lots and tenants
        // are mixed, the name takes part in the sort, which the single-tenant view does not need.
        const LotCodeRange range = ResidenceLots(selection.lotCode);
        s.where = QStringLiteral("code >= ? AND code <= ?");
        s.params = {range.from, range.to};
        s.orderBy = QStringLiteral("annee, mois, nomlocat, type1, type2");
        break;
    }
    case AccountSelection::Scope::Tenant:
        s.where = QStringLiteral("code = ? AND nomlocat = ?");
        // The parameters must keep the order of the question marks in the condition.
        s.params = {StoredLotCode(selection.lotCode), ChoiceLineTenant(selection.tenantLine)};
        s.orderBy = QStringLiteral("annee, mois, type1, type2");
        break;
    case AccountSelection::Scope::AllTenants:
        s.where = QStringLiteral("code = ?");
        s.params = {StoredLotCode(selection.lotCode)};
        s.orderBy = QStringLiteral("annee, mois, nomlocat, type1, type2");
        break;
    }
    // Can be appended as it stands because each condition above is a plain test or a chain of
    // ANDs; an OR up there would need brackets.
    if (!selection.includeMatched)
        s.where += QStringLiteral(" AND pointage = 0");
    s.orderBy += QStringLiteral(", cleunik"); // lines of the same kind in the order written
    return s;
}

bool ReadAccountPaymentDates(Database& management, const AccountSelection& selection,
                             PaymentDates* dates, DbError* error)
{
    // Cleared before reading, so a failed read leaves no dates of an earlier selection behind.
    dates->clear();
    QHash<qint64, ReceiptNote> notes;
    const bool read =
        selection.scope() == AccountSelection::Scope::Residence
            ? ReadReceiptNotes(management, &notes, error)
            : ReadReceiptNotes(management, StoredLotCode(selection.lotCode), &notes, error);
    if (!read)
        return false;
    // The keys are the values that journal lines hold in clerecette, by which the date column of
    // AccountGridColumns looks them up. A note without a payment date is left out, and its line
    // then shows no date.
    for (auto it = notes.cbegin(); it != notes.cend(); ++it)
        if (it->note.paidOn)
            dates->insert(it.key(), *it->note.paidOn);
    return true;
}

QList<GridColumn> AccountGridColumns(std::shared_ptr<const PaymentDates> paymentDates)
{
    // The order matters beyond the display: AccountGridTotals adds up positions 4 and 5, counted
    // from 0, which are appel and encaissement here. A column inserted before them would shift the
    // totals to other fields.
    QList<GridColumn> columns = {
        GridColumn::field(QStringLiteral("code"), QStringLiteral("code")),
        GridColumn::field(QStringLiteral("annee"), QString::fromUtf8("Année"), 0, Qt::AlignRight)
            .as(ColumnKind::Whole),
        GridColumn::field(QStringLiteral("mois"), QStringLiteral("Mois"), 0, Qt::AlignRight)
            .as(ColumnKind::Whole),
        GridColumn::field(QStringLiteral("libelle"), QString::fromUtf8("Libellé")),
        GridColumn::standard(QStringLiteral("appel"), QString::fromUtf8("Mt prévisionnel")),
        GridColumn::standard(QStringLiteral("encaissement"), QString::fromUtf8("Mt réel encaissé")),
        GridColumn::field(QStringLiteral("pointage"), QStringLiteral("Lettrage"), 0,
                          Qt::AlignRight),
        GridColumn::field(QStringLiteral("type1"), QStringLiteral("type1")),
        GridColumn::field(QStringLiteral("type2"), QStringLiteral("type2")),
        GridColumn::field(QStringLiteral("nomlocat"), QStringLiteral("Nom du locataire")),
        GridColumn::computed(QStringLiteral("Date de paiement"), 0, Qt::AlignLeft,
                             {QStringLiteral("type1"), QStringLiteral("clerecette")},
                             [paymentDates](const GridValues& v) {
                                 // The values follow the field names listed just above: v[0] is
                                 // type1 and v[1] is clerecette. Only P lines with a clerecette
                                 // can show a date. The map is held through a shared pointer, so
                                 // it lives at least as long as the column.
                                 if (!paymentDates ||
                                     v[0].toString().trimmed() != QLatin1String("P") ||
                                     v[1].isNull())
                                     return QString();
                                 // An unknown key gives a default QDate, which is invalid and
                                 // shows as an empty text.
                                 const QDate paid = paymentDates->value(v[1].toLongLong());
                                 return paid.isValid() ? paid.toString(QStringLiteral("dd/MM/yyyy"))
                                                       : QString();
                             }),
    };
    columns.append(
        GridColumn::field(QStringLiteral("date"), QStringLiteral("date")).as(ColumnKind::Date));
    for (const char* f :
         {"adr1", "adr2", "ville", "prop_num", "prop_adr1", "prop_adr2", "prop_ville", "prop_nom"})
        columns.append(GridColumn::field(QLatin1String(f), QLatin1String(f)));
    return columns;
}

GridTotals AccountGridTotals()
{
    return {2, [](const GridRow& row, double* sums) {
                // These positions are those of appel and encaissement in AccountGridColumns; the
                // two lists have to change together.
                sums[0] += row.number(4);
                sums[1] += row.number(5);
            }};
}

QString AccountAmountText(double value)
{
    // An amount longer than 11 characters is kept whole, since rightJustified does not cut by
    // default.
    return FormatGroupedAmount(value).rightJustified(11, u' ');
}

QList<QList<ExportCell>> AccountExportTotals(const AccountTotals& totals)
{
    // The cells are built from the texts, not from the doubles, so the export carries the figures
    // as shown, rounding included.
    const auto line = [](const QString& label, const QString& shown) {
        return QList<ExportCell>{ExportCell::textCell(label),
                                 ExportCell::fromText(ColumnKind::Amount, shown)};
    };
    return {line(QString::fromUtf8("Prévisionnel"), totals.dueText),
            line(QString::fromUtf8("Réel"), totals.receivedText),
            line(QStringLiteral("Solde"), totals.balanceText)};
}

AccountTotals MakeAccountTotals(double due, double received)
{
    AccountTotals t;
    t.due = due;
    t.received = received;
    // Received less due, so an underpaid account is negative: 500 due and 450 received give -50.
    t.balance = static_cast<float>(received - due);
    t.dueText = AccountAmountText(due);
    t.receivedText = AccountAmountText(received);
    t.balanceText = AccountAmountText(t.balance);
    // The colour follows the balance shown: a sum just below 0 that shows 0,00 is green.
    t.negative = RoundSingleCents(t.balance) < 0;
    return t;
}

bool ComputeAccountTotals(Database& db, const GridSource& source, AccountTotals* totals,
                          DbError* error)
{
    auto rs = db.openQuery(QStringLiteral("SELECT appel, encaissement FROM journal WHERE ") +
                               source.where,
                           source.params, error);
    if (!rs)
        return false;
    double due = 0, received = 0;
    for (; !rs->eof(); rs->moveNext()) {
        due += rs->value(0).toDouble(); // a null adds nothing
        received += rs->value(1).toDouble();
    }
    // Without this test, a read that broke off would pass its partial sum for the total. The
    // caller's totals are written only past this point, so a failure leaves them as they were.
    if (rs->readFailed(error))
        return false;
    *totals = MakeAccountTotals(due, received);
    return true;
}

ManualLineCheck CheckManualLine(const QString& type1, const ManualLineTexts& texts)
{
    ManualLineCheck check;
    const QString kind = type1.trimmed();
    // Lines of type A and P are not manual ones and are refused before their texts are looked at.
    // An empty type, as for a new line, passes. The first test that fails gives the message, and
    // the amounts are parsed only once the others have passed.
    if (kind == QLatin1String("A") || kind == QLatin1String("P"))
        check.refusal = kNotManualLineMessage;
    else if (!IsYearText(texts.year))
        check.refusal = kRentYearRefused;
    else if (!IsMonthText(texts.month))
        check.refusal = kRentMonthRefused;
    else
        check.refusal = TypedTextRefusal(texts.libelle);
    if (!check.refusal.isEmpty())
        return check;
    const std::optional<Money> due = Money::fromCell(texts.due);
    const std::optional<Money> received = Money::fromCell(texts.received);
    // Both amounts must read as money. The result carries them only when there is no refusal, so
    // callers have to look at the refusal first.
    if (!due || !received) {
        check.refusal = kNotNumericMessage;
        return check;
    }
    check.due = *due;
    check.received = *received;
    return check;
}

JournalLine CompleteManualLine(const ManualLineTexts& texts, const ManualLineCheck& read,
                               const QString& lotCode, const QString& tenantLine,
                               const JournalLot& lot, const QDateTime& now)
{
    // Relies on CheckManualLine having accepted the texts: year and month are converted here
    // without a test, and the amounts come from its result instead of being parsed again.
    JournalLine l;
    l.code = StoredLotCode(lotCode);
    l.annee = texts.year.trimmed().toInt();
    l.mois = texts.month.trimmed().toInt();
    l.nomlocat = ChoiceLineTenant(tenantLine);
    l.type1 = QStringLiteral("D");
    l.type2 = QStringLiteral(" ");
    // An empty label is stored as one blank, and a long one is cut to kJournalLabelLength
    // characters.
    l.libelle =
        texts.libelle.isEmpty() ? QStringLiteral(" ") : texts.libelle.left(kJournalLabelLength);
    l.appel = read.due.toDouble();
    l.encaissement = read.received.toDouble();
    l.pointage = 0;
    l.date = JournalDateText(now);
    l.lot = lot;
    return l;
}

RowOutcome SaveManualLine(Database& db, std::optional<qint64> key, const QString& lotCode,
                          const QString& tenantLine, const JournalLot& lot,
                          const ManualLineTexts& texts, const QDateTime& now)
{
    // Shared by the two lambdas: the first fills it and the second takes the amounts from it, so
    // the check has to run before the write.
    ManualLineCheck check;
    return WriteRow(
        db, QStringLiteral("journal"), key,
        [&](const Recordset* stored) {
            // The type comes from the stored row, not from the caller, so a line that is A or P in
            // the table is refused whatever the screen showed. A new line has no stored row and is
            // checked with an empty type.
            check = CheckManualLine(
                stored ? stored->value(QStringLiteral("type1")).toString() : QString(), texts);
            return check.refusal;
        },
        [&](Recordset& rs, DbError* error) {
            return SetJournalLineFields(
                rs, CompleteManualLine(texts, check, lotCode, tenantLine, lot, now), error);
        });
}

RowOutcome DeleteAccountLine(Database& db, qint64 key)
{
    return DeleteRow(db, QStringLiteral("journal"), key, [](const Recordset& stored) {
        // Stricter than the check on saving, which turns away A and P: here a type other than D,
        // an empty one included, is refused. An empty text means that the deletion may go on.
        return stored.value(QStringLiteral("type1")).toString().trimmed() == QLatin1String("D")
                   ? QString()
                   : kNotManualLineMessage;
    });
}

SelectionSums SumSelection(const QList<LineAmounts>& lines)
{
    // In cents: the sums of many lines stay exact, and two sums the same to
    // the cent compare equal (500 against 300 + 200, not against 499,99).
    qint64 due = 0, received = 0;
    for (const LineAmounts& l : lines) {
        due += WholeCents(l.due);
        received += WholeCents(l.received);
    }
    SelectionSums s;
    s.due = Money::fromCents(due);
    s.received = Money::fromCents(received);
    s.dueText = AccountAmountText(s.due.toDouble());
    s.receivedText = AccountAmountText(s.received.toDouble());
    // Two sums of zero propose nothing: +50 and -50 due with nothing received come to 0 on both
    // sides and are not offered for matching.
    s.proposesMatching = !s.due.isZero() && s.due == s.received;
    return s;
}

QString MatchingDoneMessage(int number)
{
    return QString::fromUtf8("Le lettrage %1 s'est effectué correctement").arg(numberText(number));
}

int HighestMatchingNumber(Database& db, DbError* error)
{
    auto rs = db.openQuery(QStringLiteral("SELECT max(pointage) FROM journal"), {}, error);
    if (!rs)
        return 0;
    const int highest = rs->eof() ? 0 : rs->value(0).toInt(); // null: no line
    // 0 stands for a journal without matched lines as well as for a failed read; only the error
    // tells them apart.
    return rs->readFailed(error) ? 0 : std::max(highest, 0);
}

MatchingResult RunMatching(Database& db, const QList<qint64>& selected, int highestStored)
{
    QList<qint64> keys;
    QSet<qint64> seen;
    // A key listed twice would count its amounts twice: a line of 250 due, chosen twice, would
    // seem to balance 500 received.
    for (qint64 k : selected)
        if (!seen.contains(k)) {
            seen.insert(k);
            keys.append(k);
        }
    if (keys.isEmpty())
        return notMatched(QString::fromUtf8("Aucune écriture n'est sélectionnée"));

    // The stored lines decide, not what a grid showed a moment ago.
    DbError error;
    auto journal = db.openTable(QStringLiteral("journal"), &error);
    if (!journal)
        return notMatched(WriteFailureReason(error), error);
    journal->setIndex(QStringLiteral("Icleunik"));
    QList<LineAmounts> amounts;
    // The whole selection is checked before the counter or the journal is written, so a refusal in
    // this loop leaves nothing to take back.
    for (qint64 key : keys) {
        if (!seekLine(*journal, key))
            return notMatched(QString::fromUtf8("Une des écritures sélectionnées n'existe plus"));
        // A line holds one number only. Giving it a new one would take it out of its present group
        // and leave that group unbalanced.
        if (journal->value(QStringLiteral("pointage")).toInt() != 0)
            return notMatched(
                QString::fromUtf8("Une des écritures sélectionnées est déjà lettrée"));
        amounts.append({amountOf(*journal, "appel"), amountOf(*journal, "encaissement")});
    }
    if (!SumSelection(amounts).proposesMatching)
        return notMatched(QString::fromUtf8("Les écritures sélectionnées ne s'équilibrent pas"));

    // The counter first: a number no line carries is harmless, a number used
    // twice is not. PV.INI may be older than the journal (lost, put back,
    // copied): the numbers the lines hold count too.
    const qint64 counter = qint64(ValueOf(
        ReadSetting(QStringLiteral("Pravelle"), QStringLiteral("NumLettr"), QStringLiteral("0"))));
    // With 41 in PV.INI and 57 as the highest stored number, the next is 58; with 60 in PV.INI, it
    // is 61.
    const qint64 next = std::max(counter, qint64(highestStored)) + 1;
    if (!WriteSetting(QStringLiteral("Pravelle"), QStringLiteral("NumLettr"),
                      QString::number(next)))
        return notMatched(
            QString::fromUtf8("Le numéro de lettrage n'a pas pu être enregistré dans PV.INI"));

    // From here on, a return without a commit drops the journal changes along with the transaction
    // object. PV.INI is outside the transaction: the number taken stays used, and the next
    // matching gets a higher one.
    Database::Transaction transaction(db);
    if (!transaction.isActive())
        return notMatched(WriteFailureReason(transaction.beginError()), transaction.beginError());
    for (qint64 key : keys) {
        // The checking loop left the journal on its last line, so each line has to be sought again
        // before it is edited.
        if (!seekLine(*journal, key) || !journal->edit(&error) ||
            !journal->setValue(QStringLiteral("pointage"), next, &error) ||
            !journal->update(&error)) {
            // Gives up the pending edit of this line; the lines updated before it are undone with
            // the transaction.
            journal->cancelUpdate();
            return notMatched(QString::fromUtf8("Le lettrage n'a pas pu être enregistré (%1)")
                                  .arg(WriteFailureReason(error)),
                              error);
        }
    }
    if (!transaction.commit(&error))
        return notMatched(QString::fromUtf8("Le lettrage n'a pas pu être enregistré (%1)")
                              .arg(WriteFailureReason(error)),
                          error);
    MatchingResult r;
    r.ok = true;
    r.number = int(next);
    r.message = MatchingDoneMessage(r.number);
    return r;
}

MatchingGroup MatchingOfLine(Database& db, qint64 key, DbError* error)
{
    MatchingGroup group;
    // In the query, k is the chosen line and j runs over the lines with the same lot code, tenant
    // and number, k itself included. The test against 0 matters because unmatched lines share that
    // value and would otherwise come out as one group.
    const bool read = db.scan(
        QStringLiteral("SELECT j.cleunik, j.pointage FROM journal AS k JOIN journal AS j "
                       "ON j.code = k.code AND j.nomlocat = k.nomlocat AND j.pointage = k.pointage "
                       "WHERE k.cleunik = ? AND k.pointage <> 0 ORDER BY j.cleunik"),
        {key},
        [&group](const ScanRow& row) {
            group.keys.append(row.integer(0));
            group.number = int(row.integer(1));
            return true;
        },
        error);
    // A read that breaks off gives an empty group instead of the part collected, since undoing
    // only a part would leave the other lines matched without their counterpart. UndoMatching
    // refuses an empty group.
    return read ? group : MatchingGroup{};
}

namespace {

MatchingResult notUndone(const QString& why, const DbError& error = {})
{
    return refusal(why + QString::fromUtf8(" : le lettrage n'a pas été annulé."), error);
}

} // namespace

QString UndoMatchingQuestion(const MatchingGroup& group)
{
    // The count shown is that of the keys in the group, and UndoMatching resets exactly those
    // lines or none.
    const qsizetype n = group.keys.size();
    return QString::fromUtf8("Confirmez-vous l'annulation du lettrage %1 ? ")
               .arg(numberText(group.number)) +
           (n == 1 ? QString::fromUtf8("Son écriture redeviendra non lettrée.")
                   : QString::fromUtf8("Ses %1 écritures redeviendront non lettrées.").arg(n));
}

MatchingResult UndoMatching(Database& db, const MatchingGroup& group)
{
    if (group.number == 0 || group.keys.isEmpty())
        return notUndone(QString::fromUtf8("Aucune écriture lettrée n'est sélectionnée"));
    DbError error;
    auto journal = db.openTable(QStringLiteral("journal"), &error);
    if (!journal)
        return notUndone(WriteFailureReason(error), error);
    journal->setIndex(QStringLiteral("Icleunik"));
    // Captures error by reference, so the message describes the failure present at the time of the
    // call.
    const auto failed = [&error] {
        return notUndone(QString::fromUtf8("Les écritures n'ont pas pu être enregistrées (%1)")
                             .arg(WriteFailureReason(error)),
                         error);
    };
    // Checks and changes share one loop below, unlike in RunMatching, so the transaction has to be
    // open before the first line is looked at: a refusal on the third line must also take back the
    // first two.
    Database::Transaction transaction(db);
    if (!transaction.isActive())
        return notUndone(WriteFailureReason(transaction.beginError()), transaction.beginError());
    for (qint64 key : group.keys) {
        if (!seekLine(*journal, key))
            return notUndone(QString::fromUtf8("Une des écritures du lettrage n'existe plus"));
        // The group is a copy read earlier. A line that has since been unmatched or given another
        // number stops the whole undo, so that a different group is not broken up.
        if (journal->value(QStringLiteral("pointage")).toInt() != group.number)
            return notUndone(QString::fromUtf8("Une des écritures ne porte plus le lettrage %1")
                                 .arg(numberText(group.number)));
        // With 0 the line meets the unmatched condition of AccountViewSource again, and
        // RunMatching accepts it once more. The counter in PV.INI is not lowered.
        if (!journal->edit(&error) || !journal->setValue(QStringLiteral("pointage"), 0, &error) ||
            !journal->update(&error)) {
            journal->cancelUpdate();
            return failed(); // what was changed before goes with the transaction
        }
    }
    if (!transaction.commit(&error))
        return failed();
    MatchingResult r;
    r.ok = true;
    r.number = group.number;
    r.message =
        QString::fromUtf8("Le lettrage %1 a été annulé : ").arg(numberText(group.number)) +
        (group.keys.size() == 1
             ? QString::fromUtf8("son écriture n'est plus lettrée")
             : QString::fromUtf8("ses %1 écritures ne sont plus lettrées").arg(group.keys.size()));
    return r;
}

} // namespace pv
