#pragma once

#include <QString>

namespace pv {

// Why typed text cannot be stored, in French; empty when it can. Records are
// lines of fixed width in Windows-1252: a pasted line break or tab would split
// or shift them, and a character outside the code page cannot be written.
QString TypedTextRefusal(const QString& text);

} // namespace pv
