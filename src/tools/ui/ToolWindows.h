#pragma once

// The windows of the maintenance tools and the desk calculator, one entry
// function each: the window opens modally for `parent` on the context and
// returns when it closed.

#include <functional>

class QWidget;

namespace pv {

struct AppContext;

// `Calculatrice`: the desk calculator.
void OpenCalculator(QWidget* parent, AppContext& ctx);

// `Archiv`: the entries of the selected kind moved into its archive, after
// the user reviewed them in the kind's grid, `review`.
void OpenArchiving(QWidget* parent, AppContext& ctx,
                   const std::function<void(QWidget* parent, AppContext& ctx)>& review);

// `sauvegarde`: backup and restore of the data files. True when files were
// restored: the caller then checks the data files as at start-up (the
// settings restored are already in the context).
bool OpenBackupRestore(QWidget* parent, AppContext& ctx);

// `entete`: the letterhead printed at the head of every document (from the
// parameters).
void OpenLetterhead(QWidget* parent, AppContext& ctx);

} // namespace pv
