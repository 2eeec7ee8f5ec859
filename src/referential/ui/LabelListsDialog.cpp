/*
 * Edits three label files in memory, one per tab, and writes them back when the window closes. The
 * constructor reads each file into its tab's record list and copies the lines to the list view's
 * model. The add, delete and modify handlers act on the shown tab's records, then call refresh,
 * since the view sees only that copy. Nothing reaches the disk before done, which writes all three
 * files whether or not they changed.
 */
#include "referential/ui/LabelListsDialog.h"

#include "base/ui/EntryChecks.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pv {

namespace {

// The fixed settings of one tab, copied into the matching Tab of m_lists. Row order matters: row i
// becomes both tab i and m_lists[i], which is how shownTab finds the records from the tab index.
struct TabSpec
{
    const char* caption;
    QString fileName;
    int limit;
    const char* promptTitle;
    const char* fieldName;
    const char* listName;
};

} // namespace

// The lists need nothing of the context; the window takes it like every other.
LabelListsDialog::LabelListsDialog(AppContext& /*ctx*/, QWidget* parent) : QDialog(parent)
{
    PointerGuard hourglass;
    setObjectName(QStringLiteral("libelupdt"));
    setWindowTitle(QStringLiteral("Mise à jour des fichiers divers"));
    setModal(true);

    const TabSpec specs[3] = {
        {"Nature de &charges", RefFile::ChargeLabels, 30, "Mise à jour des natures de charges",
         "txtCharges", "lstCharges"},
        {"Déclaration foncière : &recettes", RefFile::IncomeLabels, 60,
         "Mise à jour des recettes foncières", "txtRecettes", "lstRecettes"},
        {"Déclaration foncière : &déductions", RefFile::DeductionLabels, 60,
         "Mise à jour des déductions foncières", "txtDeductions", "lstDeductions"},
    };

    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("onglets"));
    layout->addWidget(m_tabs, 1);

    for (int i = 0; i < 3; ++i) {
        Tab& tab = m_lists[i];
        tab.fileName = specs[i].fileName;
        tab.promptTitle = QString::fromUtf8(specs[i].promptTitle);
        tab.limit = specs[i].limit;
        auto* page = new QWidget(m_tabs);
        auto* pageLayout = new QVBoxLayout(page);
        tab.field = new QLineEdit(page);
        tab.field->setObjectName(QString::fromLatin1(specs[i].fieldName));
        // Typed text cannot pass the limit here, so onAdd needs no length test; onModify takes its
        // text from a prompt and tests it itself.
        tab.field->setMaxLength(specs[i].limit);
        pageLayout->addWidget(tab.field);
        tab.list = new QListView(page);
        tab.list->setObjectName(QString::fromLatin1(specs[i].listName));
        // Labels change only through the buttons: an edit in place would alter the model's copy
        // and leave tab.labels, the list that is written, as it was.
        tab.list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tab.list->setSelectionMode(QAbstractItemView::SingleSelection);
        tab.model = new QStringListModel(this);
        tab.list->setModel(tab.model);
        pageLayout->addWidget(tab.list, 1);
        m_tabs->addTab(page, QString::fromUtf8(specs[i].caption));

        tab.labels.setLines(ReadLines(tab.fileName));
        refresh(tab);
    }
    // Every tab caption shown whole, and the 60-character fields too.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setElideMode(Qt::ElideNone);
    // The second tab's field stands for both 60-character ones. With an 'n' 8 pixels wide it asks
    // 60 * 8 + 40 = 520; the tab bar wins if its own width plus 16 is more.
    const int fieldWidth =
        m_lists[1].field->fontMetrics().horizontalAdvance(QString(60, u'n')) + 40;
    m_tabs->setMinimumWidth(std::max(m_tabs->tabBar()->sizeHint().width() + 16, fieldWidth));

    auto* buttons = new QHBoxLayout;
    auto addButton = [this, buttons](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    // Enter in a label field adds the label.
    QPushButton* add = addButton("cmdAjouter", QStringLiteral("&Ajouter"));
    add->setDefault(true);
    connect(add, &QPushButton::clicked, this, &LabelListsDialog::onAdd);
    connect(addButton("cmdSupprimer", QStringLiteral("&Supprimer")), &QPushButton::clicked, this,
            &LabelListsDialog::onDelete);
    connect(addButton("cmdModifier", QStringLiteral("&Modifier")), &QPushButton::clicked, this,
            &LabelListsDialog::onModify);
    // Closing here goes through accept to done, as Escape does through reject, so both write the
    // files.
    connect(addButton("cmdFermer", QStringLiteral("&Fermer")), &QPushButton::clicked, this,
            &QDialog::accept);
    layout->addLayout(buttons);

    // Each tab opens with the focus on its field, the one to type in.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { shownTab().field->setFocus(); });
    // The first tab became current while the pages were added, before the connection above
    // existed, so its field gets the focus here.
    m_lists[0].field->setFocus();
}

LabelListsDialog::Tab& LabelListsDialog::shownTab()
{
    // The index is -1 when no tab is current; the clamp turns that into the first tab, so the
    // reference is valid.
    return m_lists[std::clamp(m_tabs->currentIndex(), 0, 2)];
}

// Returns the row selected in the view as an index into tab.labels, or -1 when nothing is selected
// or the row is outside the records. View rows and record indexes match because refresh copies the
// lines in order.
int LabelListsDialog::selectedLabel(const Tab& tab) const
{
    const QModelIndexList selected = tab.list->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return -1;
    const int row = selected.first().row();
    return tab.labels.isValidIndex(row) ? row : -1;
}

// Must follow every change to tab.labels. Replacing the string list resets the model, which drops
// the selection: a second delete or modify needs a new click.
void LabelListsDialog::refresh(Tab& tab)
{
    tab.model->setStringList(tab.labels.lines());
}

void LabelListsDialog::onAdd()
{
    Tab& tab = shownTab();
    const QString text = tab.field->text();
    if (!text.isEmpty() && AcceptFieldText(tab.field)) {
        // One message for each equal label, as "Modifier" may have made several.
        const int equal = tab.labels.countSameKey(text);
        for (int i = 0; i < equal; ++i)
            MessageService::exclamation(this, QStringLiteral("Le libellé est déjà existant"));
        // A refused label stays in the field, so it can be corrected instead of typed again.
        if (equal == 0) {
            tab.labels.insertSorted(text);
            refresh(tab);
            tab.field->clear();
        }
    }
    tab.field->setFocus();
}

void LabelListsDialog::onDelete()
{
    Tab& tab = shownTab();
    const int row = selectedLabel(tab);
    if (row >= 0) {
        tab.labels.remove(row);
        refresh(tab);
    }
    tab.field->setFocus();
}

void LabelListsDialog::onModify()
{
    Tab& tab = shownTab();
    const int row = selectedLabel(tab);
    if (row < 0)
        return;
    const QString answer = MessageService::input(this, QStringLiteral("Libellé :"), tab.promptTitle,
                                                 tab.labels.at(row));
    // An empty answer leaves the label unchanged, so a label cannot be blanked from here.
    if (answer.isEmpty() || !AcceptTypedText(this, answer))
        return;
    // No longer than the column of the entries that store it: it would be cut.
    if (answer.size() > tab.limit) {
        MessageService::exclamation(
            this, QString::fromUtf8("Le libellé est trop long : il a %1 caractères, les écritures "
                                    "n'en enregistrent que %2. Raccourcissez-le.")
                      .arg(answer.size())
                      .arg(tab.limit));
        // On the first tab, whose limit is 30, an answer of 31 characters stops here and the old
        // label stays.
        return;
    }
    tab.labels.replace(row, answer);
    refresh(tab);
}

// Writes the lists, then closes. If a write fails and the user declines to close, the window stays
// open with its lists intact; files already written stay written, and the next close writes all
// three again.
void LabelListsDialog::done(int result)
{
    PointerGuard hourglass;
    // Every list that can be written is, whatever becomes of the others.
    QStringList errors;
    for (const Tab& tab : m_lists) {
        QString error;
        if (!WriteLines(tab.fileName, tab.labels.lines(), &error))
            errors.append(error);
    }
    // Released before the question below, which waits for the user.
    hourglass.release();
    if (!errors.isEmpty() && !CloseWithoutSaving(this, errors.join(QStringLiteral("\r\n"))))
        return;
    QDialog::done(result);
}

} // namespace pv
