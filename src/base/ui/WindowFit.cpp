/*
 * Brings windows inside the available screen area when they are first shown, and keeps the size of
 * those marked for it. A filter on the application sees the show and hide events: the first show
 * leads to FitToScreen(), which measures the room, scrolls the content if it must, picks a size
 * and places the window; a hide saves the size. What is known of a window travels with it as
 * dynamic properties (fitted, remembered, scrolled), so no list of windows is kept. The sizes
 * themselves go to an INI file, by object name.
 */
#include "base/ui/WindowFit.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace pv {

namespace {

const char* const kFitted = "pvFitted";
const char* const kRemember = "pvRememberSize";
const char* const kScrolled = "pvScrolled";

// A title bar and the borders of a usual desktop, for as long as the
// platform has not said what they are.
constexpr QMargins kLeastFrame(4, 32, 4, 4);

// Empty stands for the default path, which WindowSizesFile() works out at each call.
QString& sizesFile()
{
    static QString path;
    return path;
}

QString sizeKey(const QString& objectName)
{
    return QStringLiteral("tailles/") + objectName;
}

void saveSize(const QWidget* window)
{
    if (window->objectName().isEmpty())
        return;
    // A maximised window is saved at its normal size; otherwise it would next open as an ordinary
    // window as large as the screen.
    const QSize size = window->isMaximized() || window->isFullScreen()
                           ? window->normalGeometry().size()
                           : window->size();
    if (!size.isValid())
        return;
    const QString file = WindowSizesFile();
    QDir().mkpath(QFileInfo(file).path());
    QSettings sizes(file, QSettings::IniFormat);
    sizes.setValue(sizeKey(window->objectName()), size);
}

// The window's layout moves into a scroll area that fills the window.
void scrollContent(QWidget* window)
{
    QLayout* content = window->layout();
    // Noted before the widgets change parent, which can take the focus from them.
    QPointer<QWidget> focus = window->focusWidget();
    auto* inner = new QWidget(window);
    inner->setObjectName(QStringLiteral("pvContenu"));
    inner->setLayout(content); // takes the layout and the widgets it holds
    auto* scroll = new QScrollArea(window);
    scroll->setObjectName(QStringLiteral("pvDefilement"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // the Tab chain stays the content's
    scroll->setWidgetResizable(true);
    scroll->setWidget(inner);
    // Possible only now that the old layout has moved to `inner`: a widget accepts no second
    // layout while it has one.
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // The old minimum would still win over the room on the screen when FitToScreen() settles the
    // size.
    window->setMinimumSize(0, 0);
    outer->activate();
    window->setProperty(kScrolled, true);
    if (focus)
        focus->setFocus();
}

// Where the window placed itself, or centred on the parent's window (the
// screen's area without one); then kept inside the area, frame included.
void place(QWidget* window, const QRect& area, const QMargins& frame)
{
    const QSize outer = window->size().grownBy(frame);
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QRect over = parent && parent->isVisible() ? parent->frameGeometry() : area;
    // A window that was moved gives the corner of its contents, so the frame is taken off to get
    // the outer corner.
    QPoint at = window->testAttribute(Qt::WA_Moved)
                    ? window->geometry().topLeft() - QPoint(frame.left(), frame.top())
                    : over.center() - QPoint(outer.width() / 2, outer.height() / 2);
    // right() is the last pixel inside, hence the + 1. With an area of 0 to 1919 and an outer
    // width of 808, x = 1500 becomes 1112. The outer max makes the left edge win when the window
    // is wider than the area; the same holds for the top below, which keeps the title bar in view.
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
    // move() places the frame the platform knows of, which may be thinner.
    const QMargins known =
        window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    // With an assumed frame of 4 and 32 and none known yet, the move goes 4 right and 32 down,
    // leaving room for the frame to come.
    window->move(at + QPoint(frame.left() - known.left(), frame.top() - known.top()));
}

bool fits(const QSize& size, const QSize& room)
{
    return size.width() <= room.width() && size.height() <= room.height();
}

class WindowFitter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returns false throughout: the filter only watches, and the window must still get its own
    // event.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        // Spontaneous events come from the window system, as when a window is minimised or
        // restored; they are neither an opening nor a closing.
        if (!w->isWindow() || event->spontaneous())
            return false;
        const Qt::WindowType kind = w->windowType();
        if (kind != Qt::Window && kind != Qt::Dialog)
            return false; // menus, lists that drop down, tooltips
        if (type == QEvent::Hide) {
            if (w->property(kRemember).toBool())
                saveSize(w);
            return false;
        }
        if (!w->property(kFitted).toBool()) {
            // Set before fitting, so that a show event sent meanwhile cannot start it again. Later
            // shows keep the size and place the user gave.
            w->setProperty(kFitted, true);
            FitToScreen(w);
        }
        return false;
    }
};

} // namespace

int TitleBarWidth(const QString& title)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The icon on the left, minimise, maximise and close on the right.
    constexpr int kDecorations = 120;
    return QFontMetrics(bold).horizontalAdvance(title) + kDecorations;
}

void KeepTitleWhole(QWidget* window)
{
    const int width = TitleBarWidth(window->windowTitle());
    if (QLayout* layout = window->layout()) {
        // A spacer rather than a minimum width: a fixed-size layout would override that.
        const QMargins m = layout->contentsMargins();
        // The layout adds its margins around the spacer, so they come off first: a title of 300
        // with margins of 11 on each side needs 278.
        layout->addItem(new QSpacerItem(width - m.left() - m.right(), 0, QSizePolicy::Minimum,
                                        QSizePolicy::Fixed));
        return;
    }
    window->setMinimumWidth(width);
}

void InstallWindowFit()
{
    static WindowFitter* fitter = nullptr;
    // A second filter would only repeat the work, so later calls do nothing. The first needs the
    // application object to exist.
    if (fitter)
        return;
    fitter = new WindowFitter(qApp);
    qApp->installEventFilter(fitter);
}

QMargins AssumedFrameMargins(const QWidget* window)
{
    QMargins m = kLeastFrame;
    if (const QWindow* handle = window->windowHandle()) {
        // The larger value is taken side by side: a platform frame of 6 on the left and 28 on top
        // gives 6 and 32.
        const QMargins known = handle->frameMargins();
        m = QMargins(std::max(m.left(), known.left()), std::max(m.top(), known.top()),
                     std::max(m.right(), known.right()), std::max(m.bottom(), known.bottom()));
    }
    return m;
}

QRect AvailableArea(const QWidget* window)
{
    // A hidden parent is passed over, as its screen need not be the one the user is looking at.
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QScreen* screen = parent && parent->isVisible() ? parent->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void FitToScreen(QWidget* window)
{
    if (window->isMaximized() || window->isFullScreen())
        return; // the system fits it
    const QRect area = AvailableArea(window);
    const QMargins frame = AssumedFrameMargins(window);
    const QSize room = area.size().shrunkBy(frame);
    if (QLayout* layout = window->layout())
        layout->activate();
    // Read after the layout is activated, so that the hint counts items added since the last pass.
    const QSize needed = window->minimumSizeHint().expandedTo(window->minimumSize());
    if (!fits(needed, room) && window->layout() && !window->property(kScrolled).toBool())
        scrollContent(window);

    QSize size = window->size();
    if (window->property(kRemember).toBool()) {
        const QSize remembered = RememberedSize(window->objectName());
        if (remembered.isValid())
            size = remembered;
    }
    // Cut to the room first, then raised to the minimum, which therefore wins. An area of 1280 x
    // 768 less the least frame leaves 1272 x 732, so a remembered 1600 x 900 opens at 1272 x 732.
    size = size.boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
    place(window, area, frame);
}

void RememberSize(QWidget* window)
{
    // Must be set before the first show for the saved size to be used; set later, it only makes
    // the next hide save one.
    window->setProperty(kRemember, true);
}

QString WindowSizesFile()
{
    if (sizesFile().isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/Pravelle/fenetres.ini");
    return sizesFile();
}

void SetWindowSizesFile(const QString& path)
{
    sizesFile() = path;
}

QSize RememberedSize(const QString& objectName)
{
    if (objectName.isEmpty())
        return QSize();
    const QSettings sizes(WindowSizesFile(), QSettings::IniFormat);
    // A key not in the file gives an empty variant, whose toSize() is an invalid size;
    // FitToScreen() then keeps the window's own.
    return sizes.value(sizeKey(objectName)).toSize();
}

} // namespace pv
