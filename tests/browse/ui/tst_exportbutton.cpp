/*
 * Clicks an ExportButton in a bare dialog and checks what file it offers, what lands on disk and
 * what the user is told. The window under test pairs the button with a table computed row by row
 * and a file chooser that answers at once, so no real file dialog opens. Short exports go through
 * click(); the long one calls exportTo() directly, because it needs the outcome and must be
 * stopped from inside the nested event loop.
 */
#include "WindowTestSupport.h"

#include "base/Timings.h"
#include "base/ui/MessageService.h"
#include "browse/ui/ExportButton.h"

#include <QDialog>
#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

using namespace pv;

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// A table of `rows` rows: the row number and an amount.
ExportTable numbers(qint64 rows)
{
    ExportTable t;
    t.title = u("Essai");
    t.columns = {{u("N°"), ColumnKind::Whole}, {u("Montant"), ColumnKind::Amount}};
    t.rowCount = rows;
    // Cells are computed on request, so a huge row count costs no memory here. Row 2 gives the
    // number 3 and 10 cents.
    t.row = [](qint64 row, ExportCell* cells) {
        cells[0] = ExportCell::whole(row + 1);
        cells[1] = ExportCell::cents(row * 5);
    };
    return t;
}

// The chooser keeps a pointer to this object, so it must stay where it was built. The dialog is
// the button's parent and deletes it.
struct Window
{
    QDialog dialog;
    ExportButton* button;
    QStringList suggested; // what the chooser was offered
    explicit Window(qint64 rows, const QString& answer)
        : button(new ExportButton(
              u("E&xporter..."), u("Essai"),
              [rows] { return std::optional<ExportTable>(numbers(rows)); }, &dialog))
    {
        // An empty answer stands for a user who gives up choosing.
        button->setFileChooser([this, answer](QWidget*, const QString& offered) {
            suggested << offered;
            return answer;
        });
    }
};

} // namespace

class TestExportButton : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    // The file suggested bears the window's name; the one chosen is written
    // as its name says, and nothing more is said.
    void writesTheFileChosen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        // The CSV starts with a UTF-8 byte order mark, and the degree sign takes two bytes. The
        // first amount is 0,00 because row 0 is worth 0 * 5 cents.
        QTest::newRow("csv") << u("essai.csv")
                             << QByteArray("\xEF\xBB\xBFN\xC2\xB0;Montant\r\n1;0,00");
        QTest::newRow("xlsx") << u("essai.xlsx") << QByteArray("PK\x03\x04");
    }

    void writesTheFileChosen()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        QTemporaryDir dir;
        Window w(3, dir.filePath(name));
        w.button->click();
        QCOMPARE(w.suggested.size(), 1);
        QCOMPARE(QFileInfo(w.suggested[0]).fileName(), u("Essai.xlsx"));
        QVERIFY2(pvtest::readBytes(dir.filePath(name)).startsWith(start),
                 pvtest::readBytes(dir.filePath(name)).left(40).constData());
        QVERIFY(MessageService::shown().isEmpty());
    }

    void givingUpSaysNothing()
    {
        Window w(3, QString());
        w.button->click();
        QCOMPARE(w.suggested.size(), 1);
        QVERIFY(MessageService::shown().isEmpty());
    }

    void failureIsSaid()
    {
        QTemporaryDir dir;
        // The folder "absent" is never created, so the write must fail.
        const QString path = dir.filePath(u("absent/essai.csv"));
        Window w(3, path);
        w.button->click();
        QCOMPARE(pvtest::shownTexts(),
                 QStringList{u("L'export vers le fichier %1 a échoué (dossier introuvable) ; le "
                               "fichier n'a pas été enregistré.")
                                 .arg(path)});
        QCOMPARE(MessageService::shown()[0].icon, MessageService::Icon::Critical);
    }

    // A long export runs beside the window, which keeps handling its events;
    // its progress shows and its button stops it, leaving nothing behind.
    void longExportShowsProgressAndStops()
    {
        Timings::current().exportProgressDelay = 50;
        QTemporaryDir dir;
        const QString path = dir.filePath(u("grand.csv"));
        Window w(200'000'000, path); // far more than it writes before it is stopped
        int ticks = 0;
        QTimer clock;
        QObject::connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
        clock.start(10);
        int shownRange = 0;
        // Set up before exportTo(), which does not return until the export ends.
        const auto stopped = pvtest::whenModal(u("exportProgress"), [&](QWidget* progress) {
            auto* dialog = qobject_cast<QProgressDialog*>(progress);
            shownRange = dialog->maximum();
            QTest::qWait(100);
            auto* cancel = dialog->findChild<QPushButton*>();
            QCOMPARE(cancel->text(), u("Annuler"));
            cancel->click();
        });
        const ExportOutcome outcome = w.button->exportTo(path);
        QVERIFY(*stopped);
        QVERIFY(outcome.cancelled && !outcome.written);
        QCOMPARE(shownRange, 200'000'000);
        // The 100 ms wait alone has room for about ten ticks of the 10 ms clock, and the 50 ms
        // delay before it for a few more. A blocked window would count far fewer.
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        QVERIFY(QDir(dir.path()).isEmpty());
        QVERIFY(MessageService::shown().isEmpty());
    }
};

PV_TEST_MAIN(TestExportButton)
#include "tst_exportbutton.moc"
