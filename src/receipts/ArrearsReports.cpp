/*
 * Wraps arrears lines and reminder letters into report rows, and shapes those rows into the named
 * texts the reports print. The row builders store each object whole in a QVariant; the report
 * definitions point to the Shape functions, which take it out again and format it. For letters,
 * gap() decides: printable keeps those without a gap, and ReminderLettersNotice accounts for the
 * others. shapeLetters is the frame common to the three levels, each adding its own fields to
 * those of letterBase.
 */
#include "receipts/ArrearsReports.h"

#include "base/Clock.h"
#include "browse/NumberWords.h"
#include "browse/ReportTexts.h"
#include "receipts/ArrearsModel.h"

namespace pv {

namespace {

// Past this many letters left out, the notice counts the others.
constexpr int kListedGaps = 15;

// These keys join the row builders to the functions that read the rows. A key that differs on one
// side raises no error: QVariantMap::value gives an empty variant, and a default object comes out
// of it.
const QString kLine = QStringLiteral("ligne");
const QString kDate = QStringLiteral("au");
const QString kLetter = QStringLiteral("lettre");

QString dayText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// An amount of a column where 0 is shown empty.
QString amountOrBlank(qint64 cents)
{
    return cents == 0 ? QString() : EurosText(cents);
}

QVariantList addressLines(const QStringList& lines)
{
    return NonBlankLines(lines);
}

QString monthText(const Period& m)
{
    return FrenchMonthText(m.year(), m.month());
}

QString monthTitle(const Period& m)
{
    return FrenchMonthTitle(m.year(), m.month());
}

QString tenancyText(const TenancyKey& t)
{
    return QStringLiteral("%1 (lot %2)").arg(t.name, t.code);
}

QList<ReminderLetter> printable(const ReportRows& rows)
{
    QList<ReminderLetter> letters;
    for (const QVariantMap& row : rows) {
        // This has to apply the same gap test as ReminderLettersNotice, or a letter could be both
        // printed and announced as left out, or neither.
        const ReminderLetter letter = row.value(kLetter).value<ReminderLetter>();
        if (letter.gap() == LetterGap::None)
            letters.append(letter);
    }
    return letters;
}

QString gapText(const ReminderLetter& l)
{
    // Without a default case a compiler can warn when LetterGap gains a value not handled here.
    // The texts are written to follow a dash in a list, hence the small first letter of "aucun".
    switch (l.gap()) {
    case LetterGap::NothingOwed:
        return QString::fromUtf8("%1 ne doit plus rien au %2")
            .arg(tenancyText(l.ledger.tenancy), FrenchDateText(l.date));
    case LetterGap::NoLandlord:
        return QString::fromUtf8("aucun propriétaire n'est enregistré pour le lot %1 de %2")
            .arg(l.ledger.tenancy.code, l.ledger.tenancy.name);
    case LetterGap::None:
        break;
    }
    return QString();
}

// What every letter shows.
QVariantMap letterBase(const ReminderLetter& l)
{
    // The keys are the field names of the letters, so renaming one here means renaming it wherever
    // a template uses it.
    return {
        {QStringLiteral("bailleur"), l.landlord},
        {QStringLiteral("bailleur_adresse"), addressLines(l.landlordAddress)},
        {QStringLiteral("locataire"), l.ledger.tenancy.name},
        {QStringLiteral("lot"), l.ledger.tenancy.code},
        {QStringLiteral("lot_adresse"), addressLines(l.lotAddress)},
        {QStringLiteral("date_lettre"), FrenchDateText(l.date)},
        {QStringLiteral("total_du"), EurosText(l.ledger.owed)},
    };
}

// The months with something left: called, paid, left.
QVariantList unpaidMonths(const ReminderLetter& l)
{
    QVariantList months;
    for (const LedgerMonthRow& m : l.months(true))
        months << QVariantMap{{QStringLiteral("mois"), monthTitle(m.month)},
                              {QStringLiteral("appele"), EurosText(m.called)},
                              {QStringLiteral("paye"), EurosText(m.paid)},
                              {QStringLiteral("reste"), EurosText(m.remaining)}};
    return months;
}

// `shape` is called with the letter and its map, already filled by letterBase, and adds the fields
// of one level by reference. Each letter gets a fresh map, and the list under "lettres" is empty
// when no letter can be printed.
template <typename Shape> QVariantMap shapeLetters(const ReportRows& rows, Shape shape)
{
    QVariantList letters;
    for (const ReminderLetter& l : printable(rows)) {
        QVariantMap data = letterBase(l);
        shape(l, data);
        letters << data;
    }
    return {{QStringLiteral("lettres"), letters}};
}

} // namespace

ReportRows ArrearsListRows(const QList<ArrearsLine>& lines, const QDate& asOf)
{
    // The date is repeated in every row because the shaping function receives nothing but the
    // rows.
    ReportRows rows;
    rows.reserve(lines.size());
    for (const ArrearsLine& l : lines)
        rows << QVariantMap{{kLine, QVariant::fromValue(l)}, {kDate, asOf}};
    return rows;
}

const ReportDefinition& ArrearsListReport()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The list leaves out no line, so it has no notice function.
    static const ReportDefinition report{QStringLiteral("IMPAYES.RPT"), QStringLiteral("impayes"),
                                         QString(), &ShapeArrearsList, nullptr};
    return report;
}

QVariantMap ShapeArrearsList(const ReportRows& rows)
{
    QList<ArrearsLine> lines;
    QVariantList shaped;
    for (const QVariantMap& row : rows) {
        const ArrearsLine l = row.value(kLine).value<ArrearsLine>();
        lines << l;
        // The paper list says "aucune" where the grid leaves the cell empty.
        QString reminder = QStringLiteral("aucune");
        if (l.lastReminder)
            reminder = ArrearsCellText(l, kArrearsLastReminder);
        // An ageing group at zero is blank in a line, while the totals further down print it as an
        // amount.
        shaped << QVariantMap{
            {QStringLiteral("lot"), l.tenancy.code},
            {QStringLiteral("locataire"), l.tenancy.name},
            {QStringLiteral("du"), EurosText(l.owed)},
            {QStringLiteral("mois_ancien"), ArrearsCellText(l, kArrearsOldest)},
            {QStringLiteral("a30"), amountOrBlank(l.ageing.upTo30)},
            {QStringLiteral("a60"), amountOrBlank(l.ageing.upTo60)},
            {QStringLiteral("a90"), amountOrBlank(l.ageing.upTo90)},
            {QStringLiteral("plus90"), amountOrBlank(l.ageing.over90)},
            {QStringLiteral("relance"), reminder},
            {QStringLiteral("proposee"), ArrearsCellText(l, kArrearsProposed)},
        };
    }
    // Added up from the lines just unpacked, so the totals cover exactly the rows printed.
    const ArrearsTotals t = TotalsOf(lines);
    // With no rows there is none to carry the date, so an empty list is dated today.
    const QDate asOf = rows.isEmpty() ? Clock::today() : rows.first().value(kDate).toDate();
    return {
        {QStringLiteral("date_liste"), FrenchDateText(asOf)},
        {QStringLiteral("lignes"), shaped},
        {QStringLiteral("nombre"), TenanciesText(t.tenancies)},
        {QStringLiteral("total_du"), EurosText(t.owed)},
        {QStringLiteral("total_a30"), EurosText(t.ageing.upTo30)},
        {QStringLiteral("total_a60"), EurosText(t.ageing.upTo60)},
        {QStringLiteral("total_a90"), EurosText(t.ageing.upTo90)},
        {QStringLiteral("total_plus90"), EurosText(t.ageing.over90)},
    };
}

ReportRows ReminderLetterRows(const QList<ReminderLetter>& letters)
{
    ReportRows rows;
    rows.reserve(letters.size());
    for (const ReminderLetter& l : letters)
        rows << QVariantMap{{kLetter, QVariant::fromValue(l)}};
    return rows;
}

const ReportDefinition& ReminderLetterReport(int level)
{
    // The three definitions share their table name and notice and differ in template and shaping
    // function. These two go together: each function fills the fields for its own level.
    static const ReportDefinition friendly{QStringLiteral("RELANCE1.RPT"),
                                           QStringLiteral("relance"), QString(),
                                           &ShapeFriendlyReminders, &ReminderLettersNotice};
    static const ReportDefinition notice{QStringLiteral("RELANCE2.RPT"), QStringLiteral("relance"),
                                         QString(), &ShapeFormalNotices, &ReminderLettersNotice};
    static const ReportDefinition bailiff{QStringLiteral("RELANCE3.RPT"), QStringLiteral("relance"),
                                          QString(), &ShapeBailiffSummaries,
                                          &ReminderLettersNotice};
    return level == kBailiffSummary ? bailiff : level == kFormalNotice ? notice : friendly;
}

QString ReminderLettersNotice(const ReportRows& rows)
{
    QStringList lines;
    int leftOut = 0;
    for (const QVariantMap& row : rows) {
        const ReminderLetter l = row.value(kLetter).value<ReminderLetter>();
        if (l.gap() == LetterGap::None)
            continue;
        // The counter goes on past the limit while the texts stop, so the total stays right.
        if (++leftOut <= kListedGaps)
            lines << gapText(l);
    }
    if (leftOut == 0)
        return QString();
    // A single letter is told in one sentence instead of a list. gapText gives a text for every
    // letter with a gap, so there is a first character to raise: "aucun propriétaire" becomes
    // "Aucun propriétaire".
    if (leftOut == 1) {
        QString only = lines.first();
        only[0] = only[0].toUpper();
        return only + QString::fromUtf8(" : la lettre n'est pas éditée");
    }
    // With 17 letters left out, fifteen are named and the last line reads "et 2 autres". It is
    // added before the loop below, so it gets its dash too.
    if (leftOut > kListedGaps)
        lines << QStringLiteral("et %1 autres").arg(leftOut - kListedGaps);
    for (QString& line : lines)
        line.prepend(QStringLiteral("- "));
    // The number is filled in before the lines are joined on, so a percent sign in a tenant's name
    // is not taken for a place marker.
    return QString::fromUtf8("%1 lettres ne sont pas éditées :\n").arg(leftOut) + lines.join(u'\n');
}

QVariantMap ShapeFriendlyReminders(const ReportRows& rows)
{
    return shapeLetters(rows, [](const ReminderLetter& l, QVariantMap& data) {
        data.insert(QStringLiteral("mois"), unpaidMonths(l));
    });
}

QVariantMap ShapeFormalNotices(const ReportRows& rows)
{
    return shapeLetters(rows, [](const ReminderLetter& l, QVariantMap& data) {
        data.insert(QStringLiteral("mois"), unpaidMonths(l));
        // The sum in words comes from the same ledger amount as "total_du" in letterBase, so words
        // and figures agree.
        data.insert(QStringLiteral("total_lettres"), FrenchAmountWords(l.ledger.owed));
        // A flag goes with the date, so that the mention of an earlier reminder can be left out;
        // last() must not be called on an empty list, hence the test in the next entry as well.
        data.insert(QStringLiteral("avec_rappel"), !l.earlier.isEmpty());
        data.insert(QStringLiteral("rappel"),
                    l.earlier.isEmpty() ? QString() : FrenchDateText(l.earlier.last().date));
    });
}

QVariantMap ShapeBailiffSummaries(const ReportRows& rows)
{
    return shapeLetters(rows, [](const ReminderLetter& l, QVariantMap& data) {
        QVariantList months;
        // Summed over the months listed, so the two totals match the columns above them.
        qint64 called = 0, paid = 0;
        // Passing false, where unpaidMonths passes true, does not restrict the account to months
        // with something left.
        for (const LedgerMonthRow& m : l.months(false)) {
            called += m.called;
            paid += m.paid;
            // The balance is printed with its sign turned, so that a debt reads as a positive sum:
            // -45000 cents in the ledger becomes 450 euros.
            months << QVariantMap{{QStringLiteral("mois"), m.month.text()},
                                  {QStringLiteral("echeance"), dayText(m.dueDate)},
                                  {QStringLiteral("appele"), EurosText(m.called)},
                                  {QStringLiteral("paye"), EurosText(m.paid)},
                                  {QStringLiteral("reste"), EurosText(m.remaining)},
                                  {QStringLiteral("solde"), EurosText(-m.balance)}};
        }
        QVariantList payments;
        for (const LedgerPayment& p : l.paymentsSince()) {
            // Names what the payment went to: its months in the order of the allocations, then
            // "avance" when part of it was credited. A payment covering two months with some left
            // over shows three entries separated by commas.
            QStringList set;
            for (const LedgerAllocation& a : p.allocations)
                set << a.month.text();
            if (p.credited > 0)
                set << QStringLiteral("avance");
            payments << QVariantMap{{QStringLiteral("date"), dayText(p.date)},
                                    {QStringLiteral("montant"), EurosText(p.amount)},
                                    {QStringLiteral("imputation"), set.join(QStringLiteral(", "))}};
        }
        QVariantList reminders;
        // Follows the order of `earlier`, with the long level names, as there is room for them
        // here.
        for (const ReminderSent& r : l.earlier)
            reminders << QVariantMap{{QStringLiteral("date"), dayText(r.date)},
                                     {QStringLiteral("niveau"), ReminderLevelName(r.level)},
                                     {QStringLiteral("montant"), EurosText(r.amount)}};
        // Needs oldestUnpaid to be set; printable has already dropped the letters whose gap is
        // NothingOwed.
        data.insert(QStringLiteral("premier_impaye"), monthText(*l.ledger.oldestUnpaid));
        data.insert(QStringLiteral("mois"), months);
        data.insert(QStringLiteral("total_appele"), EurosText(called));
        data.insert(QStringLiteral("total_paye"), EurosText(paid));
        // Each optional part has a yes or no field beside its content, so that a heading need not
        // be printed over an empty table.
        data.insert(QStringLiteral("avec_versements"), !payments.isEmpty());
        data.insert(QStringLiteral("versements"), payments);
        data.insert(QStringLiteral("avec_relances"), !reminders.isEmpty());
        data.insert(QStringLiteral("relances"), reminders);
        data.insert(QStringLiteral("avec_avance"), l.ledger.credit > 0);
        data.insert(QStringLiteral("avance"), EurosText(l.ledger.credit));
    });
}

} // namespace pv
