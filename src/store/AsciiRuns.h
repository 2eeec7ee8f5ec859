#pragma once

// Internal to the store: copies between UTF-16 and bytes for texts of ASCII,
// which most stored texts are, many characters at a time.

#include <QtGlobal>

namespace pv::detail {

// Copies `n` characters to bytes when all are ASCII; false otherwise (`to`
// then holds a part of them).
bool NarrowAscii(const char16_t* from, qsizetype n, char* to);

// Copies bytes to characters from the first while they are ASCII: returns how
// many it copied, `n` when all are.
qsizetype WidenAscii(const char* from, qsizetype n, char16_t* to);

} // namespace pv::detail
