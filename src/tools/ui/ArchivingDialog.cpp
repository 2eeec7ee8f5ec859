/*
 * Leads the user through moving a period's entries to the archive, all from one button. archive()
 * asks for the period, puts it in the context's grid filter, runs the review on it, counts the
 * entries, asks for confirmation, then moves them while the gauge follows. The dialog and the
 * review share the context, so the condition is built after the review returns. A cancelled step
 * or a failed move closes the window as rejected, a finished move as accepted.
 */
#include "tools/ui/ArchivingDialog.h"

#include "base/AppContext.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "browse/ui/BrowseWindows.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace pv {

// The review is handed in as a function, so this dialog need not know the grid that shows the
// entries; archive() skips it when it is empty.
ArchivingDialog::ArchivingDialog(AppContext& ctx, Review review, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_review(std::move(review))
{
    setObjectName(QStringLiteral("Archiv"));
    setWindowTitle(QString::fromUtf8("Archivage des écritures"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    auto* title =
        new QLabel(QString::fromUtf8("Vous avez choisi d'archiver les écritures. "), this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setFrameStyle(QFrame::Box | QFrame::Plain);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-weight: bold; padding: 6px;"));
    auto* first =
        new QLabel(QString::fromUtf8(
                       "Vous allez tout d'abord effectuer une sélection des écritures à archiver"),
                   this);
    first->setObjectName(QStringLiteral("Label2"));
    auto* then = new QLabel(QString::fromUtf8("Puis vous confirmerez l'opération"), this);
    then->setObjectName(QStringLiteral("Label3"));

    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("gauge1"));
    m_gauge->setRange(0, 1);
    m_gauge->setValue(0);

    auto* archive = new QPushButton(QStringLiteral("&Archiver"), this);
    archive->setObjectName(QStringLiteral("Archiver"));
    archive->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("A&nnuler"), this);
    cancel->setObjectName(QStringLiteral("Command3D1"));
    cancel->setAutoDefault(false);
    connect(archive, &QPushButton::clicked, this, &ArchivingDialog::archive);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(archive);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addWidget(first);
    layout->addWidget(then);
    layout->addSpacing(8);
    layout->addWidget(m_gauge);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ArchivingDialog::archive()
{
    const std::optional<EntryFilter> period = ChoosePeriod(this, m_ctx);
    if (!period) {
        reject();
        return;
    }
    m_ctx.gridFilter = *period;
    // The user reviews, and may still change, what is about to move.
    if (m_review)
        m_review(this, m_ctx);
    const OperationSelection& s = m_ctx.selection;
    const EntryFilter::Where where = m_ctx.gridFilter.where();
    // The count and the move both use this one selection, so the question speaks of the same
    // condition that is then moved.
    const ArchiveSelection chosen{s.entryTable().toLower(), where.text, where.params};
    // A question, with what it moves: the entries as the review left them.
    int count = -1;
    {
        // The guard's block ends before the question, so it is no longer in force when the message
        // box opens.
        PointerGuard pointer;
        count = CountToArchive(s.selectedDatabase, chosen);
    }
    // Cancel is the default button, so Enter alone moves nothing; an answer other than OK ends the
    // operation here.
    if (MessageService::show(this, ArchivingQuestion(count, s.archiveDatabase),
                             MessageService::Icon::Question, QMessageBox::Ok | QMessageBox::Cancel,
                             QMessageBox::Cancel) != QMessageBox::Ok) {
        reject();
        return;
    }

    ArchiveOutcome outcome;
    {
        PointerGuard pointer;
        m_gauge->setValue(0);
        m_gauge->show();
        outcome = MoveToArchive(
            s.selectedDatabase, s.archiveDatabase, chosen, [this](int done, int total) {
                // With a total of 0 the range would be 0 to 0, which Qt draws as a busy bar; a
                // maximum of 1 keeps an ordinary gauge.
                m_gauge->setRange(0, std::max(1, total));
                m_gauge->setValue(done);
                // Lets the gauge repaint during the move but holds back clicks and keys, so
                // "Archiver" cannot start a second move inside the first.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                return true;
            });
    }
    if (outcome.ok) {
        MessageService::information(this, QString::fromUtf8("L'archivage est terminé"));
        m_gauge->hide();
        accept();
        return;
    }
    MessageService::show(this, outcome.message, MessageService::Icon::None);
    reject();
}

} // namespace pv
