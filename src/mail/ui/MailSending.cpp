/*
 * Sends documents by mail, or sends journal lines again, and tells the user how it went. Both runs
 * first fill a Sender (open journal database, settings, password), then build a list of jobs, hand
 * it to runJobs and finish with tell. SendDocumentsByMail writes each mail to the journal before
 * any mail leaves, so a stopped run still has its lines there. The mails go one after the other on
 * a worker thread, while journal writes, the tally and the progress window stay on the calling
 * thread.
 */
#include "mail/ui/MailSending.h"

#include "base/AppContext.h"
#include "base/Timings.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "base/ui/SecretStore.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"

#include <QEventLoop>
#include <QLocale>
#include <QProgressDialog>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

namespace pv {

namespace {

// One mail ready to go. It is complete before the run starts, so the sending thread needs neither
// the database nor the source documents.
struct Job
{
    // The journal line that receives the result of this mail.
    qint64 key = -1;
    QString name; // "DURAND Paul (Quittance ...)"
    OutgoingMail mail;
    int document = -1; // its index among the documents handed over; -1 resent
};

// Shared by the two messages of tell that send the user to the journal, so that both name the same
// place.
QString journalPlace()
{
    return QStringLiteral("Editions / Journal des courriels");
}

// The settings and the password of a run, or why there is no run.
struct Sender
{
    // Stays open for the whole run: runJobs writes each result through it.
    std::unique_ptr<Database> management;
    MailSettings settings;
    QString password;
};

// The journal open and the settings read, or why not.
bool openSettings(Sender* sender, QString* why)
{
    DbError e;
    sender->management = OpenManagementDatabase(&e);
    if (!sender->management) {
        *why = QStringLiteral("Les courriels ne peuvent pas être envoyés : %1 ne peut pas être "
                              "ouvert (%2).")
                   .arg(kManagementFile, DbErrorReason(e));
        return false;
    }
    if (!ReadMailSettings(*sender->management, &sender->settings, &e)) {
        *why = QStringLiteral("Les réglages des courriels ne peuvent pas être lus : %1.")
                   .arg(DbErrorReason(e));
        return false;
    }
    // Settings that were read correctly can still be incomplete, so this case gets its own
    // message, which names the place to fill them in.
    if (!sender->settings.configured()) {
        *why = QString::fromUtf8("Les courriels ne peuvent pas être envoyés : le serveur d'envoi "
                                 "et l'adresse de l'expéditeur ne sont pas réglés "
                                 "(Préférences / Réglages des courriels).");
        return false;
    }
    return true;
}

// Adds to openSettings what only a real run needs: the two timeouts and the password.
// MailSendingReady stops at openSettings and so does not touch the secret store.
bool prepareSender(Sender* sender, QString* why)
{
    if (!openSettings(sender, why))
        return false;
    sender->settings.server.connectTimeout = Timings::current().mailConnect;
    sender->settings.server.transferTimeout = Timings::current().mailTransfer;
    // Without a user name there is no login: the password stays empty and the secret store is not
    // consulted.
    if (!sender->settings.server.user.isEmpty()) {
        const SecretStore::Read read =
            SecretStore::current().read(MailPasswordKey(sender->settings.server));
        if (!read.ok) {
            *why = QStringLiteral("Les courriels ne peuvent pas être envoyés.\n") + read.error;
            return false;
        }
        sender->password = read.secret;
    }
    return true;
}

// Sends the jobs on a thread of their own, noting each result in the journal
// as it comes.
void runJobs(QWidget* parent, Sender& sender, const std::vector<Job>& jobs, MailRunTally* tally)
{
    // Happens when every document was refused on the way or every line was already sent; no window
    // or thread is made then, and tell still reports.
    if (jobs.empty())
        return;
    const QLocale french;
    QProgressDialog progress(parent);
    progress.setObjectName(QStringLiteral("envoicourriels"));
    progress.setWindowTitle(QStringLiteral("Envoi des courriels"));
    progress.setCancelButtonText(QStringLiteral("&Arrêter"));
    progress.setRange(0, int(jobs.size()));
    // Reaching the last value would otherwise reset and hide the window by itself; here it is
    // closed explicitly once the thread has ended.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(Timings::current().reportProgress);
    const auto say = [&](size_t index) {
        progress.setLabelText(QStringLiteral("Courriel %1 sur %2 : %3")
                                  .arg(french.toString(qulonglong(index + 1)),
                                       french.toString(qulonglong(jobs.size())), jobs[index].name));
    };
    say(0);
    progress.setValue(0);

    // Written by the Cancel button on the calling thread and read by the worker, hence atomic.
    std::atomic<bool> stop{false};
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&stop] { stop = true; });
    size_t done = 0;
    QEventLoop loop;
    // The worker gets its own copies of the server and the password; the jobs are shared by
    // reference, which holds because nobody changes them during the run.
    const SmtpServer server = sender.settings.server;
    const QString password = sender.password;
    // Runs on the calling thread through the event loop, so the database, the tally and the window
    // need no lock.
    const auto noted = [&](size_t index, const SendResult& result) {
        DbError e;
        const bool kept =
            NoteMailResult(*sender.management, jobs[index].key, result, Clock::now(), &e);
        if (result.ok) {
            ++tally->sent;
            // Resent mails carry -1 and are counted in sent without an index in sentDocuments.
            if (jobs[index].document >= 0)
                tally->sentDocuments << jobs[index].document;
        } else
            tally->failed << jobs[index].name + QStringLiteral(" : ") + result.error;
        if (!kept)
            tally->failed << jobs[index].name +
                                 QString::fromUtf8(" : le journal n'a pas pu noter le résultat (") +
                                 DbErrorReason(e) + u')';
        // Results arrive in job order, so the last index plus one is the number handled: after the
        // result of index 2, three mails are done.
        done = index + 1;
        progress.setValue(int(done));
        if (done < jobs.size())
            say(done);
    };
    std::unique_ptr<QThread> thread(
        QThread::create([&jobs, &stop, &loop, &noted, server, password] {
            // The stop is looked at between two mails only. A mail being sent when the user
            // cancels is finished, and its result is still noted.
            for (size_t i = 0; i < jobs.size() && !stop; ++i) {
                const SendResult result = SendMail(server, password, jobs[i].mail);
                // Queued to the loop object, which lives on the calling thread. The index and the
                // result are captured by value because the worker has moved on by the time the
                // call runs.
                QMetaObject::invokeMethod(
                    &loop, [&noted, i, result] { noted(i, result); }, Qt::QueuedConnection);
            }
        }));
    // Posted after the last result, so that every result is noted first.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    thread->start();
    loop.exec();
    // The worker uses references to locals of this function, so it must have ended before they are
    // destroyed.
    thread->wait();
    // Judged by the mails handled, not by the button: cancelling during the last of 4 mails gives
    // done = 4 and is no stop, while cancelling during the second gives done = 2 and is one.
    tally->stopped = done < jobs.size();
    progress.close();
}

// Two lines "a" and "b" become "- a", a line break and "- b". An empty list would still give a
// lone dash, so the callers test for that first.
QString list(const QStringList& lines)
{
    return QStringLiteral("- ") + lines.join(QStringLiteral("\n- "));
}

// Builds one message from the parts of the tally that are not empty. `asked` is the number of
// mails the run was expected to send; it is not used when the run was refused outright.
void tell(QWidget* parent, const MailRunTally& tally, int asked)
{
    if (!tally.refused.isEmpty()) {
        MessageService::exclamation(parent, tally.refused);
        return;
    }
    QStringList parts;
    // With 5 documents, 1 without address, 1 without PDF and 1 failed, sent is 2 and notSent is 3,
    // so the message is shown as a warning.
    const int notSent = asked - tally.sent;
    if (tally.sent > 0)
        parts << (tally.sent == 1 ? QString::fromUtf8("1 courriel envoyé.")
                                  : QString::fromUtf8("%1 courriels envoyés.").arg(tally.sent));
    if (!tally.unaddressed.isEmpty())
        parts << QString::fromUtf8("Sans adresse e-mail valable, non envoyé :\n") +
                     list(tally.unaddressed);
    if (!tally.unmade.isEmpty())
        parts << QString::fromUtf8("Document qui n'a pas pu être fait, non envoyé :\n") +
                     list(tally.unmade);
    if (!tally.failed.isEmpty())
        parts << QString::fromUtf8("Courriel qui n'est pas parti :\n") + list(tally.failed) +
                     QString::fromUtf8("\nIl reste à envoyer dans le journal des courriels "
                                       "(%1), d'où il peut être renvoyé.")
                         .arg(journalPlace());
    if (tally.stopped)
        parts << QString::fromUtf8("L'envoi a été arrêté : les courriels qui restaient sont "
                                   "à envoyer dans le journal des courriels (%1).")
                     .arg(journalPlace());
    if (parts.isEmpty())
        parts << QStringLiteral("Aucun courriel à envoyer.");
    const QString text = parts.join(QStringLiteral("\n\n"));
    // Both tests are needed: a result the journal could not record adds a line to failed without
    // lowering sent.
    if (notSent == 0 && tally.failed.isEmpty())
        MessageService::information(parent, text);
    else
        MessageService::exclamation(parent, text);
}

} // namespace

// Checks the settings only; a password that cannot be read shows up later, when the run itself
// starts.
bool MailSendingReady(QWidget* parent)
{
    Sender sender;
    QString why;
    if (openSettings(&sender, &why))
        return true;
    MessageService::exclamation(parent, why);
    return false;
}

// Writes the answers straight into `documents`. When the user gives up halfway, the addresses
// already entered stay there, so the caller should drop the list on false.
bool AskMailAddresses(QWidget* parent, const QString& title, QList<MailDocument>* documents)
{
    DbError e;
    // A journal that cannot be opened is no obstacle here: it only costs the proposal of the last
    // known address.
    const std::unique_ptr<Database> management = OpenManagementDatabase(&e);
    for (MailDocument& d : *documents) {
        // The address the document came with (the tenant's file), else
        // the last one the journal holds for that name.
        QString last = d.address.trimmed();
        DbError ignored; // none proposed
        if (management && last.isEmpty())
            LastAddressOf(*management, d.recipient, &last, &ignored);
        bool ok = false;
        d.address = MessageService::input(
            parent, QString::fromUtf8("Adresse e-mail de %1 (%2) :").arg(d.recipient, d.title),
            title, last, &ok);
        if (!ok)
            return false;
    }
    return true;
}

// Every document ends up as a job, in unaddressed or in unmade, each refusal skipping that
// document alone. The jobs are sent only after the whole list has been prepared.
MailRunTally SendDocumentsByMail(QWidget* parent, AppContext& ctx,
                                 const QList<MailDocument>& documents)
{
    MailRunTally tally;
    Sender sender;
    QString why;
    if (!prepareSender(&sender, &why)) {
        tally.refused = why;
        tell(parent, tally, int(documents.size()));
        return tally;
    }
    std::vector<Job> jobs;
    {
        // Limited to this block, so that the guard is gone before the progress window opens.
        PointerGuard pointer;
        for (int index = 0; index < documents.size(); ++index) {
            const MailDocument& document = documents[index];
            const QString name = MailDocumentName(document.recipient, document.title);
            // The address is tested before the PDF is made, which spares that work for a mail that
            // cannot go.
            if (!MailAddressRefusal(document.address).isEmpty()) {
                const QString address = document.address.trimmed();
                tally.unaddressed << (address.isEmpty()
                                          ? name
                                          : name + QStringLiteral(" : « %1 »").arg(address));
                continue;
            }
            QByteArray pdf;
            if (!MailDocumentPdf(document, &pdf, &why)) {
                tally.unmade << name + QStringLiteral(" : ") + why;
                continue;
            }
            const QDateTime now = ctx.clock.now();
            JournalMail line = ComposeJournalMail(sender.settings, document, now);
            DbError e;
            // Must come before the job is built: the line is passed by pointer, and its key is
            // read just below to tie the result to it.
            if (!NoteMailToSend(*sender.management, &line, pdf, &e)) {
                tally.unmade << name +
                                    QString::fromUtf8(" : le journal des courriels ne peut pas "
                                                      "le noter (") +
                                    DbErrorReason(e) + u')';
                continue;
            }
            tally.notedDocuments << index;
            jobs.push_back({line.key, name, MailOfJournal(sender.settings, line, pdf, now), index});
        }
    }
    runJobs(parent, sender, jobs, &tally);
    tell(parent, tally, int(documents.size()));
    return tally;
}

// Uses the journal's own text and PDF instead of making the document again. No index goes into
// sentDocuments or notedDocuments, as there is no list of documents here.
MailRunTally ResendJournalMails(QWidget* parent, AppContext& ctx, const QList<qint64>& keys)
{
    MailRunTally tally;
    Sender sender;
    QString why;
    if (!prepareSender(&sender, &why)) {
        tally.refused = why;
        tell(parent, tally, int(keys.size()));
        return tally;
    }
    std::vector<Job> jobs;
    // Counts only the lines that could matter to the result. With 3 keys of which 1 is already
    // sent, asked is 2; if both go, tell finds nothing missing and shows plain information.
    int asked = 0;
    for (qint64 key : keys) {
        JournalMail line;
        QByteArray pdf;
        DbError e;
        if (!ReadJournalMail(*sender.management, key, &line, &pdf, &e)) {
            ++asked;
            tally.unmade
                << QStringLiteral("ligne %1 du journal : %2").arg(key).arg(DbErrorReason(e));
            continue;
        }
        if (!line.canResend())
            continue; // sent already
        ++asked;
        jobs.push_back({line.key, MailDocumentName(line.recipient, line.document),
                        MailOfJournal(sender.settings, line, pdf, ctx.clock.now())});
    }
    runJobs(parent, sender, jobs, &tally);
    tell(parent, tally, asked);
    return tally;
}

} // namespace pv
