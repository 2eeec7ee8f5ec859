/*
 * Sorts engine errors by number into the outcomes a form tells apart, and gives the fixed text
 * that goes with some of them.
 */
#include "base/SaveOutcome.h"

namespace pv {

SaveOutcome SaveOutcome::fromEngineError(const DbError& error)
{
    switch (error.number) {
    case DbErr::TypeMismatch:
        return notNumeric();
    // The fixed messages replace the engine's text here, so neither text nor number is kept.
    case DbErr::NullInIndex:
        return {Kind::NullInIndex, {}, 0};
    case DbErr::NoCurrentRecord:
        return {Kind::NoCurrentRecord, {}, 0};
    case DbErr::Corrupt: // a damaged file takes nothing: its text says what to do
        return refused(error.text);
    default:
        // Only this case carries the number on, for a message that has to quote it.
        return {Kind::EngineError, error.text, error.number};
    }
}

QString SaveOutcome::exclamationText() const
{
    switch (kind) {
    case Kind::NotNumeric:
        return kNotNumericMessage;
    case Kind::NullInIndex:
        return kNullInIndexMessage;
    case Kind::NotFound:
        return kNotFoundMessage;
    // Refused and EngineError come here too: what they have to say is in `text`, so an empty
    // result doesn't mean the save succeeded.
    default:
        return {};
    }
}

} // namespace pv
