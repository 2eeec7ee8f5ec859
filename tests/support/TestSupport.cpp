#include "TestSupport.h"

#include "app/Localization.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

namespace pvtest {

TempDataDir::TempDataDir() : m_previous(QDir::currentPath())
{
    QDir::setCurrent(m_dir.path());
}

TempDataDir::~TempDataDir()
{
    QDir::setCurrent(m_previous);
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

QString fixturePath(const QString& name)
{
    return QStringLiteral(PRAVELLE_FIXTURE_DIR "/") + name;
}

void copyFixture(const QString& name, const QString& dest)
{
    const QString src = fixturePath(name);
    QDirIterator it(src, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString rel = QDir(src).relativeFilePath(from);
        const QString to = QDir(dest).filePath(rel);
        QDir().mkpath(QFileInfo(to).path());
        QFile::remove(to);
        QFile::copy(from, to);
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

void initTestApplication(QCoreApplication& app)
{
    if (!pv::InstallFrench(app)) {
        std::fprintf(stderr, "FAIL: the French Qt catalogue qtbase_fr could not be loaded\n");
        std::exit(1);
    }
}

QString pdfText(const QString& pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPageCount(const QString& pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdfPath});
    if (!p.waitForFinished(60000))
        return -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace pvtest

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace pvtest {

std::shared_ptr<bool> whenModal(const QString& objectName, std::function<void(QWidget*)> action,
                                int timeoutMs)
{
    auto ran = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    QObject::connect(timer, &QTimer::timeout, qApp, [=] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->objectName() == objectName && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            *ran = true;
            action(w);
            return;
        }
        if (elapsed->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            qWarning("whenModal: no modal window '%s' appeared", qPrintable(objectName));
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject(); // unblock the test; the caller's checks then fail
            else if (w)
                w->close();
        }
    });
    timer->start(10);
    return ran;
}

void clickButton(QWidget* window, const QString& objectName)
{
    auto* b = window->findChild<QAbstractButton*>(objectName);
    if (!b) {
        qWarning("clickButton: no button '%s' in '%s'", qPrintable(objectName),
                 qPrintable(window->objectName()));
        return;
    }
    b->click();
}

} // namespace pvtest
