#pragma once

// The reference records a rent-cycle run needs: lot, owner, occupant at a
// month and special fee rate. A run reads each reference file once into
// memory and answers every row from there.

#include "receipts/Journal.h"
#include "store/Period.h"
#include "store/ReferenceFiles.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace pv {

class RentLookups
{
public:
    virtual ~RentLookups() = default;
    // As LookupLot: the first record of the code whose address is not blank;
    // blanks and owner "  " when there is none.
    virtual LotLookup lot(const QString& lotCode) const = 0;
    // As LookupOwner: the first record of the code whose name is not blank.
    virtual OwnerLookup owner(const QString& ownerCode) const = 0;
    // As LookupOccupant: the 30-character name, or 30 blanks.
    virtual QString occupant(const QString& lotCode, const Period& period) const = 0;
    // As LookupSpecialRate: the owner's record as read, or "" when none.
    virtual QString specialRate(const QString& ownerCode) const = 0;

    // The codes of the lots (RESIDENC.DTA), in code order; none when not known.
    virtual QStringList lotCodes() const { return {}; }

    // The lot and owner fields a journal line or a receipt copies.
    JournalLot journalLot(const QString& lotCode) const;
};

// Filled from the lines of RESIDENC.DTA, PROPRIET.DTA, LOCATAIR.DTA and TAUX.DTA.
class ReferenceFileLookups : public RentLookups
{
public:
    ReferenceFileLookups(const QStringList& lotLines, const QStringList& ownerLines,
                         const QStringList& tenancyLines, const QStringList& rateLines);
    // Reads each of the four files of the data directory once. A file that
    // is there but could not be read whole is named in *unreadable (empty
    // when all four were read): its records would be missing from the run.
    static ReferenceFileLookups read(QString* unreadable = nullptr);

    LotLookup lot(const QString& lotCode) const override;
    OwnerLookup owner(const QString& ownerCode) const override;
    QString occupant(const QString& lotCode, const Period& period) const override;
    QString specialRate(const QString& ownerCode) const override;
    QStringList lotCodes() const override;

    // LOCATAIR.DTA as read, in file order.
    const QStringList& tenancyLines() const { return m_tenancyLines; }

private:
    QHash<QString, LotLookup> m_lots;            // by the code as written (columns 1-4)
    QHash<QString, OwnerLookup> m_owners;        // by columns 1-2
    QHash<QString, QList<int>> m_tenanciesByLot; // positions in m_tenancyLines
    QHash<QString, QString> m_rates;
    QStringList m_tenancyLines;
};

} // namespace pv
