#pragma once

// What the parameter screen edits: the check states and typed texts of its
// controls, filled from the settings and turned back into settings by
// "Valider".

#include "base/Settings.h"

#include <QString>

#include <optional>

namespace pv {

struct ParameterForm
{
    // "Droit de bail et taxe additionnelle"
    bool droitBailAuto = false; // SSCheck1
    QString droitBailTaux;      // Text1
    QString taxeAdditTaux;      // Text2
    QString droitBailPlancher;  // Text10
    // "Dépenses"
    bool depensesTvaAuto = false; // SSCheck2
    QString depensesTaux;         // Text3
    // "Honoraires"
    bool honoAuto = false;        // SSCheck3
    QString honoTaux;             // Text4
    bool honoLoyer = false;       // SSCheck4
    bool honoDroitBail = false;   // SSCheck5
    bool honoProvCharges = false; // SSCheck6
    bool honoDivers = false;      // SSCheck7
    bool honoDiversNeg = false;   // SSCheck8
    bool tvaAuto = false;         // SSCheck10
    QString tvaTaux;              // Text5
    // "Divers"
    bool honoTvaNeg = false; // SSCheck9
    bool deductNeg = false;  // SSCheck11
    bool quitAuto = false;   // SSCheck12
    QString quitCopies;      // Text6
    // "Sauvegardes"
    bool sauvAuto = false; // SSCheck13
    QString pendingMethod; // the backup method "Valider" stores
    // "Prévisions de recettes"
    bool appelAuto = false;     // SSCheck14
    QString appelCopies;        // Text7
    bool appelAutoGen = false;  // SSCheck15
    QString appelAutoGenJour;   // Text9
    bool appelAnnulNeg = false; // SSCheck16
    // "Automatisation des recettes"
    bool quitAutoGen = false; // SSCheck17
    QString quitAutoGenJour;  // Text8
    // "Préférences d'impression": SSOption4 (screen) selected, else SSOption5
    bool screenOutput = true;
};

// A setting's number as its text box shows it: the shortest text of the
// single-precision value, decimal comma (19.6 gives "19,6").
QString SettingNumberText(float value);

// The controls as the screen opens: boxes checked for the flags on, numbers as text,
// the pending method the current one.
ParameterForm ParameterFormFromSettings(const Settings& settings);

// "Valider": flags as the boxes are checked, numbers read as typed with a comma or a
// point and held in single precision (a text that is not a number, or a
// number too large for it, gives 0); copies below 1 become 1, days outside 1
// to 28 become 1; an empty method is stored as "AUCUNE METHODE". What the
// screen does not show is taken from `base`.
Settings SettingsFromParameterForm(const ParameterForm& form, const Settings& base = Settings{});

// "Méthode par défaut".
QString DefaultBackupMethod(); // "Standard"

// The answer to "Introduisez la commande d'exécution :" of "Nouvelle
// méthode": the pending method, and whether "Méthode par défaut" must be
// selected instead (an empty or blank answer, or a cancel).
struct BackupMethodChoice
{
    QString pendingMethod;
    bool defaultSelected = false;
};
BackupMethodChoice ChooseNewBackupMethod(const std::optional<QString>& answer);

} // namespace pv
