#include "revision/RevisionLaw.h"

#include "base/Resources.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace pv {

namespace {

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString CapOverlap(const IndexCap& a, const IndexCap& b)
{
    return QString::fromUtf8("Les plafonds du %1 au %2 et du %3 au %4 se chevauchent")
        .arg(a.first.text(), a.last.text(), b.first.text(), b.last.text());
}

// Reads a delivered file; the error names it.
LawFile ReadDelivered(const QString& name, LawFile (*parse)(const QByteArray&))
{
    LawFile file;
    const QString path = DeliveredFile(QStringLiteral("revision"), name);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        file.error = QString::fromUtf8("Le fichier %1 livré avec Pravelle (limites de la "
                                       "révision des loyers) est introuvable ou illisible")
                         .arg(name);
        return file;
    }
    file = parse(f.readAll());
    if (!file.ok())
        file.error = QString::fromUtf8("Le fichier %1 est refusé. %2").arg(path, file.error);
    return file;
}

} // namespace

std::optional<int> ParseRatePercent(const QString& text, QString* error)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,3})(?:[.,]([0-9]{1,2}))?$"));
    const QString typed = text.trimmed();
    const auto m = form.match(typed);
    const int points =
        m.hasMatch() ? m.captured(1).toInt() * 100 + m.captured(2).leftJustified(2, u'0').toInt()
                     : -1;
    if (points < 0 || points > 10000) {
        SetError(error, QString::fromUtf8("Le taux « %1 » doit être un pourcentage de 0 à 100 à "
                                          "deux décimales au plus, par exemple 3,5")
                            .arg(typed));
        return std::nullopt;
    }
    return points;
}

LawFile ParseCapFile(const QByteArray& bytes)
{
    LawFile file;
    file.error = ReadRevisionTable(
        bytes, QString::fromUtf8("La table des plafonds"),
        {QStringLiteral("premier"), QStringLiteral("dernier"), QStringLiteral("taux"),
         QStringLiteral("taux_outremer"), QStringLiteral("loi")},
        [&file](const QStringList& f) {
            QString error;
            IndexCap cap;
            const std::optional<Quarter> first = ParseQuarter(f[0], &error);
            const std::optional<Quarter> last = first ? ParseQuarter(f[1], &error) : std::nullopt;
            if (!last)
                return error;
            if (*last < *first)
                return QString::fromUtf8("Le dernier trimestre (%1) précède le premier (%2)")
                    .arg(last->text(), first->text());
            const std::optional<int> rate = ParseRatePercent(f[2], &error);
            const std::optional<int> overseas =
                rate ? ParseRatePercent(f[3], &error) : std::nullopt;
            if (!overseas)
                return error;
            const std::optional<QDate> date =
                ParseRevisionDate(f[4], QString::fromUtf8("La date de la loi"), &error);
            if (!date)
                return error;
            cap = {*first, *last, *rate, *overseas, *date};
            for (const IndexCap& there : std::as_const(file.law.caps))
                if (!(cap.last < there.first || there.last < cap.first))
                    return CapOverlap(there, cap);
            file.law.caps.append(cap);
            return QString();
        });
    if (!file.ok())
        file.law = RevisionLaw();
    return file;
}

LawFile ParseBanFile(const QByteArray& bytes)
{
    LawFile file;
    file.error = ReadRevisionTable(
        bytes, QString::fromUtf8("La table des gels de loyer"),
        {QStringLiteral("classe"), QStringLiteral("outremer"), QStringLiteral("depuis")},
        [&file](const QStringList& f) {
            QString error;
            const std::optional<EnergyClass> cls = ParseEnergyClass(f[0], &error);
            if (!cls)
                return error;
            if (*cls == EnergyClass::Unknown)
                return QString::fromUtf8("La classe énergie doit être une lettre de A à G");
            const QString where = f[1].toLower();
            if (where != QStringLiteral("oui") && where != QStringLiteral("non"))
                return QString::fromUtf8("Outre-mer s'écrit « oui » ou « non », pas « %1 »")
                    .arg(f[1]);
            const std::optional<QDate> from =
                ParseRevisionDate(f[2], QString::fromUtf8("La date de début"), &error);
            if (!from)
                return error;
            const EnergyBan ban{*cls, where == QStringLiteral("oui"), *from};
            const bool twice = std::any_of(
                file.law.bans.cbegin(), file.law.bans.cend(), [&ban](const EnergyBan& b) {
                    return b.energyClass == ban.energyClass && b.overseas == ban.overseas;
                });
            if (twice)
                return QString::fromUtf8("La classe %1 %2 est déjà dans la table")
                    .arg(EnergyClassText(ban.energyClass), ban.overseas
                                                               ? QStringLiteral("outre-mer")
                                                               : QString::fromUtf8("en métropole"));
            file.law.bans.append(ban);
            return QString();
        });
    if (!file.ok())
        file.law = RevisionLaw();
    return file;
}

LawFile ReadDeliveredRevisionLaw()
{
    LawFile caps = ReadDelivered(kCapFileName, &ParseCapFile);
    if (!caps.ok())
        return caps;
    const LawFile bans = ReadDelivered(kBanFileName, &ParseBanFile);
    if (!bans.ok())
        return bans;
    caps.law.bans = bans.law.bans;
    return caps;
}

} // namespace pv
