#include "app/ui/AccountsBar.h"

#include "base/AppContext.h"
#include "base/ui/BarKeys.h"
#include "base/ui/MessageService.h"
#include "browse/ui/BrowseWindows.h"
#include "receipts/ui/ReceiptWindows.h"
#include "referential/ui/ReferentialWindows.h"
#include "tools/ui/ToolWindows.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>
#include <QVBoxLayout>

namespace pv {

namespace {

using Opener = void (*)(QWidget* parent, AppContext& ctx);

struct BarKey
{
    const char* key; // null: a separator
    const char* tooltip;
    const char* picture; // :/pictures/buttons/<picture>.png
    Opener open;         // null: the bar closes ("sortie"), or a window not built yet
};

// clang-format off
const BarKey kKeys[] = {
    {"sortie", "Sortie de la gestion des comptes", "exit", nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {"histo", "Gestion de l'historique des recettes ", "history", &OpenRentHistory},
    {nullptr, nullptr, nullptr, nullptr},
    {"edition", "Génération des prévisions de recettes et édition", "letters",
     &OpenForecastGeneration},
    {"grecauto", "Génération automatique des recettes", "autoreceipts", &OpenReceiptGeneration},
    {"gestion", "Gestion des comptes locataires", "accounts", &OpenTenantAccounts},
    {"rouge", "Impression des comptes locataires", "print", &OpenTenantAccountsPrinting},
    {nullptr, nullptr, nullptr, nullptr},
    {"calcul", "Calculatrice", "calculator", &OpenCalculator},
    {nullptr, nullptr, nullptr, nullptr},
    {"proprio", "Gestion des propriétaires", "owners", &OpenOwners},
    {"resid", "Gestion des résidences et des locataires", "residences", &OpenResidences},
    {nullptr, nullptr, nullptr, nullptr},
    {"editquit", "Impression des quittances", "quittances", &OpenQuittancesPrinting},
};
// clang-format on

constexpr int twips(int t)
{
    return t / 15;
}

} // namespace

AccountsBar::AccountsBar(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("menucpte"));
    setWindowTitle(QStringLiteral("Gestion des comptes locataires"));
    resize(twips(6690), twips(4140));

    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("Toolbar1"));
    m_bar->setIconSize(QSize(28, 28));
    m_bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const BarKey& k : kKeys) {
        if (!k.key) {
            m_bar->addSeparator();
            continue;
        }
        QAction* action = m_bar->addAction(
            QIcon(QStringLiteral(":/pictures/buttons/%1.png").arg(QLatin1String(k.picture))),
            QString::fromUtf8(k.tooltip));
        action->setObjectName(QLatin1String(k.key));
        action->setToolTip(QString::fromUtf8(k.tooltip));
        const QString key = QLatin1String(k.key);
        // A window not built yet: its button is there, disabled.
        action->setEnabled(k.open || key == u"sortie");
        connect(action, &QAction::triggered, this, [this, key] { dispatch(key); });
        m_bar->widgetForAction(action)->setObjectName(key);
    }
    ReachFromKeyboard(m_bar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    layout->addStretch();
    // Every button shows, none behind the toolbar's overflow arrow.
    resize(std::max(width(), m_bar->sizeHint().width()), height());
}

void AccountsBar::dispatch(const QString& key)
{
    if (key == u"sortie") {
        accept();
        return;
    }
    for (const BarKey& k : kKeys) {
        if (k.key && key == QLatin1String(k.key)) {
            if (k.open)
                k.open(this, m_ctx);
            return;
        }
    }
    MessageService::critical(this, QStringLiteral("Veuillez s.v.p. cliquer sur un des boutons"));
}

void OpenAccountsBar(QWidget* parent, AppContext& ctx)
{
    AccountsBar bar(ctx, parent);
    bar.exec();
}

} // namespace pv
