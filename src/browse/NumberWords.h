#pragma once

#include <QString>

namespace pv {

// A whole number in French words, traditional spelling (hyphens below one
// hundred only): 71 "soixante et onze", 80 "quatre-vingts", 200 "deux cents",
// 1000000 "un million". Negative numbers start with "moins".
QString FrenchNumberWords(qint64 number);

// An amount given in cents, in words: "trois mille deux cents euros",
// "un million d'euros", "douze euros et cinquante centimes".
QString FrenchAmountWords(qint64 cents);

} // namespace pv
