#pragma once

#include "store/Database.h"

#include <QString>

namespace pv {

// How an entry window answers an engine error met while saving.
struct SaveErrorAnswer
{
    enum class Kind {
        Silent,      // "No current record."
        Exclamation, // a French text in an exclamation box
        Generic,     // the generic error box with the engine's text and number
    };
    Kind kind = Kind::Generic;
    QString text; // Exclamation
};

// "Type mismatch" gives "Une des valeurs n'est pas numérique",
// "Can't have Null value in index." gives "Choix impossible : cliquez 'Rafraichit'",
// "No current record." nothing; anything else the generic box.
SaveErrorAnswer AnswerSaveError(const DbError& error);

} // namespace pv
