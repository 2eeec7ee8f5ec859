#pragma once

class QToolBar;

namespace pv {

// Makes the buttons of a button bar usable without a mouse: Tab reaches them,
// a focused one shows its tooltip as a hovered one does, and Enter presses it
// as the space bar does.
void ReachFromKeyboard(QToolBar* bar);

} // namespace pv
