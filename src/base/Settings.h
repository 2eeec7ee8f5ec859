#pragma once

#include <QString>

namespace pv {

// The in-memory copy of PV.INI, read once at start-up. Flags are held
// upper-cased and count as on only when they equal "YES".
struct Settings
{
    // [Pravelle]
    QString supportSortie = QStringLiteral("E");
    QString quitAuto = QStringLiteral("NO");
    float quitCopies = 1;
    QString quitAutoGen = QStringLiteral("NO");
    float quitAutoGenJour = 1;
    QString appelAuto = QStringLiteral("NO");
    float appelAutoGenJour = 1;
    float appelCopies = 1;
    QString appelAutoGen = QStringLiteral("NO");
    QString appelAnnulNeg = QStringLiteral("NO");
    QString honoTvaNeg = QStringLiteral("YES");
    QString honoAuto = QStringLiteral("NO");
    QString tvaAuto = QStringLiteral("NO");
    QString droitBailAuto = QStringLiteral("NO");
    // [Honoraires]
    QString honoLoyer = QStringLiteral("NO");
    QString honoDroitBail = QStringLiteral("NO");
    QString honoProvCharges = QStringLiteral("NO");
    QString honoDivers = QStringLiteral("NO");
    QString honoDiversNeg = QStringLiteral("NO");
    float honoTaux = 0;
    // [TVA]
    float tvaTaux = 0;
    // [DroitBail]
    float droitBailTaux = 0;
    float droitBailPlancher = 1000;
    // [TaxeAddit]
    float taxeAdditTaux = 0;
    // [Dépenses]
    QString depensesTvaAuto = QStringLiteral("NO");
    float depensesTaux = 0;
    // [Divers]
    QString deductNeg = QStringLiteral("NO");
    // [Sauvegarde] backup method, held as written: compare it upper-cased
    QString commande = QStringLiteral("STANDARD");
    QString sauvAuto = QStringLiteral("NO");

    static bool isOn(const QString& flag) { return flag == QLatin1String("YES"); }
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
