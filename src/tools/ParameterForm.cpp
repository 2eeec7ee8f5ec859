/*
 * Converts the program's settings into the texts and check states of the parameter screen, and
 * back. Numbers go out through SettingNumberText() and come in through single(), on which copies()
 * and dayOfMonth() add their limits. Input out of range is replaced by a usable value without any
 * error being reported. ChooseNewBackupMethod() works out a pending method from a typed command.
 */
#include "tools/ParameterForm.h"

#include "base/Routines.h"

#include <cmath>
#include <limits>

namespace pv {

namespace {

// As PV.INI is read: a number a single cannot hold stores 0, not infinity.
float single(const QString& text)
{
    const double v = ParseNumber(text);
    // The size is tested as a double, before the cast: 1e39 is above the largest single, about
    // 3.4e38, and gives 0.
    return std::fabs(v) <= std::numeric_limits<float>::max() ? float(v) : 0.0f;
}

float copies(const QString& text)
{
    const float v = single(text);
    // Fractions above 1 pass unchanged: 2,5 stays 2.5, while 0,5 gives 1, and so does an
    // unreadable text, which reads as 0.
    return v < 1 ? 1.0f : v;
}

float dayOfMonth(const QString& text)
{
    const float v = single(text);
    // 28 is the last day that every month has. A day of 29 goes back to 1, not to 28.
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
    f.droitBailAuto = s.droitBailAuto;
    f.droitBailTaux = SettingNumberText(s.droitBailTaux);
    f.taxeAdditTaux = SettingNumberText(s.taxeAdditTaux);
    f.droitBailPlancher = SettingNumberText(s.droitBailPlancher);
    f.depensesTvaAuto = s.depensesTvaAuto;
    f.depensesTaux = SettingNumberText(s.depensesTaux);
    f.honoAuto = s.honoAuto;
    f.honoTaux = SettingNumberText(s.honoTaux);
    f.honoLoyer = s.honoLoyer;
    f.honoDroitBail = s.honoDroitBail;
    f.honoProvCharges = s.honoProvCharges;
    f.honoDivers = s.honoDivers;
    f.honoDiversNeg = s.honoDiversNeg;
    f.tvaAuto = s.tvaAuto;
    f.tvaTaux = SettingNumberText(s.tvaTaux);
    f.honoTvaNeg = s.honoTvaNeg;
    f.deductNeg = s.deductNeg;
    f.quitAuto = s.quitAuto;
    f.quitCopies = SettingNumberText(s.quitCopies);
    f.sauvAuto = s.sauvAuto;
    f.pendingMethod = s.commande;
    f.appelAuto = s.appelAuto;
    f.appelCopies = SettingNumberText(s.appelCopies);
    f.appelAutoGen = s.appelAutoGen;
    f.appelAutoGenJour = SettingNumberText(s.appelAutoGenJour);
    f.appelAnnulNeg = s.appelAnnulNeg;
    f.quitAutoGen = s.quitAutoGen;
    f.quitAutoGenJour = SettingNumberText(s.quitAutoGenJour);
    // A stored code other than "E" leaves the screen option off, and is written back as "I".
    f.screenOutput = s.supportSortie == QLatin1String("E");
    return f;
}

Settings SettingsFromParameterForm(const ParameterForm& f, const Settings& base)
{
    // Starting from the base keeps the fields that have no control on the screen.
    Settings s = base;
    s.droitBailAuto = f.droitBailAuto;
    s.droitBailTaux = single(f.droitBailTaux);
    s.taxeAdditTaux = single(f.taxeAdditTaux);
    s.droitBailPlancher = single(f.droitBailPlancher);

    s.depensesTvaAuto = f.depensesTvaAuto;
    s.depensesTaux = single(f.depensesTaux);

    s.honoAuto = f.honoAuto;
    s.honoLoyer = f.honoLoyer;
    s.honoDroitBail = f.honoDroitBail;
    s.honoProvCharges = f.honoProvCharges;
    s.honoDivers = f.honoDivers;
    s.honoDiversNeg = f.honoDiversNeg;
    s.honoTaux = single(f.honoTaux);
    s.tvaAuto = f.tvaAuto;
    s.tvaTaux = single(f.tvaTaux);

    s.honoTvaNeg = f.honoTvaNeg;
    s.deductNeg = f.deductNeg;
    s.quitAuto = f.quitAuto;
    s.quitCopies = copies(f.quitCopies);

    s.sauvAuto = f.sauvAuto;
    s.commande = f.pendingMethod.isEmpty() ? QStringLiteral("AUCUNE METHODE") : f.pendingMethod;

    s.appelAuto = f.appelAuto;
    s.appelCopies = copies(f.appelCopies);
    s.appelAutoGen = f.appelAutoGen;
    s.appelAutoGenJour = dayOfMonth(f.appelAutoGenJour);
    s.appelAnnulNeg = f.appelAnnulNeg;

    s.supportSortie = f.screenOutput ? QStringLiteral("E") : QStringLiteral("I");

    s.quitAutoGen = f.quitAutoGen;
    s.quitAutoGenJour = dayOfMonth(f.quitAutoGenJour);
    return s;
}

QString DefaultBackupMethod()
{
    return QStringLiteral("Standard");
}

BackupMethodChoice ChooseNewBackupMethod(const std::optional<QString>& answer)
{
    // A cancel and a blank answer become the same empty command, since spaces alone are trimmed to
    // nothing.
    const QString command = answer ? answer->trimmed() : QString();
    if (command.isEmpty())
        return {DefaultBackupMethod(), true};
    // Typing "Standard" gives the same method as the default, but defaultSelected stays false.
    return {command, false};
}

} // namespace pv
