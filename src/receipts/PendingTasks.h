#pragma once

// The start-up reminder: from the configured day of the month on, the
// generations whose mark of the current month is missing.

#include "base/Settings.h"
#include "receipts/Generations.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace pv {

// The pending-task slots 0 to 15, emptied before the checks; only 0 and 1 are ever filled.
using PendingTaskSlots = std::array<QString, 16>;
inline const QString kForecastsDueTask = QString::fromUtf8("Recettes prévisionnelles");
inline const QString kReceiptsDueTask = QString::fromUtf8("Recettes réelles");

// Whether the mark of a generation exists for a month.
using GenerationMarks = std::function<bool(GenerationKind kind, const Period& month)>;
// The marks of RECETTES.MDB in the data directory, opened at each question
// (a file that cannot be read counts as marked: no reminder without it).
GenerationMarks ReceiptDatabaseMarks();

// When `AppelAutoGen` is on and the day has reached `AppelAutoGenJour`, the
// month without a forecast mark puts "Recettes prévisionnelles" in slot 0.
void CheckForecastsDue(PendingTaskSlots& tasks, const Settings& settings, const QDate& today,
                       const GenerationMarks& marks);
// The same for the receipts (`QuitAutoGen`, `QuitAutoGenJour`): "Recettes
// réelles" in slot 0, or in slot 1 when slot 0 is taken.
void CheckReceiptsDue(PendingTaskSlots& tasks, const Settings& settings, const QDate& today,
                      const GenerationMarks& marks);

// The calendar shows slots 0 to 14. Lines of other subsystems (the rent
// revisions due) go after the generations' slots, from 2 on; when they do
// not all fit, the last line shown says how many more there are.
inline constexpr int kShownTaskSlots = 15;
inline constexpr int kFirstOtherTaskSlot = 2;
void AddOtherTasks(PendingTaskSlots& tasks, const QStringList& lines);

bool HasPendingTask(const PendingTaskSlots& tasks);
// What OK of the calendar runs, in this order.
bool RunsForecastGeneration(const PendingTaskSlots& tasks);
bool RunsReceiptGeneration(const PendingTaskSlots& tasks);

// The calendar's texts: "Septembre " (with its blank), "Echéances du 05/09/2000".
QString CalendarMonthName(int month);
QString CalendarHeader(const QDate& today);

} // namespace pv
