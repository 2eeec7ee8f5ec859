#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace pv {

// Which entries a grid shows: every condition that is set must hold. Built by
// the period selection and by the explorer; empty, it selects the whole table.
struct EntryFilter
{
    struct MonthRange
    {
        int first = 1;
        int last = 12; // inclusive; a range that runs backwards selects nothing
    };
    struct CodeRange
    {
        QString first, last; // inclusive, in text order
    };

    std::optional<int> year;
    std::optional<MonthRange> months;
    std::optional<QString> lotCode;         // as typed or taken from a lot line; padded to 4
    std::optional<CodeRange> lotCodes;      // a residence: key + "00" to key + "99"
    std::optional<QStringList> lotCodeList; // these lots, each padded to 4
    std::optional<QString> ownerCode;       // `prop_num`
    std::optional<QString> occupant;        // the 30-character name, trailing blanks included
    bool selectsNothing = false;            // what a period that is not a whole number gives

    static EntryFilter nothing();

    // The conditions as a WHERE text with `?` placeholders and the values bound
    // to them, in order: years and months as whole numbers, codes and names as
    // texts. Empty text: no condition.
    struct Where
    {
        QString text;
        QVariantList params;
    };
    Where where() const;
};

} // namespace pv
