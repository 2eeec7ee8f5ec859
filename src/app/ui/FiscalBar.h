#pragma once

#include <QDialog>

namespace pv {

struct AppContext;

// "Impression et paramétrage des états fiscaux": a bar of picture buttons
// opening the declarations, their parameters, the calculator and the label
// lists. A click is dispatched on the button's key.
class FiscalBar : public QDialog
{
    Q_OBJECT

public:
    explicit FiscalBar(AppContext& ctx, QWidget* parent = nullptr);

    // What the button of `key` does; a key of no button says so.
    void dispatch(const QString& key);

private:
    AppContext& m_ctx;
};

// `Menufisc`, modal; returns when it closed.
void OpenFiscalBar(QWidget* parent, AppContext& ctx);

} // namespace pv
