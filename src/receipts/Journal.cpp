/*
 * Builds the lines of the tenant accounts in memory and stores them in the journal. ForecastLines,
 * PaymentLines and CancellationLines all go through build, which makes one line per non-zero
 * amount and lets the kind decide type, label and amount column. WriteJournalLines then adds such
 * a list to an open recordset, record by record. DeletionLines reads header and amounts from the
 * receipt's current record, so it must run while that record can still be read.
 */
#include "receipts/Journal.h"

#include "base/Settings.h"
#include "entries/RowWrites.h"
#include "store/ReferenceFiles.h"

namespace pv {

namespace {

constexpr int kNameLength = 30;

// Type letter and label beginnings for one of the four amounts. Each beginning ends with a blank
// because JournalLabel puts the month straight after it.
struct AmountKind
{
    const char* letter;
    const char* forecast;
    const char* payment;
    const char* cancellation;
};

// The order must match amountAt: rent, lease duty, provisions, misc. build uses one index for
// both, so a swap would give amounts the wrong letter and label.
const AmountKind kKinds[4] = {
    {"L", "Prévision loyer ", "Paiement loyer ", "annul loyer "},
    {"B", "Prévision droit de bail ", "Paiement droit de bail ", "annul droit de bail "},
    {"C", "Prévision prov. charges ", "Paiement prov. charges ", "annul prov. charges "},
    {"D", "Prévision divers ", "Paiement divers ", "annul divers "},
};

double amountAt(const JournalAmounts& a, int i)
{
    switch (i) {
    case 0:
        return a.rent;
    case 1:
        return a.leaseDuty;
    case 2:
        return a.provisions;
    default:
        return a.misc;
    }
}

// Year and month become numbers here, "05" giving 5, while the label is made from the header's
// text. Text that is not a number would give 0.
JournalLine baseLine(const JournalHeader& h, const std::optional<JournalLot>& lot,
                     const QString& date)
{
    JournalLine line;
    line.code = h.lotCode;
    line.annee = h.yearText.trimmed().toInt();
    line.mois = h.monthText.trimmed().toInt();
    line.nomlocat = Pad(h.tenant, kNameLength);
    line.date = date;
    line.lot = lot;
    return line;
}

enum class Kind { Forecast, Payment, Cancellation };

// Rent 500, lease duty 0, provisions 50 and misc 0 give two lines, "L" with 500 and "C" with 50.
// The form matters only for cancellations.
QList<JournalLine> build(Kind kind, const JournalHeader& h, const JournalAmounts& amounts,
                         std::optional<qint64> key, CancellationForm form,
                         const std::optional<JournalLot>& lot, const QString& date)
{
    QList<JournalLine> lines;
    for (int i = 0; i < 4; ++i) {
        const double amount = amountAt(amounts, i);
        // Only an exact zero is skipped; a negative amount still gets its line.
        if (amount == 0)
            continue;
        JournalLine line = baseLine(h, lot, date);
        const AmountKind& k = kKinds[i];
        // Starts as the payment text, so the payment case has no need to set it.
        const char* prefix = k.payment;
        line.clerecette = key;
        switch (kind) {
        case Kind::Forecast:
            line.type1 = QStringLiteral("A");
            line.type2 = QString::fromLatin1(k.letter);
            prefix = k.forecast;
            line.appel = amount;
            break;
        case Kind::Payment:
            line.type1 = QStringLiteral("P");
            line.type2 = QString::fromLatin1(k.letter);
            line.encaissement = amount;
            break;
        case Kind::Cancellation:
            line.type1 = QStringLiteral("P");
            line.type2 = QStringLiteral("L"); // whatever the amount
            prefix = k.cancellation;
            // Cancelling 500 gives either 500 in appel or -500 in encaissement. Both raise appel
            // less encaissement by 500, which undoes the payment.
            if (form == CancellationForm::AmountDue)
                line.appel = amount;
            else
                line.encaissement = -amount;
            break;
        }
        line.libelle = JournalLabel(QString::fromUtf8(prefix), h);
        lines.append(line);
    }
    return lines;
}

// A null reads as 0, so build makes no line for it.
double storedAmount(const Recordset& rs, const char* field)
{
    const QVariant v = rs.value(QLatin1String(field));
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace

// "Prévision loyer " with month "1", year "1998" and tenant "MARTIN Anne" gives "Prévision loyer
// 1/1998 MARTIN Anne". Text beyond the limit is cut from the end, so the name is shortened first.
QString JournalLabel(const QString& prefix, const JournalHeader& header)
{
    const QString label = prefix + header.monthText.trimmed() + QLatin1Char('/') +
                          header.yearText.trimmed() + QLatin1Char(' ') + header.tenant.trimmed();
    return label.left(kJournalLabelLength);
}

// The day comes first, so these texts do not sort in order of time.
QString JournalDateText(const QDateTime& when)
{
    return when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QList<JournalLine> ForecastLines(const JournalHeader& header, const JournalAmounts& amounts,
                                 const std::optional<JournalLot>& lot, const QString& date)
{
    // The key is 0 and not absent, so SetJournalLineFields does write clerecette for a forecast.
    return build(Kind::Forecast, header, amounts, qint64(0), CancellationForm::AmountDue, lot,
                 date);
}

QList<JournalLine> PaymentLines(const JournalHeader& header, const JournalAmounts& amounts,
                                qint64 receiptKey, const std::optional<JournalLot>& lot,
                                const QString& date)
{
    return build(Kind::Payment, header, amounts, receiptKey, CancellationForm::AmountDue, lot,
                 date);
}

CancellationForm CancellationFormFrom(const Settings& settings)
{
    return settings.appelAnnulNeg ? CancellationForm::NegativePayment : CancellationForm::AmountDue;
}

QList<JournalLine> CancellationLines(const JournalHeader& header, const JournalAmounts& amounts,
                                     qint64 receiptKey, CancellationForm form,
                                     const std::optional<JournalLot>& lot, const QString& date)
{
    return build(Kind::Cancellation, header, amounts, receiptKey, form, lot, date);
}

// The month is rebuilt from a number, so a receipt of May gives "5" in the label even if "05" was
// typed for its payment lines.
JournalHeader StoredReceiptHeader(const Recordset& receipts)
{
    JournalHeader h;
    h.lotCode = receipts.value(QStringLiteral("code")).toString();
    h.yearText = QString::number(receipts.value(QStringLiteral("annee")).toInt());
    h.monthText = QString::number(receipts.value(QStringLiteral("mois")).toInt());
    h.tenant = receipts.value(QStringLiteral("occupant")).toString();
    return h;
}

JournalAmounts StoredReceiptAmounts(const Recordset& receipts)
{
    return {storedAmount(receipts, "loyer"), storedAmount(receipts, "droit_bail"),
            storedAmount(receipts, "prov_charges"), storedAmount(receipts, "divers")};
}

// Uses the negative payment form whatever the settings say, and passes no lot, so the lot fields
// are not set.
QList<JournalLine> DeletionLines(const Recordset& receipts, const QString& date)
{
    return CancellationLines(StoredReceiptHeader(receipts), StoredReceiptAmounts(receipts),
                             receipts.value(QStringLiteral("cleunik")).toLongLong(),
                             CancellationForm::NegativePayment, std::nullopt, date);
}

// Only fills the fields: the caller must have begun the record with addNew and must finish it with
// update.
bool SetJournalLineFields(Recordset& journal, const JournalLine& l, DbError* error)
{
    bool ok = SetFields(journal,
                        {{"code", l.code},
                         {"annee", l.annee},
                         {"mois", l.mois},
                         {"nomlocat", l.nomlocat},
                         {"type1", l.type1},
                         {"type2", l.type2},
                         {"libelle", l.libelle},
                         {"appel", l.appel},
                         {"encaissement", l.encaissement},
                         {"pointage", l.pointage},
                         {"date", l.date}},
                        error);
    // Manual lines carry no receipt key: the field stays unset.
    if (ok && l.clerecette)
        ok = journal.setValue(QStringLiteral("clerecette"), *l.clerecette, error);
    if (ok && l.lot)
        ok = SetLotFields(journal, *l.lot, error);
    return ok;
}

// Stops at the first failure. Lines stored before it are not taken back here, so all-or-nothing
// needs a transaction around the call.
bool WriteJournalLines(Recordset& journal, const QList<JournalLine>& lines, DbError* error)
{
    for (const JournalLine& l : lines) {
        if (!journal.addNew(error))
            return false;
        if (!SetJournalLineFields(journal, l, error) || !journal.update(error)) {
            journal.cancelUpdate();
            return false;
        }
    }
    return true;
}

} // namespace pv
