#pragma once

#include "receipts/PendingTasks.h"

#include <QDialog>

namespace pv {

struct AppContext;

// "Echéancier": today's page of a calendar with the generations due; OK runs
// them in order, the forecasts first.
class CalendarDialog : public QDialog
{
    Q_OBJECT

public:
    CalendarDialog(AppContext& ctx, const PendingTaskSlots& tasks, QWidget* parent = nullptr);

private:
    void runTasks();

    AppContext& m_ctx;
    PendingTaskSlots m_tasks;
};

} // namespace pv
