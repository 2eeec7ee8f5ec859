#include "store/SaveErrorAnswer.h"

namespace pv {

SaveErrorAnswer AnswerSaveError(const DbError& error)
{
    // Compared by text, as the windows always did; the numbers follow the texts.
    if (error.text == QLatin1String("Type mismatch"))
        return {SaveErrorAnswer::Kind::Exclamation,
                QString::fromUtf8("Une des valeurs n'est pas numérique")};
    if (error.text == QLatin1String("Can't have Null value in index."))
        return {SaveErrorAnswer::Kind::Exclamation,
                QString::fromUtf8("Choix impossible : cliquez 'Rafraichit'")};
    if (error.text == QLatin1String("No current record."))
        return {SaveErrorAnswer::Kind::Silent, {}};
    return {SaveErrorAnswer::Kind::Generic, {}};
}

} // namespace pv
