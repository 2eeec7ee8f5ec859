#pragma once

// The windows of the application core that the main window opens, one entry
// function each, like those of the subsystems.

class QWidget;

namespace pv {

struct AppContext;

// `Param`: the parameter screen, modal; "Valider" stores the settings in the
// context and rewrites PV.INI.
void OpenParameters(QWidget* parent, AppContext& ctx);
// `About`: the about box, not modal; returns at once. A second call brings the
// open box to the front instead of opening another.
void OpenAbout(QWidget* parent, AppContext& ctx);

} // namespace pv
