/*
 * Turns typed text and the rows of the delivered files into the caps and freezes that limit a
 * revision. A row of a file passes through the same check as an entry typed in the window, against
 * the entries accepted so far, and is appended only if it passes. Each check stops at the first
 * fault and returns its French text with the field concerned; an empty error is what marks the
 * value as usable. A refused file also gives up the entries read before the fault, so a caller
 * gets a whole table or an empty one.
 */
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
    // The path is quoted, not just the name, so the user can tell which copy was refused. The
    // two-argument arg() fills both places in one pass: a "%1" inside the path or the parser's
    // message is not taken for a place to fill.
    if (!file.ok())
        file.error = QString::fromUtf8("Le fichier %1 est refusé. %2").arg(path, file.error);
    return file;
}

// A box left empty: said so, rather than quoting nothing.
bool missing(const QString& text, const char* said, QString* error)
{
    // Blanks alone count as empty. `error` is written without a test for null, so callers must
    // pass a real pointer.
    if (!text.trimmed().isEmpty())
        return false;
    *error = QString::fromUtf8(said);
    return true;
}

// `lowest`: the smallest rate allowed, in basis points.
CapEntryCheck checkCap(const QList<IndexCap>& caps, const CapEntry& typed, int lowest)
{
    // An early return counts as a refusal only because an error is set by then: ok() looks at
    // nothing else. The quarter, rate and date parsers write one whenever they give no value.
    // `field` starts at First and must move on before each box is checked, or the error would be
    // tied to the previous box.
    CapEntryCheck check;
    QString& error = check.error;
    if (missing(typed.first, "Le premier trimestre est à remplir (par exemple 2022T3)", &error))
        return check;
    const std::optional<Quarter> first = ParseQuarter(typed.first, &check.error);
    if (!first)
        return check;
    check.field = CapEntryField::Last;
    if (missing(typed.last, "Le dernier trimestre est à remplir (par exemple 2024T1)", &error))
        return check;
    const std::optional<Quarter> last = ParseQuarter(typed.last, &check.error);
    if (!last)
        return check;
    // Equal quarters pass, so a cap may cover a single quarter.
    if (*last < *first) {
        check.error = QString::fromUtf8("Le dernier trimestre (%1) précède le premier (%2)")
                          .arg(last->text(), first->text());
        return check;
    }
    // Index 0 is the mainland and 1 overseas, in the texts and in the rates; the cap is filled in
    // that order below.
    const QString* texts[] = {&typed.rate, &typed.overseasRate};
    int rates[2] = {};
    for (int i = 0; i < 2; ++i) {
        check.field = i == 0 ? CapEntryField::Rate : CapEntryField::OverseasRate;
        if (missing(*texts[i],
                    i == 0 ? "Le plafond en métropole est à remplir (un pourcentage, par "
                             "exemple 3,5)"
                           : "Le plafond outre-mer est à remplir (un pourcentage, par exemple 2,5)",
                    &error))
            return check;
        const std::optional<int> rate = ParseRatePercent(*texts[i], &check.error);
        if (!rate)
            return check;
        // Rates are in basis points, so a `lowest` of 1 (0,01 %) refuses 0 alone. With 0, as for
        // the files, this test never refuses, since ParseRatePercent gives nothing below 0.
        if (*rate < lowest) {
            check.error = QString::fromUtf8("Le taux « %1 » doit être plus grand que 0 : une "
                                            "classe dont le loyer ne peut plus augmenter est "
                                            "un gel de loyer")
                              .arg(texts[i]->trimmed());
            return check;
        }
        rates[i] = *rate;
    }
    check.field = CapEntryField::LawDate;
    if (missing(typed.lawDate, "La date de la loi est à remplir (JJ/MM/AAAA)", &error))
        return check;
    const std::optional<QDate> date =
        ParseRevisionDate(typed.lawDate, QString::fromUtf8("La date de la loi"), &check.error);
    if (!date)
        return check;
    const IndexCap cap{*first, *last, rates[0], rates[1], *date};
    // An overlap concerns the whole range, so the error goes back to its first box.
    check.field = CapEntryField::First;
    // Both ends belong to a cap. Against one from 2022T3 to 2024T1, a cap starting at 2024T1
    // clashes, as neither ends strictly before the other starts; one starting at 2024T2 is clear.
    for (const IndexCap& there : caps)
        if (!(cap.last < there.first || there.last < cap.first)) {
            check.error = CapOverlap(there, cap);
            return check;
        }
    check.value = cap;
    return check;
}

} // namespace

CapEntryCheck CheckCapEntry(const QList<IndexCap>& caps, const CapEntry& typed)
{
    return checkCap(caps, typed, 1);
}

BanEntryCheck CheckBanEntry(const QList<EnergyBan>& bans, const QString& energyClass, bool overseas,
                            const QString& from)
{
    BanEntryCheck check;
    const std::optional<EnergyClass> cls = ParseEnergyClass(energyClass, &check.error);
    if (!cls)
        return check;
    // Unknown is a parsed value and not a parse error, so it needs its own refusal: a freeze must
    // name a class.
    if (*cls == EnergyClass::Unknown) {
        check.error = QString::fromUtf8("La classe énergie doit être une lettre de A à G");
        return check;
    }
    // The date takes no part in the comparison: a second date for the same class and territory is
    // refused, while class G may stand once for the mainland and once for overseas.
    const bool twice = std::any_of(bans.cbegin(), bans.cend(), [&](const EnergyBan& b) {
        return b.energyClass == *cls && b.overseas == overseas;
    });
    if (twice) {
        check.error = QString::fromUtf8("La classe %1 %2 est déjà dans la table")
                          .arg(EnergyClassText(*cls), overseas ? QStringLiteral("outre-mer")
                                                               : QString::fromUtf8("en métropole"));
        return check;
    }
    check.field = BanEntryField::From;
    if (missing(from, "La date de début est à remplir (JJ/MM/AAAA)", &check.error))
        return check;
    const std::optional<QDate> day =
        ParseRevisionDate(from, QString::fromUtf8("La date de début"), &check.error);
    if (!day)
        return check;
    check.value = {*cls, overseas, *day};
    return check;
}

std::optional<int> ParseRatePercent(const QString& text, QString* error)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,3})(?:[.,]([0-9]{1,2}))?$"));
    const QString typed = text.trimmed();
    const auto m = form.match(typed);
    // The decimals are padded on the right to two digits before they are read: "3,5" gives 300 +
    // 50 = 350, "3,05" gives 305, and "3" has an empty second group that becomes "00". Text of
    // another form gives -1, so the single range test below refuses it along with "100,01", which
    // makes 10001.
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
            // `file.law.caps` grows as lines are accepted, so a line is compared with those before
            // it. The text returned is empty for an accepted line.
            const CapEntryCheck check = checkCap(file.law.caps, {f[0], f[1], f[2], f[3], f[4]}, 0);
            if (check.ok())
                file.law.caps.append(check.value);
            return check.error;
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
            // Letter case is ignored, so "OUI" passes, but the refusal quotes the text as the file
            // has it.
            const QString where = f[1].toLower();
            if (where != QStringLiteral("oui") && where != QStringLiteral("non"))
                return QString::fromUtf8("Outre-mer s'écrit « oui » ou « non », pas « %1 »")
                    .arg(f[1]);
            const BanEntryCheck check =
                CheckBanEntry(file.law.bans, f[0], where == QStringLiteral("oui"), f[2]);
            if (check.ok())
                file.law.bans.append(check.value);
            return check.error;
        });
    if (!file.ok())
        file.law = RevisionLaw();
    return file;
}

LawFile ReadDeliveredRevisionLaw()
{
    // The caps' result is the one completed with the freezes and returned. If the second file
    // fails, its own result goes back instead, with an empty law, so the caps are never handed
    // over without the freezes.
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
