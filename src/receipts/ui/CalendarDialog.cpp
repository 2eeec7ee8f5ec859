/*
 * Builds a one-day calendar page from today's date and fifteen task slots, and opens the matching
 * windows when the user confirms. The constructor copies the slots and the optional window
 * function into the object, and runTasks() tests those same copies, so what is launched agrees
 * with what was displayed. The generation windows come before the other window, and the dialog is
 * accepted last. Cancelling rejects the dialog without opening anything.
 */
#include "receipts/ui/CalendarDialog.h"

#include "base/AppContext.h"
#include "receipts/ui/ReceiptWindows.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pv {

namespace {

// Lines 0-1, 4-5, 8-9 and 12-13 light cyan, the others white.
QString lineColour(int line)
{
    return line / 2 % 2 == 0 ? QStringLiteral("#c8f4f4") : QStringLiteral("#ffffff");
}

} // namespace

CalendarDialog::CalendarDialog(AppContext& ctx, const PendingTaskSlots& tasks, QWidget* parent)
    : CalendarDialog(ctx, tasks, nullptr, parent)
{
}

// The context is kept by reference and must outlive the dialog, while the slots are copied. A null
// `other` is accepted, since runTasks() tests it before the call.
CalendarDialog::CalendarDialog(AppContext& ctx, const PendingTaskSlots& tasks, OtherWindow other,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      m_ctx(ctx), m_tasks(tasks), m_other(other)
{
    setObjectName(QStringLiteral("confeche"));
    setWindowTitle(QString::fromUtf8("Echéancier"));
    QApplication::beep();

    // The calendar page: a red binding with its rings, then the day's sheet.
    auto* page = new QFrame(this);
    page->setObjectName(QStringLiteral("calendrier"));
    page->setFrameStyle(QFrame::Box | QFrame::Plain);
    page->setLineWidth(2);
    // The selector names the page itself: QLabel derives from QFrame, so a plain QFrame rule would
    // also draw this border around the labels inside.
    page->setStyleSheet(QStringLiteral("QFrame#calendrier { background: #fffdf4; "
                                       "border: 2px solid #7a1f1f; border-radius: 6px; }"));
    auto* binding = new QLabel(QString::fromUtf8("●        ●        ●"), page);
    binding->setAlignment(Qt::AlignCenter);
    binding->setStyleSheet(
        QStringLiteral("background: #b22222; color: #f0f0f0; font-size: 14pt; padding: 2px;"));

    const QDate today = m_ctx.clock.today();
    // Padded to two digits, so the 7th shows as "07".
    auto* day = new QLabel(QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0')), page);
    day->setObjectName(QStringLiteral("Label4"));
    day->setStyleSheet(QStringLiteral("font-size: 24pt; font-weight: bold; color: #7a1f1f;"));
    auto* month =
        new QLabel(CalendarMonthName(today.month()) + QString::number(today.year()), page);
    month->setObjectName(QStringLiteral("Label5"));
    month->setStyleSheet(QStringLiteral("font-size: 12pt; font-weight: bold;"));
    auto* blank = new QLabel(page);
    blank->setObjectName(QStringLiteral("Label3"));
    blank->setFixedSize(24, 24);
    blank->setStyleSheet(QStringLiteral("background: white; border: 1px solid #808080;"));
    auto* date = new QHBoxLayout;
    date->addWidget(day);
    date->addWidget(month, 1);
    date->addWidget(blank, 0, Qt::AlignTop);

    auto* header = new QLabel(CalendarHeader(today), page);
    header->setObjectName(QStringLiteral("Label1"));
    header->setAlignment(Qt::AlignCenter);
    header->setStyleSheet(QStringLiteral("background: #ffff80; font-weight: bold; padding: 3px;"));

    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    // The bound must not exceed the number of slots, as the index goes straight into m_tasks. It
    // also numbers the object names, from Label2(0) to Label2(14).
    for (int i = 0; i < 15; ++i) {
        auto* line = new QLabel(m_tasks[size_t(i)], page);
        line->setObjectName(QStringLiteral("Label2(%1)").arg(i));
        line->setProperty("background", lineColour(i));
        line->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #a0a0a0; "
                                           "padding: 1px 4px; font-weight: normal;")
                                .arg(lineColour(i)));
        line->setMinimumWidth(320);
        lines->addWidget(line);
    }

    auto* sheet = new QVBoxLayout(page);
    sheet->setContentsMargins(0, 0, 0, 8);
    sheet->addWidget(binding);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    body->addLayout(date);
    body->addWidget(header);
    body->addLayout(lines);
    sheet->addLayout(body);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    // Without this, Enter would press Annuler whenever it has the focus; now Enter goes to OK, the
    // default button.
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page);
    layout->addLayout(buttons);
    // Holds the dialog at the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &CalendarDialog::runTasks);
    connect(cancel, &QPushButton::clicked, this, &CalendarDialog::reject);
}

// Decides from the slots which generations are due; with none due and no other window, OK just
// closes the dialog. accept() stays last so that this dialog is still open while it serves as
// parent of the windows.
void CalendarDialog::runTasks()
{
    if (RunsForecastGeneration(m_tasks))
        OpenForecastGeneration(this, m_ctx);
    if (RunsReceiptGeneration(m_tasks))
        OpenReceiptGeneration(this, m_ctx);
    if (m_other)
        m_other(this, m_ctx);
    accept();
}

} // namespace pv
