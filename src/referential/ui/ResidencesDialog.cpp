/*
 * Gives the common maintenance screen its lot fields and adds a box to choose the owner. The owner
 * is not a text field, so lineFromFields, showRecord and clearFields extend the base work to the
 * box, where index -1 means no owner. The constructor must finish the fields, box and buttons
 * before it loads the lots. The tenancy button passes the selected lot through the context, while
 * the owners button saves the file and then opens the owners screen or goes back to it.
 */
#include "referential/ui/ResidencesDialog.h"

#include "base/AppContext.h"
#include "base/ui/MessageService.h"
#include "referential/MaintenanceRecords.h"
#include "referential/ui/OwnersDialog.h"
#include "referential/ui/ReferentialWindows.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pv {

namespace {

MaintenanceDialog::Setup residencesSetup()
{
    MaintenanceDialog::Setup s;
    s.formName = ResidencesDialog::kFormName;
    s.title = QStringLiteral("Mise à jour des résidences");
    s.fileName = RefFile::Lots;
    s.headers = {QStringLiteral("Code"), QStringLiteral("Adresse"),
                 QStringLiteral("Adresse complémentaire"), QStringLiteral("Code postal & ville"),
                 QStringLiteral("Propriétaire")};
    s.helpLines = {
        QStringLiteral("Les deux premiers caractères du code représentent la résidence. Ceci "
                       "permet d'effectuer un regroupement sur la déclaration foncière."),
        QStringLiteral("Pour supprimer ou modifier une résidence, veuillez d'abord sélectionner "
                       "celle-ci."),
        QStringLiteral("Pour ajouter une résidence, saisissez les renseignements, puis cliquez "
                       "sur AJOUTER.")};
    s.duplicateMessage = QStringLiteral("Le code lot est déjà existant");
    s.key = &LotLines::key;
    s.cell = &LotLines::cell;
    return s;
}

} // namespace

ResidencesDialog::ResidencesDialog(AppContext& ctx, QWidget* parent)
    : MaintenanceDialog(ctx, parent, residencesSetup())
{
    // These four fields are f[0] to f[3] in lineFromFields and grid columns 0 to 3. Column 4, the
    // owner, comes from the box below.
    addField(QStringLiteral("&Code :"), QStringLiteral("txtCode"), 4, 0);
    addField(QStringLiteral("A&dresse :"), QStringLiteral("txtAdresse"), 30, 1);
    addField(QString(), QStringLiteral("txtComplement"), 30, 2);
    addField(QStringLiteral("&Ville :"), QStringLiteral("txtVille"), 30, 3);

    auto* frame = new QGroupBox(QStringLiteral("&Propriétaire"), this);
    frame->setObjectName(QStringLiteral("fraProprietaire"));
    auto* frameLayout = new QVBoxLayout(frame);
    m_owners = new QComboBox(frame);
    m_owners->setObjectName(QStringLiteral("cboProprietaire"));
    m_owners->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Code and name visible in the box; the drop-down shows whole lines.
    m_owners->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_owners->setMinimumContentsLength(50);
    QStringList owners = ReadLines(RefFile::Owners);
    SortLines(owners);
    m_owners->addItems(owners);
    // Filling an empty combo box makes Qt select its first item. Without this reset a new lot
    // would silently get the first owner of the list.
    m_owners->setCurrentIndex(-1);
    // In a fixed-width font, kLength times the width of one letter is the width of a whole owner
    // line; the 40 pixels leave some room beside it.
    m_owners->view()->setMinimumWidth(
        m_owners->fontMetrics().horizontalAdvance(QString(OwnerRecord::kLength, u'M')) + 40);
    frameLayout->addWidget(m_owners);
    // The entry fields are the first item of the column, so position 1 puts the frame right under
    // them.
    leftColumn()->insertWidget(1, frame);
    // Has to come before finishButtons, which sets the Tab chain from the controls registered so
    // far.
    addEntryWidget(m_owners);

    connect(addButton(QStringLiteral("cmdMajLocataires"), QStringLiteral("MAJ &Locataires")),
            &QPushButton::clicked, this, &ResidencesDialog::onTenancies);
    connect(addButton(QStringLiteral("cmdMajProprietaires"), QStringLiteral("MAJ Pr&opriet.")),
            &QPushButton::clicked, this, &ResidencesDialog::onOwners);
    finishButtons();

    QStringList lots = ReadLines(RefFile::Lots);
    // The list gets normalized lines, and the file is rewritten from the list, so lots that nobody
    // edits are normalized on disk as well.
    for (QString& line : lots)
        line = LotLines::normalized(line);
    loadLines(std::move(lots));
}

QString ResidencesDialog::lineFromFields() const
{
    const auto& f = fields();
    // The first two characters of the chosen owner line are the code. Two spaces stand for no
    // owner, so the line keeps its place for the code.
    const QString owner =
        m_owners->currentIndex() >= 0 ? m_owners->currentText().left(2) : QStringLiteral("  ");
    return LotRecord{f[0]->text(), f[1]->text(), f[2]->text(), f[3]->text(), owner}.toLine();
}

void ResidencesDialog::showRecord(const QString& line)
{
    MaintenanceDialog::showRecord(line);
    const QString owner = LotLines::cell(line, 4);
    int match = -1;
    if (!owner.isEmpty()) {
        // Stops at the first owner whose code matches: with "07" in the lot, the first item
        // starting with "07" is selected. A lot without owner, or whose code is not in the box,
        // leaves match at -1 and the box empty.
        for (int i = 0; i < m_owners->count() && match < 0; ++i) {
            if (m_owners->itemText(i).left(2).trimmed() == owner)
                match = i;
        }
    }
    m_owners->setCurrentIndex(match);
}

void ResidencesDialog::recordStored(const QString& line)
{
    // Kept, since the owner may be entered later; but say what it means.
    if (!LotLines::cell(line, 4).isEmpty())
        return;
    MessageService::exclamation(this, LotWithoutOwnerWarning(LotLines::cell(line, 0)));
}

void ResidencesDialog::clearFields()
{
    MaintenanceDialog::clearFields();
    m_owners->setCurrentIndex(-1);
}

void ResidencesDialog::onTenancies()
{
    if (!records().isValidIndex(currentRecord()))
        return;
    // TenancyDialog reads the lot line from the context in its constructor, so it must be set
    // before the window opens.
    context().currentLotLine = records().at(currentRecord());
    OpenTenancyHistory(this, context());
}

void ResidencesDialog::onOwners()
{
    if (!writeNow())
        return;
    // The two screens can open each other. Closing this one uncovers the owners screen underneath;
    // opening another would stack a second copy over the first.
    if (context().openScreens.isOpen(OwnersDialog::kFormName)) {
        // Opened from the owners screen: go back to it.
        accept();
        return;
    }
    OpenOwners(this, context());
}

} // namespace pv
