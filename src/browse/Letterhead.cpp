/*
 * Checks, stores, reads back and lays out the single letterhead printed on the reports. Typed
 * texts go through CheckLetterhead and a chosen logo file through LogoFormatOf and LogoRefusal;
 * SaveLetterhead then replaces the stored row. For a report, CurrentLetterhead reads the row and
 * ShapeLetterhead turns it into template values, an HTML block and a PNG. A letterhead without a
 * name counts as none throughout: saving it leaves the table empty and shaping it yields false.
 * The logo and its format travel as a pair, so each step that finds one missing drops the other.
 */
#include "browse/Letterhead.h"

#include "base/TypedText.h"
#include "store/ManagementDatabase.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>

namespace pv {

namespace {

// ReadLetterhead spells the same table name inside its SELECT, so a rename has to touch both.
const QString kTable = QStringLiteral("entete");

// These words are stored in `logo_type` and read back by formatOfKey, so changing one orphans the
// logos already saved. None gives a null string, which SaveLetterhead never asks for: it writes a
// null itself when there is no logo.
QString formatKey(LogoFormat f)
{
    switch (f) {
    case LogoFormat::Png:
        return QStringLiteral("png");
    case LogoFormat::Svg:
        return QStringLiteral("svg");
    case LogoFormat::None:
        break;
    }
    return QString();
}

// The comparison is exact: "PNG" or an unknown word gives None, and ReadLetterhead then leaves the
// logo undecoded.
LogoFormat formatOfKey(const QString& key)
{
    if (key == u"png")
        return LogoFormat::Png;
    if (key == u"svg")
        return LogoFormat::Svg;
    return LogoFormat::None;
}

// An empty text is stored as a null rather than as an empty string.
QVariant textValue(const QString& t)
{
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// Luhn's sum over the 14 digits; La Poste's establishments (SIREN 356000000)
// have the sum of their digits a multiple of 5 instead.
bool siretCheckDigitHolds(const QString& digits)
{
    // Expects exactly 14 digits, which the caller's pattern has already made sure of. Both sums
    // are built in one pass because the prefix decides only at the end which one counts.
    int luhn = 0, plain = 0;
    for (int i = 0; i < digits.size(); ++i) {
        const int d = digits[i].digitValue();
        plain += d;
        // Luhn doubles every second digit counted from the right; with 14 digits those are the
        // even indexes from the left. A doubled value above 9 counts as the sum of its digits: 8
        // gives 16, which adds 16 - 9 = 7.
        const int weighted = i % 2 == 0 ? d * 2 : d;
        luhn += weighted > 9 ? weighted - 9 : weighted;
    }
    if (digits.startsWith(QLatin1String("356000000")))
        return plain % 5 == 0;
    return luhn % 10 == 0;
}

// Gathers the outcome of a run of checks. Only the first refusal is kept, so the order of the
// calls decides which message and which box the user sees.
class Checker
{
public:
    LetterheadCheck result;
    bool ok() const { return result.refusal.isEmpty(); }
    void refuse(const QString& why, LetterheadBox box)
    {
        if (ok())
            result = {why, box};
    }
    // The length is measured after trimming, so blanks around a text never cause a refusal. A text
    // that is too long is still returned whole; the recorded refusal is what keeps it from being
    // used.
    QString text(const QString& typed, int length, const char* what, LetterheadBox box)
    {
        const QString t = typed.trimmed();
        if (t.size() > length)
            refuse(QString::fromUtf8("%1 dépasse %2 caractères.")
                       .arg(QString::fromUtf8(what))
                       .arg(length),
                   box);
        return t;
    }
};

// Ticking the agency box counts as typed content even with every text empty. The logo is not
// looked at here, as CheckLetterhead has a message of its own for a logo without a name.
bool anyText(const Letterhead& h)
{
    for (const QString* t : {&h.name, &h.address1, &h.address2, &h.address3, &h.phone, &h.email,
                             &h.siret, &h.cardNumber, &h.guarantee})
        if (!t->isEmpty())
            return true;
    return h.agency;
}

} // namespace

// Works on a local copy and writes `out` only when nothing was refused, so after a refusal the
// caller's letterhead is unchanged. `out` is also an input: its logo and format are carried over,
// so it must be filled before the call.
LetterheadCheck CheckLetterhead(const LetterheadTexts& t, Letterhead* out)
{
    namespace L = LetterheadLengths;
    using B = LetterheadBox;
    Checker c;
    Letterhead h;
    h.logoFormat = out->logoFormat;
    h.logo = out->logo;
    h.name = c.text(t.name, L::kName, "Le nom", B::Name);
    h.address1 = c.text(t.address1, L::kAddressLine, "Une ligne de l'adresse", B::Address);
    h.address2 = c.text(t.address2, L::kAddressLine, "Une ligne de l'adresse", B::Address);
    h.address3 = c.text(t.address3, L::kAddressLine, "Une ligne de l'adresse", B::Address);
    h.phone = c.text(t.phone, L::kPhone, "Le téléphone", B::Phone);
    // The pattern also matches an empty text, so the phone stays optional without a separate test.
    static const QRegularExpression phoneShape(QStringLiteral("^[+]?[0-9 .()/-]*$"));
    if (c.ok() && !phoneShape.match(h.phone).hasMatch())
        c.refuse(QString::fromUtf8("Le téléphone « %1 » ne peut contenir que des chiffres, des "
                                   "espaces, des points, des tirets et un + au début.")
                     .arg(h.phone),
                 B::Phone);
    h.email = c.text(t.email, L::kEmail, "L'adresse électronique", B::Email);
    if (c.ok() && !h.email.isEmpty() && !IsEmailAddress(h.email))
        c.refuse(QString::fromUtf8("L'adresse électronique « %1 » n'a pas la forme d'une adresse "
                                   "(nom@domaine.fr).")
                     .arg(h.email),
                 B::Email);
    // Blanks are removed everywhere, not just at the ends, and the bare digits are what is stored:
    // "123 456 789 00012" becomes "12345678900012". SiretText puts the blanks back for display.
    QString siret = t.siret;
    siret.remove(u' ');
    if (c.ok() && !siret.isEmpty()) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{14}$"));
        if (!digits.match(siret).hasMatch())
            c.refuse(QString::fromUtf8("Le numéro SIRET a 14 chiffres (les espaces entre eux "
                                       "sont admis)."),
                     B::Siret);
        else if (!siretCheckDigitHolds(siret))
            c.refuse(QString::fromUtf8("Le numéro SIRET %1 n'est pas valable : sa clé de contrôle "
                                       "ne correspond pas. Vérifiez les chiffres.")
                         .arg(siret),
                     B::Siret);
    }
    h.siret = siret;
    h.agency = t.agency;
    h.cardNumber = c.text(t.cardNumber, L::kCard, "Le numéro de carte professionnelle", B::Card);
    h.guarantee = c.text(t.guarantee, L::kGuarantee, "La garantie financière", B::Guarantee);
    if (c.ok() && h.agency && h.cardNumber.isEmpty())
        c.refuse(QString::fromUtf8("Une agence imprime le numéro de sa carte professionnelle : "
                                   "tapez-le."),
                 B::Card);
    if (c.ok() && h.agency && h.guarantee.isEmpty())
        c.refuse(QString::fromUtf8("Une agence qui reçoit des fonds imprime sa garantie "
                                   "financière (le garant et le montant) : tapez-la."),
                 B::Guarantee);
    // Runs before the card and guarantee of a landlord are cleared below, so a card number typed
    // alone still asks for a name, even with the agency box unticked.
    if (c.ok() && h.name.isEmpty() && anyText(h))
        c.refuse(QString::fromUtf8("Tapez le nom du bailleur ou de l'agence : un en-tête sans "
                                   "nom n'est pas imprimé. Videz toutes les cases pour ne plus "
                                   "imprimer d'en-tête."),
                 B::Name);
    if (c.ok() && h.name.isEmpty() && h.logoFormat != LogoFormat::None)
        c.refuse(QString::fromUtf8("Un logo s'imprime avec le nom : tapez le nom du bailleur ou "
                                   "de l'agence, ou retirez le logo."),
                 B::Name);
    if (c.ok()) {
        if (!h.agency) {
            // A landlord has no card nor guarantee to print.
            h.cardNumber.clear();
            h.guarantee.clear();
        }
        *out = h;
    }
    return c.result;
}

LogoFormat LogoFormatOf(const QByteArray& bytes)
{
    // The length is passed explicitly so that the whole 8-byte PNG signature is compared.
    if (bytes.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)))
        return LogoFormat::Png;
    // An SVG file: XML whose first element is <svg>.
    const QByteArray head = bytes.left(4096);
    // Before <svg> the pattern admits a byte order mark, an XML declaration, comments and a
    // DOCTYPE. The dot must match line ends because a comment may span several lines, and the last
    // class keeps out longer element names such as <svgx>.
    static const QRegularExpression svg(
        QStringLiteral("^(\\x{feff})?\\s*(<\\?xml[^>]*>\\s*)?(<!--.*?-->\\s*|<!DOCTYPE[^>]*>\\s*)*"
                       "<svg[\\s>]"),
        QRegularExpression::DotMatchesEverythingOption);
    if (svg.match(QString::fromUtf8(head)).hasMatch())
        return LogoFormat::Svg;
    return LogoFormat::None;
}

// Goes from the cheapest test to the dearest: size, then signature, then a real decoding. The size
// comes first so that an oversized file is never handed to the image reader.
QString LogoRefusal(const QByteArray& bytes)
{
    if (bytes.size() > LetterheadLengths::kLogoBytes)
        return QString::fromUtf8("Le fichier du logo dépasse 1 Mo : choisissez une image plus "
                                 "légère.");
    const LogoFormat format = LogoFormatOf(bytes);
    if (format == LogoFormat::None)
        return QString::fromUtf8("Le logo doit être une image PNG ou SVG.");
    // A small trial drawing through LogoImage, the function the reports use, so a file accepted
    // here has been read by the same path.
    Letterhead probe;
    probe.logoFormat = format;
    probe.logo = bytes;
    if (LogoImage(probe, 64).isNull())
        return QString::fromUtf8("Le fichier du logo ne se lit pas comme une image : il est "
                                 "peut-être abîmé.");
    return QString();
}

QImage LogoImage(const Letterhead& letterhead, int width)
{
    if (letterhead.logoFormat == LogoFormat::None || letterhead.logo.isEmpty() || width <= 0)
        return QImage();
    // QBuffer takes a pointer to a non-const array, hence the local. It must outlive the reader,
    // which reads from it until read() returns.
    QByteArray bytes = letterhead.logo;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, letterhead.logoFormat == LogoFormat::Svg ? "svg" : "png");
    // The size is asked for before the image is decoded, so that the limits below can act first.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QImage();
    // Some thousands of points at most, whatever the drawing claims.
    const int height = int(std::min<qint64>(qint64(width) * size.height() / size.width(), 4000));
    // Whole-number division can bring a very flat image down to nothing: 1000 by 10 drawn 64 wide
    // gives 640 / 1000 = 0.
    if (height <= 0)
        return QImage();
    // An SVG is given its target size before reading, so it is drawn sharp at that size instead of
    // being enlarged from pixels.
    if (letterhead.logoFormat == LogoFormat::Svg) {
        reader.setScaledSize(QSize(width, height));
        return reader.read();
    }
    // A PNG is decoded at its full size before being scaled, so its pixel count is bounded first:
    // 8000 by 5000 is just accepted. The product is taken in 64 bits because two large sides would
    // overflow an int.
    if (qint64(size.width()) * size.height() > 40'000'000)
        return QImage();
    const QImage image = reader.read();
    return image.isNull()
               ? image
               : image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// `out` is emptied first, so a table without rows gives an empty letterhead and still succeeds.
// The numbers passed to `row` follow the order of the SELECT list; a column inserted there shifts
// those after it.
bool ReadLetterhead(Database& db, Letterhead* out, DbError* error)
{
    *out = Letterhead{};
    return db.scan(
        QStringLiteral("SELECT nom, adresse1, adresse2, adresse3, telephone, email, siret, agence, "
                       "carte_pro, garantie, logo_type, logo FROM entete ORDER BY cleunik"),
        {},
        [out](const ScanRow& row) {
            Letterhead& h = *out;
            h.name = row.text(0);
            h.address1 = row.text(1);
            h.address2 = row.text(2);
            h.address3 = row.text(3);
            h.phone = row.text(4);
            h.email = row.text(5);
            h.siret = row.text(6);
            h.agency = row.integer(7) != 0;
            h.cardNumber = row.text(8);
            h.guarantee = row.text(9);
            h.logoFormat = formatOfKey(row.text(10));
            if (h.logoFormat != LogoFormat::None)
                h.logo = QByteArray::fromBase64(row.utf8(11).toByteArray());
            // A missing logo or one that decodes to nothing resets the format, so a format other
            // than None always comes with bytes.
            if (h.logo.isEmpty())
                h.logoFormat = LogoFormat::None;
            return false; // one row
        },
        error);
}

// The old rows are deleted and the new one added within one transaction, and each failure returns
// before the commit.
bool SaveLetterhead(Database& db, const Letterhead& h, const QDateTime& now, DbError* error)
{
    Database::Transaction transaction(db);
    if (!transaction.isActive()) {
        if (error)
            *error = transaction.beginError();
        return false;
    }
    auto rs = db.openTable(kTable, error);
    if (!rs)
        return false;
    // Goes back to the first row after each deletion instead of stepping on from a deleted one;
    // the loop ends when no row is left.
    for (rs->moveFirst(); !rs->eof(); rs->moveFirst())
        if (!rs->deleteCurrent(error))
            return false;
    // The loop also ends when a read fails, so this tells an emptied table from a failed read
    // before anything is added.
    if (rs->readFailed(error))
        return false;
    if (h.isSet()) {
        // Type and content are written together or both left null, as ReadLetterhead expects. Base
        // 64 takes a third more room: a logo of 1,048,576 bytes becomes 1,398,104 characters.
        const bool logo = h.logoFormat != LogoFormat::None && !h.logo.isEmpty();
        const bool filled =
            rs->addNew(error) && rs->setValue(QStringLiteral("nom"), h.name, error) &&
            rs->setValue(QStringLiteral("adresse1"), textValue(h.address1), error) &&
            rs->setValue(QStringLiteral("adresse2"), textValue(h.address2), error) &&
            rs->setValue(QStringLiteral("adresse3"), textValue(h.address3), error) &&
            rs->setValue(QStringLiteral("telephone"), textValue(h.phone), error) &&
            rs->setValue(QStringLiteral("email"), textValue(h.email), error) &&
            rs->setValue(QStringLiteral("siret"), textValue(h.siret), error) &&
            rs->setValue(QStringLiteral("agence"), h.agency, error) &&
            rs->setValue(QStringLiteral("carte_pro"), textValue(h.cardNumber), error) &&
            rs->setValue(QStringLiteral("garantie"), textValue(h.guarantee), error) &&
            rs->setValue(QStringLiteral("logo_type"),
                         logo ? QVariant(formatKey(h.logoFormat)) : QVariant(), error) &&
            rs->setValue(QStringLiteral("logo"),
                         logo ? QVariant(QString::fromLatin1(h.logo.toBase64())) : QVariant(),
                         error) &&
            rs->setValue(QStringLiteral("datemaj"), StampText(now), error) && rs->update(error);
        if (!filled) {
            rs->cancelUpdate();
            return false;
        }
    }
    // The record set is let go while the transaction is still open, before the commit.
    rs.reset();
    return transaction.commit(error);
}

// The error is dropped on purpose: a report prints without a letterhead rather than failing. A new
// empty value is returned on failure, so a partly filled one never gets out.
Letterhead CurrentLetterhead()
{
    DbError error;
    const std::unique_ptr<Database> db = OpenManagementDatabase(&error);
    Letterhead h;
    if (!db || !ReadLetterhead(*db, &h, &error))
        return Letterhead{};
    return h;
}

// A text that is not 14 characters long comes back unchanged, which also covers an empty SIRET.
QString SiretText(const QString& siret)
{
    if (siret.size() != 14)
        return siret;
    return QStringLiteral("%1 %2 %3 %4")
        .arg(siret.left(3), siret.mid(3, 3), siret.mid(6, 3), siret.mid(9));
}

ReportLetterhead ShapeLetterhead(const Letterhead& h)
{
    ReportLetterhead out;
    if (!h.isSet())
        return out;
    // Drawn wide enough for print, shown at most this high and wide.
    constexpr int kDrawnWidth = 720, kShownHeight = 56, kShownWidth = 180;
    const QImage logo = LogoImage(h, kDrawnWidth);
    QString picture;
    if (!logo.isNull()) {
        // The drawn image is encoded again, so the report receives a PNG even when the stored logo
        // is an SVG.
        QBuffer png(&out.logoPng);
        png.open(QIODevice::WriteOnly);
        logo.save(&png, "PNG");
        // Fits the logo to the height first, then to the width if it is too wide. Drawn 720 by
        // 360, it shows 112 by 56; drawn 720 by 144, it would be 280 wide, so it becomes 180 by
        // 36. The minimum of 1 keeps a very flat logo from getting a height of 0.
        int height = kShownHeight;
        int width = int(qint64(height) * logo.width() / logo.height());
        if (width > kShownWidth) {
            width = kShownWidth;
            height = std::max(1, int(qint64(width) * logo.height() / logo.width()));
        }
        picture = QStringLiteral("<td width=\"%1\" valign=\"top\"><img src=\"pv:%2\" width=\"%1\" "
                                 "height=\"%3\"></td><td width=\"12\"></td>")
                      .arg(width)
                      .arg(kLetterheadLogo)
                      .arg(height);
    }
    // Texts are escaped here because templates write the finished block unescaped; a name such as
    // "A & B" would otherwise be read as HTML. The separate values in the map below stay
    // unescaped.
    const auto line = [](const QString& text, const char* style) {
        return QStringLiteral("<p style=\"margin: 0px; %1\">%2</p>")
            .arg(QLatin1String(style), text.toHtmlEscaped());
    };
    QVariantList address;
    QString lines = line(h.name, "font-size: 12pt; font-weight: bold;");
    for (const QString& a : {h.address1, h.address2, h.address3}) {
        if (a.trimmed().isEmpty())
            continue;
        address.append(QVariantMap{{QStringLiteral("ligne"), a}});
        lines += line(a, "font-size: 8.5pt;");
    }
    QStringList reach;
    if (!h.phone.isEmpty())
        reach << QString::fromUtf8("Tél. ") + h.phone;
    if (!h.email.isEmpty())
        reach << h.email;
    if (!reach.isEmpty())
        lines += line(reach.join(QString::fromUtf8(" \u00b7 ")), "font-size: 8.5pt;");
    QStringList legal;
    if (!h.siret.isEmpty())
        legal << QStringLiteral("SIRET ") + SiretText(h.siret);
    // The agency flag is tested again because a row read from the database has not passed through
    // CheckLetterhead, which clears these texts for a landlord.
    if (h.agency && !h.cardNumber.isEmpty())
        legal << QString::fromUtf8("Carte professionnelle n° ") + h.cardNumber;
    if (h.agency && !h.guarantee.isEmpty())
        legal << QString::fromUtf8("Garantie financière : ") + h.guarantee;
    if (!legal.isEmpty())
        lines += line(legal.join(QStringLiteral(" \u2014 ")), "font-size: 7.5pt; color: #555555;");
    const QString block =
        QStringLiteral(
            "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" "
            "style=\"margin-bottom: 14px;\"><tr>%1<td valign=\"top\">%2</td></tr></table>")
            .arg(picture, lines);
    // `logo` tells whether an image was really produced, so a stored file that no longer reads
    // gives false, in agreement with the block, which then has no picture cell.
    out.value = QVariantMap{
        {QStringLiteral("nom"), h.name},
        {QStringLiteral("adresse"), address},
        {QStringLiteral("telephone"), h.phone},
        {QStringLiteral("email"), h.email},
        {QStringLiteral("siret"), SiretText(h.siret)},
        {QStringLiteral("agence"), h.agency},
        {QStringLiteral("carte"), h.agency ? h.cardNumber : QString()},
        {QStringLiteral("garantie"), h.agency ? h.guarantee : QString()},
        {QStringLiteral("logo"), !out.logoPng.isEmpty()},
        {QStringLiteral("bloc"), block},
    };
    return out;
}

} // namespace pv
