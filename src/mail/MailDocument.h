#pragma once

// A document to send by e-mail, as the window that prints it hands it over:
// what it is, to whom, and how to make its PDF (the report of that one
// document, the same as it prints).

#include "browse/ReportEngine.h"
#include "mail/MailJournal.h"
#include "mail/MailSettings.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace pv {

struct MailDocument
{
    MailKind kind = MailKind::Quittance;
    QString title;       // "Quittance de loyer AB01 mai 2025": the journal's and the PDF's name
    QString documentKey; // what it is made from, for the journal: "recettes:1234"
    QString recipient;   // the tenant's, guarantor's or owner's name
    QString address;     // empty: the recipient has none, and nothing is sent
    // The words of the texts it fills: "periode", "lot" (MailWords()).
    QHash<QString, QString> values;
    // The report of this document alone.
    std::function<PreparedReport()> prepare;
};

// "DURAND Paul (Quittance de loyer AB01 mai 2025)": how messages name it.
QString MailDocumentName(const QString& recipient, const QString& title);

// The PDF of `document`; false with the French reason (an empty report is
// one: nothing to send).
bool MailDocumentPdf(const MailDocument& document, QByteArray* pdf, QString* why);

// The journal line of `document` at `now`, its subject and text filled from
// the settings.
JournalMail ComposeJournalMail(const MailSettings& settings, const MailDocument& document,
                               const QDateTime& now);
// The mail of a journal line, from the sender of the settings.
OutgoingMail MailOfJournal(const MailSettings& settings, const JournalMail& line,
                           const QByteArray& attachment, const QDateTime& now);

} // namespace pv
