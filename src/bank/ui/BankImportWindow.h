#pragma once

#include "bank/BankImport.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QTabWidget;

namespace pv {

struct AppContext;
class StatementFilter;
class StatementModel;

// "Import d'un relevé bancaire": a statement file (OFX or QFX, QIF, CSV) of
// a bank account, each credit proposed for a tenant and each debit for a
// provider; the user changes what is wrong with the usual lists, ticks, and
// "Valider" writes the receipts and expenses as if keyed, all at once or
// none. The second page shows the texts learnt, which can be forgotten.
class BankImportWindow : public QDialog
{
    Q_OBJECT

public:
    explicit BankImportWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~BankImportWindow() override;

    // How the file is asked for; tests hand their own.
    using FileChooser = std::function<QString(QWidget* parent)>;
    void setFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }

    // Opens the statement at `path`, as "Ouvrir" does once the file is chosen.
    void openFile(const QString& path);
    const StatementModel& lines() const { return *m_model; }

protected:
    // Space ticks the current line whichever column it is in.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeStatementPage();
    QWidget* makeRulesPage();
    void chooseFile();
    // The statement read again with the type, account and CSV layout shown.
    void read();
    bool chooseCsvMapping();
    void showSession();
    void showTotals();
    qsizetype currentLine() const;
    void showLine();
    void lineEdited();
    void tenancyChosen();
    void monthChosen();
    void providerChosen();
    void expenseEdited();
    void clearProposal();
    void validate();
    void printQuittances(const QList<qint64>& receiptKeys);
    void loadRules();
    void forgetRule();

    AppContext& m_ctx;
    FileChooser m_choose;
    QString m_path;
    CsvMapping m_csvMapping;
    bool m_loading = false;

    QLabel* m_file = nullptr;
    QComboBox* m_format = nullptr;
    QComboBox* m_account = nullptr;
    QPushButton* m_csvButton = nullptr;
    QLabel* m_period = nullptr;
    QTabWidget* m_tabs = nullptr;

    StatementModel* m_model = nullptr;
    StatementFilter* m_filter = nullptr;
    QComboBox* m_show = nullptr;
    QTableView* m_view = nullptr;
    QComboBox* m_tenancy = nullptr;
    QDateEdit* m_month = nullptr;
    QComboBox* m_provider = nullptr;
    QComboBox* m_lot = nullptr;
    QLineEdit* m_kind = nullptr;
    QCheckBox* m_deductible = nullptr;
    QPushButton* m_clear = nullptr;
    QLabel* m_totals = nullptr;
    QCheckBox* m_print = nullptr;

    QTableWidget* m_rules = nullptr;
    QLabel* m_rulesStatus = nullptr;
    QPushButton* m_forget = nullptr;
};

} // namespace pv
