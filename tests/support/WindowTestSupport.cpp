#include "WindowTestSupport.h"

#include "base/ui/MessageService.h"
#include "browse/ui/ReportOutput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace pvtest {

void WindowTestCase::resetShared()
{
    TestCase::resetShared();
    pv::MessageService::reset();
    pv::MessageService::setUnattended(true);
    pv::ReportOutput::endRedirect();
    pv::ReportOutput::clearRuns();
    pv::ReportOutput::simulateNoPrinter(false);
    bool hourglassLeft = false;
    while (QApplication::overrideCursor()) {
        hourglassLeft = true;
        QApplication::restoreOverrideCursor();
    }
    QVERIFY2(!hourglassLeft, "the hourglass pointer was left on");
}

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

namespace {

QChar accessKey(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return text[i + 1].toLower();
        ++i; // "&&" is an ampersand
    }
    return QChar();
}

void clashesInView(QWidget* window, QStringList* out)
{
    QMap<QChar, QStringList> byKey;
    auto note = [&](QWidget* w, const QString& text) {
        if (w != window && !w->isVisibleTo(window))
            return;
        const QChar key = accessKey(text);
        if (!key.isNull())
            byKey[key] << QString(text).remove(u'&');
    };
    for (auto* b : window->findChildren<QAbstractButton*>())
        note(b, b->text());
    for (auto* l : window->findChildren<QLabel*>())
        if (l->buddy())
            note(l, l->text());
    for (auto* g : window->findChildren<QGroupBox*>())
        note(g, g->title());
    for (auto* t : window->findChildren<QTabBar*>())
        for (int i = 0; i < t->count(); ++i)
            note(t, t->tabText(i));
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (it.value().size() > 1) {
            const QString line = QStringLiteral("%1: %2").arg(it.key(), it.value().join(" / "));
            if (!out->contains(line))
                out->append(line);
        }
}

} // namespace

QStringList accessKeyClashes(QWidget* window)
{
    QStringList out;
    clashesInView(window, &out);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            clashesInView(window, &out);
        }
        tabs->setCurrentIndex(shown);
    }
    return out;
}

} // namespace pvtest
