/*
 * Computes a tenancy's yearly rent revision from the index table, the lease terms and the legal
 * limits, and decides whether one is due in a given month. ComputeRevision does the central work:
 * it settles the months, looks up two index values a year apart, scales the rent in whole cents,
 * then applies energy bans and caps. Its early exits leave the old rent in the result with a
 * status and a French reason. RevisionResult::record turns a finished result into the row to keep,
 * and RevisionDueState reads such rows to avoid proposing the same year twice.
 */
#include "revision/RentRevision.h"

#include "base/Routines.h"

#include <QRegularExpression>

#include <algorithm>

namespace pv {

namespace {

// num / den to the nearest whole number, halves away from zero; den > 0.
qint64 DivideRounded(qint64 num, qint64 den)
{
    const qint64 q = num / den;
    const qint64 r = num % den;
    // Doubling the remainder finds the half without fractions: 5 / 2 has q = 2 and r = 1, and 2 >=
    // 2 gives 3. The direction comes from num because q can be 0: -3 / 5 has q = 0 and r = -3, and
    // 6 >= 5 gives -1.
    if (2 * (r < 0 ? -r : r) >= den)
        return q + (num < 0 ? -1 : 1);
    return q;
}

QString CapText(const IndexCap& cap, bool overseas)
{
    const QString rate = PercentText(overseas ? cap.overseasBasisPoints : cap.basisPoints);
    const QString law = LongDateText(cap.lawDate);
    return overseas ? QString::fromUtf8("Plafonnement à %1 % outre-mer (loi du %2)").arg(rate, law)
                    : QString::fromUtf8("Plafonnement à %1 % (loi du %2)").arg(rate, law);
}

QString BanText(const EnergyBan& ban)
{
    const QString cls = EnergyClassText(ban.energyClass);
    const QString from = LongDateText(ban.from);
    return ban.overseas
               ? QString::fromUtf8("Logement classé %1 : pas de hausse outre-mer depuis le %2")
                     .arg(cls, from)
               : QString::fromUtf8("Logement classé %1 : pas de hausse depuis le %2")
                     .arg(cls, from);
}

// The first matching ban in list order, or null when none applies. The pointer leads into
// law.bans, so it holds only while that list is unchanged.
const EnergyBan* BanFor(const RevisionLaw& law, EnergyClass energyClass, bool overseas,
                        const QDate& effect)
{
    for (const EnergyBan& ban : law.bans) {
        // The ban's own first day counts. Since ComputeRevision passes the first day of a month, a
        // ban from 15 March spares a revision effective 1 March and stops one effective 1 April.
        if (ban.energyClass == energyClass && ban.overseas == overseas && effect >= ban.from)
            return &ban;
    }
    return nullptr;
}

// "F ou G": the classes that get no increase on `effect`.
QString BannedClasses(const RevisionLaw& law, bool overseas, const QDate& effect)
{
    QStringList letters;
    for (const EnergyBan& ban : law.bans) {
        const QString letter = EnergyClassText(ban.energyClass);
        // Two bans may name the same class with different dates, so a letter already listed is not
        // added again.
        if (ban.overseas == overseas && effect >= ban.from && !letters.contains(letter))
            letters << letter;
    }
    letters.sort();
    // Gives an empty text for no class, which ComputeRevision takes as no warning needed, "G" for
    // one, and "E, F ou G" for three.
    if (letters.size() < 2)
        return letters.join(QString());
    return letters.mid(0, letters.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" ou ") +
           letters.last();
}

QString MissingIndexText(const IndexTable& table, const Quarter& quarter, const QDate& claim)
{
    // Tells a value that nobody can have yet from one the user can still type in: before the
    // publication day there is only waiting, from that day on the table needs an entry.
    if (claim < table.publicationDate(quarter))
        return QString::fromUtf8("Indice du %1 non publié").arg(quarter.text());
    return QString::fromUtf8("Indice du %1 non saisi : ajoutez-le à la table des indices")
        .arg(quarter.text());
}

} // namespace

QString EnergyClassText(EnergyClass energyClass)
{
    if (energyClass == EnergyClass::Unknown)
        return QStringLiteral("inconnue");
    // Counts letters from the enum's order, so A to G must stay consecutive there;
    // ParseEnergyClass relies on the same order in the other direction.
    return QString(
        QChar(u'A' + (static_cast<int>(energyClass) - static_cast<int>(EnergyClass::A))));
}

std::optional<EnergyClass> ParseEnergyClass(const QString& text, QString* error)
{
    const QString typed = text.trimmed().toUpper();
    if (typed.isEmpty() || typed == QStringLiteral("INCONNUE"))
        return EnergyClass::Unknown;
    if (typed.size() == 1 && typed[0] >= u'A' && typed[0] <= u'G')
        return static_cast<EnergyClass>(static_cast<int>(EnergyClass::A) +
                                        (typed[0].unicode() - u'A'));
    if (error)
        *error = QString::fromUtf8("La classe énergie « %1 » doit être une lettre de A à G, "
                                   "ou rester vide si elle n'est pas connue")
                     .arg(text.trimmed());
    return std::nullopt;
}

int DefaultRevisionMonth(const Period& entry)
{
    return entry.month();
}

Quarter DefaultReferenceQuarter(const IndexTable& table, const Period& entry)
{
    return table.lastPublishedOn(entry.firstDay());
}

RevisionTerms DefaultRevisionTerms(const IndexTable& table, const Period& entry)
{
    RevisionTerms terms;
    terms.revisionMonth = DefaultRevisionMonth(entry);
    terms.referenceQuarter = DefaultReferenceQuarter(table, entry);
    return terms;
}

std::optional<Tenancy> ReadTenancy(const TenancyKey& key, const QString& entry, const QString& exit,
                                   QString* error)
{
    static const QRegularExpression period(QStringLiteral("^[0-9]{4}/[0-9]{2}$"));
    const QString entryText = entry.trimmed();
    const QString exitText = exit.trimmed();
    // The pattern checks digits only: "2024/5" fails here, while "2024/13" passes and its month is
    // left to ParseRevisionPeriod.
    const std::optional<Period> in =
        period.match(entryText).hasMatch() ? ParseRevisionPeriod(entryText, nullptr) : std::nullopt;
    if (!in) {
        if (error)
            *error = QString::fromUtf8("La date d'entrée « %1 » doit s'écrire AAAA/MM "
                                       "(par exemple 2024/05)")
                         .arg(entryText);
        return std::nullopt;
    }
    Tenancy tenancy{key, *in, std::nullopt};
    // This has to come before the parsing below, because "9999/99" also fits the pattern but
    // stands for an unknown exit, not a month.
    if (exitText == QStringLiteral("9999/99"))
        return tenancy;
    tenancy.exit =
        period.match(exitText).hasMatch() ? ParseRevisionPeriod(exitText, nullptr) : std::nullopt;
    if (!tenancy.exit) {
        if (error)
            *error = QString::fromUtf8("La date de sortie « %1 » doit s'écrire AAAA/MM, "
                                       "ou 9999/99 si elle n'est pas connue")
                         .arg(exitText);
        return std::nullopt;
    }
    return tenancy;
}

bool RevisedFor(const QList<RevisionRecord>& done, const TenancyKey& tenancy, int year)
{
    return std::any_of(done.begin(), done.end(), [&](const RevisionRecord& r) {
        return r.year == year && r.tenancy == tenancy;
    });
}

// The first test that fails names the state, so a lease without a clause reports NoClause whatever
// the month shown.
DueState RevisionDueState(const Tenancy& tenancy, const RevisionTerms& terms, const Period& shown,
                          const QList<RevisionRecord>& done)
{
    if (!terms.revisionClause)
        return DueState::NoClause;
    if (shown.month() != terms.revisionMonth)
        return DueState::OtherMonth;
    // A tenant leaving during the month shown is still present in it, so only an earlier exit
    // counts as Left.
    if (tenancy.exit && *tenancy.exit < shown)
        return DueState::Left;
    // Once a year: the rent set at entry stands for a year at least.
    if (shown < tenancy.entry.plusMonths(12))
        return DueState::FirstYear;
    if (RevisedFor(done, tenancy.key, shown.year()))
        return DueState::AlreadyRevised;
    return DueState::Due;
}

std::optional<RevisionRecord> RevisionResult::record(const TenancyKey& tenancy,
                                                     const QDate& madeOn) const
{
    // Both statuses are reached only after ComputeRevision has set the revision month, which makes
    // the dereference below valid. A refused revision is kept too, with equal old and new rents,
    // and so counts as done for its year.
    if (status != RevisionStatus::Revised && status != RevisionStatus::Refused)
        return std::nullopt;
    RevisionRecord r;
    r.tenancy = tenancy;
    // The year is the revision's, not the claim's: a revision of 2024/12 claimed in 2025/01 is
    // kept under 2024, the year RevisedFor looks for.
    r.year = revisionMonth->year();
    r.effectiveMonth = effectiveMonth;
    r.oldRentCents = oldRentCents;
    r.newRentCents = newRentCents;
    r.oldQuarter = oldQuarter;
    r.newQuarter = newQuarter;
    r.oldIndex = oldIndex;
    r.newIndex = newIndex;
    r.limit = limit;
    r.limitText = limitText;
    r.madeOn = madeOn;
    return r;
}

RevisionResult ComputeRevision(const RevisionRequest& request, const IndexTable& table,
                               const RevisionLaw& law)
{
    const RevisionTerms& terms = request.terms;
    RevisionResult result;
    // The year is checked before the period is built. An invalid month shows up as an empty
    // revisionMonth, which the test below turns into Incomplete.
    if (request.year >= kRevisionFirstYear && request.year <= kRevisionLastYear)
        result.revisionMonth = Period::of(request.year, terms.revisionMonth);
    result.effectiveMonth = result.revisionMonth;
    result.oldRentCents = request.currentRentCents;
    // Starting from the current rent means that a return before the end leaves the rent unchanged.
    result.newRentCents = request.currentRentCents;

    if (!result.revisionMonth) {
        result.status = RevisionStatus::Incomplete;
        result.refusal =
            terms.revisionMonth < 1 || terms.revisionMonth > 12
                ? QString::fromUtf8("Le mois de révision du bail (%1) doit être compris entre 1 "
                                    "et 12")
                      .arg(terms.revisionMonth)
                : QString::fromUtf8("L'année de révision %1 doit être comprise entre %2 et %3")
                      .arg(request.year)
                      .arg(kRevisionFirstYear)
                      .arg(kRevisionLastYear);
        return result;
    }
    const Period revisionMonth = *result.revisionMonth;
    const QDate revisionDate = revisionMonth.firstDay();
    if (terms.referenceQuarter.number < 1 || terms.referenceQuarter.number > 4) {
        result.status = RevisionStatus::Incomplete;
        result.refusal = QString::fromUtf8("Le trimestre de référence du bail n'est pas renseigné");
        return result;
    }
    if (!terms.revisionClause) {
        result.status = RevisionStatus::NoClause;
        result.refusal = QString::fromUtf8("Le bail n'a pas de clause de révision du loyer");
        return result;
    }
    // For a revision date of 1 May 2024, 30 April 2025 is the last day to claim and 1 May 2025 is
    // too late.
    if (request.claimDate >= revisionDate.addYears(1)) {
        result.status = RevisionStatus::Lost;
        result.refusal = QString::fromUtf8("Révision perdue : plus d'un an depuis la date de "
                                           "révision (%1)")
                             .arg(LongDateText(revisionDate));
        return result;
    }
    // Claimed late, the new rent acts from the month of the claim, never before.
    const Period effectiveMonth =
        std::max(revisionMonth, Period::of(request.claimDate).value_or(revisionMonth));
    result.effectiveMonth = effectiveMonth;
    result.late = effectiveMonth > revisionMonth;
    if (request.tenancyExit && *request.tenancyExit < effectiveMonth) {
        result.status = RevisionStatus::Ended;
        result.refusal = QString::fromUtf8("Le bail a pris fin en %1, avant la prise d'effet "
                                           "de la révision (%2)")
                             .arg(request.tenancyExit->text(), effectiveMonth.text());
        return result;
    }

    // The index goes by the revision date even when the claim is late, so waiting does not bring
    // in a newer quarter. Only the number of the lease's quarter is used, not its year.
    result.newQuarter = table.lastPublishedOn(revisionDate, terms.referenceQuarter.number);
    result.oldQuarter = result.newQuarter.yearBefore();
    const IndexValue* newIndex = table.find(result.newQuarter);
    const IndexValue* oldIndex = table.find(result.oldQuarter);
    if (!newIndex || !oldIndex) {
        result.status = RevisionStatus::IndexMissing;
        // When both values are missing, the newer quarter is the one reported.
        result.refusal = MissingIndexText(table, newIndex ? result.oldQuarter : result.newQuarter,
                                          request.claimDate);
        return result;
    }
    result.newIndex = newIndex->hundredths;
    result.oldIndex = oldIndex->hundredths;

    const qint64 current = request.currentRentCents;
    // With a rent of 100000 cents and indices 14547 over 14206, the division leaves 102400 and a
    // remainder of 5600, under half of 14206, so the rent becomes 1024.00.
    qint64 revised = IndexedRentCents(current, result.newIndex, result.oldIndex);
    const QDate effect = effectiveMonth.firstDay();
    // Bans concern increases only; a lower or equal rent goes through whatever the energy class.
    // They are tested before the caps, since a refused increase needs no capping.
    if (revised > current) {
        if (const EnergyBan* ban = BanFor(law, terms.energyClass, terms.overseas, effect)) {
            result.status = RevisionStatus::Refused;
            result.limit = RevisionLimit::EnergyBan;
            result.limitText = BanText(*ban);
            result.refusal = result.limitText;
            return result;
        }
        // An unknown class does not block the increase: the user gets a note naming the classes
        // that would have been refused.
        if (terms.energyClass == EnergyClass::Unknown) {
            const QString banned = BannedClasses(law, terms.overseas, effect);
            if (!banned.isEmpty())
                result.notes << QString::fromUtf8("Classe énergie du logement inconnue : un "
                                                  "logement classé %1 ne peut pas être augmenté")
                                    .arg(banned);
        }
    }
    for (const IndexCap& cap : law.caps) {
        // Both ends of the cap's range are included.
        if (result.newQuarter < cap.first || cap.last < result.newQuarter)
            continue;
        const int allowed = 10000 + (terms.overseas ? cap.overseasBasisPoints : cap.basisPoints);
        // A cap of 350 basis points on 100000 cents allows 100000 * 10350 / 10000 = 103500. The
        // cap applies to the current rent, not to the indexed one.
        const qint64 capped = DivideRounded(current * allowed, 10000);
        // Comparing with the rent reached so far lets the lowest cap win when several cover the
        // quarter. A rent already at or under the cap keeps RevisionLimit::None, so no limit is
        // shown that had no effect.
        if (capped < revised) {
            revised = capped;
            result.limit = RevisionLimit::Cap;
            result.limitText = CapText(cap, terms.overseas);
        }
    }
    result.status = RevisionStatus::Revised;
    result.newRentCents = revised;
    result.decrease = revised < current;
    // Only a cap can have set the text here, as a ban has already returned. It goes ahead of the
    // energy class note added earlier.
    if (!result.limitText.isEmpty())
        result.notes.prepend(result.limitText);
    if (result.late)
        result.notes << QString::fromUtf8("Révision demandée après le mois de révision : le "
                                          "nouveau loyer s'applique à partir de %1, sans rappel "
                                          "des mois passés")
                            .arg(effectiveMonth.text());
    if (result.decrease)
        result.notes << QString::fromUtf8("L'indice a baissé : le loyer diminue de %1 à %2")
                            .arg(CentsText(current), CentsText(revised));
    return result;
}

qint64 IndexedRentCents(qint64 currentCents, int newIndex, int oldIndex)
{
    // The product is formed in 64 bits before dividing, so rounding happens once, at the end.
    return DivideRounded(currentCents * newIndex, oldIndex);
}

QString PercentText(int basisPoints)
{
    const int whole = basisPoints / 100;
    const int part = basisPoints % 100;
    if (part == 0)
        return QString::number(whole);
    // 350 leaves 50 and gives "3,5"; 325 gives "3,25"; 305 needs the zero padding below to give
    // "3,05" and not "3,5".
    if (part % 10 == 0)
        return QStringLiteral("%1,%2").arg(whole).arg(part / 10);
    return QStringLiteral("%1,%2").arg(whole).arg(part, 2, 10, QLatin1Char('0'));
}

qint64 RentCents(float stored)
{
    // Rounding, not truncating, matters here: a decimal amount times 100 can land just under the
    // whole number, and a plain cast would lose a cent.
    return qRound64(RoundSingleCents(stored) * 100);
}

} // namespace pv
