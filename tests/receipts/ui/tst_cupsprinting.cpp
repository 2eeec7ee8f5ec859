// Printing through the print system itself: a CUPS scheduler of the test's
// own, on 127.0.0.1, with a cups-pdf queue whose PDF files are read back.
// Needs root (the scheduler, and the private cups-pdf configuration mounted
// over the system's in a mount namespace of the scheduler alone); otherwise
// skipped, saying why.

#include "../../browse/ui/PrintFormTestData.h"

#include "receipts/ui/QuittancesPrintDialog.h"
#include "receipts/ui/ReceiptsPrintDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <cups/cups.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace pv;
using namespace ptest;
using namespace rtest;

namespace {

const QString kQueue = QStringLiteral("PravelleEssai");
const QString kPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
const QString kSystemCupsPdfConf = QStringLiteral("/etc/cups/cups-pdf.conf");

// A port of 127.0.0.1 that nothing listens on now.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

bool writeText(const QString& path, const QString& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
}

// Runs a command of the print system; its output, or why it failed.
bool run(const QString& program, const QStringList& args, QString* output)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished();
        *output = program + QStringLiteral(" did not finish");
        return false;
    }
    *output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The scheduler, its queue and the folder its PDF files go to.
class PrivateCups
{
public:
    ~PrivateCups() { stop(); }

    // Empty when it runs; else why not.
    QString start()
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        const QString root = m_dir.path();
        // The scheduler's filters run as lp: they go through the folders.
        QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther);
        for (const char* sub :
             {"conf/ppd", "conf/ssl", "spool/tmp", "cache", "state", "log", "out", "cups-pdf"})
            QDir().mkpath(QDir(root).filePath(QString::fromUtf8(sub)));
        m_port = freePort();
        if (m_port == 0)
            return QStringLiteral("no free port on 127.0.0.1");
        const auto at = [&](const char* sub) {
            return QDir(root).filePath(QString::fromUtf8(sub));
        };
        const bool written =
            writeText(at("conf/cups-files.conf"),
                      QStringLiteral("ServerRoot %1\nRequestRoot %2\nTempDir %3\nCacheDir %4\n"
                                     "StateDir %5\nAccessLog %6/access_log\n"
                                     "ErrorLog %6/error_log\nPageLog %6/page_log\n"
                                     "SystemGroup root\n")
                          .arg(at("conf"), at("spool"), at("spool/tmp"), at("cache"), at("state"),
                               at("log"))) &&
            writeText(at("conf/cupsd.conf"),
                      QStringLiteral("Listen 127.0.0.1:%1\nLogLevel info\nBrowsing No\n"
                                     "WebInterface No\nDefaultAuthType None\n"
                                     "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                     "<Policy default>\n  <Limit All>\n    Order allow,deny\n"
                                     "    Allow all\n  </Limit>\n</Policy>\n")
                          .arg(m_port)) &&
            // cups-pdf reads its settings from /etc/cups only, and takes the
            // output folder from that file alone: the scheduler sees this one
            // there, mounted over the system's in its own namespace.
            writeText(at("cups-pdf.conf"),
                      QStringLiteral("Out %1\nAnonDirName %1\nSpool %2\nLog %3\n")
                          .arg(at("out"), at("cups-pdf"), at("log")));
        if (!written)
            return QStringLiteral("the scheduler's files cannot be written in %1").arg(root);
        m_out = at("out");
        // The scheduler runs from a copy: the AppArmor profile that Debian
        // ties to /usr/sbin/cupsd keeps it from reading settings in /tmp.
        if (!QFile::copy(QStringLiteral("/usr/sbin/cupsd"), at("cupsd")))
            return QStringLiteral("/usr/sbin/cupsd cannot be copied into %1").arg(root);
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        m_cupsd.start(
            QStringLiteral("unshare"),
            {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral("mount --bind \"$0\" %1 && exec \"$3\" -f -c \"$1\" -s \"$2\"")
                 .arg(kSystemCupsPdfConf),
             at("cups-pdf.conf"), at("conf/cupsd.conf"), at("conf/cups-files.conf"), at("cupsd")});
        if (!m_cupsd.waitForStarted(5000))
            return QStringLiteral("unshare cannot be started: ") + m_cupsd.errorString();
        QString output;
        QElapsedTimer waited;
        waited.start();
        // lpstat -r succeeds either way: its text says.
        while (!run(QStringLiteral("lpstat"),
                    {QStringLiteral("-h"), server(), QStringLiteral("-r")}, &output) ||
               !output.contains(QStringLiteral("scheduler is running"))) {
            if (m_cupsd.state() == QProcess::NotRunning)
                return QStringLiteral("the scheduler stopped: ") +
                       QString::fromLocal8Bit(m_cupsd.readAll()).trimmed();
            if (waited.elapsed() > 10000)
                return QStringLiteral("the scheduler does not answer: ") + output;
            QTest::qWait(100);
        }
        if (!run(QStringLiteral("lpadmin"),
                 {QStringLiteral("-h"), server(), QStringLiteral("-p"), kQueue,
                  QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                  QStringLiteral("-P"), kPpd,
                  // Poppler's renderer keeps the text of the pages: it can
                  // be read back.
                  QStringLiteral("-o"), QStringLiteral("pdftops-renderer-default=pdftocairo")},
                 &output) ||
            !run(QStringLiteral("lpadmin"),
                 {QStringLiteral("-h"), server(), QStringLiteral("-d"), kQueue}, &output))
            return QStringLiteral("the queue cannot be added: ") + output;
        return QString();
    }

    void stop()
    {
        if (m_cupsd.state() == QProcess::NotRunning)
            return;
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(5000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(2000);
        }
    }

    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QStringList pdfFiles() const
    {
        return QDir(m_out).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }
    QString file(const QString& name) const { return QDir(m_out).filePath(name); }
    QString log() const
    {
        QFile f(QDir(m_dir.path()).filePath(QStringLiteral("log/error_log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().right(3000))
                                           : QString();
    }

    // The PDF file the one job sent since `before` gave, once the queue is
    // idle; empty after `timeoutMs`.
    QString nextPdf(const QStringList& before, int timeoutMs = 30000) const
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            cups_job_t* jobs = nullptr;
            const int active =
                cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
            cupsFreeJobs(active > 0 ? active : 0, jobs);
            QStringList added = pdfFiles();
            for (const QString& f : before)
                added.removeAll(f);
            if (active == 0 && added.size() == 1)
                return file(added.first());
            QTest::qWait(100);
        }
        return QString();
    }

private:
    QTemporaryDir m_dir{QDir(QDir::tempPath()).filePath(QStringLiteral("pravelle-cups-XXXXXX"))};
    QProcess m_cupsd;
    QString m_out;
    int m_port = 0;
};

// The system's print dialog, once shown (ours or the preview's), set up as
// the user would: our queue, the copies and the pages from..to (0: all).
void whenPrintDialog(int copies, int from, int to)
{
    auto* timer = new QTimer(qApp);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(timer, &QTimer::timeout, qApp, [=] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (waited->elapsed() > 10000) {
                timer->deleteLater();
                qWarning("no print dialog appeared");
                if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    other->reject();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        auto* printers = child<QComboBox>(dialog, "printers");
        auto* copiesBox = child<QSpinBox>(dialog, "copies");
        auto* range = child<QRadioButton>(dialog, "printRange");
        auto* fromBox = child<QSpinBox>(dialog, "from");
        auto* toBox = child<QSpinBox>(dialog, "to");
        if (!printers || !copiesBox || !range || !fromBox || !toBox) {
            dialog->reject();
            return;
        }
        printers->setCurrentIndex(printers->findText(kQueue));
        copiesBox->setValue(copies);
        if (from > 0) {
            range->setChecked(true);
            toBox->setValue(to);
            fromBox->setValue(from);
        }
        dialog->accept();
    });
    timer->start(20);
}

// The footers of a printed PDF's pages, in order.
QStringList footers(const QString& pdf)
{
    static const QRegularExpression page(QStringLiteral("Page \\d+ / \\d+"));
    QStringList out;
    for (const QString& text : pvtest::pdfText(pdf).split(u'\f', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = page.match(text);
        out << (m.hasMatch() ? m.captured() : QStringLiteral("?"));
    }
    return out;
}

} // namespace

class TestCupsPrinting : public PrintFormTestCase
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to run its own CUPS scheduler (cupsd) and to mount a private "
                  "cups-pdf configuration in the scheduler's namespace");
        for (const char* path :
             {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/lib/cups/backend/cups-pdf",
              "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd", "/etc/cups/cups-pdf.conf"})
            if (!QFileInfo::exists(QString::fromUtf8(path)))
                QSKIP(qPrintable(QStringLiteral("%1 is missing: scripts/install-deps.sh installs "
                                                "cups and printer-driver-cups-pdf")
                                     .arg(QString::fromUtf8(path))));
        const QString why = m_cups.start();
        QVERIFY2(why.isEmpty(), qPrintable(why + u'\n' + m_cups.log()));
        // Every print of this program now goes to that scheduler.
        qputenv("CUPS_SERVER", m_cups.server().toUtf8());
        cupsSetServer(qPrintable(m_cups.server()));
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), kQueue);
    }
    void cleanupTestCase() { m_cups.stop(); }

    // The quittances go to the default printer with the form's copies: the
    // job's PDF holds each copy whole.
    void quittancesWithCopies()
    {
        ReportOutput::endRedirect();
        // A print notes what it issued there, as in every data folder.
        pvtest::createManagementDatabase();
        storeReceipts({receiptOf("AB03", 1997, 3, 500, "DURAND Paul"),
                       receiptOf("AB10", 1997, 3, 600, "PETIT Luc")});
        QuittancesPrintDialog dlg(ctx());
        child<QLineEdit>(&dlg, "tecopie")->setText("2");
        const QStringList before = m_cups.pdfFiles();
        pvtest::clickButton(&dlg, "Print_Report");
        QVERIFY2(pvtest::shownTexts().isEmpty(), qPrintable(pvtest::shownTexts().join(u'\n')));
        const QString pdf = m_cups.nextPdf(before);
        QVERIFY2(!pdf.isEmpty(), qPrintable(m_cups.log()));
        // Two quittances a copy, collated.
        QCOMPARE(pvtest::pdfPageCount(pdf), 4);
        const QStringList pages = pvtest::pdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 4);
        for (const QString& page : pages)
            QVERIFY2(page.contains("QUITTANCE DE LOYER"), qPrintable(page));
        for (int i : {0, 2})
            QVERIFY2(pages[i].contains("DURAND Paul") && !pages[i].contains("PETIT Luc"),
                     qPrintable(pages[i]));
        for (int i : {1, 3})
            QVERIFY2(pages[i].contains("PETIT Luc") && pages[i].contains("600"),
                     qPrintable(pages[i]));
    }

    // The receipt list through the system's print dialog, from the form's
    // "Choisir l'imprimante..." or the preview's print button: the printer,
    // copies and pages chosen there.
    void receiptListThroughTheDialog_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("dialog, pages 2 to 3") << "Choisir l'imprimante..." << 1 << 2 << 3
                                              << QStringList{"Page 2 / %1", "Page 3 / %1"};
        QTest::newRow("dialog, page 1 twice") << "Choisir l'imprimante..." << 2 << 1 << 1
                                              << QStringList{"Page 1 / %1", "Page 1 / %1"};
        QTest::newRow("preview's print, pages 3 to 4")
            << "Ecran" << 1 << 3 << 4 << QStringList{"Page 3 / %1", "Page 4 / %1"};
    }
    void receiptListThroughTheDialog()
    {
        QFETCH(QString, output);
        QFETCH(int, copies);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, pages);
        ReportRows rows;
        for (int i = 0; i < 160; ++i)
            rows << receiptOf("AB03", 1997, 1 + i % 12, 500 + i,
                              QStringLiteral("LOCATAIRE %1").arg(i, 3, 10, QLatin1Char('0')));
        storeReceipts(rows);
        ReceiptsPrintDialog dlg(ctx());
        child<QLineEdit>(&dlg, "Text1")->setText("1997");
        // The whole list first, to a file: its pages.
        child<QComboBox>(&dlg, "OutputList")->setCurrentText("Ecran");
        pvtest::clickButton(&dlg, "Print_Report");
        QCOMPARE(ReportOutput::runs().size(), 1);
        const int total = ReportOutput::runs()[0].pages;
        QVERIFY2(total >= 4, qPrintable(QString::number(total)));
        ReportOutput::endRedirect();

        child<QComboBox>(&dlg, "OutputList")->setCurrentText(output);
        const QStringList before = m_cups.pdfFiles();
        whenPrintDialog(copies, from, to);
        if (output == u"Ecran") {
            // The preview's own print button opens the print dialog.
            auto ran = pvtest::whenModal(QString(), [](QWidget* w) {
                auto* preview = qobject_cast<QPrintPreviewDialog*>(w);
                QAction* print = nullptr;
                if (preview)
                    for (QAction* a : preview->findChild<QToolBar*>()->actions())
                        if (a->text().contains(QStringLiteral("Print"), Qt::CaseInsensitive) ||
                            a->text().contains(QStringLiteral("Imprimer"), Qt::CaseInsensitive))
                            print = a;
                if (print)
                    QMetaObject::invokeMethod(print, &QAction::trigger, Qt::QueuedConnection);
                else if (preview)
                    preview->reject();
            });
            pvtest::clickButton(&dlg, "Print_Report");
            QVERIFY(*ran);
        } else {
            pvtest::clickButton(&dlg, "Print_Report");
        }
        QVERIFY2(pvtest::shownTexts().isEmpty(), qPrintable(pvtest::shownTexts().join(u'\n')));
        const QString pdf = m_cups.nextPdf(before);
        QVERIFY2(!pdf.isEmpty(), qPrintable(m_cups.log()));
        QStringList expected;
        for (const QString& p : pages)
            expected << p.arg(total);
        QCOMPARE(footers(pdf), expected);
        QCOMPARE(pvtest::pdfPageCount(pdf), expected.size());
    }

private:
    PrivateCups m_cups;
};

PV_TEST_MAIN(TestCupsPrinting)
#include "tst_cupsprinting.moc"
