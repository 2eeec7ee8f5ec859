#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace pv {

// A caption whose access key moves the focus to the field it names; it
// belongs to the field's parent unless told otherwise.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent = nullptr);

// A box of text named as its form names it, holding maxLength characters.
QLineEdit* NamedBox(const char* name, int maxLength, QWidget* parent);

// The "Enregistrer" / cancel buttons at the right of an entry dialog, named as
// the window's form names them: saving is the default button, cancelling
// rejects the dialog. The caller connects save.
struct SaveCancelRow
{
    QPushButton* save;
    QPushButton* cancel;
    QHBoxLayout* row;
};
SaveCancelRow MakeSaveCancelRow(QDialog* dialog, const QString& cancelText,
                                const char* saveName = "cmdEnregistrer",
                                const char* cancelName = "cmdAnnuler");

} // namespace pv
