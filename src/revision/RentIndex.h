#pragma once

// The rent reference index (IRL): one value per quarter with the day it was
// published, the checks of a typed value, and the table delivered with the
// program (resources/revision/irl.csv) that a new data set starts from.

#include "revision/RevisionPeriods.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace pv {

// Index values are held in hundredths (145.47 is 14547), so that revisions
// compute in whole numbers.
struct IndexValue
{
    Quarter quarter;
    int hundredths = 0;
    QDate published;

    friend bool operator==(const IndexValue&, const IndexValue&) = default;
};

// "145,47".
QString IndexText(int hundredths);

// An index value typed with a decimal comma or point and exactly two
// decimals, above 0 and below 1000 ("145,47", "145.47"). Otherwise nothing,
// and `error` says why in French.
std::optional<int> ParseIndexValue(const QString& text, QString* error);

// The index values known, one per quarter.
class IndexTable
{
public:
    // Adds a value; a quarter already there is refused (French text back,
    // the table unchanged). Empty when added.
    QString add(const IndexValue& value);

    const IndexValue* find(const Quarter& quarter) const;
    // In quarter order.
    QList<IndexValue> values() const { return m_values.values(); }
    bool isEmpty() const { return m_values.isEmpty(); }

    // The day `quarter` was published: the table's when it holds the
    // quarter, else INSEE's usual day.
    QDate publicationDate(const Quarter& quarter) const;
    // The last quarter published on `date`.
    Quarter lastPublishedOn(const QDate& date) const;
    // The last quarter numbered `number` (1 to 4) published on `date`.
    Quarter lastPublishedOn(const QDate& date, int number) const;

private:
    QMap<Quarter, IndexValue> m_values;
};

// What the user typed for a new quarter, checked against the table: the
// quarter, not in the table yet, the value, then the publication date
// ("JJ/MM/AAAA" or "AAAA-MM-JJ", after the quarter's end; empty gives INSEE's
// usual day).
enum class IndexEntryField { Quarter, Value, Publication };
struct IndexEntryCheck
{
    IndexValue value;
    QString error;                                    // French; empty when the value may be added
    IndexEntryField field = IndexEntryField::Quarter; // the one the error is about
    bool ok() const { return error.isEmpty(); }
};
IndexEntryCheck CheckIndexEntry(const IndexTable& table, const QString& quarter,
                                const QString& value, const QString& publication);

// What reading an index file gave.
struct IndexFile
{
    IndexTable table;
    QString error; // French, naming the line; empty when the file was read
    bool ok() const { return error.isEmpty(); }
};

// An index file: UTF-8, lines "trimestre;valeur;publication" after a header
// line of those three words; lines starting with '#' are comments, blank
// lines are skipped. Each line is checked as a typed entry; the first fault
// refuses the whole file with its line number.
IndexFile ParseIndexFile(const QByteArray& bytes);

// The reading shared by the delivered tables of the revision (the index, the
// law's caps and bans): UTF-8, lines of fields separated by ';' after a
// header line naming them (`header`, any letter case); lines starting with
// '#' are comments, blank lines are skipped. `line` gets each line's fields
// without their blanks and answers a French fault; the first fault refuses
// the file, with its line number. `table` names it in the other faults ("La
// table des indices"). Empty when the file was read and held a line.
using RevisionTableLine = std::function<QString(const QStringList& fields)>;
QString ReadRevisionTable(const QByteArray& bytes, const QString& table, const QStringList& header,
                          const RevisionTableLine& line);

inline const QString kIndexFileName = QStringLiteral("irl.csv");

// The table delivered with the program (a copy in the data directory wins).
IndexFile ReadDeliveredIndexTable();

} // namespace pv
