#pragma once

#include <QString>

namespace pv {

// The in-memory copy of PV.INI, read once at start-up. A flag is on when
// the file says "YES" in any letter case (LoadSettings, the one place that
// reads them) and is written back "Yes" or "No"; numbers are held as the
// single-precision values the computations take; the two texts as noted.
struct Settings
{
    // [Pravelle]
    QString supportSortie = QStringLiteral("E"); // upper-cased: "E" screen, "I" printer
    bool quitAuto = false;
    float quitCopies = 1;
    bool quitAutoGen = false;
    float quitAutoGenJour = 1;
    bool appelAuto = false;
    float appelAutoGenJour = 1;
    float appelCopies = 1;
    bool appelAutoGen = false;
    bool appelAnnulNeg = false;
    bool honoTvaNeg = true;
    bool honoAuto = false;
    bool tvaAuto = false;
    bool droitBailAuto = false;
    // [Honoraires]
    bool honoLoyer = false;
    bool honoDroitBail = false;
    bool honoProvCharges = false;
    bool honoDivers = false;
    bool honoDiversNeg = false;
    float honoTaux = 0;
    // [TVA]
    float tvaTaux = 0;
    // [DroitBail]
    float droitBailTaux = 0;
    float droitBailPlancher = 1000;
    // [TaxeAddit]
    float taxeAdditTaux = 0;
    // [Dépenses]
    bool depensesTvaAuto = false;
    float depensesTaux = 0;
    // [Divers]
    bool deductNeg = false;
    // [Sauvegarde] backup method, held as written: compare it upper-cased
    QString commande = QStringLiteral("STANDARD");
    bool sauvAuto = false;
};

// Full path of PV.INI in the data directory.
QString SettingsPath();

// One key of PV.INI, or `defaultValue` when the file, section or key is absent.
QString ReadSetting(const QString& section, const QString& key, const QString& defaultValue);
// Stores one key at once (file, section and key created when missing).
bool WriteSetting(const QString& section, const QString& key, const QString& value);

// Reads every held setting from PV.INI into `settings`.
void LoadSettings(Settings& settings);
// Writes every held setting back (flags "Yes"/"No", numbers with a point).
// False when the file could not be rewritten; *error then says why in French.
bool WriteAllSettings(const Settings& settings, QString* error = nullptr);

} // namespace pv
