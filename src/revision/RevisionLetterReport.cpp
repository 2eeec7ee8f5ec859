/*
 * Builds the revision letters in two steps joined by flat rows. RevisionLetterRows keeps the lines
 * whose rent changes and has RevisionLetterRow flatten each into one map of record, lease and
 * address values; ShapeRevisionLetters then turns each row into the French texts of one letter.
 * The two steps share only the row's keys, so a key renamed on one side reads as a missing value
 * on the other, without an error. The old and new rents are printed as recorded; only the index
 * computation is redone, to write it out.
 */
#include "revision/RevisionLetterReport.h"

#include "base/Clock.h"
#include "browse/ReportTexts.h"

namespace pv {

namespace {

int RowInt(const QVariantMap& row, const char* field)
{
    // A field that is absent or not a number reads as 0, which Letter() has to allow for.
    return row.value(QLatin1String(field)).toInt();
}

qint64 RowLong(const QVariantMap& row, const char* field)
{
    return row.value(QLatin1String(field)).toLongLong();
}

QString QuarterName(int number)
{
    static const char* const names[] = {"1er", "2e", "3e", "4e"};
    // Letter() passes 0 when it could read no quarter, and gets an empty name.
    return number >= 1 && number <= 4 ? QString::fromUtf8(names[number - 1]) : QString();
}

// "mai 2025" from "2025/05".
QString MonthOfStored(const QString& stored)
{
    const std::optional<Period> m = ParseRevisionPeriod(stored, nullptr);
    // Text that is not a readable month is shown as stored rather than dropped from the letter.
    return m ? FrenchMonthText(m->year(), m->month()) : stored;
}

QVariantMap Letter(const QVariantMap& row)
{
    const qint64 oldRent = RowLong(row, "ancien_loyer");
    const qint64 newRent = RowLong(row, "nouveau_loyer");
    const int oldIndex = RowInt(row, "ancien_indice");
    const int newIndex = RowInt(row, "nouvel_indice");
    // An unreadable quarter does not stop the letter: no message is asked for, and its text is
    // left empty below.
    const std::optional<Quarter> oldQ = ParseQuarter(RowText(row, "ancien_trimestre"), nullptr);
    const std::optional<Quarter> newQ = ParseQuarter(RowText(row, "nouveau_trimestre"), nullptr);
    const std::optional<Quarter> reference =
        ParseQuarter(RowText(row, "trimestre_reference"), nullptr);
    const int revisionMonth = RowInt(row, "mois_revision");
    const int year = RowInt(row, "annee");
    const std::optional<Period> effective =
        ParseRevisionPeriod(RowText(row, "mois_effet"), nullptr);
    const QString rule = RowText(row, "regle_texte");

    QVariantMap letter{
        {QStringLiteral("lot"), RowText(row, "code")},
        {QStringLiteral("bailleur"), RowText(row, "prop_nom")},
        {QStringLiteral("bailleur_adresse"),
         NonBlankLines(
             {RowText(row, "prop_adr1"), RowText(row, "prop_adr2"), RowText(row, "prop_ville")})},
        {QStringLiteral("locataire"), RowText(row, "nomlocat")},
        {QStringLiteral("lot_adresse"),
         NonBlankLines({RowText(row, "adr1"), RowText(row, "adr2"), RowText(row, "ville")})},
    };
    // The clause quotes the lease's reference quarter. Without a readable one, the quarter of the
    // new index takes its place; only its number is used, so 2024T1 gives "1er".
    letter.insert(QStringLiteral("clause"),
                  QString::fromUtf8("Votre bail prévoit la révision du loyer chaque année au "
                                    "mois de %1, selon la variation de l'indice de référence "
                                    "des loyers (IRL) publié par l'INSEE, sur la base du %2 "
                                    "trimestre.")
                      .arg(FrenchMonthName(revisionMonth),
                           QuarterName(reference ? reference->number : (newQ ? newQ->number : 0))));
    letter.insert(QStringLiteral("annee"), QString::number(year));
    letter.insert(QStringLiteral("ancien_trimestre"), oldQ ? oldQ->text() : QString());
    letter.insert(QStringLiteral("nouveau_trimestre"), newQ ? newQ->text() : QString());
    letter.insert(QStringLiteral("ancien_indice"), IndexText(oldIndex));
    letter.insert(QStringLiteral("nouvel_indice"), IndexText(newIndex));
    // The rent the index alone would give, before any limit: 80000 cents with an index going from
    // 14000 to 14350 gives 82000, written 800 × 143,50 / 140,00 = 820. An old index of 0 cannot
    // divide, so the old rent is kept then.
    const qint64 indexed = oldIndex > 0 ? IndexedRentCents(oldRent, newIndex, oldIndex) : oldRent;
    letter.insert(QStringLiteral("calcul"), QString::fromUtf8("%1 × %2 / %3 = %4")
                                                .arg(EurosText(oldRent), IndexText(newIndex),
                                                     IndexText(oldIndex), EurosText(indexed)));
    QVariantList limits;
    // A rule is quoted only if it changed the result: in the example above, a recorded rent of
    // 81000 gets the sentence, while 82000 gets none even when the row names a rule. The list
    // holds one entry or stays empty, as do the two below.
    if (!rule.isEmpty() && indexed != newRent)
        limits << QVariantMap{
            {QStringLiteral("texte"), QString::fromUtf8("%1 : le loyer révisé est limité à %2.")
                                          .arg(rule, EurosText(newRent))}};
    letter.insert(QStringLiteral("limite"), limits);
    letter.insert(QStringLiteral("ancien_loyer"), EurosText(oldRent));
    letter.insert(QStringLiteral("nouveau_loyer"), EurosText(newRent));
    letter.insert(QStringLiteral("mois_effet"), MonthOfStored(RowText(row, "mois_effet")));
    QVariantList late;
    // Period::of may give nothing, for instance for a month read as 0, so it is tested before it
    // is dereferenced. With a revision month of 5 in 2025, an effect in 2025/07 is late and one in
    // 2025/05 is not.
    if (effective && Period::of(year, revisionMonth) &&
        *effective > *Period::of(year, revisionMonth))
        late << QVariantMap{
            {QStringLiteral("texte"),
             QString::fromUtf8("La révision est demandée après le mois de révision : le "
                               "nouveau loyer s'applique à partir de %1, sans rappel des mois "
                               "passés.")
                 .arg(FrenchMonthText(effective->year(), effective->month()))}};
    letter.insert(QStringLiteral("tardive"), late);
    QVariantList down;
    if (newRent < oldRent)
        down << QVariantMap{{QStringLiteral("texte"),
                             QString::fromUtf8("L'indice ayant baissé, votre loyer diminue.")}};
    letter.insert(QStringLiteral("baisse"), down);
    // A row without a readable date is dated today rather than left undated.
    const QDate made = QDate::fromString(RowText(row, "date"), Qt::ISODate);
    letter.insert(QStringLiteral("date_emission"),
                  FrenchDateText(made.isValid() ? made : Clock::today()));
    return letter;
}

} // namespace

const ReportDefinition& RevisionLetterReport()
{
    // Built at the first call and kept until the program ends, so the reference returned stays
    // valid.
    static const ReportDefinition report{
        QStringLiteral("REVISION.RPT"), QStringLiteral("revisions"),
        QStringLiteral("code, nomlocat, annee"), &ShapeRevisionLetters};
    return report;
}

QVariantMap RevisionLetterRow(const RevisionRecord& revision, const RevisionTerms& terms,
                              const RentLookups& lookups)
{
    const QStringList fields = RevisionRecordFields();
    const QVariantList values = RevisionRecordValues(revision);
    QVariantMap row;
    // Fields and values are paired by position alone: both lists must keep the same order, and the
    // values must be at least as many as the fields.
    for (int i = 0; i < fields.size(); ++i)
        row.insert(fields[i], values[i]);
    row.insert(QStringLiteral("mois_revision"), terms.revisionMonth);
    row.insert(QStringLiteral("trimestre_reference"), terms.referenceQuarter.code());
    // The addresses and the landlord come from the lookups and not from the revision, so a letter
    // for an earlier revision shows what the lookups hold now.
    const JournalLot lot = lookups.journalLot(revision.tenancy.code);
    row.insert(QStringLiteral("adr1"), lot.address);
    row.insert(QStringLiteral("adr2"), lot.complement);
    row.insert(QStringLiteral("ville"), lot.town);
    row.insert(QStringLiteral("prop_nom"), lot.ownerName);
    row.insert(QStringLiteral("prop_adr1"), lot.ownerAddress);
    row.insert(QStringLiteral("prop_adr2"), lot.ownerComplement);
    row.insert(QStringLiteral("prop_ville"), lot.ownerTown);
    return row;
}

ReportRows RevisionLetterRows(const QList<RevisionLine>& lines, const RevisionFacts& facts,
                              const QDate& today)
{
    const ReferenceFileLookups lookups(facts.lotLines, facts.ownerLines, facts.tenancyLines, {});
    ReportRows rows;
    for (const RevisionLine& line : lines) {
        // A revision already made takes precedence; record() is asked only for a line without one,
        // and may give nothing.
        const std::optional<RevisionRecord> record = line.done ? line.done : line.record(today);
        // The rents are compared for difference, not for a rise, so a decrease also gets its
        // letter.
        if (record && record->newRentCents != record->oldRentCents)
            rows << RevisionLetterRow(*record, line.terms, lookups);
    }
    return rows;
}

QVariantMap ShapeRevisionLetters(const ReportRows& rows)
{
    QVariantList letters;
    for (const QVariantMap& row : rows)
        letters << Letter(row);
    return {{QStringLiteral("lettres"), letters}};
}

} // namespace pv
