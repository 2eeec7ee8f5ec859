/*
 * Picks the message box that fits the kind of a save outcome, or none.
 */
#include "base/ui/SaveOutcomeMessage.h"

#include "base/ui/MessageService.h"

namespace pv {

void ShowSaveOutcome(QWidget* parent, const SaveOutcome& outcome)
{
    // Without a default label, a compiler that warns about unhandled enumerators points here when
    // a kind is added.
    switch (outcome.kind) {
    case SaveOutcome::Kind::Saved:
    case SaveOutcome::Kind::NoCurrentRecord:
        return;
    case SaveOutcome::Kind::NotNumeric:
    case SaveOutcome::Kind::NullInIndex:
    case SaveOutcome::Kind::NotFound:
        MessageService::exclamation(parent, outcome.exclamationText());
        return;
    case SaveOutcome::Kind::Refused:
        MessageService::critical(parent, outcome.text);
        return;
    case SaveOutcome::Kind::EngineError:
        ShowErrorMessage(parent, outcome.text, outcome.number);
        return;
    }
}

} // namespace pv
