#pragma once

#include "browse/ReportEngine.h"
#include "revision/RevisionPlan.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace pv {

struct AppContext;
class OutputChooser;
class TextTableModel;
class WrappedNote;

// "Révision des loyers" (`revision`): the revisions of a month, each with
// the tenant, the lot, the current rent, the rent the law allows, the change
// and the rule that gave it or the refusal; "Appliquer" writes the ticked
// ones into the rent history and prints their letters, "Imprimer les
// lettres" prints those of the ticked lines. The rules are in RevisionPlan.h
// and RevisionApply.h.
class RevisionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RevisionDialog(AppContext& ctx, QWidget* parent = nullptr);

    const RevisionPlan& plan() const { return m_plan; }

private:
    // Reads the files again and lists the month typed; false (having said
    // why) when the month is wrong.
    bool showMonth();
    void fill();
    void showDetail();
    void apply();
    void printLetters();
    // The letters of the revisions ticked sent by e-mail instead, each to
    // the address the user gives for its tenant.
    void sendLetters();
    void openIndex();
    // The lines ticked.
    QList<RevisionLine> ticked() const;
    bool print(const ReportRows& rows);

    AppContext& m_ctx;
    RevisionFacts m_facts;
    RevisionPlan m_plan;
    QString m_failure; // why the files could not be read

    QLineEdit* m_month = nullptr;
    TextTableModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    WrappedNote* m_detail = nullptr;
    WrappedNote* m_skipped = nullptr;
    OutputChooser* m_output = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_send = nullptr;
};

} // namespace pv
