#pragma once

// The figures of the dashboard for one year, as plain sums:
// - called and received month by month, and the arrears by age, from the
//   tenant ledgers (receipts/TenantLedger.h) as of the end of the year, or
//   today for the current year;
// - the occupancy of each lot, from the tenancy records (a tenant occupies
//   from the 1st of his entry month to the last day of his exit month, as the
//   occupant lookup of each month says);
// - each lot's income (the receipts' rents), expenses (works and upkeep, TVA
//   included) and charges not recovered (the recoverable charges paid less
//   the provisions received, never below zero: provisions beyond the charges
//   are owed back to the tenant), from the entries of the year, live and
//   archived; a residence adds up its lots.
// All money in whole cents.

#include "receipts/TenantLedger.h"
#include "store/Period.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace pv {

struct MonthFigures
{
    Period month;
    qint64 called = 0;   // what the ledgers call for the month
    qint64 received = 0; // payments dated in the month
};

struct ArrearsByAge
{
    qint64 upTo30 = 0, upTo60 = 0, upTo90 = 0, over90 = 0;
    int tenancies = 0; // those that owe something
    qint64 total() const { return upTo30 + upTo60 + upTo90 + over90; }
};

struct LotFigures
{
    QString lotCode;   // trimmed
    bool known = true; // has its record in RESIDENC.DTA
    int daysLet = 0;
    int monthsLet = 0;     // months with a tenant
    qint64 income = 0;     // rents received
    qint64 expenses = 0;   // works and upkeep, TVA included
    qint64 charges = 0;    // recoverable charges paid
    qint64 provisions = 0; // provisions for charges received
    QString residenceKey() const { return lotCode.left(2); }
    qint64 chargesNotRecovered() const { return charges > provisions ? charges - provisions : 0; }
};

struct ResidenceFigures
{
    QString key;
    int lots = 0;
    qint64 income = 0;
    qint64 expenses = 0;
    qint64 chargesNotRecovered = 0; // the sum of its lots'
};

struct DashboardFigures
{
    int year = 0;
    QDate asOf; // the date the ledgers are read at
    int daysInYear = 365;
    QList<MonthFigures> months; // January to December
    ArrearsByAge arrears;
    QList<LotFigures> lots;             // by code
    QList<ResidenceFigures> residences; // by key
};

// The date a year's ledgers are read at: its 31 December, or `today` when the
// year is not over (a year to come: its 1 January, nothing is due yet).
QDate DashboardDate(int year, const QDate& today);

// Called and received per month of `year`, over every ledger.
QList<MonthFigures> CalledAndReceived(int year, const QList<TenantLedger>& ledgers);

// What the ledgers still owe, by days past the due date.
ArrearsByAge ArrearsOf(const QList<TenantLedger>& ledgers);

// The days and months of `year` a lot is let, `occupantOf(month)` being its
// occupant lookup of that month ("VACANT" or blank: nobody).
void LetDays(int year, const std::function<QString(int month)>& occupantOf, LotFigures* lot);

// The residences of `lots`, by key.
QList<ResidenceFigures> ByResidence(const QList<LotFigures>& lots);

// Everything, read from the data directory: RECETTES.MDB, GESTION.MDB and
// LOCATAIR.DTA through the ledgers, RESIDENC.DTA, then the receipts, expenses
// and charges of the year (live and archive), each file read once. False
// with a French reason when a file cannot be read.
bool ReadDashboardFigures(int year, const QDate& today, DashboardFigures* figures,
                          QString* failure);

} // namespace pv
