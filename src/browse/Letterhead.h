#pragma once

// Who writes the documents: the landlord's or the managing agency's
// letterhead, printed at the head of every report. One row of GESTION.MDB
// (step "entete-documents", table `entete`), the logo's file kept there in
// base 64 so that the backups carry it with the rest. No letterhead (no row,
// no GESTION.MDB, or no name): the reports print as they always did.

#include "store/Database.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pv {

enum class LogoFormat { None, Png, Svg };

struct Letterhead
{
    QString name;
    QString address1, address2, address3;
    QString phone, email, siret;
    bool agency = false;
    QString cardNumber; // the agency's professional card
    QString guarantee;  // its financial guarantee: who gives it, for how much
    LogoFormat logoFormat = LogoFormat::None;
    QByteArray logo; // the file as chosen

    bool isSet() const { return !name.trimmed().isEmpty(); }
    friend bool operator==(const Letterhead&, const Letterhead&) = default;
};

namespace LetterheadLengths {
inline constexpr int kName = 60;
inline constexpr int kAddressLine = 60;
inline constexpr int kPhone = 30;
inline constexpr int kEmail = 254;
inline constexpr int kCard = 40;
inline constexpr int kGuarantee = 120;
inline constexpr qint64 kLogoBytes = 1024 * 1024;
} // namespace LetterheadLengths

// What the boxes of `entete` hold, as typed.
struct LetterheadTexts
{
    QString name, address1, address2, address3, phone, email, siret;
    bool agency = false;
    QString cardNumber, guarantee;
};

enum class LetterheadBox { None, Name, Address, Phone, Email, Siret, Card, Guarantee };

struct LetterheadCheck
{
    QString refusal; // French; empty when the texts can be stored
    LetterheadBox box = LetterheadBox::None;
};
// The texts read into `out` (its logo kept): a name whenever anything else is
// typed, an e-mail address shaped as such, a SIRET of 14 digits whose check
// digit holds, an agency's card and guarantee. All boxes empty is no
// letterhead.
LetterheadCheck CheckLetterhead(const LetterheadTexts& texts, Letterhead* out);

// The logo file's format by its content; None for anything but PNG or SVG.
LogoFormat LogoFormatOf(const QByteArray& bytes);
// Why `bytes` cannot be the logo, in French; empty when it can (a PNG or an
// SVG that reads as an image, at most LetterheadLengths::kLogoBytes).
QString LogoRefusal(const QByteArray& bytes);
// The logo drawn `width` points wide (its height in proportion); null when
// there is none or it does not read.
QImage LogoImage(const Letterhead& letterhead, int width);

// The row of GESTION.MDB; an empty Letterhead when there is none.
bool ReadLetterhead(Database& db, Letterhead* letterhead, DbError* error);
// Replaces the row (an empty letterhead deletes it), in one transaction.
bool SaveLetterhead(Database& db, const Letterhead& letterhead, const QDateTime& now,
                    DbError* error);
// From the data directory, for the reports: none when GESTION.MDB is missing
// or cannot be used (the start-up said why).
Letterhead CurrentLetterhead();

// ---- In the reports ----

// Every template reads the letterhead as `en_tete`: false when there is
// none, else a map of its texts (`nom`, `adresse` as lines {ligne},
// `telephone`, `email`, `siret`, `agence`, `carte`, `garantie`, `logo`) and
// `bloc`, the block laid out as the delivered templates print it, which a
// template writes unescaped ({{{bloc}}}). The logo is the image `pv:en-tete`.
inline const QString kLetterheadKey = QStringLiteral("en_tete");
inline const QString kLetterheadLogo = QStringLiteral("en-tete");

struct ReportLetterhead
{
    QVariant value = false; // what `en_tete` is given
    QByteArray logoPng;     // the image the block shows; empty: none
};
ReportLetterhead ShapeLetterhead(const Letterhead& letterhead);
// "123 456 789 00012".
QString SiretText(const QString& siret);

} // namespace pv
