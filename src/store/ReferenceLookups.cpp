/*
 * Finds owners, lots, tenancies and special rates in fixed-column text files by the code at the
 * start of a line. A direct lookup turns the code into bytes, scans its file from the top and
 * decodes the line it accepts. The snapshot applies the same tests, but indexes a file by key at
 * the first question about it and then answers from memory. Both paths end in the same result
 * builders, so a miss looks the same from either.
 */
#include "store/ReferenceLookups.h"

#include "store/Cp1252.h"
#include "store/DataDir.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <cstring>

namespace pv {

namespace {

const QString kBlank30 = QString(30, u' ');

// The values index the array in fileName and the snapshot's m_indexes[4], so a new file needs a
// place in both, and its case in keyWidth and canAnswer.
enum File { Owners, Lots, Tenancies, Rates };

const QString& fileName(File f)
{
    static const QString names[] = {RefFile::Owners, RefFile::Lots, RefFile::Tenancies,
                                    RefFile::SpecialRates};
    return names[f];
}

// Width of the key at the start of a line.
int keyWidth(File f)
{
    return f == Owners || f == Rates ? 2 : 4;
}

// The bytes of a code padded to the key's width; nullopt when a character has
// no byte, so that no line can hold it.
std::optional<QByteArray> keyBytes(const QString& code, File f)
{
    // Pad makes the owner code "A" into "A " and cuts the lot code "ABCDE" to "ABCD", so codes
    // that differ past the key's width find the same line.
    QByteArray bytes;
    if (!Cp1252::encode(Pad(code, keyWidth(f)), &bytes))
        return std::nullopt;
    return bytes;
}

// `from` counts from 1. A 20-byte line asked for 30 columns from 4 gives its last 17 bytes; a line
// shorter than `from` gives an empty view, which blank() takes as blank.
QByteArrayView columns(QByteArrayView line, int from, int width)
{
    if (line.size() < from)
        return {};
    return line.sliced(from - 1, std::min<qsizetype>(width, line.size() - from + 1));
}

// Blank as the decoded text would be to QString::trimmed(): the bytes that
// decode to white space are tab to CR, space and the no-break space.
bool blank(QByteArrayView field)
{
    for (char c : field) {
        const auto b = static_cast<unsigned char>(c);
        if (b != 0x20 && b != 0xA0 && (b < 0x09 || b > 0x0D))
            return false;
    }
    return true;
}

// Decoded bytes against a text, in the order of QString's comparison.
int compareDecoded(QByteArrayView bytes, QStringView text)
{
    const qsizetype n = std::min(bytes.size(), text.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = Cp1252::decodeByte(static_cast<unsigned char>(bytes[i]));
        const char16_t b = text[i].unicode();
        if (a != b)
            return a < b ? -1 : 1;
    }
    // When one is the start of the other, the shorter comes first: "2024/0" is before "2024/03".
    return bytes.size() == text.size() ? 0 : (bytes.size() < text.size() ? -1 : 1);
}

// Every line of a file is asked: the first byte tells most of them apart.
bool startsWithKey(QByteArrayView line, const QByteArray& key)
{
    return line.size() >= key.size() && !key.isEmpty() && line.front() == key.front() &&
           std::memcmp(line.data(), key.constData(), size_t(key.size())) == 0;
}

// Whether a line of a file with the right key can be the answer; tenancies
// still have to cover the period.
bool canAnswer(File f, QByteArrayView line)
{
    switch (f) {
    case Owners:
        return !blank(columns(line, 4, 30));
    case Lots:
    case Tenancies:
        return !blank(columns(line, 6, 30));
    case Rates:
        return true;
    }
    return false;
}

// Both ends count. Entry "2023/09" and exit "9999/99" cover "2024/03", since year-first texts sort
// as dates do. A blank or cut-off exit sorts before the month, so that tenancy covers nothing.
bool covers(QByteArrayView tenancy, const QString& month)
{
    return compareDecoded(columns(tenancy, 37, 7), month) <= 0 &&
           compareDecoded(columns(tenancy, 45, 7), month) >= 0;
}

// The first line of the file that `match` accepts, decoded.
template <typename Match> std::optional<QString> firstLine(File f, Match match)
{
    LineReader reader(DataDir::file(fileName(f)));
    QByteArrayView line;
    while (reader.next(&line))
        if (match(line))
            return Cp1252::decode(line);
    return std::nullopt;
}

// A line with the right key but a blank name or address is passed over and the scan goes on, so a
// later line with the same key can still answer. A code that cannot be encoded ends the search
// before the file is opened.
std::optional<QString> firstAnswer(File f, const QString& code)
{
    const std::optional<QByteArray> key = keyBytes(code, f);
    if (!key)
        return std::nullopt;
    return firstLine(
        f, [&](QByteArrayView line) { return startsWithKey(line, *key) && canAnswer(f, line); });
}

// The code comes back as it was asked, not padded, and the blanks stay in place unless a line was
// found.
OwnerLookup ownerResult(const QString& code, const std::optional<QString>& line)
{
    OwnerLookup r{code, kBlank30, kBlank30, kBlank30, kBlank30, false};
    if (line) {
        const OwnerRecord o = OwnerRecord::fromLine(*line);
        r.name = o.name;
        r.address = o.address;
        r.complement = o.complement;
        r.town = o.town;
        r.found = true;
    }
    return r;
}

// The blank owner code is two spaces, not 30. A lot that exists without an owner reads the same,
// so `found` is what tells the two cases apart.
LotLookup lotResult(const QString& code, const std::optional<QString>& line)
{
    LotLookup r{code, kBlank30, kBlank30, kBlank30, QStringLiteral("  "), false};
    if (line) {
        const LotRecord l = LotRecord::fromLine(*line);
        r.address = l.address;
        r.complement = l.complement;
        r.town = l.town;
        r.ownerCode = l.ownerCode;
        r.found = true;
    }
    return r;
}

QString occupantResult(const std::optional<QString>& line)
{
    // Columns gives less than 30 characters on a short line; the outer Pad restores the fixed
    // width.
    return line ? Pad(Columns(*line, 6, 30), 30) : kBlank30;
}

// These initialisers read kBlank30, so they must stay below it: globals of one source file are
// initialised in the order they are written.
OwnerLookup g_lastOwner = ownerResult(QString(), std::nullopt);
LotLookup g_lastLot = lotResult(QString(), std::nullopt);

} // namespace

// The reference is to the shared result itself, so its contents change at the next LookupOwner;
// copy it to keep it.
const OwnerLookup& LastOwnerLookup()
{
    return g_lastOwner;
}

const LotLookup& LastLotLookup()
{
    return g_lastLot;
}

OwnerLookup LookupOwner(const QString& ownerCode)
{
    // A miss is stored too, replacing the previous owner with blanks.
    g_lastOwner = ownerResult(ownerCode, firstAnswer(Owners, ownerCode));
    return g_lastOwner;
}

LotLookup LookupLot(const QString& lotCode)
{
    g_lastLot = lotResult(lotCode, firstAnswer(Lots, lotCode));
    return g_lastLot;
}

QString LookupOccupant(const QString& lotCode, const Period& period)
{
    const std::optional<QByteArray> key = keyBytes(lotCode, Tenancies);
    if (!key)
        return kBlank30;
    const QString month = period.recordText();
    return occupantResult(firstLine(Tenancies, [&](QByteArrayView line) {
        // A tenancy of the right month without a name does not end the scan; a later named one can
        // still answer.
        return startsWithKey(line, *key) && covers(line, month) && canAnswer(Tenancies, line);
    }));
}

QString LookupTypedOccupant(const QString& lotCode, const PeriodTexts& typed)
{
    const std::optional<Period> period = Period::fromNumbers(typed);
    return period ? LookupOccupant(lotCode, *period) : kBlank30;
}

QString LookupSpecialRate(const QString& ownerCode)
{
    return firstAnswer(Rates, ownerCode).value_or(QString());
}

const ReferenceSnapshot::Index& ReferenceSnapshot::index(int file) const
{
    std::optional<Index>& index = m_indexes[file];
    if (index)
        return *index;
    // Filled in before reading, so a file without a usable line leaves an empty index that counts
    // as read and is not scanned again.
    index.emplace();
    const File f = File(file);
    const int width = keyWidth(f);
    LineReader reader(DataDir::file(fileName(f)));
    QByteArrayView line;
    while (reader.next(&line)) {
        // The length test must come first, as first(width) below needs that many bytes. Dropping
        // unusable lines here lets a later line with the same key become the answer, as in the
        // direct scan.
        if (line.size() < width || !canAnswer(f, line))
            continue;
        QList<QByteArray>& lines = (*index)[line.first(width).toByteArray()];
        // A second owner, lot or rate line with a known key is ignored, while tenancies are kept
        // together because the month decides between them. Either way a key never has an empty
        // list, which answer() relies on when it takes the first line.
        if (f == Tenancies || lines.isEmpty())
            lines.append(line.toByteArray());
    }
    return *index;
}

std::optional<QString> ReferenceSnapshot::answer(int file, const QString& code) const
{
    const std::optional<QByteArray> key = keyBytes(code, File(file));
    if (!key)
        return std::nullopt;
    const Index& lines = index(file);
    const auto it = lines.constFind(*key);
    if (it == lines.constEnd())
        return std::nullopt;
    return Cp1252::decode(it->constFirst());
}

OwnerLookup ReferenceSnapshot::owner(const QString& ownerCode) const
{
    return ownerResult(ownerCode, answer(Owners, ownerCode));
}

LotLookup ReferenceSnapshot::lot(const QString& lotCode) const
{
    return lotResult(lotCode, answer(Lots, lotCode));
}

QString ReferenceSnapshot::occupant(const QString& lotCode, const Period& period) const
{
    const std::optional<QByteArray> key = keyBytes(lotCode, Tenancies);
    if (!key)
        return kBlank30;
    const QString month = period.recordText();
    // The first call may read the file; the second finds the index made, so both iterators belong
    // to the same hash.
    const auto it = index(Tenancies).constFind(*key);
    if (it != index(Tenancies).constEnd())
        for (const QByteArray& line : *it)
            if (covers(line, month))
                return occupantResult(Cp1252::decode(line));
    return kBlank30;
}

QString ReferenceSnapshot::typedOccupant(const QString& lotCode, const PeriodTexts& typed) const
{
    const std::optional<Period> period = Period::fromNumbers(typed);
    return period ? occupant(lotCode, *period) : kBlank30;
}

QString ReferenceSnapshot::specialRate(const QString& ownerCode) const
{
    // The line is returned whole and unparsed; an empty string means no record.
    return answer(Rates, ownerCode).value_or(QString());
}

} // namespace pv
