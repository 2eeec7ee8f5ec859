#pragma once

#include "bank/CsvReader.h"

#include <QByteArray>
#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace pv {

struct AppContext;

// "Format du fichier CSV": how a bank lays out its CSV statements — the
// separator, the character set, the date pattern, the decimal comma, the
// header lines to skip and the columns of the date, the label, the amount (or
// the debit and the credit) and a complement — remembered under the bank's
// name in GESTION.MDB. It opens on the layout remembered that reads the file,
// else on the one guessed from its first lines, and shows how the first lines
// read with the layout as it stands.
class CsvMappingDialog : public QDialog
{
    Q_OBJECT

public:
    CsvMappingDialog(AppContext& ctx, const QString& path, QWidget* parent = nullptr);

    // The layout chosen, once accepted.
    const CsvMapping& mapping() const { return m_mapping; }

    void accept() override;

private:
    void showMapping(const CsvMapping& mapping);
    CsvMapping typed() const;
    void bankChosen();
    void preview();

    AppContext& m_ctx;
    QByteArray m_head; // the first whole lines of the file
    QList<CsvMapping> m_stored;
    CsvMapping m_mapping;
    bool m_showing = false;

    QComboBox* m_bank = nullptr;
    QComboBox* m_separator = nullptr;
    QComboBox* m_encoding = nullptr;
    QComboBox* m_datePattern = nullptr;
    QCheckBox* m_decimalComma = nullptr;
    QSpinBox* m_header = nullptr;
    QSpinBox* m_dateColumn = nullptr;
    QSpinBox* m_labelColumn = nullptr;
    QRadioButton* m_oneColumn = nullptr;
    QRadioButton* m_twoColumns = nullptr;
    QSpinBox* m_amountColumn = nullptr;
    QSpinBox* m_debitColumn = nullptr;
    QSpinBox* m_creditColumn = nullptr;
    QSpinBox* m_memoColumn = nullptr;
    QTableWidget* m_preview = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace pv
