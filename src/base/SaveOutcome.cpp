/*
 * Sorts engine errors into outcomes by exact match of their text, and gives the message for those
 * with a fixed one. An unmatched error keeps its text and number.
 */
#include "base/SaveOutcome.h"

namespace pv {

SaveOutcome SaveOutcome::fromEngineError(const DbError& error)
{
    if (error.text == QLatin1String("Type mismatch"))
        return notNumeric();
    if (error.text == QLatin1String("Can't have Null value in index."))
        return {Kind::NullInIndex, {}, 0};
    if (error.text == QLatin1String("No current record."))
        return {Kind::NoCurrentRecord, {}, 0};
    return {Kind::EngineError, error.text, error.number};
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
    // Refused and EngineError carry their own wording in `text`.
    default:
        return {};
    }
}

} // namespace pv
