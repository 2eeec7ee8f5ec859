#include "entries/ui/EntryDialog.h"

#include "base/AppContext.h"
#include "base/ui/MonthBox.h"
#include "base/ui/PointerGuard.h"
#include "base/ui/SaveOutcomeMessage.h"
#include "browse/ui/LotList.h"
#include "store/Database.h"
#include "store/ReferenceFiles.h"

#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pv {

EntryDialog::EntryDialog(AppContext& ctx, const Form& form, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_kind(form.kind),
      m_modificationCaption(form.modificationCaption)
{
    setObjectName(form.name);
    setWindowTitle(form.entryCaption);
    m_databaseName = ctx.selection.databaseFor(m_kind);
    m_table = EntryTableName(m_kind);

    m_code = new QComboBox(this);
    m_code->setObjectName(QStringLiteral("code"));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setBold(true);
    m_code->setFont(fixed);
    m_code->setMinimumContentsLength(LotRecord::kLength); // the owner code at the end shows too
    m_code->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_code->installEventFilter(this);

    m_year = new QLineEdit(this);
    m_year->setObjectName(QStringLiteral("Text2"));
    m_year->setMaxLength(4);
    m_year->setFixedWidth(m_year->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    const MonthBox month = MakeMonthBox(this, "mois", "moisscroll");
    m_month = month.box;
    m_monthScroll = month.scroll;

    m_periodRow = new QHBoxLayout;
    m_periodRow->addWidget(label(this, QStringLiteral("&Année :"), m_year));
    m_periodRow->addWidget(m_year);
    m_periodRow->addSpacing(16);
    m_periodRow->addWidget(label(this, QStringLiteral("&Mois :"), m_month));
    m_periodRow->addWidget(m_month);
    m_periodRow->addWidget(m_monthScroll);
    m_periodRow->addSpacing(16);

    // Enter saves from any box; on a focused button it presses that one.
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("A&nnuler"), this);
    m_cancel->setObjectName(QStringLiteral("Annule"));

    connect(m_code, &QComboBox::currentIndexChanged, this, &EntryDialog::periodChanged);
    connect(m_year, &QLineEdit::textChanged, this, &EntryDialog::periodChanged);
    connect(m_monthScroll, &QScrollBar::valueChanged, this, &EntryDialog::monthScrolled);
    connect(m_ok, &QPushButton::clicked, this, &EntryDialog::save);
    connect(m_cancel, &QPushButton::clicked, this, &EntryDialog::reject);
}

// Defined here because the header only declares Database, and destroying the unique_ptr needs the
// complete type.
EntryDialog::~EntryDialog() = default;

QLineEdit* EntryDialog::textBox(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    e->setMinimumWidth(e->fontMetrics().averageCharWidth() * (maxLength + 2));
    return e;
}

QLineEdit* EntryDialog::amountBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignRight);
    // Room for the largest amount, grouped: "-999 999 999,99".
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-999 999 999,99")) + 16);
    return e;
}

QComboBox* EntryDialog::typedList(QWidget* parent, const char* name, int maxLength)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setEditable(true);
    // What is typed is stored, never added to the list.
    list->setInsertPolicy(QComboBox::NoInsert);
    list->lineEdit()->setMaxLength(maxLength);
    // The width is capped, not the text: a list of 60 characters shows about 40 and still accepts
    // 60.
    list->setMinimumContentsLength(std::min(maxLength, 40));
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return list;
}

QLabel* EntryDialog::longLabelNote(QWidget* parent, QComboBox* list, int maxLength)
{
    auto* note = new QLabel(parent);
    note->setObjectName(list->objectName() + QStringLiteral("Long"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #a00000;"));
    note->hide();
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).size() > maxLength)
            list->setItemData(i, list->itemText(i), Qt::ToolTipRole);
    const auto update = [note, list, maxLength] {
        const QString item =
            list->currentIndex() >= 0 ? list->itemText(list->currentIndex()) : QString();
        const bool cut = item.size() > maxLength && list->currentText() == item.left(maxLength);
        if (cut)
            note->setText(QString::fromUtf8("Ce libellé de la liste a %1 caractères : seuls les "
                                            "%2 premiers sont enregistrés. Raccourcissez-le par "
                                            "Divers / Mise à jour éléments divers.")
                              .arg(item.size())
                              .arg(maxLength));
        note->setVisible(cut);
    };
    QObject::connect(list, &QComboBox::currentIndexChanged, note, update);
    QObject::connect(list, &QComboBox::editTextChanged, note, update);
    update();
    return note;
}

QLabel* EntryDialog::label(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text, parent);
    // The "&" in the text works as an access key only once a buddy is set.
    l->setBuddy(buddy);
    return l;
}

// To be called once, before start(): it installs the window's only top-level layout.
void EntryDialog::setBody(QLayout* body, const QList<QWidget*>& fields, QWidget* besideButtons)
{
    auto* buttons = new QHBoxLayout;
    if (besideButtons)
        buttons->addWidget(besideButtons);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    m_periodRow->addStretch(0); // takes the room a form's boxes do not
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_code);
    layout->addLayout(m_periodRow);
    layout->addLayout(body);
    layout->addLayout(buttons);
    // Ties the window to the size its contents ask for; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QList<QWidget*> order{m_code, m_year, m_month, m_monthScroll};
    order << fields;
    if (besideButtons)
        order << besideButtons;
    order << m_ok << m_cancel;
    // Each call places one widget after the previous one, so the chain has to be built from first
    // to last.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void EntryDialog::start()
{
    PointerGuard pointer;
    // A new entry hears of a failure when it is saved; a change at once.
    m_db = Database::open(m_databaseName, &m_openError);

    const QStringList lots = LotListLines();
    {
        const QSignalBlocker block(m_code);
        m_code->addItems(lots);
        m_code->setCurrentIndex(-1);
    }

    if (!m_ctx.editedEntryKey) {
        const QDate today = m_ctx.clock.today();
        {
            const QSignalBlocker blockCode(m_code);
            const QSignalBlocker blockYear(m_year);
            const QSignalBlocker blockScroll(m_monthScroll);
            m_year->setText(QString::number(today.year()));
            m_month->setText(QString::number(today.month()));
            m_monthScroll->setValue(today.month());
            m_code->setCurrentIndex(lots.isEmpty() ? -1 : 0);
        }
        resetFields();
        periodChanged();
        return;
    }
    setWindowTitle(m_modificationCaption);
    m_editedKey = m_ctx.editedEntryKey;
    m_missing = !m_db || !loadStored(*m_db, *m_editedKey);
}

QString EntryDialog::lotLine() const
{
    return m_code->currentText();
}

PeriodTexts EntryDialog::typedPeriod() const
{
    return {.year = m_year->text(), .month = m_month->text()};
}

void EntryDialog::showStoredPeriod(const QString& lotCode, const QString& year,
                                   const QString& month, int scrollMonth)
{
    // Showing a stored period must not look like a change by the user, which would make a form
    // replace stored values with looked-up ones.
    const QSignalBlocker blockCode(m_code);
    const QSignalBlocker blockYear(m_year);
    const QSignalBlocker blockScroll(m_monthScroll);
    m_year->setText(year);
    m_month->setText(month);
    m_monthScroll->setValue(scrollMonth);
    // With no matching line the list is left without a choice, and lotLine() is then empty.
    int chosen = -1;
    for (int i = 0; i < m_code->count(); ++i)
        if (m_code->itemText(i).left(4) == lotCode)
            chosen = i; // the last one when several match
    m_code->setCurrentIndex(chosen);
}

int EntryDialog::exec()
{
    // A constructor cannot decline to open the window, so the failure noted by start() is reported
    // here, before anything is shown.
    if (m_missing) {
        // An unreadable file is not a missing entry: the user is told which it is.
        ShowSaveOutcome(parentWidget(),
                        m_db ? SaveOutcome::notFound() : SaveOutcome::fromEngineError(m_openError));
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

bool EntryDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_code && event->type() == QEvent::FocusOut)
        lotListLeft();
    return QDialog::eventFilter(watched, event);
}

Database* EntryDialog::database(DbError* error)
{
    // Tries again after a failed opening, so a new entry begun while the file was unavailable can
    // still be saved later. The dialog keeps ownership of the returned pointer.
    if (!m_db)
        m_db = Database::open(m_databaseName, error);
    return m_db.get();
}

void EntryDialog::monthScrolled(int)
{
    periodChanged(); // the box shows the month already
}

void EntryDialog::save()
{
    EntrySaveResult result;
    {
        PointerGuard pointer;
        DbError error;
        if (Database* db = database(&error))
            result = saveEntry(*db);
        else
            result.outcome = SaveOutcome::fromEngineError(error);
    }
    ShowSaveOutcome(this, result.outcome);
    QWidget* field =
        result.refusedField == QLatin1String("annee") ? m_year : fieldOfColumn(result.refusedField);
    if (field) {
        field->setFocus();
        if (auto* box = qobject_cast<QLineEdit*>(field))
            box->selectAll();
    }
    if (result.outcome.kind == SaveOutcome::Kind::NotFound) {
        reject();
        return;
    }
    if (!result.outcome.ok())
        return;
    saved(result);
    if (isModification()) {
        accept();
        return;
    }
    resetFields();
    m_code->setFocus();
}

} // namespace pv
