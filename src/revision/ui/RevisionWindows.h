#pragma once

// The windows of the rent revision, one entry function each: the window
// opens modally for `parent` on the context and returns when it closed.

#include <QStringList>

class QWidget;

namespace pv {

struct AppContext;
class RecordPanel;

// `revision`: the revisions of the month, applied and their letters printed.
void OpenRentRevision(QWidget* parent, AppContext& ctx);
// `indices`: the rent reference index table, a quarter added at a time.
void OpenRentIndex(QWidget* parent, AppContext& ctx);

// The box of the revision terms in the tenancy screen (AppContext::tenancyPanel).
RecordPanel* MakeRevisionTermsPanel(AppContext& ctx, QWidget* parent);

// The start-up reminder's lines of the revisions due this month and of those
// about to be lost; none when the files cannot be read (the window says why).
QStringList RevisionReminder(const AppContext& ctx);

} // namespace pv
