/*
 * Shapes journal rows into the forecast letters and the account statements. GroupShaper cuts the
 * row stream wherever the key changes; its two subclasses supply the key, start an item, add each
 * row to it and close it. This works only if rows arrive in the order given by the report
 * definitions, since a key that came back later would open a second item. Amounts are summed as
 * whole cents and turned into text at the end.
 */
#include "receipts/RentCycleReports.h"

#include "base/Clock.h"
#include "browse/ReportTexts.h"
#include "browse/SelectionFormula.h"
#include "receipts/QuittanceReport.h"

#include <utility>

namespace pv {

namespace {

// Landlord, tenant and lot, from the first line of the tenant.
QVariantMap parties(const QVariantMap& first)
{
    // Only the group's first row is read, so a different address on a later row of the same group
    // has no effect.
    return {
        {QStringLiteral("lot"), RowText(first, "code")},
        {QStringLiteral("bailleur"), RowText(first, "prop_nom")},
        {QStringLiteral("bailleur_adresse"),
         NonBlankLines({RowText(first, "prop_adr1"), RowText(first, "prop_adr2"),
                        RowText(first, "prop_ville")})},
        {QStringLiteral("locataire"), RowText(first, "nomlocat")},
        {QStringLiteral("lot_adresse"),
         NonBlankLines({RowText(first, "adr1"), RowText(first, "adr2"), RowText(first, "ville")})},
    };
}

QString dueName(const QString& letter)
{
    if (letter == u"L")
        return QStringLiteral("Loyer");
    if (letter == u"B")
        return QStringLiteral("Droit de bail");
    if (letter == u"C")
        return QStringLiteral("Provisions pour charges");
    // Any other letter, an empty one included, counts as miscellaneous.
    return QStringLiteral("Divers");
}

} // namespace

namespace {

// Items of consecutive rows with the same key, as the report's order brings
// them: each ends where the next begins.
class GroupShaper : public ReportShaper
{
public:
    // For rows with keys A, A, B the calls run begin, line, line for A, then close A, begin and
    // line for B; finish() closes B. The closing must come before begin(), which resets the totals
    // the subclass still holds for the old group.
    void add(const QVariantMap& row, QVariantList* items) override
    {
        QStringList key = keyOf(row);
        if (m_open && key != m_key) {
            *items << close();
            m_open = false;
        }
        if (!m_open) {
            m_key = std::move(key);
            m_open = true;
            begin(row);
        }
        line(row);
    }

    void finish(QVariantList* items) override
    {
        // The last group has no following row to close it, so it would be lost without this call.
        // With no rows at all nothing is open and no item is added.
        if (m_open)
            *items << close();
        m_open = false;
    }

protected:
    virtual QStringList keyOf(const QVariantMap& row) const = 0;
    virtual void begin(const QVariantMap& first) = 0;
    virtual void line(const QVariantMap& row) = 0;
    virtual QVariantMap close() = 0;

    // Read once when the shaper is made, so that all its items carry the same date even if
    // midnight passes during a long print.
    const QString m_issued = FrenchDateText(Clock::today());

private:
    QStringList m_key;
    bool m_open = false;
};

// Lot and name.
QStringList tenantKey(const QVariantMap& row)
{
    // The lot is part of the key, so one name in two lots gives two groups.
    return {RowText(row, "code"), RowText(row, "nomlocat")};
}

// A letter per tenant and month: a tenant's lines of several months (a
// selection wider than one month) each get their own letter.
class ForecastLetterShaper : public GroupShaper
{
public:
    QVariantMap values() const override { return {}; }

protected:
    QStringList keyOf(const QVariantMap& row) const override
    {
        // Year and month make one number: 1997 and 1 give 199701. The month stays below 100, so
        // two different months cannot give the same key.
        return tenantKey(row) << QString::number(row.value(QStringLiteral("annee")).toInt() * 100 +
                                                 row.value(QStringLiteral("mois")).toInt());
    }

    void begin(const QVariantMap& first) override
    {
        m_letter = parties(first);
        m_year = first.value(QStringLiteral("annee")).toInt();
        m_month = first.value(QStringLiteral("mois")).toInt();
        // One shaper serves every letter, so the total and the dues start again here.
        m_total = 0;
        m_dues.clear();
    }

    void line(const QVariantMap& row) override
    {
        const qint64 cents = RowCents(row, "appel");
        m_total += cents;
        m_dues << QVariantMap{{QStringLiteral("nature"), dueName(RowText(row, "type2"))},
                              {QStringLiteral("libelle"), RowText(row, "libelle")},
                              {QStringLiteral("montant"), EurosText(cents)}};
    }

    QVariantMap close() override
    {
        m_letter.insert(QStringLiteral("mois"), FrenchMonthText(m_year, m_month));
        m_letter.insert(QStringLiteral("periode"), FrenchPeriodText(m_year, m_month));
        m_letter.insert(QStringLiteral("sommes"), m_dues);
        m_letter.insert(QStringLiteral("total"), EurosText(m_total));
        m_letter.insert(QStringLiteral("date_emission"), m_issued);
        m_dues.clear();
        // Hands the letter over and leaves an empty map behind for the next group.
        return std::exchange(m_letter, QVariantMap());
    }

private:
    QVariantMap m_letter;
    int m_year = 0, m_month = 0;
    qint64 m_total = 0;
    QVariantList m_dues;
};

// A statement per tenant: the lines, their totals and the balance.
class AccountStatementShaper : public GroupShaper
{
public:
    // Meaningful only after finish(): the count goes up in close(), so before that the last
    // statement is not counted and a single-tenant report would still be marked empty.
    QVariantMap values() const override
    {
        return {{QStringLiteral("vide"), m_statements == 0},
                {QStringLiteral("date_emission"), m_issued}};
    }

protected:
    QStringList keyOf(const QVariantMap& row) const override { return tenantKey(row); }

    void begin(const QVariantMap& first) override
    {
        m_statement = parties(first);
        m_due = m_received = 0;
        m_lines.clear();
    }

    void line(const QVariantMap& row) override
    {
        // A row may carry both amounts; each goes to its own total.
        const qint64 d = RowCents(row, "appel"), r = RowCents(row, "encaissement");
        m_due += d;
        m_received += r;
        const int year = row.value(QStringLiteral("annee")).toInt();
        const int month = row.value(QStringLiteral("mois")).toInt();
        // The month is padded to two digits, so month 1 of 1997 reads "01/1997", and the date
        // keeps its first ten characters only. A zero amount is left blank rather than shown as a
        // zero.
        m_lines << QVariantMap{
            {QStringLiteral("periode"),
             QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year)},
            {QStringLiteral("date"), RowText(row, "date").left(10)},
            {QStringLiteral("libelle"), RowText(row, "libelle")},
            {QStringLiteral("prevu"), d != 0 ? EurosText(d) : QString()},
            {QStringLiteral("recu"), r != 0 ? EurosText(r) : QString()},
        };
    }

    QVariantMap close() override
    {
        ++m_statements;
        m_statement.insert(QStringLiteral("lignes"), m_lines);
        m_statement.insert(QStringLiteral("total_prevu"), EurosText(m_due));
        m_statement.insert(QStringLiteral("total_recu"), EurosText(m_received));
        // Received minus due, so a debt is negative: 50000 cents due and 30000 received give
        // -20000, and the debtor flag is set. An even account is not a debtor.
        m_statement.insert(QStringLiteral("solde"), EurosText(m_received - m_due));
        m_statement.insert(QStringLiteral("debiteur"), m_received < m_due);
        m_statement.insert(QStringLiteral("date_emission"), m_issued);
        m_lines.clear();
        return std::exchange(m_statement, QVariantMap());
    }

private:
    QVariantMap m_statement;
    qint64 m_due = 0, m_received = 0;
    QVariantList m_lines;
    qint64 m_statements = 0;
};

// The list names are shared by the definitions and the Shape functions, so that both ways of
// shaping fill the same list.
const QString kLetters = QStringLiteral("lettres");
const QString kStatements = QStringLiteral("releves");

} // namespace

const ReportDefinition& ForecastLetterReport()
{
    // The order must begin with the fields of the letter's key (lot, name, year, month); sorted
    // otherwise, a tenant's month could be split over several letters. cleunik only settles the
    // order of lines within a letter.
    static const ReportDefinition report{
        QStringLiteral("APPEL.RPT"),
        QStringLiteral("journal"),
        QStringLiteral("code, nomlocat, annee, mois, cleunik"),
        &ShapeForecastLetters,
        nullptr,
        kLetters,
        [] { return std::unique_ptr<ReportShaper>(std::make_unique<ForecastLetterShaper>()); }};
    return report;
}

QVariantMap ShapeForecastLetters(const ReportRows& rows)
{
    ForecastLetterShaper shaper;
    return ShapeAllRows(shaper, kLetters, rows);
}

const ReportDefinition& AccountStatementReport()
{
    // Lot and name come first because they are the statement's key; the remaining fields only
    // arrange the lines inside it, by month and then by type.
    static const ReportDefinition report{
        QStringLiteral("COMPTE.RPT"),
        QStringLiteral("journal"),
        QStringLiteral("code, nomlocat, annee, mois, type1, type2, cleunik"),
        &ShapeAccountStatements,
        nullptr,
        kStatements,
        [] { return std::unique_ptr<ReportShaper>(std::make_unique<AccountStatementShaper>()); }};
    return report;
}

QVariantMap ShapeAccountStatements(const ReportRows& rows)
{
    AccountStatementShaper shaper;
    return ShapeAllRows(shaper, kStatements, rows);
}

ReportRequest AccountStatementRequest(const QString& lotCode, const QString& tenant30)
{
    // The lot code is first put in its stored form and both texts go through FormulaText, so that
    // the formula compares them as text values. The tenant name is used as given and must already
    // be in the form the journal holds.
    return ReceiptsPrinterRequest(AccountStatementReport(),
                                  QStringLiteral("{journal.CODE} = ") +
                                      FormulaText(StoredLotCode(lotCode)) +
                                      QStringLiteral(" and {journal.POINTAGE} = 0 and "
                                                     "{journal.NOMLOCAT} = ") +
                                      FormulaText(tenant30),
                                  1);
}

} // namespace pv
