#pragma once

#include <QStringList>

class QComboBox;
class QWidget;

namespace pv {

// The lines of a lot list: every lot record of RESIDENC.DTA brought to its
// 100 characters, sorted.
QStringList LotListLines();

// `Combo1` of the printing and declaration forms: those lines in a
// fixed-pitch font, the first one chosen.
QComboBox* MakeLotList(QWidget* parent);

} // namespace pv
