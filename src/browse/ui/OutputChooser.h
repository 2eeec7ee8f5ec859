#pragma once

#include "browse/ReportEngine.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace pv {

struct Settings;

// Where a printing form sends its report: the frame "Support de sortie" with
// `OutputList` ("Ecran" or "Imprimante", as `SupportSortie` says at opening,
// or "Choisir l'imprimante...", the system's print dialog) and the frame
// `frcopie` with the copies box `tecopie`, shown for the default printer only.
class OutputChooser : public QWidget
{
    Q_OBJECT

public:
    OutputChooser(const Settings& settings, const QString& copiesTitle, QWidget* parent);

    // The destination chosen and, for the default printer, the copies typed;
    // a count below 1 prints one and the box shows "1" again.
    ReportDestination take(int* copies);

private:
    void chosen();

    QComboBox* m_list = nullptr;
    QGroupBox* m_copiesFrame = nullptr;
    QLineEdit* m_copies = nullptr;
};

} // namespace pv
