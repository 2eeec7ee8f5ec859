/*
 * Tests typed text and shows the user why it is refused, or asks what to do when a save fails. An
 * empty refusal means the text is accepted.
 */
#include "base/ui/EntryChecks.h"

#include "base/TypedText.h"
#include "base/ui/MessageService.h"

#include <QLineEdit>

namespace pv {

bool AcceptTypedText(QWidget* parent, const QString& text)
{
    const QString refusal = TypedTextRefusal(text);
    if (refusal.isEmpty())
        return true;
    MessageService::critical(parent, refusal);
    return false;
}

bool AcceptFieldText(QLineEdit* field)
{
    if (AcceptTypedText(field->window(), field->text()))
        return true;
    field->setFocus();
    field->selectAll();
    return false;
}

bool CloseWithoutSaving(QWidget* parent, const QString& error)
{
    // No is the default button, so a hasty Enter does not give the changes up.
    return MessageService::show(
               parent,
               error + QStringLiteral("\r\n\r\nFermer sans enregistrer les modifications ?"),
               MessageService::Icon::Critical, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::No) == QMessageBox::Yes;
}

} // namespace pv
