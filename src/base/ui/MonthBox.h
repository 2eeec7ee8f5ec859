#pragma once

class QLineEdit;
class QScrollBar;
class QWidget;

namespace pv {

// The month of a form: a read-only box showing 1 to 12 beside its
// horizontal scroll bar, the same in every window. On the box and on the
// bar alike, Right and Up go to the next month, Left and Down to the
// previous one, Home to January and End to December; the box follows the bar.
struct MonthBox
{
    QLineEdit* box = nullptr;
    QScrollBar* scroll = nullptr;
};
MonthBox MakeMonthBox(QWidget* parent, const char* boxName, const char* scrollName);

} // namespace pv
