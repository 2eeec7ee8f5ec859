#pragma once

#include "tax/Form2044.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;

namespace pv {

struct AppContext;
class OutputChooser;

// "Formulaire 2044 : revenus fonciers par bien": the return of the owner of a
// lot for a year, each line of the form for each of the owner's properties
// and in total, the result with the boxes of the main return and the
// deficits carried forward, the micro-foncier regime beside the real one.
// "Données..." opens the inputs no entry holds; printing stores the
// deficits the year leaves for the next.
class Form2044Dialog : public QDialog
{
    Q_OBJECT

public:
    Form2044Dialog(AppContext& ctx, int year, const QString& lotLine, QWidget* parent = nullptr);

    const Form2044Return& shown() const { return m_return; }

private:
    void compute();
    static QString withoutInputs();
    void showReturn();
    void editInputs();
    void compare();
    void print();
    void storeNextYearDeficits();
    int year() const;

    AppContext& m_ctx;
    QString m_lotLine;
    QString m_owner;
    ReturnInputs m_inputs;
    QString m_inputsError; // why the inputs could not be read; empty when they were
    Form2044Return m_return;

    QLineEdit* m_year = nullptr;
    QLabel* m_ownerLabel = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTableWidget* m_lines = nullptr;
    QTableWidget* m_result = nullptr;
    QTableWidget* m_boxes = nullptr;
    QTableWidget* m_carries = nullptr;
    QTableWidget* m_micro = nullptr;
    QLabel* m_microText = nullptr;
    OutputChooser* m_output = nullptr;
    QLabel* m_panel = nullptr;
};

} // namespace pv
