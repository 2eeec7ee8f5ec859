#include "app/ui/FiscalBar.h"

#include "app/ui/Commands.h"
#include "base/ui/BarKeys.h"
#include "base/ui/MessageService.h"
#include "referential/ui/ReferentialWindows.h"
#include "tax/ui/TaxWindows.h"
#include "tools/ui/ToolWindows.h"

#include <QIcon>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace pv {

namespace {

struct FiscalButton
{
    const char* key;
    const char* tooltip;
    const char* picture; // :/pictures/buttons/<picture>.png
    bool separatorBefore;
    WindowOpener open; // null: the window is not built yet, the button is disabled
};

const char* const kExit = "sortie";

// clang-format off
const FiscalButton kButtons[] = {
    {kExit, "Sortie des états fiscaux", "exit", false, nullptr},
    {"editfonc", "Impression de la déclaration foncière", "fiscal-declaration", true,
     &OpenPropertyIncomeDeclaration},
    {"paramfonc", "Paramètrage de la déclaration foncière", "fiscal-rubrics", false,
     &OpenRubricFileNotice},
    {"editdbta", "Impression de la déclaration DB et TA", "fiscal-leaseduty", true,
     &OpenLeaseDutyDeclaration},
    {"calcul", "Calculatrice", "fiscal-calculator", true, &OpenCalculator},
    {"majdiv", "Gestion des fichiers divers", "fiscal-labels", true, &OpenLabelLists},
};
// clang-format on

// 1 twip = 1/1440 inch; at 96 dpi, 15 twips a pixel.
constexpr int twips(int t)
{
    return t / 15;
}

} // namespace

FiscalBar::FiscalBar(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Menufisc"));
    setWindowTitle(QString::fromUtf8("Impression et paramètrage des états fiscaux"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(twips(6690), twips(4140));

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const FiscalButton& b : kButtons) {
        if (b.separatorBefore)
            bar->addSeparator();
        const QString key = QLatin1String(b.key);
        QAction* action = bar->addAction(
            QIcon(QStringLiteral(":/pictures/buttons/%1.png").arg(QLatin1String(b.picture))),
            QString::fromUtf8(b.tooltip));
        action->setObjectName(key);
        action->setToolTip(QString::fromUtf8(b.tooltip));
        action->setEnabled(b.open || key == QLatin1String(kExit));
        connect(action, &QAction::triggered, this, [this, key] { dispatch(key); });
        bar->widgetForAction(action)->setObjectName(key);
    }
    ReachFromKeyboard(bar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addStretch();
}

void FiscalBar::dispatch(const QString& key)
{
    if (key == QLatin1String(kExit)) {
        accept();
        return;
    }
    for (const FiscalButton& b : kButtons) {
        if (key == QLatin1String(b.key)) {
            if (b.open)
                b.open(this, m_ctx);
            return;
        }
    }
    MessageService::show(this, QStringLiteral("Veuillez s.v.p. cliquer sur un des boutons"),
                         MessageService::Icon::Critical);
}

void OpenFiscalBar(QWidget* parent, AppContext& ctx)
{
    FiscalBar bar(ctx, parent);
    bar.exec();
}

} // namespace pv
