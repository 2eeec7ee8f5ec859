#pragma once

// The windows of the documents sent by e-mail, one entry function each: the
// window opens modally for `parent` on the context and returns when it
// closed. Sending itself is mail/ui/MailSending.h.

class QWidget;

namespace pv {

struct AppContext;

// `reglagescourriel`: the mail server, the sender and the texts.
void OpenMailSettings(QWidget* parent, AppContext& ctx);
// `journalcourriels`: the mails noted, and those not sent sent again.
void OpenMailJournal(QWidget* parent, AppContext& ctx);

} // namespace pv
