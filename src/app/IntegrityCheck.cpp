#include "app/IntegrityCheck.h"

#include "base/Clock.h"
#include "base/IniFile.h"
#include "base/Settings.h"
#include "revision/RevisionStore.h"
#include "store/DataBackup.h"
#include "store/DataDir.h"
#include "store/DiskFiles.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pv {

const QStringList& CheckedTextFiles()
{
    static const QStringList files = {
        QStringLiteral("CHARGES.TXT"),  QStringLiteral("FONCIER.TXT"),
        QStringLiteral("FONCDEDU.TXT"), QStringLiteral("FONCRECE.TXT"),
        QStringLiteral("PROPRIET.DTA"), QStringLiteral("TAUX.DTA"),
        QStringLiteral("FRS.DTA"),      QStringLiteral("RESIDENC.DTA"),
        QStringLiteral("LOCATAIR.DTA"),
    };
    return files;
}

int IntegrityItemCount()
{
    return CheckedTextFiles().size() + EntryDatabaseFiles().size() + UpgradeStepLabels().size() + 1;
}

QString IntegrityReport::message() const
{
    // An empty text means there is nothing to tell the user.
    if (unusable.isEmpty())
        return QString();
    QString text = unusable.size() == 1
                       ? QStringLiteral("Le fichier suivant ne peut pas être utilisé :\n\n")
                       : QStringLiteral("Les fichiers suivants ne peuvent pas être utilisés :\n\n");
    for (const QString& line : unusable)
        text += QStringLiteral("- ") + line + u'\n';
    text += QStringLiteral(
        "\nIls ont été laissés tels quels ; ce qu'ils contiennent n'est pas accessible ou ne "
        "peut pas être enregistré.\nLibérez de la place sur le disque, rendez-les modifiables, "
        "fermez tout autre programme qui les utilise, ou remplacez-les par une copie de "
        "sauvegarde (Sauvegardes/Restaurations), puis relancez Pravelle.");
    return text;
}

namespace {

QString line(const QString& name, const QString& reason)
{
    return name + QStringLiteral(" : ") + reason;
}

// A missing text file is created empty; an existing one we cannot read, or
// cannot write when we are its writer, is reported and left alone.
void checkTextFile(const QString& name, IntegrityReport& report)
{
    const QByteArray path = QFile::encodeName(DataDir::file(name));
    // Without waiting: a pipe under the name would block the open forever.
    int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        const bool known = ::fstat(fd, &st) == 0;
        ::close(fd);
        if (known && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            report.unusable.append(line(name, QStringLiteral("ce n'est pas un fichier ordinaire")));
            return;
        }
        // The declaration parameters are edited outside; the program only reads them.
        if (name == RefFile::Declaration) {
            if (known && S_ISDIR(st.st_mode))
                report.unusable.append(line(name, DiskErrorReason(EISDIR)));
            return;
        }
        const QString refusal = WriteRefusal(DataDir::file(name));
        if (!refusal.isEmpty())
            report.unusable.append(
                line(name, refusal + QStringLiteral(" : Pravelle ne peut pas y enregistrer")));
        return;
    }
    if (const int errnum = errno; errnum != ENOENT) {
        report.unusable.append(
            line(name, QStringLiteral("lecture impossible (%1)").arg(DiskErrorReason(errnum))));
        return;
    }
    fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int errnum = errno;
        report.unusable.append(
            line(name, QStringLiteral("création impossible (%1)").arg(DiskErrorReason(errnum))));
        return;
    }
    ::close(fd);
}

} // namespace

namespace {

QDate lastSoundPageCheck()
{
    LineReader reader(DataDir::file(kPageCheckFile));
    QByteArrayView line;
    if (!reader.next(&line))
        return {};
    return QDate::fromString(QString::fromLatin1(line.trimmed()), Qt::ISODate);
}

} // namespace

bool PageCheckDue(PageCheck when)
{
    return when == PageCheck::Always || lastSoundPageCheck() != Clock::today();
}

IntegrityReport CheckFileIntegrity(const std::function<void()>& advance, const DatabaseHooks& hooks,
                                   PageCheck pages)
{
    IntegrityReport report;
    report.pagesChecked = PageCheckDue(pages);
    // A restore cut short is finished first: its copies are temporaries too,
    // kept while it cannot be.
    const QString restore = FinishInterruptedRestore(DataDir::path());
    if (!restore.isEmpty())
        report.unusable.append(restore);
    // Our own temporaries only: what a rewrite or a creation cut short left.
    else
        RemoveLeftoverTemporaries(DataDir::path());
    // And what a commit into joined databases cut short left, no file needing it.
    RemoveStaleSuperJournals(DataDir::path());
    const QString settingsRefusal = WriteRefusal(SettingsPath());
    if (!settingsRefusal.isEmpty())
        report.unusable.append(
            line(QStringLiteral("PV.INI"),
                 settingsRefusal + QStringLiteral(" : les réglages ne pourront pas être "
                                                  "enregistrés")));
    QString stored = ReadSetting(QStringLiteral("Pravelle"), QStringLiteral("Version"), QString());

    for (const QString& name : CheckedTextFiles()) {
        checkTextFile(name, report);
        advance();
    }

    const DbCheckResult databases = hooks.check(report.pagesChecked, advance);
    report.unusable += databases.unusable;
    report.damaged = databases.damaged;
    // With no database to bring up, `Version` must not move on.
    const bool anyUsable = !databases.usable.isEmpty();

    bool versionWritten = settingsRefusal.isEmpty();
    for (const QString& label : UpgradeStepLabels()) {
        // Plain character-code order: an empty version runs every step.
        if (anyUsable && QString::compare(stored, label, Qt::CaseSensitive) < 0) {
            hooks.runStep(label);
            // Unwritten, the steps run again next time: each adds only what is missing.
            IniFile ini(SettingsPath());
            ini.setValue(QStringLiteral("Pravelle"), QStringLiteral("Version"), label);
            QString error;
            if (!ini.save(&error) && versionWritten) {
                report.unusable.append(error);
                versionWritten = false;
            }
            stored = label;
            report.stepsRun.append(label);
        }
        advance();
    }
    if (anyUsable)
        report.unusable += hooks.reconcile(databases.usable);

    // Our own database, after the entry databases; its steps are its own.
    if (hooks.management) {
        const ManagementCheck management = hooks.management(report.pagesChecked);
        report.managementStepsRun = management.stepsRun;
        if (!management.ok())
            report.unusable.append(management.unusable);
        if (management.damaged)
            report.damaged.append(kManagementFile);
    }
    advance();
    // Not remembered when a file is damaged: it is read again at every start.
    if (report.pagesChecked && report.damaged.isEmpty())
        WriteFileAtomically(DataDir::file(kPageCheckFile),
                            Clock::today().toString(Qt::ISODate).toLatin1() + "\r\n");
    return report;
}

DatabaseHooks EntryDatabaseHooks()
{
    DatabaseHooks h;
    h.check = [](bool checkPages, const std::function<void()>& advance) {
        return CheckEntryDatabases([&advance](int, const QString&) { advance(); }, checkPages);
    };
    h.runStep = [](const QString& label) { RunUpgradeStep(label); };
    h.reconcile = [](const QStringList& usable) {
        return BringAllToCurrentLayout(usable).unusable;
    };
    h.management = [](bool checkPages) {
        return CheckManagementDatabase(Clock::now(), checkPages, RevisionStepFills());
    };
    return h;
}

} // namespace pv
