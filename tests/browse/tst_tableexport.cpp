/*
 * Exports tables to CSV and XLSX files in temporary directories and checks what is on disk
 * afterwards. Small tables built by hand go through ExportTableToFile, whose outcome says written,
 * cancelled or failed with a message. CSV is compared byte by byte; a workbook is unpacked with
 * the unzip program, which must be installed, and its XML is read back into cells. Other tests
 * make the disk fail, lock the target or stop the export midway, and check that the earlier file
 * is untouched. The last test takes stored entries through a grid model to a CSV file.
 */
#include "../entries/EntryTestData.h"

#include "browse/EntryGrids.h"
#include "browse/TableExport.h"
#include "store/DiskFiles.h"

#include <QDir>
#include <QProcess>
#include <QXmlStreamReader>

#include <cerrno>

using namespace pv;

// These let the types travel through the test data columns and QFETCH. The macro has to stand
// outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(pv::ExportCell)
Q_DECLARE_METATYPE(pv::ColumnKind)
Q_DECLARE_METATYPE(pv::ExportFormat)

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

ExportCell text(const char* t)
{
    return ExportCell::textCell(u(t));
}

// A table of every kind of cell, from a list of rows.
ExportTable sampleTable(const QList<QList<ExportCell>>& rows)
{
    ExportTable t;
    t.title = u("Dépenses");
    // Every row of the samples gives its cells in this order: text, amount, whole number, date.
    t.columns = {{u("Libellé"), ColumnKind::Text},
                 {u("Montant"), ColumnKind::Amount},
                 {u("Mois"), ColumnKind::Whole},
                 {u("Date facture"), ColumnKind::Date}};
    t.rowCount = rows.size();
    // The function keeps its own copy of the rows, so the table can outlive the list passed in. It
    // does not check the row number: a test that raises rowCount must also replace this function.
    // A row shorter than the columns leaves the remaining cells as they were.
    t.row = [rows](qint64 row, ExportCell* cells) {
        for (qsizetype c = 0; c < rows[row].size(); ++c)
            cells[c] = rows[row][c];
    };
    return t;
}

// The rows gather what is hard to write: a separator, quotes and a line break inside a text, a
// leading equals sign, empty cells, a text in the date column, a control character, and _x0041_,
// which a workbook reader would take for the letter A. csvBytes() and xlsxSheet() spell out the
// result, so a change here must be made in both.
ExportTable everyKind()
{
    // Amounts are given in cents: 123450 is 1234,50. The blank after \x01 is needed, because a hex
    // escape runs on over every hex digit and the f of "fin" is one.
    ExportTable t = sampleTable({
        {text("Vitre; cage"), ExportCell::cents(123450), ExportCell::whole(5),
         ExportCell::date(QDate(2024, 12, 31))},
        {text("Dit \"urgent\"\nsur deux lignes"), ExportCell::cents(-5), ExportCell::whole(12),
         ExportCell::dateTime(QDateTime(QDate(2024, 5, 17), QTime(14, 30, 5)))},
        {text("=SOMME(A1:A9)"), ExportCell(), ExportCell(), text("vers le 15")},
        {text("Élagage _x0041_ \x01 fin"), ExportCell::cents(7), ExportCell::whole(-3),
         ExportCell()},
    });
    // The total is the sum of the amounts, 123450 - 5 + 7 = 123452 cents. The row has two cells
    // for four columns, which tests a totals line shorter than the table.
    t.totals = {{text("Total"), ExportCell::cents(123452)}};
    return t;
}

// Hidden and system files are listed too, so that a temporary file left under a dotted name is
// seen.
QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// A member of a zip file, through unzip.
QByteArray unzipped(const QString& zip, const QString& member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    // The wait also fails when unzip cannot be started or takes over ten seconds. The caller then
    // gets no bytes, which the XML reader reports as a document that ends too early.
    if (!p.waitForFinished(10000) || p.exitCode() != 0) {
        qWarning("unzip -p %s %s failed", qPrintable(zip), qPrintable(member));
        return QByteArray();
    }
    return p.readAllStandardOutput();
}

struct SheetCell
{
    QString type;   // the t attribute: "inlineStr", "s", "n" or empty (a number)
    int style = 0;  // the s attribute
    QString value;  // <v>, or the text of an inline string
    QString format; // the number format of its style
};

// The cells of the first sheet by reference ("B2"), each with its number format.
QHash<QString, SheetCell> readSheet(const QString& xlsx, QString* error)
{
    QHash<QString, SheetCell> cells;
    // The number formats of the cell styles, in order.
    QHash<int, QString> formats{
        {0, u("General")}, {1, u("0")}, {2, u("0.00")}, {3, u("#,##0")}, {4, u("#,##0.00")}};
    // A cell refers to its style by position in this list, so each xf must add an entry, even when
    // its number format is unknown and the entry is empty.
    QStringList styleFormats;
    QXmlStreamReader styles(unzipped(xlsx, u("xl/styles.xml")));
    bool inCellXfs = false;
    // A single pass is enough, because a styles part declares its own number formats before the
    // cell styles that refer to them.
    while (!styles.atEnd()) {
        styles.readNext();
        if (styles.isStartElement() && styles.name() == u"numFmt")
            formats[styles.attributes().value(QLatin1String("numFmtId")).toInt()] =
                styles.attributes().value(QLatin1String("formatCode")).toString();
        // Other parts of the styles hold xf elements too, and counting them would shift every
        // position. The start tag of cellXfs sets the flag and its end tag clears it.
        if (styles.name() == u"cellXfs")
            inCellXfs = styles.isStartElement();
        if (inCellXfs && styles.isStartElement() && styles.name() == u"xf")
            styleFormats << formats.value(
                styles.attributes().value(QLatin1String("numFmtId")).toInt());
    }
    QXmlStreamReader sheet(unzipped(xlsx, u("xl/worksheets/sheet1.xml")));
    QString ref;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        if (sheet.name() == u"c") {
            ref = sheet.attributes().value(QLatin1String("r")).toString();
            // Asking for the cell creates it, so a c element without a value still has an entry,
            // and contains() tells whether the sheet has the cell at all.
            SheetCell& c = cells[ref];
            c.type = sheet.attributes().value(QLatin1String("t")).toString();
            c.style = sheet.attributes().value(QLatin1String("s")).toInt();
            c.format = styleFormats.value(c.style);
        } else if (sheet.name() == u"v" || sheet.name() == u"t") {
            // The value comes after its c element, so ref still names the cell it belongs to. A
            // number is held in v, an inline string in t.
            cells[ref].value = sheet.readElementText();
        }
    }
    *error = styles.hasError()  ? styles.errorString()
             : sheet.hasError() ? sheet.errorString()
                                : QString();
    return cells;
}

// Fails at the one step named in `step` and passes the others to the real device, so that a
// failing sync or rename comes after content has really been written.
struct FailingDevice : FileDevice
{
    QString step;
    // Answers as a system call does on a full disk, with -1 and errno set. ENOSPC is what the
    // message must turn into "disque plein".
    int fail()
    {
        errno = ENOSPC;
        return -1;
    }
    qint64 write(int fd, const char* data, qint64 size) override
    {
        return step == u"write" ? fail() : FileDevice::write(fd, data, size);
    }
    int sync(int fd) override { return step == u"sync" ? fail() : FileDevice::sync(fd); }
    int rename(const QByteArray& from, const QByteArray& to) override
    {
        return step == u"rename" ? fail() : FileDevice::rename(from, to);
    }
};

} // namespace

class TestTableExport : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // The texts of the grids become numbers and dates; what is not one stays
    // the text it is, so that nothing shown is lost.
    void cellFromText_data()
    {
        QTest::addColumn<ColumnKind>("kind");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<ExportCell>("cell");
        const auto row = [](const char* name, ColumnKind kind, const char* shown, ExportCell c) {
            QTest::newRow(name) << kind << u(shown) << c;
        };
        using K = ColumnKind;
        row("amount", K::Amount, "1500,00", ExportCell::cents(150000));
        row("amount grouped", K::Amount, "1 234 567,50", ExportCell::cents(123456750));
        // Ordinary and no-break blanks are dropped, between the digits and at both ends, and a
        // single decimal counts as tenths: 12345,6 is 1234560 cents.
        row("amount, no-break blanks", K::Amount, "\u00a012\u202f345,6 ",
            ExportCell::cents(1234560));
        row("amount with a point", K::Amount, "-12.5", ExportCell::cents(-1250));
        row("amount whole", K::Amount, "12", ExportCell::cents(1200));
        // 267,5 cents go up to 268. As a binary number 2.675 lies slightly below the half, so
        // rounding that exact value would give 267.
        row("third decimal, half up", K::Amount, "2,675", ExportCell::cents(268));
        row("negative half away from zero", K::Amount, "-2,675", ExportCell::cents(-268));
        // Less than half a cent gives an amount of zero, which is not the same as the empty cell
        // that a blank text gives.
        row("below the half cent", K::Amount, "0,0049", ExportCell::cents(0));
        row("amount not a number", K::Amount, "néant", text("néant"));
        row("two commas", K::Amount, "1,2,3", text("1,2,3"));
        row("blank", K::Amount, "   ", ExportCell());
        row("empty", K::Text, "", ExportCell());
        // A text column keeps the blanks around its value, where a number column ignores them.
        row("text kept whole", K::Text, " A101 ", text(" A101 "));
        row("month", K::Whole, "05", ExportCell::whole(5));
        row("negative whole", K::Whole, "-3", ExportCell::whole(-3));
        row("whole with decimals", K::Whole, "3,5", text("3,5"));
        row("date", K::Date, "31/12/2024", ExportCell::date(QDate(2024, 12, 31)));
        // The day comes first: this is 1 February, while QDate takes year, month, day.
        row("date on short digits", K::Date, "1/2/1997", ExportCell::date(QDate(1997, 2, 1)));
        row("date and time", K::Date, "17/05/2024 14:30:05",
            ExportCell::dateTime(QDateTime(QDate(2024, 5, 17), QTime(14, 30, 5))));
        // A day that does not exist stays as typed and is not carried over into March.
        row("no such day", K::Date, "31/02/2024", text("31/02/2024"));
        row("two-digit year", K::Date, "17/05/24", text("17/05/24"));
        row("other order", K::Date, "2024-05-17", text("2024-05-17"));
        // One bad part makes the whole cell a text: the valid day is not exported without its
        // hour.
        row("bad time", K::Date, "17/05/2024 25:00", text("17/05/2024 25:00"));
    }

    void cellFromText()
    {
        QFETCH(ColumnKind, kind);
        QFETCH(QString, shown);
        QFETCH(ExportCell, cell);
        const ExportCell got = ExportCell::fromText(kind, shown);
        QCOMPARE(int(got.type), int(cell.type));
        // The number and the seconds are compared for texts as well, so a failed reading may not
        // leave half a value behind.
        QCOMPARE(got.number, cell.number);
        QCOMPARE(got.seconds, cell.seconds);
        QCOMPARE(got.text, cell.text);
    }

    // What a French spreadsheet opens as it is: a byte-order mark, semicolons,
    // decimal commas, quoted texts where needed, formulas disarmed.
    void csvBytes()
    {
        pvtest::TempDataDir dir;
        const QString path = dir.file(u("export.csv"));
        const ExportOutcome outcome = ExportTableToFile(everyKind(), path, ExportFormat::Csv);
        QVERIFY2(outcome.written, qPrintable(outcome.message));
        // The apostrophe before =SOMME makes a spreadsheet take it as text, while -0,05 gets none,
        // being a number. Lines end in CR LF, but the break inside the quoted text stays a lone
        // LF. Empty cells keep their semicolons up to the last column; the totals line stops after
        // its two cells.
        QCOMPARE(
            pvtest::readBytes(path),
            QByteArray("\xEF\xBB\xBF"
                       "Libell\xC3\xA9;Montant;Mois;Date facture\r\n"
                       "\"Vitre; cage\";1234,50;5;31/12/2024\r\n"
                       "\"Dit \"\"urgent\"\"\nsur deux lignes\";-0,05;12;17/05/2024 14:30:05\r\n"
                       "'=SOMME(A1:A9);;;vers le 15\r\n"
                       "\xC3\x89lagage _x0041_ \x01 fin;0,07;-3;\r\n"
                       "\r\n"
                       "Total;1234,52\r\n"));
        QCOMPARE(filesIn(dir.path()), QStringList{u("export.csv")});
    }

    // The sheet read back: numbers with two decimals, dates as day numbers in
    // a date format, texts as strings, the totals after an empty line.
    void xlsxSheet()
    {
        pvtest::TempDataDir dir;
        const QString path = dir.file(u("export.xlsx"));
        const ExportOutcome outcome = ExportTableToFile(everyKind(), path, ExportFormat::Xlsx);
        QVERIFY2(outcome.written, qPrintable(outcome.message));
        QString error;
        const QHash<QString, SheetCell> cells = readSheet(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        const auto isText = [&](const char* ref, const char* expected) {
            const SheetCell c = cells.value(u(ref));
            return (c.type == u"inlineStr" || c.type == u"s") && c.value == u(expected);
        };
        QVERIFY(isText("A1", "Libellé"));
        QVERIFY(isText("D1", "Date facture"));
        QVERIFY(isText("A2", "Vitre; cage"));
        QVERIFY(isText("A3", "Dit \"urgent\"\nsur deux lignes"));
        QVERIFY(isText("A4", "=SOMME(A1:A9)")); // a string cell is no formula
        QVERIFY(isText("D4", "vers le 15"));
        // A control character becomes a blank; a character code reads as typed.
        QCOMPARE(cells.value(u("A5")).value, u("Élagage _x005F_x0041_   fin"));

        const SheetCell amount = cells.value(u("B2"));
        // In a sheet a cell without a type is a number, so both ways of writing it are accepted.
        QVERIFY(amount.type.isEmpty() || amount.type == u"n");
        QCOMPARE(amount.value.toDouble(), 1234.5);
        QCOMPARE(amount.format, u("0.00"));
        QCOMPARE(cells.value(u("B3")).value.toDouble(), -0.05);
        QCOMPARE(cells.value(u("C2")).value, u("5"));
        QCOMPARE(cells.value(u("C2")).format, u("General"));

        const SheetCell date = cells.value(u("D2"));
        QVERIFY(date.type.isEmpty() || date.type == u"n");
        QCOMPARE(date.value, u("45657")); // 31/12/2024
        QCOMPARE(date.format, u("dd/mm/yyyy"));
        const SheetCell when = cells.value(u("D3"));
        // The whole part is the day number of 17/05/2024 and the fraction is the time: 14:30:05 is
        // 52205 seconds out of 86400, about 0.604. Only the format makes a date of it.
        QCOMPARE(when.value.toDouble(), 45429 + (14 * 3600 + 30 * 60 + 5) / 86400.0);
        QCOMPARE(when.format, u("dd/mm/yyyy hh:mm:ss"));

        QVERIFY(!cells.contains(u("B4"))); // an empty cell is no cell
        QVERIFY(!cells.contains(u("A6")));
        QVERIFY(isText("A7", "Total"));
        QCOMPARE(cells.value(u("B7")).value.toDouble(), 1234.52);
        QCOMPARE(cells.value(u("B7")).format, u("0.00"));

        // The title of the table becomes the name of the sheet; its é is expected as the two bytes
        // of UTF-8.
        const QByteArray workbook = unzipped(path, u("xl/workbook.xml"));
        QVERIFY2(workbook.contains("name=\"D\xC3\xA9penses\""), workbook.constData());
        QCOMPARE(filesIn(dir.path()), QStringList{u("export.xlsx")});
    }

    // Whatever step fails, the file keeps its content, no temporary is left,
    // and the message names the file and the reason.
    void failedExportKeepsTheFile_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QString>("step");
        // Gives four rows, each format with each of the two steps that follow the writing of the
        // content.
        for (const auto& [format, name] :
             {std::pair{ExportFormat::Csv, "csv"}, std::pair{ExportFormat::Xlsx, "xlsx"}})
            for (const char* step : {"sync", "rename"})
                QTest::addRow("%s, %s", name, step) << format << u(step);
        QTest::newRow("csv, write") << ExportFormat::Csv << u("write");
    }

    void failedExportKeepsTheFile()
    {
        QFETCH(ExportFormat, format);
        QFETCH(QString, step);
        pvtest::TempDataDir dir;
        const QString path = dir.file(u("export"));
        // The target exists beforehand, so that damage to it shows as a change of content.
        pvtest::writeBytes(path, "before");
        FailingDevice device;
        device.step = step;
        ExportOutcome outcome;
        {
            // The failing device is in force only within this block, so the checks below read the
            // real disk. `device` is declared outside because it must outlive its use here.
            ScopedFileDevice failing(device);
            outcome = ExportTableToFile(everyKind(), path, format);
        }
        // A failure sets neither flag. The message alone sets it apart from a cancelled export,
        // which has none.
        QVERIFY(!outcome.written && !outcome.cancelled);
        QCOMPARE(outcome.message,
                 u("L'export vers le fichier %1 a échoué (disque plein) ; le fichier n'a pas été "
                   "enregistré.")
                     .arg(path));
        QCOMPARE(pvtest::readBytes(path), QByteArray("before"));
        QCOMPARE(filesIn(dir.path()), QStringList{u("export")});
    }

    void readOnlyFileIsNotReplaced()
    {
        pvtest::TempDataDir dir;
        const QString path = dir.file(u("export.csv"));
        pvtest::writeBytes(path, "before");
        // On Unix a rename can replace a file that is itself read-only, as only the directory's
        // permissions count. The refusal therefore has to come from a look at the file before it
        // is replaced.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        const ExportOutcome outcome = ExportTableToFile(everyKind(), path, ExportFormat::Csv);
        QVERIFY(!outcome.written);
        QVERIFY2(outcome.message.contains(u("(fichier en lecture seule)")),
                 qPrintable(outcome.message));
        // Write permission is given back before the directory is removed at the end of the test,
        // since some systems do not delete a read-only file.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(pvtest::readBytes(path), QByteArray("before"));
    }

    // Stopped by the caller: as if nothing had been asked.
    void cancelledExportWritesNothing_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::newRow("csv") << ExportFormat::Csv;
        QTest::newRow("xlsx") << ExportFormat::Xlsx;
    }

    void cancelledExportWritesNothing()
    {
        QFETCH(ExportFormat, format);
        pvtest::TempDataDir dir;
        const QString path = dir.file(u("export"));
        pvtest::writeBytes(path, "before");
        // Only the title and columns of the sample are used. The count and the row function are
        // replaced together, because the sample's own function would look into an empty list.
        ExportTable table = sampleTable({});
        table.rowCount = 5000;
        table.row = [](qint64 row, ExportCell* cells) { cells[1] = ExportCell::cents(row); };
        QList<qint64> calls;
        // The callback receives the number of rows written so far and answers whether to go on.
        // Its first two calls return true, the third false.
        const ExportOutcome outcome =
            ExportTableToFile(table, path, format, [&calls](qint64 written) {
                calls << written;
                return calls.size() < 3;
            });
        QVERIFY(outcome.cancelled && !outcome.written && outcome.message.isEmpty());
        // The calls come every 512 rows, and none follows the refusal at 1536: the export stops
        // there, far from its 5000 rows.
        QCOMPARE(calls, (QList<qint64>{512, 1024, 1536}));
        QCOMPARE(pvtest::readBytes(path), QByteArray("before"));
        QCOMPARE(filesIn(dir.path()), QStringList{u("export")});
    }

    // A sheet holds 1 048 576 lines: a larger table is refused before
    // anything is written, and CSV takes it.
    void tooManyLinesForASheet()
    {
        pvtest::TempDataDir dir;
        ExportTable table = sampleTable({});
        table.row = [](qint64, ExportCell*) {};
        // The line of titles counts too, so 1048575 rows fill the sheet exactly.
        table.rowCount = kXlsxMaxRows - 1;
        QCOMPARE(XlsxLineCount(table), kXlsxMaxRows);
        // One totals row costs two lines, its own and the empty one before it, which takes the
        // table past the limit.
        table.totals = {{text("Total")}};
        QCOMPARE(XlsxLineCount(table), kXlsxMaxRows + 2);
        const ExportOutcome outcome =
            ExportTableToFile(table, dir.file(u("grand.xlsx")), ExportFormat::Xlsx);
        QVERIFY(!outcome.written);
        // The message gives the rows of the table and not the lines needed. Its first number is
        // thus below the limit, although the titles and totals do not fit.
        QCOMPARE(outcome.message, u("Le tableau a 1048575 lignes et une feuille de classeur en "
                                    "tient 1048576 au plus : exportez-le en CSV."));
        QVERIFY(filesIn(dir.path()).isEmpty());
    }

    // The extension decides, in any letter case, and a name without one is exported as CSV.
    void formatOfTheFileName()
    {
        QCOMPARE(ExportFormatOf(u("/tmp/Recettes.XLSX")), ExportFormat::Xlsx);
        QCOMPARE(ExportFormatOf(u("/tmp/Recettes.csv")), ExportFormat::Csv);
        QCOMPARE(ExportFormatOf(u("/tmp/Recettes")), ExportFormat::Csv);
    }

    // An entry grid exports its shown columns, each read as its kind, every
    // row, then its totals panel as the window lays it out.
    void expenseGrid()
    {
        etest::EntryData data(ctx(), EntryKind::Expenses);
        data.store(u("DEPENSES.MDB"), u("depenses"),
                   {{u("code"), u("A101")},
                    {u("annee"), 1997},
                    {u("mois"), 5},
                    {u("montant"), 100},
                    {u("tva"), 20.6},
                    {u("datefact"), u("12/05/1997")},
                    {u("deductible"), true},
                    {u("comment"), u("Vitre")}});
        // This entry holds the awkward values: an amount with three decimals, and a date field
        // that contains a word.
        data.store(u("DEPENSES.MDB"), u("depenses"),
                   {{u("code"), u("A101")},
                    {u("annee"), 1997},
                    {u("mois"), 6},
                    {u("montant"), 50.125},
                    {u("tva"), 0},
                    {u("datefact"), u("juin")},
                    {u("deductible"), false},
                    {u("comment"), u("Peinture")}});
        // The same layout serves the model and the export, so that columns and sums agree between
        // them.
        const EntryGridLayout layout = EntryGridLayoutOf(EntryKind::Expenses);
        GridModel model(layout.columns, layout.sums);
        DbError error;
        QVERIFY(model.load(u("DEPENSES.MDB"), EntryGridSource(EntryKind::Expenses, {}), &error));
        const ExportTable table = EntryGridExport(layout, model);
        // Hidden columns are left out of the export altogether, not written as empty ones.
        QCOMPARE(table.columns.size(), layout.columns.size() - layout.hiddenColumns.size());
        QCOMPARE(table.title, u("Dépenses"));

        const QString path = data.file(u("depenses.csv"));
        const ExportOutcome outcome = ExportTableToFile(table, path, ExportFormat::Csv);
        QVERIFY2(outcome.written, qPrintable(outcome.message));
        // The first three bytes are the byte-order mark. Since the file ends in CR LF, the split
        // leaves an empty last text, which the final comparison expects.
        const QStringList lines =
            QString::fromUtf8(pvtest::readBytes(path).mid(3)).split(u("\r\n"));
        // Two columns have no title and leave empty places in this line. The first of them holds
        // the row number, 1 and 2 in the lines below.
        QCOMPARE(lines.value(0),
                 u(";Code;Année;Mois;Libellé;Mode règlement;Référence;N° facture;Montant;TVA;"
                   "Date facture;Déductible;Nom prestataire;Adresse prestataire;;"
                   "Ville prestataire;Adresse travaux;Etage;Ville"));
        QCOMPARE(lines.value(1), u("1;A101;1997;5;Vitre;;;;100,00;20,60;12/05/1997;Oui;;;;;;;"));
        // 50,125 as the grid shows it, to the cent; a date not typed as one stays text.
        QCOMPARE(lines.value(2), u("2;A101;1997;6;Peinture;;;;50,13;0,00;juin;Non;;;;;;;"));
        // The tax makes the difference between the two lines: 100,00 + 20,60 = 120,60, while the
        // second entry has none and stays at 50,13. The last column adds the two before it: 150,13
        // and 170,73.
        QCOMPARE(lines.mid(3),
                 (QStringList{QString(),
                              u("Totaux;Dépenses déductibles;Dépenses non déductibles;"
                                "Dépenses totales"),
                              u("Montant HT :;100,00;50,13;150,13"),
                              u("Montant TTC :;120,60;50,13;170,73"), QString()}));
    }
};

PV_TEST_MAIN(TestTableExport)
#include "tst_tableexport.moc"
