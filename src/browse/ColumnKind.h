#pragma once

namespace pv {

// What the cells of a grid column hold, for the exports: a spreadsheet gets
// amounts and whole numbers as numbers and dates as dates.
enum class ColumnKind {
    Text,
    Amount, // to the cent, shown with two decimals
    Whole,  // a whole number: a year, a month, a rank
    Date,   // "31/12/2024", or with "14:30:05" after it
};

} // namespace pv
