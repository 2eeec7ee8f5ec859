/*
 * Gives dialogs two yes-or-no checks that show their own message on the given parent, so the
 * caller only has to test the result.
 */
#include "referential/ui/EntryChecks.h"

#include "app/ui/MessageService.h"
#include "store/Cp1252.h"

namespace pv {

bool AcceptTypedText(QWidget* parent, const QString& text)
{
    QChar bad;
    if (Cp1252::canEncode(text, &bad))
        return true;
    MessageService::critical(parent, Cp1252::unencodableMessage(bad));
    return false;
}

// Only Yes returns true; any other answer means the caller must stay open.
bool CloseWithoutSaving(QWidget* parent, const QString& error)
{
    return MessageService::show(
               parent, error + QStringLiteral("\r\n\r\nFermer sans enregistrer les modifications ?"),
               MessageService::Icon::Critical, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::No) == QMessageBox::Yes;
}

} // namespace pv
