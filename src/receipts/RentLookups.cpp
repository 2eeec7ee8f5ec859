/*
 * Turns the raw lines of the reference files into hashes and answers lookups from memory. read()
 * loads the lines and hands them to the constructor, which parses them once; the lookups are const
 * and change nothing afterwards. A miss comes back as blank fields with a false flag, 30 blanks
 * for an occupant or an empty text for a rate. Codes are padded to their column width before a
 * lookup, because the hashes are keyed on the columns as written.
 */
#include "receipts/RentLookups.h"

#include "store/DataDir.h"
#include "store/TextFile.h"

namespace pv {

namespace {

const QString kBlank30 = QString(30, u' ');

bool isBlank(const QString& s)
{
    return s.trimmed().isEmpty();
}

} // namespace

JournalLot RentLookups::journalLot(const QString& lotCode) const
{
    // The lot comes first because its record gives the owner code. A lot without a record has an
    // owner code of two blanks, which is then looked up like any other.
    const LotLookup l = lot(lotCode);
    const OwnerLookup o = owner(l.ownerCode);
    return {l.address, l.complement, l.town, l.ownerCode, o.name, o.address, o.complement, o.town};
}

ReferenceFileLookups::ReferenceFileLookups(const QStringList& lotLines,
                                           const QStringList& ownerLines,
                                           const QStringList& tenancyLines,
                                           const QStringList& rateLines)
    : m_tenancyLines(tenancyLines)
{
    // The first matching line wins, as in the file lookups.
    for (const QString& line : lotLines) {
        const QString code = Columns(line, 1, 4);
        // A line with a blank address is skipped before it can claim its code, so a later line
        // with the same code and an address still gets in.
        if (isBlank(Columns(line, 6, 30)) || m_lots.contains(code))
            continue;
        const LotRecord r = LotRecord::fromLine(line);
        m_lots.insert(code, {code, r.address, r.complement, r.town, r.ownerCode, true});
    }
    for (const QString& line : ownerLines) {
        const QString code = Columns(line, 1, 2);
        if (isBlank(Columns(line, 4, 30)) || m_owners.contains(code))
            continue;
        const OwnerRecord r = OwnerRecord::fromLine(line);
        m_owners.insert(code, {code, r.name, r.address, r.complement, r.town, true});
    }
    // Positions are appended in file order, which decides who wins in occupant() when two
    // tenancies cover the same month.
    for (int i = 0; i < m_tenancyLines.size(); ++i)
        m_tenanciesByLot[Columns(m_tenancyLines[i], 1, 4)].append(i);
    for (const QString& line : rateLines) {
        const QString code = Columns(line, 1, 2);
        if (!m_rates.contains(code))
            m_rates.insert(code, line);
    }
}

ReferenceFileLookups ReferenceFileLookups::read(QString* unreadable)
{
    if (unreadable)
        unreadable->clear();
    const auto lines = [unreadable](const QString& name) {
        bool failed = false;
        QStringList read = ReadLinesAt(DataDir::file(name), nullptr, &failed);
        // Only the first file that failed is named; whatever lines it gave are still used.
        if (failed && unreadable && unreadable->isEmpty())
            *unreadable = name;
        return read;
    };
    const QStringList lots = lines(RefFile::Lots), owners = lines(RefFile::Owners),
                      tenancies = lines(RefFile::Tenancies), rates = lines(RefFile::SpecialRates);
    return ReferenceFileLookups(lots, owners, tenancies, rates);
}

QStringList ReferenceFileLookups::lotCodes() const
{
    QStringList codes = m_lots.keys();
    codes.sort();
    return codes;
}

LotLookup ReferenceFileLookups::lot(const QString& lotCode) const
{
    const auto it = m_lots.constFind(lotCode.size() == 4 ? lotCode : Pad(lotCode, 4));
    if (it == m_lots.constEnd())
        return {lotCode, kBlank30, kBlank30, kBlank30, QStringLiteral("  "), false};
    LotLookup r = *it;
    // The caller gets back the code as passed, not the padded key.
    r.code = lotCode;
    return r;
}

OwnerLookup ReferenceFileLookups::owner(const QString& ownerCode) const
{
    const auto it = m_owners.constFind(ownerCode.size() == 2 ? ownerCode : Pad(ownerCode, 2));
    if (it == m_owners.constEnd())
        return {ownerCode, kBlank30, kBlank30, kBlank30, kBlank30, false};
    OwnerLookup r = *it;
    r.code = ownerCode;
    return r;
}

QString ReferenceFileLookups::occupant(const QString& lotCode, const Period& period) const
{
    const QString month = period.recordText();
    for (int i : m_tenanciesByLot.value(Pad(lotCode, 4))) {
        const QString& line = m_tenancyLines[i];
        // Both bounds count, and they are compared as texts, not as dates. A blank name does not
        // end the search: the next tenancy of the lot is tried.
        if (Columns(line, 37, 7) <= month && Columns(line, 45, 7) >= month &&
            !isBlank(Columns(line, 6, 30)))
            return Pad(Columns(line, 6, 30), 30);
    }
    return kBlank30;
}

QString ReferenceFileLookups::specialRate(const QString& ownerCode) const
{
    return m_rates.value(Pad(ownerCode, 2));
}

} // namespace pv
