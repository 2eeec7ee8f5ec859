#pragma once

// The law's limits on revisions as the program is delivered with them:
// resources/revision/plafonds.csv (the caps on the index change) and
// resources/revision/gels.csv (the energy classes whose rent may not rise),
// read and checked as the index table is (RentIndex.h). A new law is a new
// line there, never a constant in code.

#include "revision/RentRevision.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pv {

inline const QString kCapFileName = QStringLiteral("plafonds.csv");
inline const QString kBanFileName = QStringLiteral("gels.csv");

// A rate typed as a percentage with at most two decimals, comma or point,
// from 0 to 100 ("3,5" gives 350 basis points; PercentText writes it back).
// Otherwise nothing, and `error` says why in French.
std::optional<int> ParseRatePercent(const QString& text, QString* error);

// The caps and bans checked as the files hold them.
struct LawFile
{
    RevisionLaw law;
    QString error; // French, naming the file's line; empty when read
    bool ok() const { return error.isEmpty(); }
};
// Lines "premier;dernier;taux;taux_outremer;loi": two quarters in order, two
// rates, the law's date. Two caps may not share a quarter.
LawFile ParseCapFile(const QByteArray& bytes);
// Lines "classe;outremer;depuis": a class A to G, "oui" or "non", the day.
// A class and territory given twice is refused.
LawFile ParseBanFile(const QByteArray& bytes);

// A cap typed in the index window, checked against the caps stored (those
// of a file are checked so, rates of 0 allowed there): its quarters in
// order and clear of every other cap's, rates above 0, a real law date.
struct CapEntry
{
    QString first, last, rate, overseasRate, lawDate;
};
enum class CapEntryField { First, Last, Rate, OverseasRate, LawDate };
struct CapEntryCheck
{
    IndexCap value;
    QString error;                              // French; empty when the cap may be added
    CapEntryField field = CapEntryField::First; // the one the error is about
    bool ok() const { return error.isEmpty(); }
};
CapEntryCheck CheckCapEntry(const QList<IndexCap>& caps, const CapEntry& typed);

// A freeze typed in the index window: a class A to G and its day, a class
// and territory once only.
enum class BanEntryField { Class, From };
struct BanEntryCheck
{
    EnergyBan value;
    QString error; // French; empty when the freeze may be added
    BanEntryField field = BanEntryField::Class;
    bool ok() const { return error.isEmpty(); }
};
BanEntryCheck CheckBanEntry(const QList<EnergyBan>& bans, const QString& energyClass, bool overseas,
                            const QString& from);

// Both delivered files (a copy in the data directory wins), read and
// checked; the first fault names its file.
LawFile ReadDeliveredRevisionLaw();

} // namespace pv
