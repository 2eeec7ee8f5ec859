#pragma once

// The rows a grid holds, kept compact: each row's typed values in one block
// (a bit per null, a byte per yes/no, 32 bits per whole number, a double per
// amount, the length of each text) and its texts one after the other in
// blocks of their own, as the engine gives them (UTF-8), decoded only when a
// value is asked for.

#include "store/DatabaseTypes.h"
#include "store/RowScan.h"

#include <QByteArrayView>
#include <QList>
#include <QVariant>

#include <cstddef>
#include <memory>
#include <vector>

namespace pv {

class CompactRows
{
public:
    // The fields of the rows to come, in the order of their columns; clears.
    void setFields(const QList<FieldDef>& fields);
    void clear();
    // A row of a scan whose columns are those fields, read as a record set
    // reads them.
    void append(const ScanRow& row);
    qsizetype size() const { return m_size; }
    // The value as the record set reads it (Recordset::value).
    QVariant value(qsizetype row, int field) const;

private:
    enum class Kind : unsigned char { YesNo, Whole, Amount, Text, Other };
    struct Slot
    {
        Kind kind = Kind::Other;
        size_t at = 0;  // of the value (Other: its number or double) in the row's block
        size_t tag = 0; // Other: the byte saying what the value is
        int text = -1;  // Text, Other: which of the row's texts
    };
    static constexpr qsizetype kRowsPerBlock = 4096;
    static constexpr size_t kTextBlock = 4 << 20;

    const std::byte* rowAt(qsizetype row) const;
    QByteArrayView textOf(const std::byte* block, int text) const;
    // Room for `bytes` of one row's texts; where they go.
    quint64 textRoom(size_t bytes);
    char* textAt(quint64 place) const;

    std::vector<Slot> m_slots;
    QList<FieldDef> m_fields;
    size_t m_rowBytes = 0;
    size_t m_nulls = 0;       // where a row's block has its bits of nulls
    size_t m_textPlace = 0;   // where a row's block says where its texts are
    size_t m_textLengths = 0; // where its texts' lengths start (32 bits each)
    int m_texts = 0;
    std::vector<std::unique_ptr<std::byte[]>> m_blocks; // kRowsPerBlock rows each
    struct TextBlock
    {
        std::unique_ptr<char[]> bytes;
        size_t size = 0, used = 0;
    };
    std::vector<TextBlock> m_textBlocks;
    qsizetype m_size = 0;
    std::vector<QByteArrayView> m_rowTexts; // while a row is appended
    std::vector<QByteArray> m_otherTexts;
};

} // namespace pv
