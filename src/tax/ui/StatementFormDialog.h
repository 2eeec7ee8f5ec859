#pragma once

#include "browse/ReportEngine.h"
#include "tax/TaxReports.h"

#include <QDialog>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace pv {

struct AppContext;
class OutputChooser;

// What the two declaration forms share: the boxes of their period on top,
// the lot list, the output chooser, "Imprimer" and "Annuler", the status
// panel along the bottom edge, and the printing of a statement.
class StatementFormDialog : public QDialog
{
    Q_OBJECT

protected:
    StatementFormDialog(AppContext& ctx, const char* formName, const QString& caption,
                        QWidget* parent);

    // The period's boxes go here, a label and its box a row.
    QGridLayout* periodRows() const { return m_period; }
    // A button of the form's own, left of "Imprimer", reached after the
    // output chooser; added before finish().
    QPushButton* addButton(const QString& caption, const char* name);
    // Called by the subclass once its boxes are in.
    void finish();

    // The lot record chosen; empty when the list is empty.
    QString chosenLot() const;
    // Shows a step in the status panel at once.
    void panelSays(const QString& text);
    // The statement's lines through its report to the chosen output. False,
    // with the reason, when it could not be printed.
    bool printStatement(const QString& reportFile, const QList<StatementLine>& lines,
                        QString* error);
    // A report prepared after the statement, to the output the statement
    // went to. False, with the reason, when it could not be printed.
    bool printDocument(const PreparedReport& prepared, QString* error);

    virtual void print() = 0;

    AppContext& m_ctx;

private:
    QGridLayout* m_period = nullptr;
    QComboBox* m_lots = nullptr;
    OutputChooser* m_output = nullptr;
    QLabel* m_panel = nullptr;
    QList<QPushButton*> m_buttons;
    ReportDestination m_destination = ReportDestination::Preview;
    int m_copies = 1;
};

} // namespace pv
