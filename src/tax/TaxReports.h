#pragma once

// What the yearly statements print, as lines, and the report definitions that
// lay them out: DECLFONC.RPT (property-income declaration), DECLDBTA.RPT
// (lease duty and additional tax), DBTA.RPT (the receipts behind the
// latter) and DECL2044.RPT (the return of form 2044, Form2044Report.h).

#include "browse/ReportEngine.h"
#include "tax/LeaseDuty.h"
#include "tax/PropertyIncome.h"

#include <QList>
#include <QString>

namespace pv {

// One printed line of a statement.
struct StatementLine
{
    enum class Kind { Blank, Heading, Amount };
    Kind kind = Kind::Blank;
    QString number;     // Amount lines of the declaration: the rubric number, "  " for 0
    QString text;       // Heading: the text at column 30; Amount: the title at the start
    QString amount;     // at column 60, right-aligned; empty for none
    bool title = false; // the statement's title, its first line
};

// The declaration's lines: its title and its underline at column 30, three
// blank lines, the lot's address and town, two blank lines, the owner's name,
// address, complement and town, two blank lines, then one line per rubric:
// number, label and, at column 60, the value in euros (none when it is 0).
QList<StatementLine> PropertyIncomeStatementLines(const PropertyIncomeDeclaration& declaration);
// The lease-duty statement's lines: the same head, then the rents, the duty
// received, the duty computed and the additional tax, a blank line and the
// amount to pay, every amount in euros, zeros included.
QList<StatementLine> LeaseDutyStatementLines(const LeaseDutyStatement& statement);

// The lines as the rows of a report definition ("genre", "numero", "texte",
// "montant", "titre").
ReportRows StatementRows(const QList<StatementLine>& lines);

// Shaping functions of the three reports.
QVariantMap ShapeStatement(const ReportRows& rows);
// DBTA.RPT: one row per receipt of `recettes`, with the totals of the rents
// and the duty received as the statement counts them (absolute values).
QVariantMap ShapeLeaseDutyDetail(const ReportRows& rows);

// The four definitions. The statements have no table: their rows are made
// by the program.
const QList<ReportDefinition>& TaxReportDefinitions();
// Null when `bareName` is none of them (letter case ignored).
const ReportDefinition* FindTaxReportDefinition(const QString& bareName);

} // namespace pv
