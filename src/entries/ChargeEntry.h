#pragma once

// Saving a rental charge keyed in its entry form: checks, normalisation, the
// occupant of the lot at the period, and the `charges` row in one transaction.

#include "entries/EntryRows.h"

#include <QString>

#include <optional>

namespace pv {

// The fields of the form, as text.
struct ChargeTexts
{
    QString lotLine;
    QString year, month;
    QString occupant; // as the form shows it: the stored one, or the last lookup
    QString label, amount, comment;
};

// What the modification form loaded: the occupant is looked up again only
// when the lot or the month is no longer the stored one.
struct ChargeLoaded
{
    QString lotCode;
    int month = 0; // as stored
};

struct PreparedCharge
{
    ChargeTexts texts;
    EntryLot lot;
    Money amount; // as its box was read (RefuseEntry)
    bool occupantLookedUp = false;
};
// `loaded` is none for a new charge: its occupant is always looked up, in
// `refs` when given (an action saving charges for many lots), else in the
// tenancy file; the owner too.
PreparedCharge PrepareCharge(const ChargeTexts& texts, Money amount,
                             const std::optional<ChargeLoaded>& loaded,
                             const ReferenceSnapshot* refs = nullptr);

struct StoredCharge
{
    bool found = false;
    StoredPeriod period;
    ChargeTexts texts; // lotLine empty: the form picks the line of period.lotCode
    ChargeLoaded loaded;
};
StoredCharge LoadStoredCharge(Database& db, const QString& table, qint64 key, DbError* error);

EntrySaveResult SaveCharge(Database& db, const QString& table, std::optional<qint64> key,
                           const ChargeTexts& texts, const std::optional<ChargeLoaded>& loaded,
                           const ReferenceSnapshot* refs = nullptr);

} // namespace pv
