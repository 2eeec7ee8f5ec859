#pragma once

#include "receipts/PendingTasks.h"

#include <QDialog>

namespace pv {

struct AppContext;

// "Echéancier": today's page of a calendar with the generations due and the
// other tasks; OK runs them in order, the forecasts first, then opens the
// window of the other tasks (`other`, none when null).
class CalendarDialog : public QDialog
{
    Q_OBJECT

public:
    using OtherWindow = void (*)(QWidget* parent, AppContext& ctx);
    CalendarDialog(AppContext& ctx, const PendingTaskSlots& tasks, QWidget* parent = nullptr);
    CalendarDialog(AppContext& ctx, const PendingTaskSlots& tasks, OtherWindow other,
                   QWidget* parent = nullptr);

private:
    void runTasks();

    AppContext& m_ctx;
    PendingTaskSlots m_tasks;
    OtherWindow m_other = nullptr;
};

} // namespace pv
