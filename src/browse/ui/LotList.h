#pragma once

class QComboBox;
class QWidget;

namespace pv {

// `Combo1` of the printing and declaration forms: every lot record of
// RESIDENC.DTA brought to its 100 characters, sorted, in a fixed-pitch font,
// the first one chosen.
QComboBox* MakeLotList(QWidget* parent);

} // namespace pv
