/*
 * Holds scanned rows in compact binary form and rebuilds a variant only when a cell is asked for.
 * setFields() must come first: it works out from the field types where each value sits in a row of
 * fixed length. append() writes rows by that plan into large blocks, with their texts end to end
 * in separate blocks, and value() reads them back by the same plan. A change to the layout or to a
 * kind of value must therefore be made in all three.
 */
#include "browse/CompactRows.h"

#include "store/Cents.h"

#include <cstring>

namespace pv {

namespace {

// What a value of a field without a declared type is.
enum OtherTag : unsigned char { kWholeTag = 1, kRealTag = 2, kTextTag = 3 };

// Copied byte by byte: reading or writing through a cast pointer would break the language's
// aliasing rules. T must be trivially copyable.
template <typename T> void put(std::byte* to, const T& value)
{
    std::memcpy(to, &value, sizeof value);
}

template <typename T> T get(const std::byte* from)
{
    T value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

} // namespace

void CompactRows::setFields(const QList<FieldDef>& fields)
{
    // Rows already held follow the old layout and could not be read with the new one.
    clear();
    m_fields = fields;
    m_slots.assign(size_t(fields.size()), Slot{});
    m_texts = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        Slot& s = m_slots[size_t(i)];
        switch (fields[i].type) {
        case FieldType::Boolean:
            s.kind = Kind::YesNo;
            break;
        case FieldType::Integer:
        case FieldType::Long:
            s.kind = Kind::Whole;
            break;
        case FieldType::Single:
            s.kind = Kind::Amount;
            break;
        case FieldType::Text:
            // A text field with a negative size has no fixed type: each of its values carries a
            // tag saying what it is.
            s.kind = fields[i].size >= 0 ? Kind::Text : Kind::Other;
            break;
        }
        // Numbers the texts in field order. An Other field gets a number too, since any of its
        // rows may hold text.
        if (s.kind == Kind::Text || s.kind == Kind::Other)
            s.text = m_texts++;
    }
    // The values of 8 bytes first, then those of 4, then the bytes: no room
    // lost to alignment.
    size_t at = 0;
    // One reference per row is enough for all its texts, which lie end to end. For an amount, a
    // whole number, a text and a yes/no, the reference is at 0, the amount at 8, the whole number
    // at 16, the text length at 20, the null bits at 24 and the yes/no at 25: 26 bytes, rounded up
    // to 32.
    m_textPlace = at;
    at += m_texts > 0 ? sizeof(quint64) : 0;
    for (Slot& s : m_slots)
        if (s.kind == Kind::Amount || s.kind == Kind::Other) {
            s.at = at;
            at += sizeof(double);
        }
    for (Slot& s : m_slots)
        if (s.kind == Kind::Whole) {
            s.at = at;
            at += sizeof(qint32);
        }
    m_textLengths = at;
    at += sizeof(quint32) * size_t(m_texts);
    m_nulls = at;
    // One bit per field, rounded up to whole bytes: 9 fields take 2.
    at += (m_slots.size() + 7) / 8;
    for (Slot& s : m_slots) {
        if (s.kind == Kind::YesNo)
            s.at = at++;
        if (s.kind == Kind::Other)
            s.tag = at++;
    }
    // A multiple of 8 keeps the 8-byte values of the following row aligned as well.
    m_rowBytes = (at + 7) / 8 * 8;
}

void CompactRows::clear()
{
    m_blocks.clear();
    m_textBlocks.clear();
    m_size = 0;
}

// Reserves contiguous room for one row's texts. The result holds the block's index in the high 32
// bits and the offset in the low ones: offset 100 in the third block is (2 << 32) | 100. When the
// last block is too short its tail stays unused, and a row larger than the usual block gets one of
// its own size.
quint64 CompactRows::textRoom(size_t bytes)
{
    if (m_textBlocks.empty() || m_textBlocks.back().size - m_textBlocks.back().used < bytes) {
        TextBlock block;
        block.size = std::max(kTextBlock, bytes);
        block.bytes = std::make_unique_for_overwrite<char[]>(block.size);
        m_textBlocks.push_back(std::move(block));
    }
    TextBlock& block = m_textBlocks.back();
    const quint64 place = (quint64(m_textBlocks.size() - 1) << 32) | quint64(block.used);
    block.used += bytes;
    return place;
}

char* CompactRows::textAt(quint64 place) const
{
    return m_textBlocks[size_t(place >> 32)].bytes.get() + (place & 0xffffffffu);
}

// Each value as the record set makes it of its field (readColumn), without
// the variant: a yes/no is a number not 0, whole numbers are cut to 32 bits,
// amounts rounded to the cent, texts as the engine gives them.
void CompactRows::append(const ScanRow& row)
{
    // True when the blocks are full, and also at the start, where both sides are 0.
    if (m_size == qsizetype(m_blocks.size()) * kRowsPerBlock)
        m_blocks.push_back(
            std::make_unique_for_overwrite<std::byte[]>(size_t(kRowsPerBlock) * m_rowBytes));
    std::byte* b = m_blocks.back().get() + size_t(m_size % kRowsPerBlock) * m_rowBytes;
    // The block comes uninitialised. Zeroing clears the null bits and leaves the length 0 for a
    // text field that turns out null or numeric.
    std::memset(b, 0, m_rowBytes);
    m_rowTexts.assign(size_t(m_texts), QByteArrayView());
    m_otherTexts.clear();
    m_otherTexts.reserve(size_t(m_texts));
    size_t textBytes = 0;
    for (int i = 0; i < int(m_slots.size()); ++i) {
        const Slot& s = m_slots[size_t(i)];
        if (row.isNull(i)) {
            // Field 10, for instance, is bit 2 of byte 1. value() finds the bit the same way.
            b[m_nulls + size_t(i) / 8] |= std::byte(1u << (i % 8));
            continue;
        }
        switch (s.kind) {
        case Kind::YesNo:
            b[s.at] = std::byte(row.integer(i) != 0 ? 1 : 0);
            break;
        case Kind::Whole:
            put(b + s.at, qint32(row.integer(i)));
            break;
        case Kind::Amount:
            put(b + s.at, RoundToCent(row.real(i)));
            break;
        case Kind::Text:
            // Only a view: the engine's text has to stay in place until it is copied below.
            m_rowTexts[size_t(s.text)] = row.utf8(i);
            break;
        case Kind::Other: {
            const QVariant v = row.value(i, m_fields[i]);
            if (v.typeId() == QMetaType::LongLong) {
                b[s.tag] = std::byte(kWholeTag);
                put(b + s.at, v.toLongLong());
            } else if (v.typeId() == QMetaType::Double) {
                b[s.tag] = std::byte(kRealTag);
                put(b + s.at, v.toDouble());
            } else {
                b[s.tag] = std::byte(kTextTag);
                // Keeps the converted bytes alive until the copy, as m_rowTexts only points at
                // them.
                m_otherTexts.push_back(v.toString().toUtf8());
                m_rowTexts[size_t(s.text)] = m_otherTexts.back();
            }
            break;
        }
        }
    }
    // The total is needed before any copy, so that the texts of the row land in a single block.
    for (const QByteArrayView& t : m_rowTexts)
        textBytes += size_t(t.size());
    if (m_texts > 0) {
        const quint64 place = textRoom(textBytes);
        put(b + m_textPlace, place);
        char* to = textAt(place);
        for (int t = 0; t < m_texts; ++t) {
            const QByteArrayView text = m_rowTexts[size_t(t)];
            put(b + m_textLengths + sizeof(quint32) * size_t(t), quint32(text.size()));
            if (!text.isEmpty())
                std::memcpy(to, text.data(), size_t(text.size()));
            to += text.size();
        }
    }
    // Counted last: value() refuses the row until it is completely written.
    ++m_size;
}

// Does not check the row; value() does so before calling.
const std::byte* CompactRows::rowAt(qsizetype row) const
{
    return m_blocks[size_t(row / kRowsPerBlock)].get() + size_t(row % kRowsPerBlock) * m_rowBytes;
}

QByteArrayView CompactRows::textOf(const std::byte* block, int text) const
{
    // Only lengths are stored, so the start is the sum of those before it: with lengths 5, 0 and
    // 7, the third text starts at 5.
    size_t offset = 0;
    for (int t = 0; t < text; ++t)
        offset += get<quint32>(block + m_textLengths + sizeof(quint32) * size_t(t));
    const auto length = get<quint32>(block + m_textLengths + sizeof(quint32) * size_t(text));
    // Never a null pointer: an empty text reads as the engine's empty text.
    if (length == 0)
        return QByteArrayView("", 0);
    return {textAt(get<quint64>(block + m_textPlace)) + offset, qsizetype(length)};
}

QVariant CompactRows::value(qsizetype row, int field) const
{
    // A cell out of range reads as an empty variant, just as a null does; callers cannot tell the
    // two apart.
    if (row < 0 || row >= m_size || field < 0 || field >= int(m_slots.size()))
        return QVariant();
    const std::byte* b = rowAt(row);
    if ((b[m_nulls + size_t(field) / 8] & std::byte(1u << (field % 8))) != std::byte(0))
        return QVariant();
    const Slot& s = m_slots[size_t(field)];
    switch (s.kind) {
    case Kind::YesNo:
        return QVariant(b[s.at] != std::byte(0));
    case Kind::Whole:
        return QVariant(int(get<qint32>(b + s.at)));
    case Kind::Amount:
        return QVariant(get<double>(b + s.at));
    case Kind::Text: {
        const QByteArrayView text = textOf(b, s.text);
        // The text is converted into a string of its own, so the result stays valid after clear().
        return QString::fromUtf8(text.data(), text.size());
    }
    case Kind::Other:
        switch (static_cast<unsigned char>(b[s.tag])) {
        case kWholeTag:
            return QVariant(qint64(get<qint64>(b + s.at)));
        case kRealTag:
            return QVariant(get<double>(b + s.at));
        default: {
            const QByteArrayView text = textOf(b, s.text);
            return QString::fromUtf8(text.data(), text.size());
        }
        }
    }
    return QVariant();
}

} // namespace pv
