#pragma once

#include "tools/ParameterForm.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace pv {

struct AppContext;

// "Paramétrage de la Pravelle": every setting of PV.INI on eight tabs.
// "Valider" stores them in the context and rewrites PV.INI at once.
class ParameterDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ParameterDialog(AppContext& ctx, QWidget* parent = nullptr);

    // What the controls hold now.
    ParameterForm form() const;

private:
    void buildTabs();
    void load();
    void newMethod();
    void currentMethod();
    void validate();
    void cancel();
    // A number box that holds something other than a number: said, its tab
    // shown and the box focused. False when one was refused.
    bool numbersAcceptable();

    AppContext& m_ctx;
    QTabWidget* m_tabs = nullptr;
    QHash<QString, QCheckBox*> m_checks; // by object name
    QHash<QString, QLineEdit*> m_texts;
    QRadioButton* m_currentMethod = nullptr; // SSOption1
    QRadioButton* m_newMethod = nullptr;     // SSOption2
    QRadioButton* m_defaultMethod = nullptr; // SSOption3
    QRadioButton* m_screen = nullptr;        // SSOption4
    QRadioButton* m_printer = nullptr;       // SSOption5
    QLabel* m_methodPanel = nullptr;         // SSPanel1
    QString m_loadedMethod;
    QString m_pendingMethod;
};

} // namespace pv
