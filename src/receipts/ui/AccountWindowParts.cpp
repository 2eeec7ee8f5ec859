/*
 * Builds the widgets the account windows have in common and turns the outcome of a row write into
 * the grid's own answer. The two searches read the text of the list lines at fixed positions, so
 * they depend on how the lines put into NewLotList and the tenancy list are laid out. Nothing is
 * kept here between calls.
 */
#include "receipts/ui/AccountWindowParts.h"

#include "browse/GridModel.h"
#include "receipts/RentHistory.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace pv {

QComboBox* NewLotList(QWidget* parent, const QStringList& lotLines)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("code"));
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list->setMaxVisibleItems(20);
    list->addItems(lotLines);
    // Adding lines to an empty list selects the first one; this leaves no lot chosen until one is
    // picked.
    list->setCurrentIndex(-1);
    // The code and the address show; the list opens to the full line.
    list->setMinimumContentsLength(50);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->view()->setMinimumWidth(list->fontMetrics().horizontalAdvance(QString(102, u'M')));
    return list;
}

// The code is cut to four characters but not padded: "A1" does not match a line starting "A1" and
// two spaces.
int LotLineIndex(const QComboBox* list, const QString& lotCode)
{
    const QString code = lotCode.left(4);
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).left(4) == code)
            return i;
    return -1;
}

// The comparison is exact, so the name must have the case and spacing that ChoiceLineTenant
// returns.
int TenantLineIndex(const QComboBox* list, const QString& tenant30)
{
    for (int i = 0; i < list->count(); ++i)
        if (ChoiceLineTenant(list->itemText(i)) == tenant30)
            return i;
    return -1;
}

// The notes become children of the panel, which deletes them with itself; the caller keeps
// pointers only to change their text.
QWidget* NotePanel(QWidget* parent, const QList<QLabel*>& notes)
{
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setStyleSheet(QStringLiteral("QFrame { background: #ffffe1; color: black; }"));
    auto* row = new QHBoxLayout(panel);
    auto* icon = new QLabel(panel);
    icon->setPixmap(panel->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    // A QLabel is a QFrame as well, so the panel's style rule reaches it; its own style keeps it
    // without a border.
    icon->setStyleSheet(QStringLiteral("border: none;"));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    for (QLabel* note : notes) {
        note->setParent(panel);
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("border: none;"));
        texts->addWidget(note);
    }
    row->addLayout(texts, 1);
    return panel;
}

GridEdit AmountEdit(int column)
{
    return {column, &RentAmountCell, &StoredAmountText};
}

void SetColumnTwips(QTableView* view, int column, int twips)
{
    // Never narrower than its heading.
    const QString heading = view->model()->headerData(column, Qt::Horizontal).toString();
    // The view must already have its model, which gives the heading.
    const int needed = view->horizontalHeader()->fontMetrics().horizontalAdvance(heading) + 16;
    view->setColumnWidth(column, std::max(needed, TwipsToPixels(twips, view->logicalDpiX())));
}

// A refusal or a missing row passes on its own message; only a failure is built from `failed` and
// the reason for the error.
GridWrite ToGridWrite(const RowOutcome& outcome, const QString& failed)
{
    GridWrite w;
    switch (outcome.status) {
    case RowOutcome::Status::Saved:
        return GridWrite::savedRow(outcome.key);
    case RowOutcome::Status::Refused:
        w.status = GridWrite::Status::Refused;
        w.message = outcome.message;
        return w;
    case RowOutcome::Status::NotFound:
        w.message = outcome.message;
        w.notFound = true;
        return w;
    case RowOutcome::Status::Failed:
        break;
    }
    // The no-break space keeps the colon with its word when the box wraps.
    w.message = failed + QString::fromUtf8("\u00a0: ") + WriteFailureReason(outcome.error);
    return w;
}

} // namespace pv
