#pragma once

// Index tables shared by the revision tests.

#include "revision/RentIndex.h"
#include "revision/RentRevision.h"

#include <QList>

namespace rvtest {

inline QString S(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The values INSEE published, 2019 Q1 to 2025 Q3, in hundredths.
inline const QList<QList<int>> kPublished = {
    {12938, 12972, 12999, 13026}, // 2019
    {13057, 13057, 13059, 13052}, // 2020
    {13069, 13112, 13167, 13262}, // 2021
    {13393, 13584, 13627, 13726}, // 2022
    {13861, 14059, 14103, 14206}, // 2023
    {14346, 14517, 14451, 14464}, // 2024
    {14547, 14668, 14577},        // 2025
};
inline constexpr int kFirstPublishedYear = 2019;

// Each value of `years` (one list per year from `firstYear`) published on
// INSEE's usual day.
inline pv::IndexTable TableOf(int firstYear, const QList<QList<int>>& years)
{
    pv::IndexTable table;
    for (int y = 0; y < years.size(); ++y) {
        for (int q = 0; q < years[y].size(); ++q) {
            const pv::Quarter quarter{firstYear + y, q + 1};
            table.add({quarter, years[y][q], quarter.usualPublicationDate()});
        }
    }
    return table;
}

inline pv::IndexTable PublishedTable()
{
    return TableOf(kFirstPublishedYear, kPublished);
}

// The law of 16 August 2022 (changes of the index of 2022 Q3 to 2024 Q1
// capped at 3.5 %, 2.5 % overseas) and the ban on raising the rent of lots
// rated F or G from 24 August 2022, overseas from 1 July 2024: what the
// delivered files hold.
inline pv::RevisionLaw Law2022()
{
    pv::RevisionLaw law;
    law.caps.append({{2022, 3}, {2024, 1}, 350, 250, QDate(2022, 8, 16)});
    using pv::EnergyClass;
    law.bans = {{EnergyClass::F, false, QDate(2022, 8, 24)},
                {EnergyClass::G, false, QDate(2022, 8, 24)},
                {EnergyClass::F, true, QDate(2024, 7, 1)},
                {EnergyClass::G, true, QDate(2024, 7, 1)}};
    return law;
}

} // namespace rvtest
