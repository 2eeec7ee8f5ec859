/*
 * Asks for a year, a range of months and a lot, and leaves a filter that the caller reads through
 * result() once the window is closed. That result starts as an empty filter; confirm() replaces it
 * and cancel() removes it. The title bar and Escape reach QDialog::reject() without passing
 * through cancel(), which is why they leave the starting value in place.
 */
#include "browse/ui/PeriodSelectionDialog.h"

#include "base/AppContext.h"
#include "base/ui/WindowFit.h"
#include "browse/PeriodFilter.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pv {

PeriodSelectionDialog::PeriodSelectionDialog(AppContext& ctx, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Affselect"));
    setWindowTitle(QString::fromUtf8("Affichage des écritures"));

    m_year = new QLineEdit(this);
    m_year->setObjectName(QStringLiteral("Text1"));
    m_year->setMaxLength(4);
    m_fromMonth = new QLineEdit(this);
    m_fromMonth->setObjectName(QStringLiteral("Text2"));
    m_fromMonth->setMaxLength(2);
    m_toMonth = new QLineEdit(this);
    m_toMonth->setObjectName(QStringLiteral("Text3"));
    m_toMonth->setMaxLength(2);
    for (QLineEdit* e : {m_year, m_fromMonth, m_toMonth})
        e->setFixedWidth(e == m_year ? 60 : 36);

    auto* period = new QGridLayout;
    auto* yearLabel = new QLabel(QString::fromUtf8("&Année :"), this);
    yearLabel->setBuddy(m_year);
    period->addWidget(yearLabel, 0, 0);
    period->addWidget(m_year, 0, 1);
    auto* monthLabel = new QLabel(QStringLiteral("&Mois :"), this);
    monthLabel->setBuddy(m_fromMonth);
    period->addWidget(monthLabel, 1, 0);
    auto* months = new QHBoxLayout;
    months->addWidget(m_fromMonth);
    months->addWidget(new QLabel(QString::fromUtf8("à"), this));
    months->addWidget(m_toMonth);
    months->addStretch();
    period->addLayout(months, 1, 1);

    auto* frame = new QGroupBox(QString::fromUtf8("Sélection d'un &lot"), this);
    auto* frameLayout = new QVBoxLayout(frame);
    m_lot = new QComboBox(frame);
    m_lot->setObjectName(QStringLiteral("code"));
    // A fixed-width font keeps the columns of the lot records aligned from one line to the next.
    m_lot->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_lot->setMinimumContentsLength(60);
    frameLayout->addWidget(m_lot);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Command3D1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("A&nnuler"), this);
    cancel->setObjectName(QStringLiteral("Command3D2"));
    connect(ok, &QPushButton::clicked, this, &PeriodSelectionDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &PeriodSelectionDialog::cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(period);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    KeepTitleWhole(this);

    // The opening values cover the whole current year and every lot, so "OK" pressed at once shows
    // that year from month 01 to month 12.
    m_year->setText(QString::number(ctx.clock.today().year()));
    m_fromMonth->setText(QStringLiteral("01"));
    m_toMonth->setText(QStringLiteral("12"));
    // Added before the records, so index 0 is this line and the list has a choice even when no lot
    // is read.
    m_lot->addItem(kAllLotsLine);
    for (const QString& line : ReadLines(RefFile::Lots))
        m_lot->addItem(Pad(line, LotRecord::kLength));
    m_lot->setCurrentIndex(0);
}

void PeriodSelectionDialog::confirm()
{
    // Built before accept(), which ends the dialog and lets the caller read the result. The boxes
    // have a length limit but no validator, so PeriodFilter receives the texts as typed, possibly
    // empty or not numeric.
    m_result =
        PeriodFilter(m_year->text(), m_fromMonth->text(), m_toMonth->text(), m_lot->currentText());
    accept();
}

void PeriodSelectionDialog::cancel()
{
    // This reset is what tells "Annuler" from the other ways of closing: both end as
    // QDialog::Rejected, so a caller has to look at result() and not at the dialog code alone.
    m_result.reset();
    reject();
}

} // namespace pv
