#pragma once

// Lock files of the data directory as other runs leave them.

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>

namespace pvtest {

inline const QString kLock = QStringLiteral("PV.LCK");

// A lock file as another run left it, last written an hour ago.
inline void writeOldLock(const QString& path, const QByteArray& content)
{
    pvtest::writeBytes(path, content);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                          QFileDevice::FileModificationTime));
}

// As Qt writes it; the fourth line identifies the machine, another one's for another host.
inline QByteArray lockText(qint64 pid, const QString& app, const QString& host)
{
    const QByteArray machine = host == QSysInfo::machineHostName()
                                   ? QSysInfo::machineUniqueId()
                                   : QByteArray("0123456789abcdef0123456789abcdef");
    return QByteArray::number(pid) + '\n' + app.toUtf8() + '\n' + host.toUtf8() + '\n' + machine +
           '\n';
}

// The process and computer the lock file names now.
inline QString holder(const QString& path)
{
    QLockFile reader(path);
    qint64 pid = 0;
    QString host, app;
    if (!reader.getLockInfo(&pid, &host, &app))
        return QStringLiteral("<unreadable>");
    return QString::number(pid) + u'@' + host;
}

inline QString ours()
{
    return QString::number(QCoreApplication::applicationPid()) + u'@' + QSysInfo::machineHostName();
}

} // namespace pvtest
