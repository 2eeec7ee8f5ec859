#pragma once

// A mail server of the test's own on the loopback address
// (smtp_test_server.py, on aiosmtpd), and the reading of the mails it took
// (read_mail.py, Python's email module): for the tests that send documents.

#include "base/Clock.h"
#include "base/ui/SecretStore.h"
#include "mail/MailSettings.h"
#include "store/ManagementDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace pvtest {

// The secrets of the test: a map, never the desktop's.
class TestSecrets : public pv::SecretStore
{
public:
    Read read(const QString& key) override
    {
        Read r;
        r.ok = m_secrets.contains(key);
        r.missing = !r.ok;
        r.secret = m_secrets.value(key);
        if (!r.ok)
            r.error = "aucun mot de passe n'est enregistré";
        return r;
    }
    QString write(const QString& key, const QString& secret) override
    {
        m_secrets.insert(key, secret);
        return QString();
    }
    QString remove(const QString& key) override
    {
        m_secrets.remove(key);
        return QString();
    }

private:
    QHash<QString, QString> m_secrets;
};

// The settings of a server on the loopback address at `port`, without
// encryption, kept in GESTION.MDB; their server.
inline pv::SmtpServer keepLocalMailServer(int port, const QString& user = QString(),
                                          const QString& senderName = QString())
{
    pv::MailSettings settings;
    settings.server.host = "127.0.0.1";
    settings.server.port = port;
    settings.server.security = pv::MailSecurity::None;
    settings.server.user = user;
    settings.senderName = senderName;
    settings.senderAddress = "gerance@example.fr";
    pv::DbError e;
    auto db = pv::OpenManagementDatabase(&e);
    if (!db || !pv::SaveMailSettings(*db, settings, pv::Clock::now(), &e))
        qWarning("mail settings not kept: %s", qPrintable(e.text));
    return settings.server;
}

inline QString supportScript(const char* name)
{
    return QStringLiteral(PRAVELLE_FIXTURE_DIR "/../support/") + QLatin1String(name);
}

// The Python of the system, which has Debian's aiosmtpd (not another one
// found first on the path).
inline QString mailPython()
{
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"),
                                     QStandardPaths::findExecutable(QStringLiteral("python3"))}) {
        if (candidate.isEmpty() || !QFileInfo(candidate).isExecutable())
            continue;
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
        if (probe.waitForFinished(20000) && probe.exitCode() == 0)
            return candidate;
    }
    return QString();
}

class MailTestServer
{
public:
    // `mode`: "accept", "login" (user "gerance", password "secret-1") or
    // "refuse-rcpt". Check started() (a QVERIFY) before use.
    explicit MailTestServer(const QString& mode)
    {
        const QString python = mailPython();
        if (python.isEmpty()) {
            m_why = "python3 with aiosmtpd not found (scripts/install-deps.sh installs "
                    "python3-aiosmtpd)";
            return;
        }
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(python, {supportScript("smtp_test_server.py"), m_folder.path(), mode});
        QElapsedTimer waited;
        waited.start();
        while (!m_process.canReadLine() && waited.elapsed() < 20000 &&
               m_process.state() != QProcess::NotRunning)
            m_process.waitForReadyRead(200);
        const QByteArray line = m_process.readLine().trimmed();
        bool ok = false;
        m_port = line.toInt(&ok);
        if (!ok || m_port <= 0)
            m_why = "the test mail server did not start: " +
                    QString::fromUtf8(m_process.readAllStandardError());
    }
    ~MailTestServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool started() const { return m_why.isEmpty(); }
    QString why() const { return m_why; }
    int port() const { return m_port; }
    // The mails taken so far, in order.
    QStringList mails() const
    {
        QStringList files;
        const QDir dir(m_folder.path());
        for (int n = 1; dir.exists(QStringLiteral("%1.eml").arg(n)); ++n)
            files << dir.filePath(QStringLiteral("%1.eml").arg(n));
        return files;
    }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
    QString m_why;
};

// A server that takes the connection and never says a word.
class SilentServer
{
public:
    SilentServer() { m_server.listen(QHostAddress::LocalHost, 0); }
    int port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

// A free port of the loopback address with nothing listening on it.
inline int closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

// A mail read back: its headers decoded, its text and its attachments, each
// written to a file of `folder`.
struct ReadMail
{
    QString envelopeFrom, envelopeTo;
    QString from, to, subject, date, messageId, mimeVersion;
    QString text;
    QString textCharset;
    struct Attachment
    {
        QString name, type, file;
    };
    QList<Attachment> attachments;
    QString error;
};

inline ReadMail readMail(const QString& emlPath, const QString& folder)
{
    ReadMail mail;
    QProcess p;
    p.start(mailPython(), {supportScript("read_mail.py"), emlPath, folder});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        mail.error = QString::fromUtf8(p.readAllStandardError());
        return mail;
    }
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    mail.envelopeFrom = o.value("envelope_from").toString();
    mail.envelopeTo = o.value("envelope_to").toString();
    mail.from = o.value("from").toString();
    mail.to = o.value("to").toString();
    mail.subject = o.value("subject").toString();
    mail.date = o.value("date").toString();
    mail.messageId = o.value("message_id").toString();
    mail.mimeVersion = o.value("mime_version").toString();
    mail.text = o.value("text").toString();
    mail.textCharset = o.value("text_charset").toString();
    for (const QJsonValue& a : o.value("attachments").toArray()) {
        const QJsonObject at = a.toObject();
        mail.attachments << ReadMail::Attachment{
            at.value("name").toString(), at.value("type").toString(), at.value("file").toString()};
    }
    return mail;
}

} // namespace pvtest
