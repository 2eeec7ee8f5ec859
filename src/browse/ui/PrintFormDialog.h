#pragma once

#include "base/OperationSelection.h"
#include "browse/ReportEngine.h"
#include "browse/SelectionFormula.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace pv {

struct AppContext;
class OutputChooser;

// What the printing forms share: the year box, the lot list, the output
// chooser with its copies, "Imprimer" and "Annuler", and the steps of a print
// (the year and the copies read back into their boxes, the run, its failure).
// Each form adds its own controls and its selection.
class PrintFormDialog : public QDialog
{
    Q_OBJECT

protected:
    PrintFormDialog(AppContext& ctx, const char* formName, const QString& caption, QWidget* parent);

    // The controls, each added at the bottom of the form as it is called.
    QLineEdit* addYearBox();
    QComboBox* addLotList();
    // "Support de sortie" with `OutputList`, and `frcopie` titled `copiesTitle`.
    void addOutputChooser(const QString& copiesTitle);
    // The exclusive options of the frame "Type d'édition"; the first is chosen.
    QGroupBox* addEditionType(QRadioButton* first, QRadioButton* second);
    void addButtons();
    // A button of the form's own left of "Imprimer" (after addButtons).
    QPushButton* addSideButton(const QString& caption, const char* name);
    // The lot list shows only while `option` is chosen.
    void showLotWith(QRadioButton* option);
    QVBoxLayout* body() const { return m_body; }

    // Step 2 of a print: the year typed made a number (0: this year), shown back.
    int takeYear();
    // The lot record chosen in `Combo1`; empty when the list is empty.
    QString chosenLot() const;
    // The chosen lot alone, or every lot of its residence.
    LotCodeRange chosenLots(bool wholeResidence) const;
    // The chosen lot while `option` is chosen; none (every lot) otherwise.
    std::optional<QString> chosenLotWhen(const QRadioButton* option) const;
    // Steps 3 to 5: the chooser's destination and copies ("1" put back in a
    // copies box below 1) on a form that has one, the run, and a failure or
    // nothing to print said in a box. `runner` runs the request (RunReport
    // when null).
    using ReportRunner = ReportResult (*)(const ReportRequest& request, QWidget* parent);
    void run(ReportRequest request, ReportRunner runner = nullptr);

    virtual void print() = 0;

    AppContext& m_ctx;
    QLineEdit* m_year = nullptr;
    QComboBox* m_lots = nullptr;
    QWidget* m_lotRow = nullptr; // the list and its label
    OutputChooser* m_output = nullptr;
    QPushButton* m_print = nullptr;

private:
    QVBoxLayout* m_body = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
};

} // namespace pv
