#pragma once

#include "store/ReferenceLookups.h"

#include <QString>
#include <QStringList>

namespace pv {

// Bare names of the reference files.
namespace RefFile {
inline const QString Owners = QStringLiteral("PROPRIET.DTA");
inline const QString Lots = QStringLiteral("RESIDENC.DTA");
inline const QString Tenancies = QStringLiteral("LOCATAIR.DTA");
inline const QString Providers = QStringLiteral("FRS.DTA");
inline const QString SpecialRates = QStringLiteral("TAUX.DTA");
inline const QString ChargeLabels = QStringLiteral("CHARGES.TXT");
inline const QString IncomeLabels = QStringLiteral("FONCRECE.TXT");
inline const QString DeductionLabels = QStringLiteral("FONCDEDU.TXT");
inline const QString Declaration = QStringLiteral("FONCIER.TXT");
} // namespace RefFile

// Left-aligned text padded with spaces to `width`, or cut to it.
QString Pad(const QString& text, int width);
// Columns `from`..`from+width-1` (counted from 1) of a line; shorter when the line is.
QString Columns(const QString& line, int from, int width);

// Owner record of PROPRIET.DTA (126 characters, one space between fields).
struct OwnerRecord
{
    QString code, name, address, complement, town;
    static constexpr int kLength = 126;
    QString toLine() const;
    static OwnerRecord fromLine(const QString& line);
};

// Lot record of RESIDENC.DTA (100 characters).
struct LotRecord
{
    QString code, address, complement, town, ownerCode;
    static constexpr int kLength = 100;
    QString residenceKey() const { return code.left(2); }
    QString toLine() const;
    // Padded or cut to 100 characters first: a line written without an owner reads "  ".
    static LotRecord fromLine(const QString& line);
};

// Tenancy record of LOCATAIR.DTA (51 characters).
struct TenancyRecord
{
    QString lotCode, name, entry, exit; // periods "AAAA/MM"; exit "9999/99" when unknown
    static constexpr int kLength = 51;
    QString toLine() const;
    static TenancyRecord fromLine(const QString& line);
};

// Provider record of FRS.DTA (120 characters, no separator).
struct ProviderRecord
{
    QString company, address, complement, town;
    static constexpr int kLength = 120;
    QString toLine() const;
    static ProviderRecord fromLine(const QString& line);
};

// Special fee rate record of TAUX.DTA (12 characters, no separator).
struct SpecialRateRecord
{
    QString ownerCode;
    double rate = 0; // percent, 0 to 99.99
    bool rents = false, provisions = false, positiveMisc = false, negativeMisc = false,
         leaseDuty = false;
    static constexpr int kLength = 12;
    static bool rateFits(double rate) { return rate >= 0 && rate < 99.995; }
    // "08,50": two integer digits, the French decimal comma, two decimals.
    static QString formatRate(double rate);
    QString toLine() const;
    static SpecialRateRecord fromLine(const QString& line);
};

// Alphabetical order of whole lines, the order of the maintenance screens' lists.
bool LineLessThan(const QString& a, const QString& b);
void SortLines(QStringList& lines);

} // namespace pv
