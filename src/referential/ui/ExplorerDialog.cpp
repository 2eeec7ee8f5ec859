/*
 * Shows owners, residences, lots and tenants as a tree and opens other screens on the node chosen
 * there. A click or a keyboard move goes to nodeChosen, which records the node in m_selected and
 * shows or enables the toolbar buttons that suit its kind. A button then puts what its screen
 * needs into the shared AppContext and calls the matching opener from ExplorerWindows. Rebuilding
 * the tree or searching clears the choice through resetToolbar. The selection and filter found in
 * the context at opening are put back by done.
 */
#include "referential/ui/ExplorerDialog.h"

#include "base/ui/WindowFit.h"

#include "base/AppContext.h"
#include "base/WorkYear.h"
#include "base/ui/BarKeys.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "base/ui/WindowFit.h"
#include "referential/ui/ExplorerTreeModel.h"

#include <QAction>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace pv {

namespace {

// Moving with the keyboard, or Enter, chooses a node as a click does; the
// current node the view sets by itself, when it gets the focus back after a
// rebuild, or that the search shows, is not chosen.
class ExplorerTreeView : public QTreeView
{
public:
    using QTreeView::QTreeView;
    // May be empty: both uses test it before the call.
    std::function<void(const QModelIndex&)> moved;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QModelIndex before = currentIndex();
        // Enter chooses the current node even though it does not move. This is how a node shown by
        // the search, current but not yet chosen, can be chosen from the keyboard.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && before.isValid() &&
            moved) {
            moved(before);
            return;
        }
        QTreeView::keyPressEvent(event);
        // Comparing with the index held before the key was handled leaves out keys that move
        // nothing, such as Down on the last row.
        if (currentIndex().isValid() && currentIndex() != before && moved)
            moved(currentIndex());
    }
};

// In the order of the four type buttons: searchKind uses a button's position as the index here, so
// the third one, "Lot", gives ExplorerKind::Lot.
const ExplorerKind kSearchKinds[4] = {ExplorerKind::Owner, ExplorerKind::Residence,
                                      ExplorerKind::Lot, ExplorerKind::Tenant};

struct GridButton
{
    const char* key;
    EntryKind kind;
};
// The pictures and tips in the constructor follow this order. The keys also serve to find the
// actions again in m_actions.
const GridButton kGridButtons[] = {
    {"recette", EntryKind::Receipts},
    {"depense", EntryKind::Expenses},
    {"divers", EntryKind::Miscellaneous},
    {"chargeloc", EntryKind::Charges},
};

} // namespace

// The context's selection and filter are saved before anything can change them, because openGrid
// overwrites both. Building ends with rebuild, which needs the tree, the toolbar actions and the
// check boxes to exist.
ExplorerDialog::ExplorerDialog(AppContext& ctx, ExplorerWindows windows, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_windows(std::move(windows)), m_savedSelection(ctx.selection),
      m_savedFilter(ctx.gridFilter)
{
    setObjectName(QStringLiteral("ftree"));
    setWindowTitle(QStringLiteral("Explorateur Pravelle"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setIconSize(QSize(24, 24));
    connect(addAction("sortie", "Sortie de l'explorateur PV",
                      QStringLiteral(":/pictures/buttons/exit.png")),
            &QAction::triggered, this, &QDialog::accept);
    m_toolbar->addSeparator();
    const char* const gridPictures[] = {"entry", "residences", "fiscal", "accounts"};
    const char* const gridTips[] = {"Recettes", "Dépenses", "Eléments divers", "Charges locatives"};
    for (int i = 0; i < 4; ++i) {
        // Copied into a variable of its own for each turn, so that each button's handler keeps its
        // own kind.
        const EntryKind kind = kGridButtons[i].kind;
        connect(
            addAction(
                kGridButtons[i].key, gridTips[i],
                QStringLiteral(":/pictures/buttons/%1.png").arg(QLatin1String(gridPictures[i]))),
            &QAction::triggered, this, [this, kind] { openGrid(kind); });
    }
    m_toolbar->addSeparator();
    connect(addAction("prop", "Mise à jour des propriétaires",
                      QStringLiteral(":/pictures/buttons/owners.png")),
            &QAction::triggered, this, [this] { openThenRebuild(m_windows.owners); });
    connect(addAction("resid", "Mise à jour des résidences",
                      QStringLiteral(":/pictures/tree/immeuble.svg")),
            &QAction::triggered, this, [this] { openThenRebuild(m_windows.residences); });
    connect(addAction("locat", "Mise à jour des locataires",
                      QStringLiteral(":/pictures/tree/locat.svg")),
            &QAction::triggered, this, [this] {
                // Without a chosen node m_selected is -1, which must not be used as an index into
                // the nodes.
                if (m_selected < 0)
                    return;
                // The lot is handed over through the context, so it has to be set before the
                // tenancy screen opens.
                m_ctx.currentLotLine = ExplorerLotLine(m_model->tree().nodes()[m_selected]);
                openThenRebuild(m_windows.tenancies);
            });
    m_toolbar->addSeparator();
    connect(addAction("histo", "Gestion de l'historique des recettes",
                      QStringLiteral(":/pictures/buttons/grid.png")),
            &QAction::triggered, this, [this] { openTenantScreen(m_windows.rentHistory); });
    connect(addAction("compte", "Gestion des comptes locataire",
                      QStringLiteral(":/pictures/buttons/selection.png")),
            &QAction::triggered, this, [this] { openTenantScreen(m_windows.tenantAccount); });
    connect(addAction("fiche", "Fiche du locataire",
                      QStringLiteral(":/pictures/buttons/tenantfile.svg")),
            &QAction::triggered, this, [this] { openTenantScreen(m_windows.tenantFile); });
    // These three depend only on whether a screen was supplied, so they are set once here. The
    // other buttons also depend on the chosen node and are set again in nodeChosen.
    m_actions.value(QStringLiteral("prop"))->setEnabled(bool(m_windows.owners));
    m_actions.value(QStringLiteral("resid"))->setEnabled(bool(m_windows.residences));
    m_actions.value(QStringLiteral("locat"))->setEnabled(bool(m_windows.tenancies));
    ReachFromKeyboard(m_toolbar);

    m_model = new ExplorerTreeModel(this);
    auto* tree = new ExplorerTreeView(this);
    // Keyboard moves and clicks end in the same method, so both ways of choosing have the same
    // effect.
    tree->moved = [this](const QModelIndex& current) { nodeChosen(current); };
    m_tree = tree;
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The texts are fixed-width fields: they line up in columns.
    m_tree->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_tree->setMinimumSize(320, 240); // the window gives it what the screen allows
    m_tree->setTextElideMode(Qt::ElideNone);
    m_tree->header()->setStretchLastSection(false);
    connect(m_tree, &QTreeView::clicked, this, &ExplorerDialog::nodeChosen);

    m_entries = new QGroupBox(QString::fromUtf8("Ecritures"), this);
    m_entries->setObjectName(QStringLiteral("Frame1"));
    m_currentYear = new QCheckBox(QString::fromUtf8("Année &courante seulement"), m_entries);
    m_currentYear->setObjectName(QStringLiteral("Check1"));
    m_currentYear->setChecked(true);
    (new QVBoxLayout(m_entries))->addWidget(m_currentYear);
    // Hidden, it keeps its place: the frames below do not move under the mouse.
    QSizePolicy entriesPolicy = m_entries->sizePolicy();
    entriesPolicy.setRetainSizeWhenHidden(true);
    m_entries->setSizePolicy(entriesPolicy);

    auto* groupingFrame =
        new QGroupBox(QString::fromUtf8("Regroupement des lots dans la résidence"), this);
    groupingFrame->setObjectName(QStringLiteral("Frame2"));
    m_grouping = new QCheckBox(QStringLiteral("Re&groupement"), groupingFrame);
    m_grouping->setObjectName(QStringLiteral("Check2"));
    m_grouping->setChecked(true);
    (new QVBoxLayout(groupingFrame))->addWidget(m_grouping);
    // The box is ticked above, before this connection, and `clicked` answers to the user alone:
    // the tree is not read while the window is half built.
    connect(m_grouping, &QCheckBox::clicked, this, &ExplorerDialog::rebuild);

    auto* searchFrame = new QGroupBox(QStringLiteral("Recherche"), this);
    searchFrame->setObjectName(QStringLiteral("Frame3"));
    auto* typeFrame = new QGroupBox(QStringLiteral("Type"), searchFrame);
    typeFrame->setObjectName(QStringLiteral("Frame4"));
    auto* typeLayout = new QVBoxLayout(typeFrame);
    const char* const typeCaptions[] = {"&Proprietaire", "&Résidence", "&Lot", "Loca&taire"};
    for (int i = 0; i < 4; ++i) {
        m_types[i] = new QRadioButton(QString::fromUtf8(typeCaptions[i]), typeFrame);
        m_types[i]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        typeLayout->addWidget(m_types[i]);
        // `clicked` also comes when the button already chosen is pressed again, which empties the
        // argument too.
        connect(m_types[i], &QRadioButton::clicked, this, [this] {
            m_argument->clear();
            m_argument->setFocus();
        });
    }
    // Ticking by code emits `toggled` but not `clicked`. That matters here: the handlers above use
    // m_argument, which is created only on the next line.
    m_types[0]->setChecked(true);
    m_argument = new QLineEdit(searchFrame);
    m_argument->setObjectName(QStringLiteral("Text1"));
    m_argument->setMaxLength(30);
    auto* argumentLabel = new QLabel(QStringLiteral("&Argument"), searchFrame);
    argumentLabel->setBuddy(m_argument);
    auto* find = new QToolButton(searchFrame);
    find->setObjectName(QStringLiteral("Command1"));
    find->setIcon(QIcon(QStringLiteral(":/pictures/tree/loupe.svg")));
    find->setIconSize(QSize(20, 20));
    find->setToolTip(QString::fromUtf8("Cliquer sur ce bouton pour lancer la recherche."));
    find->setAccessibleName(QStringLiteral("Rechercher"));
    connect(find, &QToolButton::clicked, this, &ExplorerDialog::search);
    connect(m_argument, &QLineEdit::returnPressed, this, &ExplorerDialog::search);
    auto* argumentRow = new QHBoxLayout;
    argumentRow->addWidget(m_argument, 1);
    argumentRow->addWidget(find);
    auto* searchLayout = new QVBoxLayout(searchFrame);
    searchLayout->addWidget(typeFrame);
    searchLayout->addWidget(argumentLabel);
    searchLayout->addLayout(argumentRow);

    auto* side = new QVBoxLayout;
    side->addWidget(m_entries);
    side->addWidget(groupingFrame);
    side->addWidget(searchFrame);
    side->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(m_tree, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    // Placed as a menu bar, the toolbar spans the window's full width above the layout, outside
    // its margins.
    layout->setMenuBar(m_toolbar);
    layout->addLayout(body, 1);
    resize(980, 640);
    RememberSize(this);

    rebuild();
}

// Creates a toolbar button and files its action in m_actions under `key`. Later lookups use the
// result directly, so the keys they name must be spelled as they are here.
QAction* ExplorerDialog::addAction(const char* key, const char* tip, const QString& picture)
{
    QAction* action = m_toolbar->addAction(QIcon(picture), QString());
    action->setObjectName(QLatin1String(key));
    action->setToolTip(QString::fromUtf8(tip));
    // The toolbar shows only the picture; the text still gives the button a name for assistive
    // tools.
    action->setText(QString::fromUtf8(tip));
    if (QWidget* button = m_toolbar->widgetForAction(action))
        button->setObjectName(QLatin1String(key) + QStringLiteral("Button"));
    m_actions.insert(QLatin1String(key), action);
    return action;
}

void ExplorerDialog::rebuild()
{
    PointerGuard pointer;
    // Replacing the tree makes earlier node numbers meaningless, which is why resetToolbar has to
    // follow before a button can use m_selected.
    m_model->setTree(ReadExplorerTree(m_grouping->isChecked()));
    // As wide as the longest text at its depth, so that it scrolls instead of
    // being cut (the font is fixed-width).
    int widest = 0;
    const QList<ExplorerNode>& nodes = m_model->tree().nodes();
    // Reading the parent's depth in the same pass requires each parent to come before its children
    // in the list. With an indentation of 20, a node at depth 2 whose text is 200 pixels wide
    // counts for 2 * 20 + 200 = 240.
    QList<int> depth(nodes.size(), 0);
    for (int i = 0; i < nodes.size(); ++i) {
        if (nodes[i].parent >= 0)
            depth[i] = depth[nodes[i].parent] + 1;
        widest = std::max(widest, depth[i] * m_tree->indentation() +
                                      m_tree->fontMetrics().horizontalAdvance(nodes[i].text));
    }
    // The icon and a fixed margin come on top: 240 with a 16-pixel icon gives 240 + 16 + 48 = 304
    // pixels.
    m_tree->header()->resizeSection(0, widest + m_tree->iconSize().width() + 48);
    resetToolbar();
}

// Returns to the state where nothing is chosen: buttons tied to a lot or a tenant disappear, while
// the entry buttons stay visible but greyed.
void ExplorerDialog::resetToolbar()
{
    for (const char* key : {"locat", "histo", "compte", "fiche"})
        m_actions.value(QLatin1String(key))->setVisible(false);
    m_entries->hide();
    for (const GridButton& b : kGridButtons)
        m_actions.value(QLatin1String(b.key))->setEnabled(false);
    m_selected = -1;
    m_selectedKey.clear();
}

void ExplorerDialog::nodeChosen(const QModelIndex& index)
{
    const int node = m_model->nodeOf(index);
    // An index that matches no node counts as no choice, so buttons of the previous node do not
    // stay active.
    if (node < 0) {
        resetToolbar();
        return;
    }
    const ExplorerNode& n = m_model->tree().nodes()[node];
    m_selected = node;
    m_selectedKey = n.key;
    m_entries->show();
    // A grid for which no opener was supplied stays greyed. The array is indexed by the value of
    // EntryKind, not by the button's position.
    for (const GridButton& b : kGridButtons)
        m_actions.value(QLatin1String(b.key))->setEnabled(bool(m_windows.grids[int(b.kind)]));
    const bool lot = n.kind == ExplorerKind::Lot;
    const bool tenant = n.kind == ExplorerKind::Tenant;
    // The tenancy button goes with a lot; history, account and file go with a tenant. An owner or
    // a residence shows none of the four.
    m_actions.value(QStringLiteral("locat"))->setVisible(lot);
    QAction* history = m_actions.value(QStringLiteral("histo"));
    QAction* account = m_actions.value(QStringLiteral("compte"));
    history->setVisible(tenant);
    account->setVisible(tenant);
    history->setEnabled(bool(m_windows.rentHistory));
    account->setEnabled(bool(m_windows.tenantAccount));
    QAction* file = m_actions.value(QStringLiteral("fiche"));
    file->setVisible(tenant);
    file->setEnabled(bool(m_windows.tenantFile));
}

void ExplorerDialog::openGrid(EntryKind kind)
{
    // Checked again here although the button should be greyed, since both the node index and the
    // opener are used below.
    const ExplorerWindows::Opener& open = m_windows.grids[int(kind)];
    if (m_selected < 0 || !open)
        return;
    const ExplorerNode& node = m_model->tree().nodes()[m_selected];
    // Ticked, the box passes the work year of today's date; unticked, it passes no year at all.
    const std::optional<int> year = m_currentYear->isChecked()
                                        ? std::optional<int>(WorkYear(m_ctx.clock.today()))
                                        : std::nullopt;
    // The grid takes its kind and filter from the context, so both are set before it opens. Once
    // the opener returns, the filter is emptied so that it does not narrow a grid opened later
    // from elsewhere.
    m_ctx.selection = OperationSelection::of(kind, ArchiveMode::Live);
    m_ctx.gridFilter = ExplorerEntryFilter(node, kind, year);
    open(this, m_ctx);
    m_ctx.gridFilter = EntryFilter{};
    m_ctx.selection.selectedDatabase.clear();
}

void ExplorerDialog::openTenantScreen(const ExplorerWindows::Opener& open)
{
    if (m_selected < 0 || !open)
        return;
    // Lent to the screen for the length of the call and cleared afterwards, so that no tenant
    // stays set in the context.
    m_ctx.explorerTenant = ExplorerTenantOf(m_model->tree().nodes()[m_selected]);
    open(this, m_ctx);
    m_ctx.explorerTenant.clear();
}

void ExplorerDialog::openThenRebuild(const ExplorerWindows::Opener& open)
{
    if (!open)
        return;
    open(this, m_ctx);
    // The screen may have changed the records the tree is built from. Reading them again also
    // drops the current choice, so the user has to choose a node anew.
    rebuild();
}

ExplorerKind ExplorerDialog::searchKind() const
{
    for (int i = 0; i < 4; ++i)
        if (m_types[i]->isChecked())
            return kSearchKinds[i];
    return ExplorerKind::Owner;
}

void ExplorerDialog::search()
{
    if (m_argument->text().trimmed().isEmpty())
        return;
    // The earlier choice is dropped even if nothing is found; otherwise the buttons would still
    // act on a node other than the one shown.
    resetToolbar();
    PointerGuard pointer;
    const std::optional<int> match =
        SearchExplorer(m_model->tree(), searchKind(), m_argument->text());
    if (!match) {
        // Released before the message, which waits for the user, instead of when the method ends.
        pointer.release();
        MessageService::information(this, QString::fromUtf8("Argument non trouvé"));
        return;
    }
    const QModelIndex index = m_model->indexOf(*match);
    // Walks from the match up to its top-level node, expanding each, because a node under a
    // collapsed parent would stay out of sight.
    for (QModelIndex i = index; i.isValid(); i = i.parent())
        m_tree->expand(i);
    // Found is not chosen: the toolbar waits for a click.
    m_tree->setFocus();
    // Setting the current index by code involves no key press, so `moved` is not called and
    // m_selected stays at -1.
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
}

// Accepting and rejecting a dialog both end here, so the context is restored whichever way the
// window is closed. It is done before the base call, so code run when the dialog finishes already
// sees the restored values.
void ExplorerDialog::done(int result)
{
    m_ctx.selection = m_savedSelection;
    m_ctx.gridFilter = m_savedFilter;
    QDialog::done(result);
}

} // namespace pv
