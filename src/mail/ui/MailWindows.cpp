/*
 * Hands each mail dialog class, with its parent window and the context, to the shared OpenForm
 * template.
 */
#include "mail/ui/MailWindows.h"

#include "base/ui/OpenForm.h"
#include "mail/ui/MailJournalDialog.h"
#include "mail/ui/MailSettingsDialog.h"

namespace pv {

void OpenMailSettings(QWidget* parent, AppContext& ctx)
{
    OpenForm<MailSettingsDialog>(parent, ctx);
}

void OpenMailJournal(QWidget* parent, AppContext& ctx)
{
    OpenForm<MailJournalDialog>(parent, ctx);
}

} // namespace pv
