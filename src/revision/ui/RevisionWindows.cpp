/*
 * Opens the revision and index windows, makes the terms panel for the tenancy screen and works out
 * the reminder lines, so that callers need none of the window classes.
 */
#include "revision/ui/RevisionWindows.h"

#include "base/AppContext.h"
#include "base/ui/OpenForm.h"
#include "revision/RevisionPlan.h"
#include "revision/ui/IndexDialog.h"
#include "revision/ui/RevisionDialog.h"
#include "revision/ui/RevisionTermsPanel.h"

namespace pv {

void OpenRentRevision(QWidget* parent, AppContext& ctx)
{
    OpenForm<RevisionDialog>(parent, ctx);
}

void OpenRentIndex(QWidget* parent, AppContext& ctx)
{
    OpenForm<IndexDialog>(parent, ctx);
}

RecordPanel* MakeRevisionTermsPanel(AppContext& ctx, QWidget* parent)
{
    return new RevisionTermsPanel(ctx, parent);
}

QStringList RevisionReminder(const AppContext& ctx)
{
    RevisionFacts facts;
    QString failure;
    // The reason is dropped: facts that cannot be read give no lines and no message here.
    if (!ReadRevisionFacts(&facts, &failure))
        return {};
    const QDate today = ctx.clock.today();
    const std::optional<Period> month = Period::of(today);
    return month ? RevisionReminderLines(PlanRevisions(facts, *month, today)) : QStringList();
}

} // namespace pv
