#include "app/IntegrityCheck.h"

#include "app/DataDir.h"
#include "app/Settings.h"

#include <QFile>
#include <QFileInfo>

namespace pv {

const QStringList& CheckedTextFiles()
{
    static const QStringList files = {
        QStringLiteral("CHARGES.TXT"),  QStringLiteral("FONCIER.TXT"),  QStringLiteral("FONCDEDU.TXT"),
        QStringLiteral("FONCRECE.TXT"), QStringLiteral("PROPRIET.DTA"), QStringLiteral("TAUX.DTA"),
        QStringLiteral("FRS.DTA"),      QStringLiteral("RESIDENC.DTA"), QStringLiteral("LOCATAIR.DTA"),
    };
    return files;
}

int IntegrityItemCount()
{
    return CheckedTextFiles().size() + EntryDatabaseFiles().size() + UpgradeStepLabels().size();
}

QString IntegrityReport::message() const
{
    if (unusable.isEmpty())
        return QString();
    QString text = unusable.size() == 1
                       ? QStringLiteral("Le fichier suivant n'a pas pu être ouvert :\n\n")
                       : QStringLiteral("Les fichiers suivants n'ont pas pu être ouverts :\n\n");
    for (const QString& line : unusable)
        text += QStringLiteral("- ") + line + u'\n';
    text += QStringLiteral(
        "\nIls ont été laissés tels quels ; les données qu'ils contiennent ne sont pas "
        "accessibles.\nFermez tout autre programme qui les utilise, ou remplacez-les par "
        "une copie de sauvegarde (Sauvegardes/Restaurations), puis relancez Pravelle.");
    return text;
}

namespace {

// A missing text file is created empty; an existing one we cannot read is left alone.
void checkTextFile(const QString& name, IntegrityReport& report)
{
    const QString path = DataDir::file(name);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        return;
    if (QFileInfo::exists(path)) {
        report.unusable.append(name + QStringLiteral(" : ") + f.errorString());
        return;
    }
    QFile created(path);
    if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        report.unusable.append(name + QStringLiteral(" : impossible de le créer (") +
                               created.errorString() + u')');
}

} // namespace

IntegrityReport CheckFileIntegrity(const std::function<void()>& advance, const DatabaseHooks& hooks)
{
    IntegrityReport report;
    QString stored = ReadSetting(QStringLiteral("Pravelle"), QStringLiteral("Version"), QString());

    for (const QString& name : CheckedTextFiles()) {
        checkTextFile(name, report);
        advance();
    }

    const DbCheckResult databases = hooks.check(advance);
    report.unusable += databases.unusable;
    // With no database to bring up, `Version` must not move on.
    const bool anyUsable = !databases.usable.isEmpty();

    for (const QString& label : UpgradeStepLabels()) {
        // Plain character-code order: an empty version runs every step.
        if (anyUsable && QString::compare(stored, label, Qt::CaseSensitive) < 0) {
            hooks.runStep(label);
            WriteSetting(QStringLiteral("Pravelle"), QStringLiteral("Version"), label);
            stored = label;
            report.stepsRun.append(label);
        }
        advance();
    }
    if (anyUsable)
        report.unusable += hooks.reconcile(databases.usable);
    return report;
}

} // namespace pv
