#pragma once

#include "store/Database.h"

#include <QString>

namespace pv {

inline const QString kNotFoundMessage = QStringLiteral("Enregistrement non concordant");
inline const QString kNotNumericMessage = QString::fromUtf8("Une des valeurs n'est pas numérique");
inline const QString kNullInIndexMessage =
    QString::fromUtf8("Choix impossible : cliquez 'Rafraichit'");

// How the save of an entry form ended, whichever form it was. The form shows
// it with ShowSaveOutcome (base/ui/SaveOutcomeMessage.h) and then does what
// is its own (focus a field, close, print).
struct SaveOutcome
{
    enum class Kind {
        Saved,
        NotNumeric,      // a value is not a number (checked, or a type mismatch)
        NullInIndex,     // a null in a required index
        NoCurrentRecord, // no current record: nothing to say
        NotFound,        // the entry to change is gone
        Refused,     // a check of the form, or a damaged file, refused the entry; `text` says why
        EngineError, // any other engine error: its `text` and `number`
    };
    Kind kind = Kind::Saved;
    QString text;
    int number = 0;

    bool ok() const { return kind == Kind::Saved; }

    static SaveOutcome saved() { return {}; }
    static SaveOutcome notNumeric() { return {Kind::NotNumeric, {}, 0}; }
    static SaveOutcome notFound() { return {Kind::NotFound, {}, 0}; }
    static SaveOutcome refused(const QString& reason) { return {Kind::Refused, reason, 0}; }
    // An engine error is told apart by its number (its text is the French one
    // shown).
    static SaveOutcome fromEngineError(const DbError& error);
    // The exclamation text of NotNumeric, NullInIndex and NotFound; empty for the others.
    QString exclamationText() const;
};

} // namespace pv
