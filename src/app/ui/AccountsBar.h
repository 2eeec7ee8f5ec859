#pragma once

#include <QDialog>

namespace pv {

struct AppContext;

// "Gestion des comptes locataires": the bar of the tenant accounts; a click
// is dispatched on the key of its button. Every window it opens is modal.
class AccountsBar : public QDialog
{
    Q_OBJECT

public:
    explicit AccountsBar(AppContext& ctx, QWidget* parent = nullptr);

    // What a click on the button of `key` does.
    void dispatch(const QString& key);

private:
    AppContext& m_ctx;
};

// `menucpte`, modal; returns when it closed.
void OpenAccountsBar(QWidget* parent, AppContext& ctx);

} // namespace pv
