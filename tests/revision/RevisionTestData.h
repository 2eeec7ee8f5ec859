#pragma once

// Index tables shared by the revision tests.

#include "revision/RentIndex.h"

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

} // namespace rvtest
