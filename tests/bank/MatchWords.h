#pragma once

// How the bank tests spell a match's kind in the texts they compare.

#include "bank/BankMatching.h"

#include <QString>

namespace imptest {

inline QString matchWord(pv::MatchKind kind)
{
    switch (kind) {
    case pv::MatchKind::Imported:
        return QStringLiteral("importé");
    case pv::MatchKind::Unmatched:
        return QStringLiteral("aucun");
    case pv::MatchKind::Tie:
        return QStringLiteral("ex aequo");
    case pv::MatchKind::ByText:
        return QStringLiteral("texte");
    case pv::MatchKind::ByAmount:
        return QStringLiteral("montant");
    case pv::MatchKind::Chosen:
        return QStringLiteral("choisi");
    }
    return QString();
}

// Whether a match of `kind` names no tenancy, provider or month.
inline bool namesNothing(pv::MatchKind kind)
{
    return kind == pv::MatchKind::Imported || kind == pv::MatchKind::Unmatched;
}

} // namespace imptest
