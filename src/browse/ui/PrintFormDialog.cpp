#include "browse/ui/PrintFormDialog.h"

#include "base/AppContext.h"
#include "base/ui/HelpKey.h"
#include "base/ui/MessageService.h"
#include "base/ui/PointerGuard.h"
#include "browse/PrintForms.h"
#include "browse/ui/ReportOutput.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pv {

namespace {

const QString kScreen = QStringLiteral("Ecran");
const QString kPrinter = QStringLiteral("Imprimante");

} // namespace

PrintFormDialog::PrintFormDialog(AppContext& ctx, const char* formName, const QString& caption,
                                 const QString& helpChapter, QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QLatin1String(formName));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    m_body = new QVBoxLayout(this);
    m_body->setSizeConstraint(QLayout::SetFixedSize);
    AddHelpKey(this, helpChapter);
}

QLineEdit* PrintFormDialog::addYearBox()
{
    m_year = new QLineEdit(this);
    m_year->setObjectName(QStringLiteral("Text1"));
    m_year->setMaxLength(4);
    m_year->setFixedWidth(60);
    m_year->setText(QString::number(m_ctx.clock.today().year()));
    auto* label = new QLabel(QString::fromUtf8("&Année :"), this);
    label->setBuddy(m_year);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_year);
    row->addStretch();
    m_body->addLayout(row);
    return m_year;
}

QComboBox* PrintFormDialog::addLotList()
{
    m_lotRow = new QWidget(this);
    m_lots = new QComboBox(m_lotRow);
    m_lots->setObjectName(QStringLiteral("Combo1"));
    m_lots->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The owner code at the end of the line shows too.
    m_lots->setMinimumContentsLength(LotRecord::kLength);
    m_lots->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QStringList lots;
    for (const QString& line : ReadLines(RefFile::Lots))
        lots << Pad(line, LotRecord::kLength);
    SortLines(lots);
    m_lots->addItems(lots);
    m_lots->setCurrentIndex(lots.isEmpty() ? -1 : 0);
    auto* label = new QLabel(QStringLiteral("&Lot :"), m_lotRow);
    label->setBuddy(m_lots);
    auto* row = new QHBoxLayout(m_lotRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(m_lots, 1);
    m_body->addWidget(m_lotRow);
    return m_lots;
}

void PrintFormDialog::addOutputChooser(const QString& copiesTitle)
{
    auto* support = new QGroupBox(QStringLiteral("&Support de sortie"), this);
    m_output = new QComboBox(support);
    m_output->setObjectName(QStringLiteral("OutputList"));
    m_output->addItems({kScreen, kPrinter});
    auto* supportLayout = new QVBoxLayout(support);
    supportLayout->addWidget(m_output);

    m_copiesFrame = new QGroupBox(copiesTitle, this);
    m_copiesFrame->setObjectName(QStringLiteral("frcopie"));
    m_copies = new QLineEdit(QStringLiteral("1"), m_copiesFrame);
    m_copies->setObjectName(QStringLiteral("tecopie"));
    m_copies->setMaxLength(3);
    m_copies->setFixedWidth(50);
    m_copies->setAlignment(Qt::AlignRight);
    // Kept in the layout while hidden, so that the form does not change size.
    QSizePolicy keep = m_copiesFrame->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_copiesFrame->setSizePolicy(keep);
    auto* copiesLayout = new QVBoxLayout(m_copiesFrame);
    copiesLayout->addWidget(m_copies);

    auto* row = new QHBoxLayout;
    row->addWidget(support);
    row->addWidget(m_copiesFrame);
    row->addStretch();
    m_body->addLayout(row);

    m_output->setCurrentIndex(m_ctx.settings.supportSortie == u"E" ? 0 : 1);
    outputChosen();
    connect(m_output, &QComboBox::currentIndexChanged, this, &PrintFormDialog::outputChosen);
}

void PrintFormDialog::outputChosen()
{
    m_copiesFrame->setVisible(m_output->currentText() == kPrinter);
}

QGroupBox* PrintFormDialog::addEditionType(QRadioButton* first, QRadioButton* second)
{
    auto* frame = new QGroupBox(QString::fromUtf8("Type d'édition"), this);
    auto* layout = new QVBoxLayout(frame);
    for (QRadioButton* option : {first, second}) {
        option->setParent(frame);
        layout->addWidget(option);
    }
    first->setChecked(true);
    m_body->addWidget(frame);
    return frame;
}

void PrintFormDialog::addButtons()
{
    m_print = new QPushButton(QStringLiteral("&Imprimer"), this);
    m_print->setObjectName(QStringLiteral("Print_Report"));
    m_print->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName(QStringLiteral("Command1"));
    cancel->setAutoDefault(false);
    connect(m_print, &QPushButton::clicked, this, [this] { print(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_print);
    row->addWidget(cancel);
    m_body->addSpacing(6);
    m_body->addLayout(row);
}

void PrintFormDialog::showLotWith(QRadioButton* option)
{
    QSizePolicy keep = m_lotRow->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_lotRow->setSizePolicy(keep);
    const auto show = [this, option] { m_lotRow->setVisible(option->isChecked()); };
    connect(option, &QRadioButton::toggled, this, show);
    show();
}

int PrintFormDialog::takeYear()
{
    const int year = PrintYear(m_year->text(), m_ctx.clock.today());
    m_year->setText(QString::number(year));
    return year;
}

ReportDestination PrintFormDialog::takeDestination(int* copies)
{
    *copies = 1;
    if (m_output->currentText() != kPrinter)
        return ReportDestination::Preview;
    *copies = PrintCopies(m_copies->text());
    m_copies->setText(QString::number(*copies));
    return ReportDestination::Printer;
}

QString PrintFormDialog::chosenLot() const
{
    return m_lots->currentText();
}

QString PrintFormDialog::databaseOf(EntryKind kind, const QString& live) const
{
    const OperationSelection& selection = m_ctx.selection;
    return selection.isMade() && selection.kind == kind ? selection.selectedDatabase : live;
}

void PrintFormDialog::run(ReportRequest request)
{
    if (m_output)
        request.destination = takeDestination(&request.copies);
    PointerGuard pointer;
    const ReportResult result = RunReport(request, this);
    pointer.release();
    if (!result.ok)
        MessageService::exclamation(this, result.error);
    else if (result.pages == 0)
        MessageService::information(
            this, QString::fromUtf8("Aucune écriture ne correspond à la sélection : il n'y a "
                                    "rien à imprimer."));
}

} // namespace pv
