/*
 * Builds the small pieces that entry dialogs share: a caption tied to its field, a named text box
 * and the save/cancel row. The widgets belong to their Qt parent; the caller places them in a
 * layout.
 */
#include "base/ui/FormParts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pv {

QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    // Without an explicit parent the buddy must already have one, as the label is created in it.
    auto* label = new QLabel(text, parent ? parent : buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

QLineEdit* NamedBox(const char* name, int maxLength, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

SaveCancelRow MakeSaveCancelRow(QDialog* dialog, const QString& cancelText, const char* saveName,
                                const char* cancelName)
{
    auto* save = new QPushButton(QStringLiteral("&Enregistrer"), dialog);
    save->setObjectName(QLatin1String(saveName));
    save->setDefault(true);
    auto* cancel = new QPushButton(cancelText, dialog);
    cancel->setObjectName(QLatin1String(cancelName));
    // With the focus on this button Enter cancels, although saving is the dialog's default.
    cancel->setAutoDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Created without a parent: the caller must add the row to a layout, which then owns it.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(save);
    row->addWidget(cancel);
    return {save, cancel, row};
}

} // namespace pv
