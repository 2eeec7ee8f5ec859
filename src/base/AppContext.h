#pragma once

#include "base/Clock.h"
#include "base/EntryFilter.h"
#include "base/OpenScreens.h"
#include "base/OperationSelection.h"
#include "base/Settings.h"

#include <QString>

#include <optional>

class QWidget;

namespace pv {

class RecordPanel;
struct AppContext;

// Makes the box a higher subsystem adds to a screen (base/ui/RecordPanel.h).
using RecordPanelMaker = RecordPanel* (*)(AppContext& ctx, QWidget* parent);

// What the windows of one run share, owned by the main window and handed to
// every window it opens (and on to the windows those open). Nothing else is
// shared between windows.
struct AppContext
{
    // PV.INI as read at start-up; written back at exit.
    Settings settings;
    // The kind of entry the entry, grid, printing and archiving commands work on.
    OperationSelection selection;
    // The entries the grids show: set by the period selection or the explorer.
    EntryFilter gridFilter;
    // The entry an entry form changes; none: the form keys a new one.
    std::optional<qint64> editedEntryKey;
    // The lot line (code and address) whose tenancy history the tenancy screen edits.
    QString currentLotLine;
    // The owner record line whose special fee rate is edited.
    QString rateOwnerLine;
    // The tenant ("lot code, blank, 30-character name") the explorer hands to
    // the payment history and account screens.
    QString explorerTenant;
    // The box of the revision terms in the tenancy screen, handed down by
    // the command table; null: the screen has none.
    RecordPanelMaker tenancyPanel = nullptr;
    // "Now" for every window (tests fix it).
    Clock clock;
    OpenScreens openScreens;
    // The tenant's file, which the tenancy screen opens on the explorer
    // tenant; handed down by the command table, null: not there.
    void (*tenantFileWindow)(QWidget* parent, AppContext& ctx) = nullptr;

    // Back to the state of a fresh start: default settings, no selection, no
    // hand-off, no open screen, the real clock.
    void reset();
};

} // namespace pv
