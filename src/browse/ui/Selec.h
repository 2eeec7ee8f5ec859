#pragma once

#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace pv {

// "Sélection des opérations": the kind of entry, live or archive.
class Selec : public QDialog
{
    Q_OBJECT

public:
    explicit Selec(QWidget* parent = nullptr);

private:
    void choose();
    void cancel();

    QRadioButton* m_receipts = nullptr;
    QRadioButton* m_expenses = nullptr;
    QRadioButton* m_misc = nullptr;
    QRadioButton* m_charges = nullptr;
    QCheckBox* m_archive = nullptr;
};

} // namespace pv
