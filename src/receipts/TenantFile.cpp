/*
 * Converts a tenant's file between its values and the texts of the window's boxes. One direction
 * fills the boxes from a file; the other passes each typed text through a single Reader, box after
 * box, and builds the file from what it returns. The Reader keeps the first refusal and the box it
 * concerns, and the reads that follow it add no other. Rules that compare several boxes come last,
 * once each box has been read without refusal. The caller gets either a complete file or a
 * refusal, never both.
 */
#include "receipts/TenantFile.h"

#include "base/Routines.h"
#include "base/TypedText.h"

#include <QRegularExpression>

#include <limits>

namespace pv {

namespace {

// A zero amount leaves its box empty instead of showing a zero.
QString amountText(Money m)
{
    return m.isZero() ? QString() : AmountText(m.toDouble());
}

// Reads the file's boxes one after the other; the first refusal stops it.
class Reader
{
public:
    // An empty refusal text is the success state, so every message given to refuse() must have at
    // least one character.
    bool ok() const { return m_refusal.isEmpty(); }
    TenantFileCheck refused() const { return {std::nullopt, m_refusal, m_box}; }

    // The length is counted after trimming, and a text of exactly `length` characters passes. The
    // trimmed text is returned even when refused, which does no harm because a refused check gives
    // no file.
    QString text(const QString& typed, int length, const char* what, TenantFileBox box)
    {
        const QString t = typed.trimmed();
        if (ok() && t.size() > length)
            refuse(QString::fromUtf8("%1 dépasse %2 caractères.")
                       .arg(QString::fromUtf8(what))
                       .arg(length),
                   box);
        return t;
    }

    // An empty box is a date not given, not an error. The result is also empty when the date is
    // refused, so only ok() tells the two apart.
    std::optional<QDate> date(const QString& typed, const char* what, TenantFileBox box)
    {
        if (!ok() || typed.trimmed().isEmpty())
            return std::nullopt;
        const std::optional<QDate> d = TypedDate(typed);
        if (!d)
            refuse(QString::fromUtf8("%1 « %2 » n'est pas une date réelle : tapez-la JJ/MM/AAAA "
                                     "(par exemple 15/04/2024).")
                       .arg(QString::fromUtf8(what), typed.trimmed()),
                   box);
        return d;
    }

    // The length is checked first, so the shape is tested only on a text that fits. An empty
    // address passes.
    QString email(const QString& typed, const char* what, TenantFileBox box)
    {
        const QString t = text(typed, TenantFileLengths::kEmail, what, box);
        if (ok() && !t.isEmpty() && !IsEmailAddress(t))
            refuse(QString::fromUtf8("%1 « %2 » n'a pas la forme d'une adresse électronique "
                                     "(nom@domaine.fr).")
                       .arg(QString::fromUtf8(what), t),
                   box);
        return t;
    }

    // The bound is on cents, which must fit a signed 32-bit integer: 21 474 836,47 is 2147483647
    // cents and passes, one cent more is refused.
    Money amount(const QString& typed, const char* what, TenantFileBox box)
    {
        if (!ok())
            return {};
        const std::optional<Money> m = Money::fromTyped(typed);
        if (!m)
            refuse(
                QString::fromUtf8("%1 « %2 » n'est pas un montant : tapez des chiffres, avec une "
                                  "virgule avant les centimes.")
                    .arg(QString::fromUtf8(what), typed.trimmed()),
                box);
        else if (m->cents() < 0)
            refuse(QString::fromUtf8("%1 ne peut pas être un montant négatif.")
                       .arg(QString::fromUtf8(what)),
                   box);
        else if (m->cents() > std::numeric_limits<qint32>::max())
            refuse(QString::fromUtf8("%1 est trop grand.").arg(QString::fromUtf8(what)), box);
        return m.value_or(Money());
    }

    // Later calls change nothing, so the message and the box always belong to the same, first
    // refusal.
    void refuse(const QString& why, TenantFileBox box)
    {
        if (!ok())
            return;
        m_refusal = why;
        m_box = box;
    }

private:
    QString m_refusal;
    TenantFileBox m_box = TenantFileBox::None;
};

// A braced list is evaluated from left to right, so the first line that is too long is the one
// refused. The three lines share one box.
PostalLines postal(Reader& r, const QString& a, const QString& b, const QString& c,
                   const char* what, TenantFileBox box)
{
    const int n = TenantFileLengths::kAddressLine;
    return {r.text(a, n, what, box), r.text(b, n, what, box), r.text(c, n, what, box)};
}

} // namespace

TenantFileTexts TextsOfTenantFile(const TenantFile& f)
{
    TenantFileTexts t;
    t.forwarding1 = f.forwardingAddress.line1;
    t.forwarding2 = f.forwardingAddress.line2;
    t.forwarding3 = f.forwardingAddress.line3;
    t.phone = f.phone;
    t.email = f.email;
    t.leaseStart = TypedDateText(f.leaseStart);
    // 0 means the length is not said, and shows as an empty box.
    t.leaseMonths = f.leaseMonths > 0 ? QString::number(f.leaseMonths) : QString();
    t.leaseKind = f.leaseKind;
    t.guarantorName = f.guarantorName;
    t.guarantor1 = f.guarantorAddress.line1;
    t.guarantor2 = f.guarantorAddress.line2;
    t.guarantor3 = f.guarantorAddress.line3;
    t.guarantorEmail = f.guarantorEmail;
    const DepositRecord& d = f.deposit;
    t.deposit = amountText(d.amount);
    t.received = TypedDateText(d.received);
    t.keysReturned = TypedDateText(d.keysReturned);
    t.inventoryMatches = d.inventoryMatches;
    t.kept = amountText(d.kept);
    t.keptReason = d.keptReason;
    t.returnedOn = TypedDateText(d.returnedOn);
    // Once a return date is set, a zero amount is written out: a deposit settled with nothing
    // given back then looks different from one not yet returned.
    t.returned = d.returnedOn ? AmountText(d.returned.toDouble()) : amountText(d.returned);
    return t;
}

// The reads follow the order of the boxes, and that order decides which refusal the user sees
// first when several boxes are wrong.
TenantFileCheck CheckTenantFile(const TenancyKey& tenancy, const TenantFileTexts& t)
{
    using B = TenantFileBox;
    namespace L = TenantFileLengths;
    Reader r;
    TenantFile f;
    f.tenancy = tenancy;
    f.forwardingAddress = postal(r, t.forwarding1, t.forwarding2, t.forwarding3,
                                 "Une ligne de l'adresse après le départ", B::Forwarding);
    f.phone = r.text(t.phone, L::kPhone, "Le téléphone", B::Phone);
    // A plus is accepted only as the first character: "+33 (0)1 23" matches, "01+23" does not. The
    // pattern also matches an empty text, so the phone may be left out.
    static const QRegularExpression phoneShape(QStringLiteral("^[+]?[0-9 .()/-]*$"));
    if (r.ok() && !phoneShape.match(f.phone).hasMatch())
        r.refuse(QString::fromUtf8("Le téléphone « %1 » ne peut contenir que des chiffres, des "
                                   "espaces, des points, des tirets et un + au début.")
                     .arg(f.phone),
                 B::Phone);
    f.email = r.email(t.email, "L'adresse électronique", B::Email);
    f.leaseStart = r.date(t.leaseStart, "La date de début du bail", B::LeaseStart);
    f.leaseKind = t.leaseKind;
    const QString months = t.leaseMonths.trimmed();
    if (r.ok() && !months.isEmpty()) {
        bool whole = false;
        // `whole` stays false when the text is not a whole number or overflows an int, so both
        // cases are refused with the range. 1 and 1200 pass; a typed 0 is refused, since an
        // unknown length is an empty box.
        const int n = IsWholeNumberText(months) ? months.toInt(&whole) : 0;
        if (!whole || n < 1 || n > 1200)
            r.refuse(QString::fromUtf8("La durée du bail se tape en mois entiers, de 1 à 1200 "
                                       "(36 pour trois ans)."),
                     B::LeaseMonths);
        else
            f.leaseMonths = n;
    }
    f.guarantorName = r.text(t.guarantorName, L::kName, "Le nom du garant", B::Guarantor);
    f.guarantorAddress = postal(r, t.guarantor1, t.guarantor2, t.guarantor3,
                                "Une ligne de l'adresse du garant", B::Guarantor);
    f.guarantorEmail =
        r.email(t.guarantorEmail, "L'adresse électronique du garant", B::GuarantorEmail);

    DepositRecord& d = f.deposit;
    d.amount = r.amount(t.deposit, "Le dépôt de garantie", B::Deposit);
    d.received = r.date(t.received, "La date de réception du dépôt", B::Received);
    d.keysReturned = r.date(t.keysReturned, "La date de remise des clés", B::KeysReturned);
    d.inventoryMatches = t.inventoryMatches;
    d.kept = r.amount(t.kept, "La retenue", B::Kept);
    d.keptReason = r.text(t.keptReason, L::kReason, "Le motif de la retenue", B::KeptReason);
    d.returnedOn = r.date(t.returnedOn, "La date de restitution", B::ReturnedOn);
    d.returned = r.amount(t.returned, "Le montant restitué", B::Returned);
    // Equality is allowed: with a deposit of 500,00, keeping 500,00 passes and 500,01 is refused.
    if (r.ok() && d.kept > d.amount)
        r.refuse(QString::fromUtf8("La retenue (%1) dépasse le dépôt de garantie (%2).")
                     .arg(CentsText(d.kept.cents()), CentsText(d.amount.cents())),
                 B::Kept);
    if (r.ok() && !d.kept.isZero() && d.keptReason.isEmpty())
        r.refuse(QString::fromUtf8("Dites pourquoi une partie du dépôt est retenue."),
                 B::KeptReason);
    if (r.ok() && d.returned > d.amount)
        r.refuse(QString::fromUtf8("Le montant restitué (%1) dépasse le dépôt de garantie (%2).")
                     .arg(CentsText(d.returned.cents()), CentsText(d.amount.cents())),
                 B::Returned);
    // The rule goes one way: an amount needs its date, but a date with no amount is accepted.
    if (r.ok() && !d.returned.isZero() && !d.returnedOn)
        r.refuse(QString::fromUtf8("Tapez la date à laquelle le dépôt a été restitué."),
                 B::ReturnedOn);
    // The file filled so far is dropped here, so values read after a refusal never reach the
    // caller.
    if (!r.ok())
        return r.refused();
    return {f, QString(), B::None};
}

} // namespace pv
