#pragma once

// The tenant's file: what the program keeps of a tenancy beside its record
// of LOCATAIR.DTA (whose layout stays as it is): how to reach the tenant
// after he left, the lease, the guarantor and the security deposit. Stored
// in GESTION.MDB (receipts/TenantFileStore.h); typed in `fichelocataire`.

#include "base/Money.h"
#include "receipts/SecurityDeposit.h"
#include "store/TenancyKey.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace pv {

// Three lines: street, complement, postcode and town.
struct PostalLines
{
    QString line1, line2, line3;
    QStringList lines() const { return {line1, line2, line3}; }
    friend bool operator==(const PostalLines&, const PostalLines&) = default;
};

struct DepositRecord
{
    Money amount;
    std::optional<QDate> received;
    std::optional<QDate> keysReturned;
    bool inventoryMatches = false;
    Money kept;
    QString keptReason;
    std::optional<QDate> returnedOn;
    Money returned; // what was given back, on `returnedOn`
    friend bool operator==(const DepositRecord&, const DepositRecord&) = default;
};

struct TenantFile
{
    TenancyKey tenancy;
    PostalLines forwardingAddress; // after leaving
    QString phone, email;
    std::optional<QDate> leaseStart;
    LeaseKind leaseKind = LeaseKind::Unknown;
    int leaseMonths = 0; // 0: not said
    QString guarantorName;
    PostalLines guarantorAddress;
    QString guarantorEmail;
    DepositRecord deposit;
    friend bool operator==(const TenantFile&, const TenantFile&) = default;
};

// What the boxes of the window hold, as typed.
struct TenantFileTexts
{
    QString forwarding1, forwarding2, forwarding3, phone, email;
    QString leaseStart, leaseMonths;
    LeaseKind leaseKind = LeaseKind::Unknown;
    QString guarantorName, guarantor1, guarantor2, guarantor3, guarantorEmail;
    QString deposit, received, keysReturned;
    bool inventoryMatches = false;
    QString kept, keptReason, returnedOn, returned;
};
TenantFileTexts TextsOfTenantFile(const TenantFile& file);

// The boxes a refusal may point at.
enum class TenantFileBox {
    None,
    Forwarding,
    Phone,
    Email,
    LeaseStart,
    LeaseMonths,
    Guarantor,
    GuarantorEmail,
    Deposit,
    Received,
    KeysReturned,
    Kept,
    KeptReason,
    ReturnedOn,
    Returned,
};

struct TenantFileCheck
{
    std::optional<TenantFile> file; // none: refused
    QString refusal;                // French, when refused
    TenantFileBox box = TenantFileBox::None;
};
// Reads the texts into the file of `tenancy`, each amount once by
// Money::fromTyped: dates real ("JJ/MM/AAAA"), e-mail addresses shaped as
// such, amounts not below zero, what is kept or given back within the
// deposit and a reason for what is kept, a lease length in whole months.
TenantFileCheck CheckTenantFile(const TenancyKey& tenancy, const TenantFileTexts& texts);

// The longest texts the stored fields hold.
namespace TenantFileLengths {
inline constexpr int kAddressLine = 60;
inline constexpr int kPhone = 30;
inline constexpr int kEmail = 254;
inline constexpr int kName = 60;
inline constexpr int kReason = 200;
} // namespace TenantFileLengths

} // namespace pv
