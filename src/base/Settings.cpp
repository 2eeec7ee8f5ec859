/*
 * Moves the program's settings between PV.INI and a Settings object. One table ties each section
 * and key to a default and to a member of Settings, and both LoadSettings and WriteAllSettings
 * walk it, so a new setting needs one row there and its member. ReadSetting and WriteSetting work
 * on a single key and go to the file on each call, without touching any Settings object.
 */
#include "base/Settings.h"

#include "base/IniFile.h"
#include "base/Routines.h"
#include "store/DataDir.h"

#include <cmath>
#include <limits>
#include <vector>

namespace pv {

namespace {

enum class Kind { Flag, Number, Text };

// One row of the table. Exactly one of the three member pointers is set, the one that `kind`
// announces; the loops follow `kind` and use that pointer without testing it, so build rows with
// the helpers below.
struct Entry
{
    const char* section; // UTF-8; stored as Windows-1252 in the file
    const char* key;
    // Differs from `key` in one row: Prov_Charges is looked up, Prov_charges is written back.
    const char* writtenKey; // as written back by WriteAllSettings
    const char* defaultValue;
    Kind kind;
    bool Settings::*flag = nullptr;
    QString Settings::*text = nullptr;
    float Settings::*number = nullptr;
};

// `w` is given only when the key is written back under another spelling than the one read.
Entry flag(const char* s, const char* k, const char* d, bool Settings::*m, const char* w = nullptr)
{
    return {s, k, w ? w : k, d, Kind::Flag, m, nullptr, nullptr};
}
Entry text(const char* s, const char* k, const char* d, QString Settings::*m)
{
    return {s, k, k, d, Kind::Text, nullptr, m, nullptr};
}
Entry number(const char* s, const char* k, const char* d, float Settings::*m)
{
    return {s, k, k, d, Kind::Number, nullptr, nullptr, m};
}

// Read and write-back order.
const std::vector<Entry>& entries()
{
    // Built on the first call and shared afterwards. The defaults are in the file's own notation
    // ("Yes", "1000") because they go through the same conversion as a value read from the file.
    // They repeat the initial values in Settings.h, so change both together.
    static const std::vector<Entry> table = {
        text("Pravelle", "SupportSortie", "E", &Settings::supportSortie),
        flag("Pravelle", "QuitAuto", "No", &Settings::quitAuto),
        number("Pravelle", "QuitCopies", "1", &Settings::quitCopies),
        flag("Pravelle", "QuitAutoGen", "No", &Settings::quitAutoGen),
        number("Pravelle", "QuitAutoGenJour", "1", &Settings::quitAutoGenJour),
        flag("Pravelle", "AppelAuto", "No", &Settings::appelAuto),
        number("Pravelle", "AppelAutoGenJour", "1", &Settings::appelAutoGenJour),
        number("Pravelle", "AppelCopies", "1", &Settings::appelCopies),
        flag("Pravelle", "AppelAutoGen", "No", &Settings::appelAutoGen),
        flag("Pravelle", "AppelAnnulNeg", "No", &Settings::appelAnnulNeg),
        flag("Pravelle", "HonoTVANeg", "Yes", &Settings::honoTvaNeg),
        flag("Pravelle", "HonoAuto", "No", &Settings::honoAuto),
        flag("Pravelle", "TVAAuto", "No", &Settings::tvaAuto),
        flag("Pravelle", "DroitBailAuto", "No", &Settings::droitBailAuto),
        flag("Honoraires", "Loyer", "No", &Settings::honoLoyer),
        flag("Honoraires", "Droit_de_Bail", "No", &Settings::honoDroitBail),
        flag("Honoraires", "Prov_Charges", "No", &Settings::honoProvCharges, "Prov_charges"),
        flag("Honoraires", "Divers", "No", &Settings::honoDivers),
        flag("Honoraires", "Divers_Neg", "No", &Settings::honoDiversNeg),
        number("Honoraires", "Taux", "0", &Settings::honoTaux),
        number("TVA", "Taux", "0", &Settings::tvaTaux),
        number("DroitBail", "Taux", "0", &Settings::droitBailTaux),
        number("DroitBail", "Plancher", "1000", &Settings::droitBailPlancher),
        number("TaxeAddit", "Taux", "0", &Settings::taxeAdditTaux),
        flag("Dépenses", "TVAAuto", "No", &Settings::depensesTvaAuto),
        number("Dépenses", "Taux", "0", &Settings::depensesTaux),
        flag("Divers", "DéductNeg", "No", &Settings::deductNeg),
        text("Sauvegarde", "Commande", "STANDARD", &Settings::commande),
        flag("Sauvegarde", "SauvAuto", "No", &Settings::sauvAuto),
    };
    return table;
}

// A number beyond single precision counts as unreadable, like a text: 0.
float singleOf(double value)
{
    // The test comes before the cast because converting a double outside the range of float is
    // undefined. 1e39 gives 0, and so does a NaN, for which the comparison is false.
    return std::fabs(value) <= std::numeric_limits<float>::max() ? static_cast<float>(value) : 0.0f;
}

} // namespace

QString SettingsPath()
{
    return DataDir::file(QStringLiteral("PV.INI"));
}

QString ReadSetting(const QString& section, const QString& key, const QString& defaultValue)
{
    // The default replaces an absent value only; a value that is present is returned as it stands,
    // with no change of case.
    return IniFile(SettingsPath()).value(section, key).value_or(defaultValue);
}

bool WriteSetting(const QString& section, const QString& key, const QString& value)
{
    // Only the file changes. For a key of the table, update the Settings copy as well, or the next
    // WriteAllSettings puts the old value back.
    IniFile ini(SettingsPath());
    ini.setValue(section, key, value);
    return ini.save();
}

void LoadSettings(Settings& s)
{
    // One read of the file for the whole set; same result as key by key.
    const IniFile ini(SettingsPath());
    for (const Entry& e : entries()) {
        // Section and key names are decoded as UTF-8 because some hold accents, such as
        // "Dépenses".
        const QString v = ini.value(QString::fromUtf8(e.section), QString::fromUtf8(e.key))
                              .value_or(QString::fromUtf8(e.defaultValue));
        // Any text but YES turns a flag off, "1" and "true" included. A flag whose default is
        // "Yes" is therefore on when its key is absent, but off when its value is something else.
        if (e.kind == Kind::Flag)
            s.*e.flag = v.toUpper() == QLatin1String("YES");
        else if (e.kind == Kind::Number)
            s.*e.number = singleOf(ValueOf(v));
        else if (e.text == &Settings::commande)
            s.*e.text = v; // a command line keeps its case: file names are case-sensitive here
        else
            s.*e.text = v.toUpper();
    }
}

bool WriteAllSettings(const Settings& s, QString* error)
{
    // Starts from the file as it is now, then sets the keys of the table over it.
    IniFile ini(SettingsPath());
    for (const Entry& e : entries()) {
        QString v;
        switch (e.kind) {
        case Kind::Flag:
            v = s.*e.flag ? QStringLiteral("Yes") : QStringLiteral("No");
            break;
        case Kind::Number:
            // The point keeps the decimal sign in the file independent of the one used on screen.
            v = ToPointText(SingleToText(s.*e.number));
            break;
        case Kind::Text:
            v = s.*e.text;
            break;
        }
        // Nothing reaches PV.INI until the single save after the loop.
        ini.setValue(QString::fromUtf8(e.section), QString::fromUtf8(e.writtenKey), v);
    }
    return ini.save(error);
}

} // namespace pv
