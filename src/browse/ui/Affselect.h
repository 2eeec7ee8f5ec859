#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace pv {

// "Affichage des écritures": the year, months and lot the grids show.
class Affselect : public QDialog
{
    Q_OBJECT

public:
    explicit Affselect(QWidget* parent = nullptr);

private:
    void confirm();
    void cancel();

    QLineEdit* m_year = nullptr;
    QLineEdit* m_fromMonth = nullptr;
    QLineEdit* m_toMonth = nullptr;
    QComboBox* m_lot = nullptr;
};

} // namespace pv
