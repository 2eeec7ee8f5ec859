/*
 * Loads the rows of a query into memory and serves them to views as text, computing each cell when
 * it is asked for. The constructor works out which fields the columns need and where each one
 * sits; load selects them in that order, stores the rows and runs the totals over them. Cells,
 * numbers and keys can be read for any loaded row, while views are given the rows in batches
 * through canFetchMore and fetchMore. m_shown counts the rows given out so far, and m_changing
 * holds back fetching while the model is being reset or extended.
 */
#include "browse/GridModel.h"

#include "base/Routines.h"

#include <algorithm>
#include <charconv>

namespace pv {

namespace {

// Numbers with the decimal comma, as the program shows them everywhere. The
// number texts have digits on both sides of their point, where ToCommaText
// comes down to putting a comma in its place; done in place, as the grids
// format every amount of every row for their totals.
QString numberText(const QVariant& value)
{
    // Floats and doubles go through separate routines, so that a Float is not first widened to
    // double, which would bring out digits it never had (0.1 becoming 0.10000000149).
    QString s;
    switch (value.typeId()) {
    case QMetaType::Float:
        s = SingleToText(value.toFloat());
        break;
    case QMetaType::Double:
        s = DoubleToText(value.toDouble());
        break;
    default:
        return value.toString();
    }
    const qsizetype point = s.indexOf(u'.');
    if (point >= 0)
        s[point] = u',';
    return s;
}

QString valueText(const QVariant& value)
{
    // Tested before the type, so that a null yes/no shows as blank and not as "Non".
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("Oui") : QStringLiteral("Non");
    return numberText(value);
}

// ParseNumber of a cell text. The texts of numbers (a sign, digits, one
// comma between digits) are what the totals read by the hundred thousand;
// ParseNumber comes down to reading them with a point for their comma.
double typedNumber(const QString& text)
{
    // The characters keep their positions in the buffer, one for one with the text. Texts of 64
    // characters or more go to ParseNumber, as do empty ones.
    char buf[64];
    const qsizetype n = text.size();
    if (n == 0 || n >= qsizetype(sizeof buf))
        return ParseNumber(text);
    qsizetype i = 0;
    if (text[0] == u'-')
        buf[i++] = '-';
    const qsizetype firstDigit = i;
    qsizetype comma = -1;
    // A comma is taken once, after a digit and before the last character. "-12,50" becomes
    // "-12.50" and gives -12.5, while "12,", ",5" or "1 234,00" leave the loop for ParseNumber.
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            buf[i] = char(c);
        } else if (c == u',' && comma < 0 && i > firstDigit && i + 1 < n) {
            buf[i] = '.';
            comma = i;
        } else {
            return ParseNumber(text);
        }
    }
    // Catches a lone "-", which passes the loop without a digit.
    if (i == firstDigit)
        return ParseNumber(text);
    double v = 0;
    // from_chars always reads a point as the decimal mark, whatever the locale, and needs no
    // terminating zero.
    std::from_chars(buf, buf + n, v);
    return v;
}

QString bracketed(const QString& name)
{
    return u'[' + name + u']';
}

} // namespace

QString AmountText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    // Completes the decimals without rounding: "650" becomes "650,00", "12,5" becomes "12,50", and
    // "12,345" stays as it is.
    QString s = numberText(value);
    const qsizetype comma = s.indexOf(u',');
    if (comma < 0)
        s += QStringLiteral(",00");
    else if (comma == s.size() - 2)
        s += u'0';
    return s;
}

QString StandardAmountText(double value)
{
    QString s = FormatAmount(value);
    const qsizetype comma = s.indexOf(u',');
    const qsizetype firstDigit = s.startsWith(u'-') ? 1 : 0;
    // Working from right to left keeps the positions still to visit valid after each insertion.
    // "1234567,00" gets a space at 4, then at 1, giving "1 234 567,00". Stopping at firstDigit
    // keeps "-123,00" from becoming "- 123,00".
    for (qsizetype at = comma - 3; at > firstDigit; at -= 3)
        s.insert(at, u' ');
    return s;
}

int TwipsToPixels(int twips, qreal logicalDpi)
{
    // There are 1440 twips to the inch: 675 twips at 96 dpi make 45 pixels.
    return qRound(twips * logicalDpi / 1440.0);
}

GridColumn GridColumn::field(const QString& name, const QString& heading, int widthTwips,
                             Qt::Alignment alignment)
{
    // v[0] is the first field the column lists, not the first one of the query.
    return {heading, widthTwips, alignment | Qt::AlignVCenter, {name}, [](const GridValues& v) {
                return valueText(v[0]);
            }};
}

GridColumn GridColumn::amount(const QString& name, const QString& heading, int widthTwips)
{
    return GridColumn{heading,
                      widthTwips,
                      Qt::AlignRight | Qt::AlignVCenter,
                      {name},
                      [](const GridValues& v) { return AmountText(v[0]); }}
        .as(ColumnKind::Amount);
}

GridColumn GridColumn::standard(const QString& name, const QString& heading, int widthTwips)
{
    GridColumn c{
        heading, widthTwips, Qt::AlignRight | Qt::AlignVCenter, {name}, [](const GridValues& v) {
            return v[0].isNull() ? QString() : StandardAmountText(v[0].toDouble());
        }};
    // Totals use the stored value here, as the cell's text is grouped with spaces and formatted
    // for display.
    c.number = [](const GridValues& v) { return v[0].toDouble(); }; // a null adds nothing
    c.kind = ColumnKind::Amount;
    return c;
}

GridColumn GridColumn::choice(const QString& name, const QString& heading, int widthTwips,
                              const QString& whenTrue, const QString& whenFalse)
{
    return {heading,
            widthTwips,
            Qt::AlignLeft | Qt::AlignVCenter,
            {name},
            [whenTrue, whenFalse](const GridValues& v) {
                // A null counts as false and shows `whenFalse`, unlike a yes/no in a plain field
                // column, which shows blank.
                return v[0].toBool() ? whenTrue : whenFalse;
            }};
}

GridColumn GridColumn::rowNumber(const QString& heading, int widthTwips)
{
    // The number is the row's place in the loaded order. The column reads no field, so its cell
    // function must not index `v`.
    return GridColumn{heading,
                      widthTwips,
                      Qt::AlignLeft | Qt::AlignVCenter,
                      {},
                      [](const GridValues& v) { return QString::number(v.row() + 1); }}
        .as(ColumnKind::Whole);
}

GridColumn GridColumn::computed(const QString& heading, int widthTwips, Qt::Alignment alignment,
                                const QStringList& fields,
                                std::function<QString(const GridValues&)> cell)
{
    // The order of `fields` sets the indexes the cell function uses: the first is v[0], the second
    // v[1].
    return {heading, widthTwips, alignment | Qt::AlignVCenter, fields, std::move(cell)};
}

QString GridRow::text(int column) const
{
    return m_model.cellText(m_row, column);
}

double GridRow::number(int column) const
{
    return m_model.cellNumber(m_row, column);
}

GridModel::GridModel(QList<GridColumn> columns, GridTotals totals, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_totalsSpec(std::move(totals))
{
    // The key first, then each field once, whatever its case in the columns.
    m_fields << QStringLiteral("cleunik");
    for (const GridColumn& c : m_columns) {
        std::vector<int> positions;
        for (const QString& f : c.fields) {
            const QString name = f.toLower();
            qsizetype at = m_fields.indexOf(name);
            if (at < 0) {
                at = m_fields.size();
                m_fields << name;
            }
            // m_positions runs parallel to m_columns and turns a column's own field index into a
            // position in the row. It gets an entry even for a column without fields, so that the
            // two lists stay aligned.
            positions.push_back(int(at));
        }
        m_positions.push_back(std::move(positions));
    }
    // Sized before anything is loaded, so that the totals can be read at once, as zeros.
    m_totals = QList<double>(m_totalsSpec.count, 0.0);
}

void GridModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_shown = 0;
    m_totals = QList<double>(m_totalsSpec.count, 0.0);
    endResetModel();
}

bool GridModel::load(Database& db, const GridSource& source, DbError* error)
{
    // Empties the grid before anything can fail, so a failed load leaves no old rows or totals
    // behind. It also sets the sums back to zero for the new rows.
    clear();
    QStringList select;
    for (const QString& f : m_fields)
        select << bracketed(f);
    QString sql = QStringLiteral("SELECT %1 FROM %2")
                      .arg(select.join(QStringLiteral(", ")), bracketed(source.table));
    if (!source.where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + source.where;
    // Rows of the same place in the order as they were written, as a record
    // set walks them.
    sql +=
        QStringLiteral(" ORDER BY ") +
        (source.orderBy.trimmed().isEmpty() ? QString() : source.orderBy + QStringLiteral(", ")) +
        QStringLiteral("rowid");

    // The fields as the table declares them: their values are read as a
    // record set reads them.
    const QList<FieldDef> declared = db.fields(source.table);
    // Must follow the order of the SELECT, since the stored rows match fields to columns by
    // position. A name the table does not declare is read as text.
    QList<FieldDef> fields;
    for (const QString& name : std::as_const(m_fields)) {
        const auto it = std::find_if(declared.cbegin(), declared.cend(), [&](const FieldDef& f) {
            return f.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        fields.append(it != declared.cend() ? *it : FieldDef{name, FieldType::Text, -1});
    }
    // Rows gather in a local object; if the scan stops halfway, they are discarded and the model
    // stays empty.
    CompactRows rows;
    rows.setFields(fields);
    DbError failure;
    // Some rows only: the totals would be false.
    if (!db.scan(
            sql, source.params,
            [&rows](const ScanRow& row) {
                rows.append(row);
                return true;
            },
            &failure)) {
        // Gives the caller an error even when the scan fails without setting one.
        if (!failure.isSet())
            failure = dbError(DbErr::SyntaxError);
        if (error)
            *error = failure;
        return false;
    }

    beginResetModel();
    // Stays set until the reset is over, so that a view reacting to it finds canFetchMore false.
    m_changing = true;
    m_rows = std::move(rows);
    if (m_totalsSpec.add) {
        // The rows must already be in m_rows, as GridRow reads its cells through this model. The
        // sums cover the whole result, not just the first batch shown.
        double* sums = m_totals.data();
        for (int row = 0; row < int(m_rows.size()); ++row)
            m_totalsSpec.add(GridRow(*this, row), sums);
    }
    m_shown = std::min(int(m_rows.size()), kFetchBatch);
    endResetModel();
    m_changing = false;
    if (error)
        error->clear();
    return true;
}

bool GridModel::load(const QString& databaseFile, const GridSource& source, DbError* error)
{
    DbError failure;
    // The database is closed again on return; the loaded rows live in the model's own blocks and
    // do not need it.
    const std::unique_ptr<Database> db = Database::open(databaseFile, &failure);
    if (!db) {
        // Matches the other overload, which also leaves the grid empty when it fails.
        clear();
        if (error)
            *error = failure;
        return false;
    }
    return load(*db, source, error);
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // Counts the rows given to views so far, which may be fewer than those loaded. A valid parent
    // has no children, as the model is a flat table.
    return parent.isValid() ? 0 : m_shown;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString GridModel::cellText(int row, int column) const
{
    // Checked against the loaded rows and not m_shown, so the totals and exports reach rows no
    // view has fetched yet.
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= m_columns.size())
        return QString();
    const GridColumn& c = m_columns[column];
    if (!c.cell)
        return QString();
    return c.cell(GridValues(m_rows, m_positions[column].data(), row));
}

double GridModel::cellNumber(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= m_columns.size())
        return 0;
    const GridColumn& c = m_columns[column];
    // Without a number function, the column's value is parsed back from its displayed text: an
    // amount stored as 12.5 shows "12,50" and is read as 12.5.
    if (!c.number)
        return typedNumber(cellText(row, column));
    return c.number(GridValues(m_rows, m_positions[column].data(), row));
}

QVariant GridModel::value(int row, const QString& field) const
{
    // Field names are held in lower case, so the one asked for is lowered too. A field that no
    // column reads gives an invalid value, except the key, which is selected in any case.
    const qsizetype at = m_fields.indexOf(field.toLower());
    if (row < 0 || row >= int(m_rows.size()) || at < 0)
        return QVariant();
    return m_rows.value(row, int(at));
}

std::pair<int, int> GridModel::extremeRows(int column) const
{
    std::pair<int, int> rows{-1, -1};
    // A column that combines several fields, or reads none, has no single value to compare.
    if (column < 0 || column >= m_columns.size() || m_positions[column].size() != 1)
        return rows;
    const int at = m_positions[column][0];
    double low = 0, high = 0;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        const QVariant v = m_rows.value(row, at);
        // Compares only floating-point values; a column without one returns {-1, -1}.
        if (v.typeId() != QMetaType::Float && v.typeId() != QMetaType::Double)
            continue;
        const double d = v.toDouble();
        // The first number found sets both ends. Strict comparisons keep the earliest row on a
        // tie: 5, 2, 2, 9 gives rows 1 and 3.
        if (rows.first < 0 || d < low) {
            rows.first = row;
            low = d;
        }
        if (rows.second < 0 || d > high) {
            rows.second = row;
            high = d;
        }
    }
    return rows;
}

qint64 GridModel::keyAt(int row) const
{
    // Position 0 is the key, put there by the constructor; a row out of range gives -1.
    return row >= 0 && row < int(m_rows.size()) ? m_rows.value(row, 0).toLongLong() : -1;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    // Indexes are checked against rowCount, so views reach only the rows shown, whereas cellText
    // accepts any loaded row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns[index.column()].alignment);
    case KeyRole:
        // The same for every column, so any cell of a row leads to its key.
        return keyAt(index.row());
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& c = m_columns[section];
    switch (role) {
    case Qt::DisplayRole:
        return c.heading;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(c.alignment);
    case WidthTwipsRole:
        // Left in twips, as the conversion needs a screen resolution the model does not have;
        // TwipsToPixels does it.
        return c.widthTwips;
    default:
        return QVariant();
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without the editable flag, views offer no editor on these cells.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool GridModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_changing && m_shown < int(m_rows.size());
}

void GridModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // `last` is inclusive. Were the batch 100, with 200 of 250 rows shown, it would be min(250,
    // 300) - 1 = 249, announcing rows 200 to 249.
    const int last = std::min(int(m_rows.size()), m_shown + kFetchBatch) - 1;
    // A view may ask for more rows while it handles the insertion; canFetchMore then refuses, so
    // insertions never nest.
    m_changing = true;
    beginInsertRows(QModelIndex(), m_shown, last);
    // Must change between the begin and end calls, as Qt requires the row count to grow inside
    // that pair.
    m_shown = last + 1;
    endInsertRows();
    m_changing = false;
}

} // namespace pv
