/*
 * Converts the application settings to the editable state of the parameter screen and back.
 * Loading turns flags into booleans and numbers into text with a decimal comma; storing parses the
 * texts again and forces copies and days into their ranges, so no typed text is refused. The two
 * conversions mirror each other field by field, and a setting added to the form needs a line in
 * both. A separate helper decides which backup method an answer stands for.
 */
#include "tools/ParameterForm.h"

#include "base/Routines.h"

#include <cmath>
#include <limits>

namespace pv {

namespace {

QString flag(bool on)
{
    return on ? QStringLiteral("YES") : QStringLiteral("NO");
}

// As PV.INI is read: a number a single cannot hold stores 0, not infinity.
float single(const QString& text)
{
    // The range is tested on the double, before narrowing: 1e39 is a valid double but exceeds the
    // largest float, about 3.4e38. A NaN fails the comparison too and gives 0.
    const double v = ParseNumber(text);
    return std::fabs(v) <= std::numeric_limits<float>::max() ? float(v) : 0.0f;
}

// Unreadable text parses to 0 and so ends up as one copy, as does a negative number.
float copies(const QString& text)
{
    const float v = single(text);
    return v < 1 ? 1.0f : v;
}

// A day out of range goes back to the 1st, not to the nearest limit: 31 gives 1, not 28. Every
// month has the days 1 to 28.
float dayOfMonth(const QString& text)
{
    const float v = single(text);
    return v < 1 || v > 28 ? 1.0f : v;
}

} // namespace

QString SettingNumberText(float value)
{
    return SingleToText(value).replace(u'.', u',');
}

ParameterForm ParameterFormFromSettings(const Settings& s)
{
    ParameterForm f;
    f.droitBailAuto = Settings::isOn(s.droitBailAuto);
    f.droitBailTaux = SettingNumberText(s.droitBailTaux);
    f.taxeAdditTaux = SettingNumberText(s.taxeAdditTaux);
    f.droitBailPlancher = SettingNumberText(s.droitBailPlancher);
    f.depensesTvaAuto = Settings::isOn(s.depensesTvaAuto);
    f.depensesTaux = SettingNumberText(s.depensesTaux);
    f.honoAuto = Settings::isOn(s.honoAuto);
    f.honoTaux = SettingNumberText(s.honoTaux);
    f.honoLoyer = Settings::isOn(s.honoLoyer);
    f.honoDroitBail = Settings::isOn(s.honoDroitBail);
    f.honoProvCharges = Settings::isOn(s.honoProvCharges);
    f.honoDivers = Settings::isOn(s.honoDivers);
    f.honoDiversNeg = Settings::isOn(s.honoDiversNeg);
    f.tvaAuto = Settings::isOn(s.tvaAuto);
    f.tvaTaux = SettingNumberText(s.tvaTaux);
    f.honoTvaNeg = Settings::isOn(s.honoTvaNeg);
    f.deductNeg = Settings::isOn(s.deductNeg);
    f.quitAuto = Settings::isOn(s.quitAuto);
    f.quitCopies = SettingNumberText(s.quitCopies);
    f.sauvAuto = Settings::isOn(s.sauvAuto);
    f.pendingMethod = s.commande;
    f.appelAuto = Settings::isOn(s.appelAuto);
    f.appelCopies = SettingNumberText(s.appelCopies);
    f.appelAutoGen = Settings::isOn(s.appelAutoGen);
    f.appelAutoGenJour = SettingNumberText(s.appelAutoGenJour);
    f.appelAnnulNeg = Settings::isOn(s.appelAnnulNeg);
    f.quitAutoGen = Settings::isOn(s.quitAutoGen);
    f.quitAutoGenJour = SettingNumberText(s.quitAutoGenJour);
    // Only "E" selects the screen; any other stored value selects the printer and is written back
    // as "I".
    f.screenOutput = s.supportSortie == QLatin1String("E");
    return f;
}

Settings SettingsFromParameterForm(const ParameterForm& f, const Settings& base)
{
    // Starting from a copy of the base keeps the settings that have no control; the lines below
    // overwrite the rest.
    Settings s = base;
    s.droitBailAuto = flag(f.droitBailAuto);
    s.droitBailTaux = single(f.droitBailTaux);
    s.taxeAdditTaux = single(f.taxeAdditTaux);
    s.droitBailPlancher = single(f.droitBailPlancher);

    s.depensesTvaAuto = flag(f.depensesTvaAuto);
    s.depensesTaux = single(f.depensesTaux);

    s.honoAuto = flag(f.honoAuto);
    s.honoLoyer = flag(f.honoLoyer);
    s.honoDroitBail = flag(f.honoDroitBail);
    s.honoProvCharges = flag(f.honoProvCharges);
    s.honoDivers = flag(f.honoDivers);
    s.honoDiversNeg = flag(f.honoDiversNeg);
    s.honoTaux = single(f.honoTaux);
    s.tvaAuto = flag(f.tvaAuto);
    s.tvaTaux = single(f.tvaTaux);

    s.honoTvaNeg = flag(f.honoTvaNeg);
    s.deductNeg = flag(f.deductNeg);
    s.quitAuto = flag(f.quitAuto);
    s.quitCopies = copies(f.quitCopies);

    s.sauvAuto = flag(f.sauvAuto);
    // This text comes back as the pending method when the form is next filled, and is then stored
    // again unchanged.
    s.commande = f.pendingMethod.isEmpty() ? QStringLiteral("AUCUNE METHODE") : f.pendingMethod;

    s.appelAuto = flag(f.appelAuto);
    s.appelCopies = copies(f.appelCopies);
    s.appelAutoGen = flag(f.appelAutoGen);
    s.appelAutoGenJour = dayOfMonth(f.appelAutoGenJour);
    s.appelAnnulNeg = flag(f.appelAnnulNeg);

    s.supportSortie = f.screenOutput ? QStringLiteral("E") : QStringLiteral("I");

    s.quitAutoGen = flag(f.quitAutoGen);
    s.quitAutoGenJour = dayOfMonth(f.quitAutoGenJour);
    return s;
}

QString DefaultBackupMethod()
{
    return QStringLiteral("Standard");
}

BackupMethodChoice ChooseNewBackupMethod(const std::optional<QString>& answer)
{
    // A cancel (no answer) and a blank answer both become an empty command; blanks around a real
    // command are dropped, those inside it stay.
    const QString command = answer ? answer->trimmed() : QString();
    if (command.isEmpty())
        return {DefaultBackupMethod(), true};
    return {command, false};
}

} // namespace pv
