/*
 * Shows the bar of the tax statements: a static button table is handed to AddButtonBar, which
 * builds the toolbar and its click handling. The dispatch method sends a key through the same
 * table and the same DispatchBarKey as a real click, so both act alike.
 */
#include "app/ui/FiscalBar.h"

#include "app/ui/ButtonBar.h"
#include "base/ui/OpenForm.h"
#include "referential/ui/ReferentialWindows.h"
#include "tax/ui/TaxWindows.h"
#include "tools/ui/ToolWindows.h"

namespace pv {

namespace {

// clang-format off
const PictureButton kButtons[] = {
    {"sortie", "Sortie des états fiscaux", "exit", false, nullptr},
    {"editfonc", "Impression de la déclaration foncière", "fiscal-declaration", true,
     &OpenPropertyIncomeDeclaration},
    {"paramfonc", "Paramétrage de la déclaration foncière", "fiscal-rubrics", false,
     &OpenRubricFileNotice},
    {"editdbta", "Impression de la déclaration DB et TA", "fiscal-leaseduty", true,
     &OpenLeaseDutyDeclaration},
    {"calcul", "Calculatrice", "fiscal-calculator", true, &OpenCalculator},
    {"majdiv", "Gestion des fichiers divers", "fiscal-labels", true, &OpenLabelLists},
};
// clang-format on

} // namespace

FiscalBar::FiscalBar(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Menufisc"));
    setWindowTitle(QString::fromUtf8("Impression et paramétrage des états fiscaux"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The click handlers keep a view of kButtons, not a copy; its static storage makes it outlive
    // the dialog, as AddButtonBar requires.
    AddButtonBar(*this, ctx, kButtons, 32);
}

void FiscalBar::dispatch(const QString& key)
{
    DispatchBarKey(*this, m_ctx, kButtons, key);
}

void OpenFiscalBar(QWidget* parent, AppContext& ctx)
{
    OpenForm<FiscalBar>(parent, ctx);
}

} // namespace pv
