/*
 * Builds the lot and tenant selection shared by the derived windows and handles their database and
 * their closing. A derived window supplies chooseTenant() and sets m_grid; it calls
 * applyExplorerTenant() once its own widgets are ready.
 */
#include "receipts/ui/TenantGridDialog.h"

#include "base/AppContext.h"
#include "base/ui/MessageService.h"
#include "browse/ui/EditableGridView.h"
#include "receipts/RentHistory.h"
#include "receipts/ui/AccountWindowParts.h"
#include "store/Database.h"
#include "store/EntryKinds.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace pv {

TenantGridDialog::TenantGridDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    m_selection = new QGroupBox(QString::fromUtf8("Sélection des écritures"), this);
    m_selection->setObjectName(QStringLiteral("Frame1"));
    m_code = NewLotList(m_selection, LotChoiceLines(ReadLines(RefFile::Lots)));
    auto* codeLabel = new QLabel(QStringLiteral("&Code"), m_selection);
    codeLabel->setBuddy(m_code);
    m_tenant = new QComboBox(m_selection);
    m_tenant->setObjectName(QStringLiteral("Combo1"));
    m_tenant->setFont(m_code->font());
    m_tenant->setMinimumContentsLength(48);
    m_tenantLabel = new QLabel(QStringLiteral("&Locataire"), m_selection);
    m_tenantLabel->setBuddy(m_tenant);
    m_selectionLayout = new QGridLayout(m_selection);
    m_selectionLayout->addWidget(codeLabel, 0, 0);
    m_selectionLayout->addWidget(m_code, 0, 1);
    m_selectionLayout->addWidget(m_tenantLabel, 1, 0);
    m_selectionLayout->addWidget(m_tenant, 1, 1, Qt::AlignLeft);
    m_selectionLayout->setColumnStretch(1, 1);
    // Read once here, so changes made to the file while the window is open are not seen.
    m_tenancies = ReadLines(RefFile::Tenancies);
}

// Defined here, where Database is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
TenantGridDialog::~TenantGridDialog() = default;

// The preset is cut by position: 4 characters of lot code, a blank and 30 of name, 35 in all. It
// calls the pure virtual chooseTenant(), so it must not run from this class's constructor.
void TenantGridDialog::applyExplorerTenant()
{
    const QString& preset = m_ctx.explorerTenant;
    if (preset.isEmpty())
        return;
    m_code->setCurrentIndex(LotLineIndex(m_code, preset.left(4)));
    m_tenant->setCurrentIndex(TenantLineIndex(m_tenant, Pad(preset.right(30), 30)));
    chooseTenant();
    m_selection->setEnabled(false);
}

// Opens on the first call and reuses the connection afterwards. After a failure m_db stays null,
// so the next call tries again.
bool TenantGridDialog::openDatabase()
{
    if (m_db)
        return true;
    DbError error;
    m_db = Database::open(ReceiptsDatabase(), &error);
    if (!m_db)
        MessageService::critical(this, ReceiptsDatabase() +
                                           QString::fromUtf8(" n'a pas pu être ouvert\u00a0: ") +
                                           error.text);
    return m_db != nullptr;
}

// accept(), reject() and the window's close button all end here, so one check covers every way
// out. m_grid may still be null if the window has not set it.
void TenantGridDialog::done(int result)
{
    if (m_grid && !m_grid->commitPending())
        return;
    QDialog::done(result);
}

} // namespace pv
