/*
 * Puts the shared state of the window code back to a known start and lets a test drive a window
 * and inspect it. The driving helpers send real Qt events and read back which widget has the
 * focus, so activate() comes before tabChain() and altKey(). The inspecting helpers return their
 * findings as text, empty when there is nothing to report, so that a failed comparison shows what
 * was found. whenModal() has to be called before the window is opened, since exec() does not
 * return until that window closes.
 */
#include "WindowTestSupport.h"

#include "base/ui/MessageService.h"
#include "base/ui/WindowFit.h"
#include "browse/ui/ReportOutput.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QSizeGrip>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace pvtest {

void WindowTestCase::resetShared()
{
    TestCase::resetShared();
    pv::MessageService::reset();
    pv::MessageService::setUnattended(true);
    pv::ReportOutput::endRedirect();
    pv::ReportOutput::clearRuns();
    pv::ReportOutput::simulateNoPrinter(false);
    pv::ReportOutput::simulatePrinter(false);
    // Sizes that windows remember go to a file of the test's, emptied each time.
    static QTemporaryDir sizes;
    pv::SetWindowSizesFile(sizes.filePath(QStringLiteral("fenetres.ini")));
    QFile::remove(pv::WindowSizesFile());
    // Override cursors form a stack, so one restore per setting is needed. The check waits until
    // the stack is empty: QVERIFY2 returns from the function on failure, and the next test must
    // not inherit the pointer.
    bool hourglassLeft = false;
    while (QApplication::overrideCursor()) {
        hourglassLeft = true;
        QApplication::restoreOverrideCursor();
    }
    QVERIFY2(!hourglassLeft, "the hourglass pointer was left on");
}

// A timer polls every 10 ms because the caller is about to block in exec(), whose nested event
// loop still delivers timer events. The lambda captures by value since this function has returned
// long before the first tick.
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
            // The timer stops before the action runs. An action that opens another window or
            // otherwise spins the event loop would let the timer fire again and run the action a
            // second time.
            timer->stop();
            timer->deleteLater();
            *ran = true;
            action(w);
            return;
        }
        // A modal window with another name does not end the wait; it is closed here once the time
        // is up. With no modal window at all, `w` is null and the warning is the whole effect.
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
    // The search goes down through nested children. On a disabled button click() does nothing and
    // gives no warning, so a test that depends on the click has to check its effect.
    auto* b = window->findChild<QAbstractButton*>(objectName);
    if (!b) {
        qWarning("clickButton: no button '%s' in '%s'", qPrintable(objectName),
                 qPrintable(window->objectName()));
        return;
    }
    b->click();
}

QStringList shownTexts()
{
    QStringList out;
    for (const pv::MessageService::Shown& s : pv::MessageService::shown())
        out << s.text;
    return out;
}

// False when the window has not become active within Qt's default wait.
// QApplication::focusWidget() is null while no window of the program has the focus, and the
// keyboard helpers below would then find nothing.
bool activate(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QStringList tabChain(QWidget* first, int limit)
{
    QStringList names;
    first->setFocus(Qt::TabFocusReason);
    QWidget* at = QApplication::focusWidget();
    // Each press goes to the widget that has the focus at that moment. With fields a, b and c the
    // result from a is "a, b, c": the third press lands on a again and ends the loop. `limit` ends
    // a chain that never comes back to `first`.
    for (int i = 0; at && i < limit; ++i) {
        names << at->objectName();
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        if (at == first)
            break;
    }
    return names;
}

QString altKey(QWidget* window, char letter)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(target, letter, Qt::AltModifier);
    QWidget* now = QApplication::focusWidget();
    return now ? now->objectName() : QString();
}

namespace {

// The letter after a single '&' ("&&" is a plain ampersand), or a null QChar.
QChar accessLetter(const QString& text)
{
    // Stopping one short of the end leaves a trailing '&' without effect. In "A && &B" the pair is
    // stepped over as a whole, otherwise its second '&' would be taken for a mark, and the answer
    // is 'b'. Lower case makes "&Fermer" and "&fichier" meet under one letter.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return QChar();
}

} // namespace

QMap<QChar, QStringList> accessKeys(QWidget* window)
{
    QMap<QChar, QStringList> keys;
    // isVisibleTo() also answers for a window that has not been shown yet, and leaves out widgets
    // on a tab page that is not the current one.
    auto add = [&keys](const QString& text, const QWidget* w) {
        const QChar letter = accessLetter(text);
        if (!letter.isNull() && w->isVisibleTo(w->window()))
            keys[letter] << text;
    };
    // Without a buddy a label's '&' gives no shortcut, so such labels are passed over.
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy())
            add(l->text(), l);
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
        add(b->text(), b);
    for (const QGroupBox* g : window->findChildren<QGroupBox*>())
        add(g->title(), g);
    return keys;
}

QString screenFault(QWidget* window)
{
    // The screen less its panels; a title bar above the window and its borders.
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // Left, top, right and bottom. On an available area of 1024 x 768 the window may take 1020 x
    // 738.
    const QMargins frame(2, 28, 2, 2);
    const QSize size = window->isVisible() ? window->size() : window->sizeHint();
    const QSize room = area.size().shrunkBy(frame);
    if (size.width() > room.width() || size.height() > room.height())
        return QStringLiteral("%1x%2 does not fit %3x%4")
            .arg(size.width())
            .arg(size.height())
            .arg(area.width())
            .arg(area.height());
    // geometry() leaves the frame out, so it is added before comparing. On an area starting at
    // 0,0, a window at y = 20 is at fault: its title bar would begin at -8.
    if (window->isVisible() && !area.contains(window->geometry().marginsAdded(frame)))
        return QStringLiteral("%1x%2 at %3,%4 goes beyond the screen")
            .arg(size.width())
            .arg(size.height())
            .arg(window->x())
            .arg(window->y());
    // Room for the title in a bold title bar beside the window's buttons.
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + 90;
    if (size.width() < title)
        return QStringLiteral("%1 pixels wide, the title needs %2").arg(size.width()).arg(title);
    return QString();
}

QStringList overlappingWidgets(QWidget* window)
{
    auto composite = [](const QWidget* w) {
        return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QTabWidget*>(w) ||
               qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
               qobject_cast<const QTabBar*>(w) || qobject_cast<const QAbstractButton*>(w);
    };
    auto named = [](const QWidget* w) {
        return QStringLiteral("%1 '%2'").arg(QString::fromLatin1(w->metaObject()->className()),
                                             w->objectName());
    };
    // findChildren() does not return the window itself, hence the prepend. Only children of one
    // parent are compared with each other, because geometry() is relative to the parent.
    QList<QWidget*> boxes = window->findChildren<QWidget*>();
    boxes.prepend(window);
    QStringList out;
    for (QWidget* box : std::as_const(boxes)) {
        if (!box->isVisibleTo(window) && box != window)
            continue;
        // The walk starts at the box itself, so a composite widget and whatever lies inside it,
        // tab pages included, are not opened up. The composite is still compared with its own
        // siblings as a child of its parent.
        bool inside = false;
        for (QWidget* up = box; up && up != window; up = up->parentWidget())
            inside = inside || composite(up);
        if (inside)
            continue;
        QList<QWidget*> kids;
        for (QObject* o : box->children())
            // A size grip sits over the corner by design.
            if (auto* k = qobject_cast<QWidget*>(o);
                k && k->isVisibleTo(window) && !k->isWindow() && !qobject_cast<QSizeGrip*>(k))
                kids << k;
        // Starting at i + 1 names each pair once. Widgets that merely touch do not intersect: one
        // of width 10 at x = 0 ends at pixel 9, before its neighbour at 10.
        for (qsizetype i = 0; i < kids.size(); ++i)
            for (qsizetype j = i + 1; j < kids.size(); ++j)
                if (kids[i]->geometry().intersects(kids[j]->geometry()))
                    out << named(kids[i]) + QStringLiteral(" / ") + named(kids[j]);
    }
    return out;
}

QStringList accessKeyClashes(QWidget* window)
{
    QStringList out;
    // A clash between widgets outside the tabs turns up again on each page, so a line already
    // noted is skipped.
    auto collect = [&] {
        const QMap<QChar, QStringList> keys = accessKeys(window);
        for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
            const QString line = QStringLiteral("%1: %2").arg(it.key(), it.value().join(" / "));
            if (it.value().size() > 1 && !out.contains(line))
                out << line;
        }
    };
    collect();
    // accessKeys() sees current pages only, so each page is brought to the front in turn while the
    // other tab controls stay as they are. The page found at the start is put back afterwards.
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            collect();
        }
        tabs->setCurrentIndex(shown);
    }
    return out;
}

} // namespace pvtest
