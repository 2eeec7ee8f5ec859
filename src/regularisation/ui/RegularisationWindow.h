#pragma once

#include "regularisation/RegularisationStore.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace pv {

struct AppContext;
class OutputChooser;

// "Régularisation annuelle des charges locatives": for a lot or its whole
// residence and a year, each occupant's charges against his provisions, the
// balances applied to the tenants' accounts and their statements printed;
// the residence's distribution keys; a building's charge shared by a key.
class RegularisationWindow : public QDialog
{
    Q_OBJECT

public:
    explicit RegularisationWindow(AppContext& ctx, QWidget* parent = nullptr);

private:
    QWidget* makeStatementsPage();
    QWidget* makeKeysPage();
    QWidget* makeSharingPage();

    QString lotCode() const;
    QString residence() const;
    int year();
    // Reads the year's regularisation again; `told`: a refusal in a box too.
    void compute(bool told);
    void showRun();
    // The table rows chosen, tenants only: the selected ones, else all.
    QList<int> chosenRows(bool unappliedOnly) const;
    // The same once the regularisation was read; none, said with `none`.
    QList<int> rowsToWork(bool unappliedOnly, const QString& none);
    void apply();
    void print();

    void residenceChanged();
    void loadKeys(qint64 select = -1);
    void showKey();
    void showSharesTotal();
    void saveKey();
    void deleteKey();
    const DistributionKey* sharingKey() const;
    void showPreview();
    void share();

    AppContext& m_ctx;
    QStringList m_lotLines; // RESIDENC.DTA, the lot list's lines
    QComboBox* m_lots = nullptr;
    QCheckBox* m_wholeResidence = nullptr;
    QLineEdit* m_year = nullptr;
    QTabWidget* m_tabs = nullptr;

    QTableWidget* m_table = nullptr;
    QLabel* m_status = nullptr;
    OutputChooser* m_output = nullptr;
    RegularisationRun m_run;
    struct Row
    {
        qsizetype lot = -1;      // in m_run.lots
        qsizetype occupant = -1; // in its occupants
    };
    QList<Row> m_rows;

    QString m_keysResidence; // the residence m_keys are of
    QList<DistributionKey> m_keys;
    QStringList m_residenceLots; // its lot lines, in order
    QComboBox* m_keyList = nullptr;
    QLineEdit* m_keyName = nullptr;
    QTableWidget* m_shares = nullptr;
    QLabel* m_sharesTotal = nullptr;
    QPushButton* m_deleteKey = nullptr;

    QComboBox* m_kind = nullptr;
    QLineEdit* m_amount = nullptr;
    QSpinBox* m_month = nullptr;
    QLabel* m_sharingYear = nullptr;
    QComboBox* m_sharingKey = nullptr;
    QTableWidget* m_preview = nullptr;
};

} // namespace pv
