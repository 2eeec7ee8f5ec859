#include "TestSupport.h"

#include "app/DataDirLock.h"
#include "app/ui/Application.h"
#include "base/ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

#include <thread>

using namespace pv;

namespace {

const QString kLock = QStringLiteral("PV.LCK");

// A lock file as another run left it, last written an hour ago.
void writeOldLock(const QString& path, const QByteArray& content)
{
    pvtest::writeBytes(path, content);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                          QFileDevice::FileModificationTime));
}

// As Qt writes it; the fourth line identifies the machine, another one's for another host.
QByteArray lockText(qint64 pid, const QString& app, const QString& host)
{
    const QByteArray machine = host == QSysInfo::machineHostName()
                                   ? QSysInfo::machineUniqueId()
                                   : QByteArray("0123456789abcdef0123456789abcdef");
    return QByteArray::number(pid) + '\n' + app.toUtf8() + '\n' + host.toUtf8() + '\n' + machine +
           '\n';
}

// The process and computer the lock file names now.
QString holder(const QString& path)
{
    QLockFile reader(path);
    qint64 pid = 0;
    QString host, app;
    if (!reader.getLockInfo(&pid, &host, &app))
        return QStringLiteral("<unreadable>");
    return QString::number(pid) + u'@' + host;
}

QString ours()
{
    return QString::number(QCoreApplication::applicationPid()) + u'@' + QSysInfo::machineHostName();
}

qint64 finishedProcessId()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForStarted();
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

} // namespace

class TestDataDirLock : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        MessageService::clearShown();
        MessageService::setUnattended(true);
    }

    // No running copy can hold a lock that cannot be read: it is replaced.
    void staleLockReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty file") << "file" << QByteArray();
        QTest::newRow("words") << "file" << QByteArray("bonjour\n");
        QTest::newRow("process 0") << "file" << QByteArray("0\npravelle\nbureau\n");
        QTest::newRow("ended process here")
            << "file" << lockText(finishedProcessId(), "pravelle", QSysInfo::machineHostName());
        QTest::newRow("empty folder") << "folder" << QByteArray();
    }
    void staleLockReplaced()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        pvtest::TempDataDir dir;
        if (kind == "folder")
            QVERIFY(QDir(dir.path()).mkdir(kLock));
        else
            writeOldLock(dir.file(kLock), content);
        DataDirLock lock;
        QString message;
        QCOMPARE(lock.acquire(&message), DataDirLock::Outcome::Acquired);
        QCOMPARE(holder(dir.file(kLock)), ours());
    }

    // A copy starting this instant has created its lock and is writing it: not taken.
    void lockBeingWrittenWaitedFor()
    {
        pvtest::TempDataDir dir;
        const QString path = dir.file(kLock);
        pvtest::writeBytes(path, QByteArray());
        const QByteArray running =
            lockText(QCoreApplication::applicationPid(), QCoreApplication::applicationFilePath(),
                     QSysInfo::machineHostName());
        std::thread writer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            QFile f(path);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(running);
        });
        DataDirLock lock;
        QString message;
        const DataDirLock::Outcome outcome = lock.acquire(&message);
        writer.join();
        QCOMPARE(outcome, DataDirLock::Outcome::InUse);
        QCOMPARE(pvtest::readBytes(path), running);
    }

    // The folder may be on a stick last used on another computer.
    void otherComputerNamedAndTakenOver()
    {
        pvtest::TempDataDir dir;
        const QByteArray foreign = lockText(4242, "pravelle", "portable-salon");
        writeOldLock(dir.file(kLock), foreign);
        DataDirLock lock;
        QString message;
        QCOMPARE(lock.acquire(&message), DataDirLock::Outcome::OtherComputer);
        QVERIFY2(message.contains(QString::fromUtf8("« portable-salon »")), qPrintable(message));
        QVERIFY(message.contains(QString::fromUtf8("clé USB")));
        QVERIFY(message.contains(QStringLiteral("Reprendre le dossier")));
        QCOMPARE(pvtest::readBytes(dir.file(kLock)), foreign);
        QVERIFY(lock.takeOver(&message));
        QCOMPARE(holder(dir.file(kLock)), ours());
    }

    // Two computers may carry the same name; the machine identity tells them apart.
    void otherComputerOfTheSameName()
    {
        pvtest::TempDataDir dir;
        QByteArray foreign = lockText(4242, "pravelle", "portable-salon");
        foreign.replace("portable-salon", QSysInfo::machineHostName().toUtf8());
        writeOldLock(dir.file(kLock), foreign);
        DataDirLock lock;
        QString message;
        QCOMPARE(lock.acquire(&message), DataDirLock::Outcome::OtherComputer);
        QVERIFY(message.contains(QSysInfo::machineHostName()));
    }

    void folderWithContentKept()
    {
        pvtest::TempDataDir dir;
        QVERIFY(QDir(dir.path()).mkpath(kLock + "/notes"));
        DataDirLock lock;
        QString message;
        QCOMPARE(lock.acquire(&message), DataDirLock::Outcome::Unusable);
        QVERIFY2(message.contains(kLock), qPrintable(message));
        QVERIFY(QDir(dir.file(kLock + "/notes")).exists());
    }

    // Start-up asks before taking the folder over; the answer defaults to No.
    void startUpAsksBeforeTakingOver_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
    }
    void startUpAsksBeforeTakingOver()
    {
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        pvtest::TempDataDir dir;
        const QByteArray foreign = lockText(4242, "pravelle", "portable-salon");
        writeOldLock(dir.file(kLock), foreign);
        MessageService::setNextAnswer(QMessageBox::StandardButton(answer));
        DataDirLock lock;
        QCOMPARE(AcquireDataDir(lock), goesOn);
        QCOMPARE(MessageService::shown().size(), 1);
        const MessageService::Shown& asked = MessageService::shown().first();
        QCOMPARE(asked.icon, MessageService::Icon::Question);
        QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked.defaultButton, QMessageBox::No);
        if (goesOn)
            QCOMPARE(holder(dir.file(kLock)), ours());
        else
            QCOMPARE(pvtest::readBytes(dir.file(kLock)), foreign);
    }

    void startUpRefusedWhileAnotherCopyRuns()
    {
        pvtest::TempDataDir dir;
        DataDirLock first;
        QVERIFY(AcquireDataDir(first));
        DataDirLock second;
        QVERIFY(!AcquireDataDir(second));
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Critical);
        QVERIFY(MessageService::shown().first().text.contains(QString::fromUtf8("déjà ouvert")));
    }
};

PV_TEST_MAIN(TestDataDirLock)
#include "tst_datadirlock.moc"
