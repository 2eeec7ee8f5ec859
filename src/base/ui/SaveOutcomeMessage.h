#pragma once

#include "base/SaveOutcome.h"

class QWidget;

namespace pv {

// The message of a save outcome, the one place where entry forms answer an
// engine error: "Une des valeurs n'est pas numérique" and "Choix impossible :
// cliquez 'Rafraichit'" (exclamation), "Enregistrement non concordant"
// (exclamation), a refusal's reason (critical), the generic error box for any
// other engine error; nothing for a save that went through or for "No
// current record.".
void ShowSaveOutcome(QWidget* parent, const SaveOutcome& outcome);

} // namespace pv
