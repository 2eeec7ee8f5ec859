#pragma once

// The commands of the main window: one table from which the button bar and the
// menus are built, and the windows each kind of entry opens. A window not
// built yet is a null handler: its command is disabled until the row names it.

#include "base/OperationSelection.h"
#include "browse/ui/EntryGridDialog.h"
#include "receipts/ui/ReceiptWindows.h"
#include "referential/ui/ExplorerDialog.h"

#include <span>

class QWidget;

namespace pv {

struct AppContext;
class MainWindow;

// The entry function of a window, as each subsystem's ui/ declares them.
using WindowOpener = void (*)(QWidget* parent, AppContext& ctx);
// The backup window: true when it restored files.
using BackupOpener = bool (*)(QWidget* parent, AppContext& ctx);
using CommandHandler = void (*)(MainWindow& window);

// A button of the bar, with its hover caption.
struct BarButton
{
    int position = 0; // 1 for the leftmost; 0 when the command has no button
    const char* name = nullptr;
    const char* label = nullptr; // the hover caption's label
    const char* caption = nullptr;
    const char* picture = nullptr; // :/pictures/buttons/<picture>.svg
};

enum class Availability {
    Always,      // enabled when its window is built
    BySelection, // shown and enabled by the operation selection
    Never,       // an item kept hidden and disabled
};

struct Command
{
    const char* menu; // object name of its menu; null for an item of the menu bar itself
    const char* item; // object name of the menu item
    const char* text; // the item's caption, with its access key
    bool separatorBefore;
    BarButton button;
    CommandHandler handler; // null: the window is not built yet
    Availability availability = Availability::Always;
};

struct Menu
{
    const char* name;
    const char* caption;
};

// In menu order; the bar takes the commands with a button by position.
std::span<const Command> CommandTable();
std::span<const Menu> MenuTable();

// The windows of the selected kind of entry; null when not built yet.
WindowOpener EntryFormOf(EntryKind kind);
WindowOpener GridOf(EntryKind kind);
WindowOpener PrintFormOf(EntryKind kind);
// What the grid of `kind` and the explorer open: the windows of this table.
EntryGridWindows ProgramGridWindows(EntryKind kind);
ExplorerWindows ProgramExplorerWindows();
// The windows that screens of lower subsystems open (the tenant's file from
// the tenancy screen), put into the context.
void HandScreenWindows(AppContext& ctx);
// The boxes that higher subsystems add to the screens of lower ones (the
// revision terms in the tenancy screen), put into the context.
void HandScreenPanels(AppContext& ctx);
// What the start-up reminder lists beside the generations: the rent
// revisions due, and the window OK opens for them.
OtherTasks ProgramOtherTasks(const AppContext& ctx);
// `Archiv` and `sauvegarde`; null when not built yet.
WindowOpener ArchivingWindow();
BackupOpener BackupWindow();

} // namespace pv
