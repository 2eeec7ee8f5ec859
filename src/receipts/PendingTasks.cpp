/*
 * Decides which monthly generations are still to be run and lays them out as lines of text in
 * fixed slots. The forecast check must run before the receipt check, which picks its slot by
 * whether slot 0 is taken; other subsystems' lines follow. The slots are the only state: the Runs
 * functions recognise a task by comparing its text with the same constants the checks wrote.
 */
#include "receipts/PendingTasks.h"

#include "store/Database.h"
#include "store/EntryKinds.h"

namespace pv {

namespace {

// True when the reminder of that generation is due today.
bool due(GenerationKind kind, bool on, float fromDay, const QDate& today,
         const GenerationMarks& marks)
{
    // With day 5 configured, nothing is due on the 4th and the task is due from the 5th on.
    // Leaving here also spares the question to `marks`, which may open the database.
    if (!on || today.day() < fromDay)
        return false;
    const std::optional<Period> month = Period::of(today);
    return month && !marks(kind, *month);
}

} // namespace

GenerationMarks ReceiptDatabaseMarks()
{
    return [](GenerationKind kind, const Period& month) {
        DbError error;
        auto db = Database::open(ReceiptsDatabase(), &error);
        bool exists = true;
        if (!db || !HasGenerationMark(*db, kind, month, &exists, &error))
            return true;
        return exists;
    };
}

void CheckForecastsDue(PendingTaskSlots& tasks, const Settings& settings, const QDate& today,
                       const GenerationMarks& marks)
{
    if (due(GenerationKind::Forecasts, settings.appelAutoGen, settings.appelAutoGenJour, today,
            marks))
        tasks[0] = kForecastsDueTask;
}

void CheckReceiptsDue(PendingTaskSlots& tasks, const Settings& settings, const QDate& today,
                      const GenerationMarks& marks)
{
    if (due(GenerationKind::Receipts, settings.quitAutoGen, settings.quitAutoGenJour, today, marks))
        tasks[tasks[0].isEmpty() ? 0 : 1] = kReceiptsDueTask;
}

void AddOtherTasks(PendingTaskSlots& tasks, const QStringList& lines)
{
    const int room = kShownTaskSlots - kFirstOtherTaskSlot;
    for (int i = 0; i < lines.size() && i < room; ++i)
        tasks[size_t(kFirstOtherTaskSlot + i)] = lines[i];
    // There is room for 13 lines, in slots 2 to 14. With 15 lines, slot 14 is overwritten by "...
    // et 3 autres": 12 lines shown, and 15 - 13 + 1 counts the line it replaced.
    if (lines.size() > room)
        tasks[size_t(kShownTaskSlots - 1)] =
            QString::fromUtf8("... et %1 autres").arg(lines.size() - room + 1);
}

bool HasPendingTask(const PendingTaskSlots& tasks)
{
    for (const QString& s : tasks)
        if (!s.isEmpty())
            return true;
    return false;
}

bool RunsForecastGeneration(const PendingTaskSlots& tasks)
{
    return tasks[0] == kForecastsDueTask;
}

bool RunsReceiptGeneration(const PendingTaskSlots& tasks)
{
    return tasks[0] == kReceiptsDueTask || tasks[1] == kReceiptsDueTask;
}

QString CalendarMonthName(int month)
{
    static const char* const names[] = {"Janvier ",   "Février ", "Mars ",     "Avril ",
                                        "Mai ",       "Juin ",    "Juillet ",  "Août ",
                                        "Septembre ", "Octobre ", "Novembre ", "Décembre "};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QString CalendarHeader(const QDate& today)
{
    return QString::fromUtf8("Echéances du ") + today.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace pv
