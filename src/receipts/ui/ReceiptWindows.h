#pragma once

// The windows of the receipts and tenant accounts, one entry function each:
// the window opens modally for `parent` on the context and returns when it closed.

#include <QList>
#include <QStringList>

class QWidget;

namespace pv {

struct AppContext;
struct ArrearsLine;

// `nouvrecette`: a new receipt, or the change of the one whose key the
// context's edited entry key holds.
void OpenReceiptEntry(QWidget* parent, AppContext& ctx);

// `appels`: the rent history of a lot and tenant (the context's explorer
// tenant preselects them).
void OpenRentHistory(QWidget* parent, AppContext& ctx);

// `Appeledit`: the forecast lines of a month and the letters to the tenants.
void OpenForecastGeneration(QWidget* parent, AppContext& ctx);
// `genrecet`: the receipts of a month and their quittances.
void OpenReceiptGeneration(QWidget* parent, AppContext& ctx);

// What a higher subsystem adds to the start-up reminder (the rent revisions
// due): its lines, and the window OK opens after the generations.
struct OtherTasks
{
    QStringList lines;
    void (*open)(QWidget* parent, AppContext& ctx) = nullptr;
};

// The start-up reminder: the generations due today (settings and marks of
// the month) and the `other` tasks; when any is, `confeche` lists them and
// OK runs them.
void RemindPendingTasks(QWidget* parent, AppContext& ctx, const OtherTasks& other = {});

// `Soldes`: the tenant accounts and their matching (the context's explorer
// tenant preselects one).
void OpenTenantAccounts(QWidget* parent, AppContext& ctx);

// `fichelocataire`: the tenant's file of the context's explorer tenant (lot
// code, blank, 30-character name): contacts, lease, guarantor, deposit.
void OpenTenantFile(QWidget* parent, AppContext& ctx);
// `impayes`: the tenancies in arrears today and their reminders.
void OpenArrears(QWidget* parent, AppContext& ctx);
// `relance`: the reminder letters to the tenancies of `lines`; true when
// reminders were recorded.
bool OpenReminderLetters(QWidget* parent, AppContext& ctx, const QList<ArrearsLine>& lines);

// The printing forms:
// `crxrecette`, the receipts of a year by month or by lot;
void OpenReceiptsPrinting(QWidget* parent, AppContext& ctx);
// `editquit`, the rent receipts of a month;
void OpenQuittancesPrinting(QWidget* parent, AppContext& ctx);
// `editroug`, the tenant accounts.
void OpenTenantAccountsPrinting(QWidget* parent, AppContext& ctx);

} // namespace pv
