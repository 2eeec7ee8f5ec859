#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace pv {

// False, after a French message naming the character, when typed text holds a
// control character (line break, tab...) or one that Windows-1252 cannot store.
bool AcceptTypedText(QWidget* parent, const QString& text);
// The same for what a field holds; a refused field gets the focus, its text selected.
bool AcceptFieldText(QLineEdit* field);

// A file could not be rewritten on closing: shows why and asks whether to close
// without saving. True when the user gives the changes up.
bool CloseWithoutSaving(QWidget* parent, const QString& error);

} // namespace pv
