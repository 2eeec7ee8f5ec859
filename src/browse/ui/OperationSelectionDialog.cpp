/*
 * Builds the form that asks for a kind of entry and for live or archive, and keeps the answer in
 * the context's selection rather than in the dialog. That selection is written three times over
 * the form's life: a preset when it is built, the user's choice when it is accepted, and emptied
 * texts when it is dismissed. Callers therefore find the context changed as soon as the form
 * exists.
 */
#include "browse/ui/OperationSelectionDialog.h"

#include "base/AppContext.h"
#include "base/Resources.h"
#include "base/ui/Pictures.h"
#include "base/ui/WindowFit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace pv {

OperationSelectionDialog::OperationSelectionDialog(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    InitResources();
    setObjectName(QStringLiteral("selec"));
    setWindowTitle(QString::fromUtf8("Sélection des opérations"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    auto* frame = new QGroupBox(QString::fromUtf8("Nature de l'écriture"), this);
    auto* grid = new QGridLayout(frame);
    // Each row names the member that receives its button, so one loop can create the four buttons
    // and still fill the separate fields that the choice reads later.
    struct Option
    {
        QRadioButton** button;
        const char* name;
        const char* caption;
        const char* picture;
    };
    const Option options[] = {
        {&m_receipts, "Recette", "&Recettes", "entry"},
        {&m_expenses, "Depense", "&Dépenses", "residences"},
        {&m_misc, "Elem", "&Eléments divers", "fiscal"},
        {&m_charges, "Charge", "&Charges locatives", "accounts"},
    };
    int row = 0;
    for (const Option& o : options) {
        auto* picture = new QLabel(frame);
        picture->setObjectName(QStringLiteral("picture") + QLatin1String(o.name));
        picture->setPixmap(
            Pictures::buttonPicture(QLatin1String(o.picture), 24, picture->devicePixelRatioF()));
        *o.button = new QRadioButton(QString::fromUtf8(o.caption), frame);
        (*o.button)->setObjectName(QString::fromLatin1(o.name));
        grid->addWidget(picture, row, 0);
        grid->addWidget(*o.button, row, 1);
        ++row;
    }
    // Sits in the row after the last option, under the buttons. Being a check box, it takes no
    // part in the exclusive choice of the radio buttons around it.
    m_archive = new QCheckBox(QStringLiteral("&Archives"), frame);
    m_archive->setObjectName(QStringLiteral("Check1"));
    grid->addWidget(m_archive, row, 1);

    auto* select = new QPushButton(QString::fromUtf8("&Sélectionner"), this);
    select->setObjectName(QStringLiteral("s1"));
    select->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("A&nnuler"), this);
    cancel->setObjectName(QStringLiteral("s2"));
    // Both buttons go through this class's own slots, so the context is updated before the dialog
    // closes.
    connect(select, &QPushButton::clicked, this, &OperationSelectionDialog::choose);
    connect(cancel, &QPushButton::clicked, this, &OperationSelectionDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(select);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // Holds the window at the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    KeepTitleWhole(this);

    // Preset: live receipts, until the form is answered.
    m_receipts->setChecked(true);
    m_archive->setChecked(false);
    m_ctx.selection = OperationSelection::of(EntryKind::Receipts, ArchiveMode::Live);
}

// Receipts are the fallback when none of the other three buttons is checked. Expenses with the
// archive box ticked, for example, select the expenses kind in archive mode. The selection is
// replaced before accepting, so it is in place when the dialog's result reaches the caller.
void OperationSelectionDialog::choose()
{
    EntryKind kind = EntryKind::Receipts;
    if (m_expenses->isChecked())
        kind = EntryKind::Expenses;
    else if (m_misc->isChecked())
        kind = EntryKind::Miscellaneous;
    else if (m_charges->isChecked())
        kind = EntryKind::Charges;
    m_ctx.selection = OperationSelection::of(kind, m_archive->isChecked() ? ArchiveMode::Archive
                                                                          : ArchiveMode::Live);
    accept();
}

void OperationSelectionDialog::reject()
{
    // A form dismissed selects nothing, however it was dismissed.
    m_ctx.selection.selectedDatabase.clear();
    // Only the database and the title are emptied; whatever else the selection holds keeps its
    // value, so it is these two that tell a dismissed form.
    m_ctx.selection.selectionTitle.clear();
    QDialog::reject();
}

} // namespace pv
