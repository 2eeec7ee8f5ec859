/*
 * Writes a table of typed cells to a CSV file or an Excel workbook. Rows are pulled one at a time
 * through the table's `row` function into a buffer that is used again for each, so the export does
 * not build the full table in memory. For a grid, that function reads the displayed text back into
 * amounts, whole numbers and dates, and keeps as text what does not parse. Both writers work on an
 * AtomicFile, which is committed only after a writer has ended without being cancelled or giving a
 * reason; write errors held by the file come out at that commit.
 */
#include "browse/TableExport.h"

#include "base/Routines.h"
#include "browse/GridModel.h"
#include "store/AtomicFile.h"
#include "store/DiskFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTime>

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <memory>
#include <optional>

namespace pv {

namespace {

// Includes the no-break spaces U+00A0 and U+202F, which French number formatting puts between
// groups of thousands.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0xA0) || c == QChar(0x202F);
}

// The result points into `text`, which must outlive it.
QStringView trimmedView(const QString& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return QStringView(text).mid(from, to - from);
}

// ASCII digits only, unlike QChar::isDigit(): the callers subtract '0' to get the value, which
// would be wrong for digits of other scripts.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Decimal text to cents, exactly: "1 234,565" gives 123457. Blanks only
// between digits of the whole part (the thousands' groups).
std::optional<qint64> centsOfText(QStringView t)
{
    qsizetype i = 0;
    const bool negative = !t.isEmpty() && t[0] == u'-';
    if (negative)
        ++i;
    qint64 whole = 0;
    int digits = 0;
    for (; i < t.size(); ++i) {
        if (isDigit(t[i])) {
            // Fifteen digits at most keep whole * 100 below 10^17, well within 64 bits.
            if (++digits > 15)
                return std::nullopt;
            whole = whole * 10 + (t[i].unicode() - u'0');
        } else if (isBlank(t[i]) && digits > 0 && i + 1 < t.size() && isDigit(t[i + 1])) {
            // One blank with a digit on each side is skipped. Two blanks in a row end the number,
            // and the check for leftover text then refuses it.
            continue;
        } else {
            break;
        }
    }
    int fraction = 0, fractionDigits = 0;
    bool up = false;
    if (i < t.size() && (t[i] == u',' || t[i] == u'.')) {
        for (++i; i < t.size() && isDigit(t[i]); ++i) {
            // Two digits are kept and the third alone decides the rounding; later ones are only
            // counted. "0,0049" gives 0 because its third digit is 4.
            const int d = t[i].unicode() - u'0';
            if (fractionDigits < 2)
                fraction = fraction * 10 + d;
            else if (fractionDigits == 2)
                up = d >= 5; // halves away from zero, as the decimal text reads
            ++fractionDigits;
        }
    }
    // Refuses trailing text and a lone sign or separator. Either side of the separator may be
    // missing: ",5" gives 50 and "12," gives 1200.
    if (i != t.size() || digits + fractionDigits == 0)
        return std::nullopt;
    // A single decimal is tenths: in "1,5" the 5 stands for 50 cents.
    if (fractionDigits == 1)
        fraction *= 10;
    // Rounding is done on the magnitude and the sign put back after, so "-0,005" gives -1 just as
    // "0,005" gives 1.
    const qint64 cents = whole * 100 + fraction + (up ? 1 : 0);
    return negative ? -cents : cents;
}

std::optional<qint64> wholeOfText(QStringView t)
{
    const bool negative = !t.isEmpty() && t[0] == u'-';
    const QStringView digits = negative ? t.mid(1) : t;
    // Eighteen digits always fit in 64 bits, so the loop needs no overflow test.
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    qint64 v = 0;
    for (QChar c : digits) {
        if (!isDigit(c))
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return negative ? -v : v;
}

// "31/12/2024" (day and month on one or two digits), then a time or not.
std::optional<ExportCell> dateOfText(QStringView t)
{
    const qsizetype blank = t.indexOf(u' ');
    const QStringView day = blank < 0 ? t : t.left(blank);
    const QList<QStringView> parts = day.split(u'/');
    // The year must have four characters: "31/12/24" is not taken for a date, as its century would
    // be a guess.
    if (parts.size() != 3 || parts[2].size() != 4)
        return std::nullopt;
    const std::optional<qint64> d = wholeOfText(parts[0]), m = wholeOfText(parts[1]),
                                y = wholeOfText(parts[2]);
    if (!d || !m || !y || parts[0].size() > 2 || parts[1].size() > 2 || *d < 0 || *m < 0)
        return std::nullopt;
    const QDate date{int(*y), int(*m), int(*d)};
    // Refuses days the calendar does not have, such as 31/02/2024.
    if (!date.isValid())
        return std::nullopt;
    if (blank < 0)
        return ExportCell::date(date);
    const QString clock = t.mid(blank + 1).trimmed().toString();
    QTime time = QTime::fromString(clock, QStringLiteral("H:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(clock, QStringLiteral("H:mm"));
    // A tail that is no time rejects the date as well, so that the cell stays text and nothing
    // typed after the date is dropped.
    if (!time.isValid())
        return std::nullopt;
    return ExportCell::dateTime(QDateTime(date, time));
}

QString exportFailure(const QString& path, const QString& reason)
{
    return QStringLiteral("L'export vers le fichier %1 a échoué (%2) ; le fichier n'a pas été "
                          "enregistré.")
        .arg(QDir::toNativeSeparators(path), reason);
}

// Rows between two calls of the progress function: a table of 1000 rows reports once, at 512.
constexpr qint64 kProgressStep = 512;

// What a writer did: stopped by the caller, or failed for `reason` (a failed
// write to the file is kept by the file itself, for its commit).
struct Written
{
    bool cancelled = false;
    QString reason;
};

// ---- CSV ----

// What a spreadsheet would read as a formula is preceded by an apostrophe:
// a label typed "=..." or "+..." stays the text it is.
bool looksLikeFormula(const QString& text)
{
    if (text.isEmpty())
        return false;
    switch (text[0].unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

// The apostrophe goes on first, then the quoting looks at the result: "=a;b" is written as "'=a;b"
// inside double quotes. Headings pass here as well; amounts do not, so a negative amount keeps its
// bare minus sign.
void appendCsvText(QByteArray& out, const QString& text)
{
    const QString shown = looksLikeFormula(text) ? u'\'' + text : text;
    bool quote = false;
    for (QChar c : shown)
        if (c == u';' || c == u'"' || c == u'\n' || c == u'\r') {
            quote = true;
            break;
        }
    if (!quote) {
        out += shown.toUtf8();
        return;
    }
    out += '"';
    // A quote inside a quoted field is doubled, as CSV readers expect.
    out += QString(shown).replace(u'"', QStringLiteral("\"\"")).toUtf8();
    out += '"';
}

// Writes a decimal comma and no thousands' groups: 123457 gives "1234,57" and -5 gives "-0,05".
// The sign is written apart because -5 / 100 is 0 and would lose it.
void appendCents(QByteArray& out, qint64 cents)
{
    if (cents < 0) {
        out += '-';
        cents = -cents;
    }
    out += QByteArray::number(cents / 100);
    out += ',';
    out += char('0' + (cents % 100) / 10);
    out += char('0' + cents % 10);
}

void appendCsvCell(QByteArray& out, const ExportCell& cell)
{
    switch (cell.type) {
    case ExportCell::Type::Empty:
        // Nothing is written, but the line still gets its separator, so later cells keep their
        // column.
        return;
    case ExportCell::Type::Text:
        appendCsvText(out, cell.text);
        return;
    case ExportCell::Type::Amount:
        appendCents(out, cell.number);
        return;
    case ExportCell::Type::Whole:
        out += QByteArray::number(cell.number);
        return;
    case ExportCell::Type::Date:
        // Dates are held as Julian day numbers, and date-times add the seconds since midnight.
        out += QDate::fromJulianDay(cell.number).toString(QStringLiteral("dd/MM/yyyy")).toLatin1();
        return;
    case ExportCell::Type::DateTime:
        out += QDateTime(QDate::fromJulianDay(cell.number),
                         QTime::fromMSecsSinceStartOfDay(cell.seconds * 1000))
                   .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                   .toLatin1();
        return;
    }
}

void appendCsvLine(QByteArray& out, const ExportCell* cells, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            out += ';';
        appendCsvCell(out, cells[i]);
    }
    out += "\r\n";
}

Written writeCsv(const ExportTable& table, AtomicFile& file, const ExportProgress& progress)
{
    constexpr qsizetype kFlushAt = 256 * 1024;
    QByteArray out;
    out.reserve(kFlushAt + 4096);
    // The UTF-8 byte order mark, by which spreadsheets recognise the encoding and show accents
    // correctly.
    out += "\xEF\xBB\xBF";
    QList<ExportCell> cells(table.columns.size());
    for (qsizetype c = 0; c < table.columns.size(); ++c)
        cells[c] = ExportCell::textCell(table.columns[c].heading);
    appendCsvLine(out, cells.constData(), cells.size());
    for (qint64 row = 0; row < table.rowCount; ++row) {
        // Cleared for each row, so that a cell the row function does not set comes out empty
        // instead of repeating the previous row.
        std::fill(cells.begin(), cells.end(), ExportCell());
        table.row(row, cells.data());
        appendCsvLine(out, cells.constData(), cells.size());
        if (out.size() >= kFlushAt) {
            if (!file.write(out))
                return {};
            out.clear();
        }
        // The progress function may be unset. When it returns false the export stops and counts as
        // cancelled.
        if ((row + 1) % kProgressStep == 0 && progress && !progress(row + 1))
            return {true, QString()};
    }
    if (!table.totals.isEmpty()) {
        // An empty line sets the totals apart from the rows.
        out += "\r\n";
        for (const QList<ExportCell>& line : table.totals)
            appendCsvLine(out, line.constData(), line.size());
    }
    // The result is not looked at here: a failed write is reported by the commit.
    file.write(out);
    return {};
}

// ---- XLSX ----

struct WorkbookFree
{
    // Serves the early returns: the workbook's memory is released without the file being
    // assembled.
    void operator()(lxw_workbook* wb) const { lxw_workbook_free(wb); }
};

// A sheet name: at most 31 characters, none of []:*?/\ .
QByteArray sheetName(const QString& title)
{
    QString name;
    for (QChar c : title)
        if (!QStringLiteral("[]:*?/\\").contains(c) && c.unicode() >= 0x20)
            name += c;
    // Excel refuses a sheet name that begins or ends with an apostrophe.
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    name = name.left(31);
    // Done after the cut to 31 characters, which may itself leave a blank or an apostrophe at the
    // end.
    while (name.endsWith(u'\'') || name.endsWith(u' '))
        name.chop(1);
    return (name.isEmpty() ? QStringLiteral("Export") : name).toUtf8();
}

// Excel's day number: days since 30/12/1899, the time as a fraction of the day.
double serialOf(const ExportCell& cell)
{
    // Counting from this day gives 61 for 1 March 1900, as Excel does; its calendar has a 29
    // February 1900 that did not exist.
    static const qint64 kEpoch = QDate(1899, 12, 30).toJulianDay();
    const double day = double(cell.number - kEpoch);
    // Noon is 43200 / 86400, so it adds 0.5 to the day.
    return cell.type == ExportCell::Type::DateTime ? day + cell.seconds / 86400.0 : day;
}

// A text as a sheet holds it. XML takes no control character but tab and line
// breaks: the others become blanks. "_x0041_" is how a sheet writes a
// character by its code: such a text is written so that it reads as typed.
QByteArray sheetText(const QString& text)
{
    QString t = text.left(32767); // what a cell holds at most
    for (QChar& c : t)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            c = u' ';
    static const QRegularExpression code(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    // A plain search first spares most texts the regular expression. "_x0041_" becomes
    // "_x005F_x0041_": the reader turns "_x005F_" back into "_" and the rest is then ordinary
    // text.
    if (t.contains(QStringLiteral("_x")))
        t.replace(code, QStringLiteral("_x005F_\\1"));
    return t.toUtf8();
}

// The formats belong to the workbook and are valid only as long as it is.
struct XlsxFormats
{
    lxw_format* heading;
    lxw_format* amount;
    lxw_format* date;
    lxw_format* dateTime;
    lxw_format* totalText;
    lxw_format* totalAmount;
};

// Amounts and dates are written as numbers with a display format, so that the sheet can add and
// sort them. `total` selects the bold formats; a null format is the sheet's default, and dates
// look the same on a total line.
lxw_error writeXlsxCell(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const ExportCell& cell,
                        const XlsxFormats& f, bool total)
{
    switch (cell.type) {
    case ExportCell::Type::Empty:
        return LXW_NO_ERROR;
    case ExportCell::Type::Text:
        return worksheet_write_string(ws, r, c, sheetText(cell.text).constData(),
                                      total ? f.totalText : nullptr);
    case ExportCell::Type::Amount:
        return worksheet_write_number(ws, r, c, double(cell.number) / 100.0,
                                      total ? f.totalAmount : f.amount);
    case ExportCell::Type::Whole:
        return worksheet_write_number(ws, r, c, double(cell.number), total ? f.totalText : nullptr);
    case ExportCell::Type::Date:
        return worksheet_write_number(ws, r, c, serialOf(cell), f.date);
    case ExportCell::Type::DateTime:
        return worksheet_write_number(ws, r, c, serialOf(cell), f.dateTime);
    }
    return LXW_NO_ERROR;
}

QString xlsxReason(lxw_error error, int errnum)
{
    // A system error says more to the user than the library's code, so it is preferred when there
    // is one.
    if (errnum != 0)
        return DiskErrorReason(errnum);
    return QStringLiteral("le classeur n'a pas pu être écrit : erreur %1 de libxlsxwriter")
        .arg(int(error));
}

Written writeXlsx(const ExportTable& table, AtomicFile& file, const ExportProgress& progress)
{
    lxw_workbook_options options{};
    // In this mode a finished row leaves memory, so rows must be written from top to bottom:
    // headings, data, then totals.
    options.constant_memory = LXW_TRUE; // rows go to disk as they come
    // The library opens the temporary file by its path and writes it itself, without going through
    // file.write().
    const QByteArray path = QFile::encodeName(file.temporaryPath());
    // Cleared so that a value left by an earlier call is not taken for the cause of a failure
    // here.
    errno = 0;
    std::unique_ptr<lxw_workbook, WorkbookFree> wb(workbook_new_opt(path.constData(), &options));
    if (!wb) {
        // The failure is handed to the file and an empty result returned, so the commit is what
        // reports it.
        file.setFailed(errno != 0 ? errno : ENOMEM);
        return {};
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb.get(), sheetName(table.title).constData());
    if (!ws) {
        file.setFailed(errno != 0 ? errno : EIO);
        return {};
    }
    XlsxFormats f{};
    f.heading = workbook_add_format(wb.get());
    format_set_bold(f.heading);
    f.amount = workbook_add_format(wb.get());
    format_set_num_format(f.amount, "0.00");
    f.date = workbook_add_format(wb.get());
    format_set_num_format(f.date, "dd/mm/yyyy");
    f.dateTime = workbook_add_format(wb.get());
    format_set_num_format(f.dateTime, "dd/mm/yyyy hh:mm:ss");
    f.totalText = workbook_add_format(wb.get());
    format_set_bold(f.totalText);
    f.totalAmount = workbook_add_format(wb.get());
    format_set_bold(f.totalAmount);
    format_set_num_format(f.totalAmount, "0.00");

    const qsizetype width = table.columns.size();
    for (qsizetype c = 0; c < width; ++c) {
        const ColumnKind kind = table.columns[c].kind;
        // A minimum width in characters for the kind of column; a longer heading widens it, so one
        // of 30 characters gives 32.
        const double chars = kind == ColumnKind::Text     ? 24
                             : kind == ColumnKind::Amount ? 13
                             : kind == ColumnKind::Date   ? 19
                                                          : 8;
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c),
                             std::max(chars, table.columns[c].heading.size() + 2.0), nullptr);
    }
    worksheet_freeze_panes(ws, 1, 0);

    // The loops below test this, so the first error stops the writing and is the one reported.
    lxw_error error = LXW_NO_ERROR;
    for (qsizetype c = 0; c < width && !error; ++c) {
        error = worksheet_write_string(ws, 0, lxw_col_t(c),
                                       sheetText(table.columns[c].heading).constData(), f.heading);
    }
    QList<ExportCell> cells(width);
    for (qint64 row = 0; row < table.rowCount && !error; ++row) {
        std::fill(cells.begin(), cells.end(), ExportCell());
        table.row(row, cells.data());
        for (qsizetype c = 0; c < width && !error; ++c)
            error = writeXlsxCell(ws, lxw_row_t(row + 1), lxw_col_t(c), cells[c], f, false);
        // On a cancel the workbook is freed by its unique_ptr and is never closed.
        if ((row + 1) % kProgressStep == 0 && progress && !progress(row + 1))
            return {true, QString()};
    }
    // Row 0 holds the headings and the data takes rows 1 to rowCount; one row is left blank. With
    // 10 rows the totals start at row 12.
    lxw_row_t r = lxw_row_t(table.rowCount + 2);
    for (const QList<ExportCell>& line : table.totals) {
        for (qsizetype c = 0; c < line.size() && !error; ++c)
            error = writeXlsxCell(ws, r, lxw_col_t(c), line[c], f, true);
        ++r;
    }
    // No errno is passed, since it was last cleared before the workbook was created and may come
    // from an unrelated call.
    if (error)
        return {false, xlsxReason(error, 0)};
    errno = 0;
    // Ownership is released first because closing frees the workbook even when it fails; keeping
    // the pointer would free it twice.
    error = workbook_close(wb.release()); // frees the workbook, written or not
    if (error)
        return {false, xlsxReason(error, errno)};
    return {};
}

} // namespace

ExportCell ExportCell::textCell(const QString& text)
{
    ExportCell c;
    c.type = Type::Text;
    c.text = text;
    return c;
}

ExportCell ExportCell::cents(qint64 cents)
{
    ExportCell c;
    c.type = Type::Amount;
    c.number = cents;
    return c;
}

ExportCell ExportCell::amount(double value)
{
    // The bound also keeps the conversion to cents, at most about 10^17, within what llround can
    // return.
    if (!std::isfinite(value) || std::fabs(value) > 1e15)
        return textCell(QString::number(value)); // no amount: shown as it is
    return cents(std::llround(RoundCents(value) * 100.0));
}

ExportCell ExportCell::whole(qint64 value)
{
    ExportCell c;
    c.type = Type::Whole;
    c.number = value;
    return c;
}

ExportCell ExportCell::date(const QDate& date)
{
    // An invalid date gives an empty cell, not an error.
    if (!date.isValid())
        return {};
    ExportCell c;
    c.type = Type::Date;
    c.number = date.toJulianDay();
    return c;
}

ExportCell ExportCell::dateTime(const QDateTime& when)
{
    if (!when.isValid())
        return {};
    ExportCell c;
    c.type = Type::DateTime;
    c.number = when.date().toJulianDay();
    // Fractions of a second are dropped: 12:00:00.900 gives 43200.
    c.seconds = when.time().msecsSinceStartOfDay() / 1000;
    return c;
}

// Reads a displayed text as its column's kind. Blank text gives an empty cell, so an empty amount
// is not turned into 0.
ExportCell ExportCell::fromText(ColumnKind kind, const QString& text)
{
    const QStringView t = trimmedView(text);
    if (t.isEmpty())
        return {};
    switch (kind) {
    case ColumnKind::Text:
        break;
    case ColumnKind::Amount:
        if (const std::optional<qint64> c = centsOfText(t))
            return cents(*c);
        break;
    case ColumnKind::Whole:
        if (const std::optional<qint64> w = wholeOfText(t))
            return whole(*w);
        break;
    case ColumnKind::Date:
        if (const std::optional<ExportCell> d = dateOfText(t))
            return *d;
        break;
    }
    // The text as given, blanks included, for text columns and for what could not be read: "n/a"
    // in an amount column is exported as "n/a".
    return textCell(text);
}

ExportTable GridExportTable(const GridModel& model, const QList<int>& columns, const QString& title)
{
    ExportTable table;
    table.title = title;
    for (int c : columns)
        table.columns.append({model.column(c).heading, model.column(c).kind});
    table.rowCount = model.queryRowCount();
    // The cells as the grid shows them, read as their column's kind.
    table.row = [&model, columns, kinds = table.columns](qint64 row, ExportCell* cells) {
        for (qsizetype i = 0; i < columns.size(); ++i)
            cells[i] = ExportCell::fromText(kinds[i].kind, model.cellText(int(row), columns[i]));
    };
    return table;
}

ExportFormat ExportFormatOf(const QString& path)
{
    // Any other ending, or none, gives CSV.
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ? ExportFormat::Xlsx
                                                                       : ExportFormat::Csv;
}

qint64 XlsxLineCount(const ExportTable& table)
{
    // Headings, rows, then a blank line and the totals if there are any: 10 rows and 2 totals make
    // 14. This has to match the layout written by writeXlsx().
    return 1 + table.rowCount + (table.totals.isEmpty() ? 0 : 1 + table.totals.size());
}

ExportOutcome ExportTableToFile(const ExportTable& table, const QString& path, ExportFormat format,
                                const ExportProgress& progress)
{
    // Checked before the file is opened, so a table too long for a sheet is refused without
    // touching the disk.
    if (format == ExportFormat::Xlsx && XlsxLineCount(table) > kXlsxMaxRows)
        return {false, false,
                QStringLiteral("Le tableau a %1 lignes et une feuille de classeur en tient %2 au "
                               "plus : exportez-le en CSV.")
                    .arg(table.rowCount)
                    .arg(kXlsxMaxRows)};
    AtomicFile file(path);
    QString reason;
    if (!file.open(&reason))
        return {false, false, exportFailure(path, reason)};
    const Written written = format == ExportFormat::Xlsx ? writeXlsx(table, file, progress)
                                                         : writeCsv(table, file, progress);
    // A cancel is not a failure: its own flag is set and the error text stays empty.
    if (written.cancelled)
        return {false, true, QString()};
    if (!written.reason.isEmpty())
        return {false, false, exportFailure(path, written.reason)};
    if (!file.commit(&reason))
        return {false, false, exportFailure(path, reason)};
    return {true, false, QString()};
}

} // namespace pv
