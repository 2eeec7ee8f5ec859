#include "WindowTestSupport.h"

#include "app/ui/AboutDialog.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ParameterDialog.h"
#include "browse/ui/OperationSelectionDialog.h"
#include "browse/ui/PeriodSelectionDialog.h"
#include "browse/ui/ReportProgressWindow.h"
#include "receipts/ui/ReceiptEntryDialog.h"
#include "referential/ui/ExplorerDialog.h"
#include "referential/ui/LabelListsDialog.h"
#include "referential/ui/OwnersDialog.h"
#include "referential/ui/ProvidersDialog.h"
#include "referential/ui/ResidencesDialog.h"
#include "referential/ui/SpecialRateDialog.h"
#include "referential/ui/TenancyDialog.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"
#include "tax/ui/Form2044Dialog.h"
#include "tax/ui/ReturnInputsDialog.h"
#include "tools/ui/ArchivingDialog.h"
#include "tools/ui/BackupDialog.h"
#include "tools/ui/CalculatorDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <memory>

using namespace pv;

namespace {

std::unique_ptr<QWidget> windowNamed(const QString& form, AppContext& ctx)
{
    if (form == "princ")
        return std::make_unique<MainWindow>();
    if (form == "selec")
        return std::make_unique<OperationSelectionDialog>(ctx);
    if (form == "Affselect")
        return std::make_unique<PeriodSelectionDialog>(ctx);
    if (form == "nouvrecette")
        return std::make_unique<ReceiptEntryDialog>(ctx);
    if (form == "propriet")
        return std::make_unique<OwnersDialog>(ctx);
    if (form == "FHono")
        return std::make_unique<SpecialRateDialog>(ctx);
    if (form == "resid")
        return std::make_unique<ResidencesDialog>(ctx);
    if (form == "locat")
        return std::make_unique<TenancyDialog>(ctx);
    if (form == "fprestat")
        return std::make_unique<ProvidersDialog>(ctx);
    if (form == "Param")
        return std::make_unique<ParameterDialog>(ctx);
    if (form == "About")
        return std::make_unique<AboutDialog>(ctx, CurrentSystemDescription());
    if (form == "Calculatrice")
        return std::make_unique<CalculatorDialog>(ctx);
    if (form == "sauvegarde")
        return std::make_unique<BackupDialog>(ctx);
    if (form == "Archiv")
        return std::make_unique<ArchivingDialog>(ctx, ArchivingDialog::Review());
    if (form == "ftree")
        return std::make_unique<ExplorerDialog>(ctx);
    if (form == "decl2044")
        return std::make_unique<Form2044Dialog>(ctx, 2024, ReadLines(RefFile::Lots).value(0));
    if (form == "donnees2044")
        return std::make_unique<ReturnInputsDialog>(
            ctx, ReadLines(RefFile::Owners).value(0).left(2), 2024, QList<ReturnProperty>());
    if (form == "impression")
        return std::make_unique<ReportProgressWindow>("COMPTE.RPT");
    return std::make_unique<LabelListsDialog>(ctx);
}

// Labels that show an access key but lead nowhere.
QStringList deadAccessKeys(QWidget* window)
{
    static const QRegularExpression key(QStringLiteral("(^|[^&])&[^&]"));
    QStringList dead;
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->textFormat() != Qt::RichText && key.match(l->text()).hasMatch() && !l->buddy())
            dead << l->text();
    return dead;
}

} // namespace

// Every window of the program as a user with a 1024x768 screen and a
// keyboard meets it.
class TestScreens : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    void windowSuitsScreenAndKeyboard_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("chapter");
        QTest::newRow("main window") << "princ"
                                     << "fenetre.html";
        QTest::newRow("operation selection") << "selec"
                                             << "selection.html";
        QTest::newRow("period selection") << "Affselect"
                                          << "selection.html";
        QTest::newRow("receipt entry") << "nouvrecette"
                                       << "saisie-recettes.html";
        QTest::newRow("owners") << "propriet"
                                << "proprietaires.html";
        QTest::newRow("special rate") << "FHono"
                                      << "proprietaires.html";
        QTest::newRow("residences") << "resid"
                                    << "residences.html";
        QTest::newRow("tenancies") << "locat"
                                   << "residences.html";
        QTest::newRow("providers") << "fprestat"
                                   << "prestataires.html";
        QTest::newRow("label lists") << "libelupdt"
                                     << "libelles.html";
        QTest::newRow("parameters") << "Param"
                                    << "parametres.html";
        QTest::newRow("about box") << "About"
                                   << "apropos.html";
        QTest::newRow("calculator") << "Calculatrice"
                                    << "calculatrice.html";
        QTest::newRow("backup and restore") << "sauvegarde"
                                            << "sauvegarde.html";
        QTest::newRow("archiving") << "Archiv"
                                   << "archivage.html";
        QTest::newRow("explorer") << "ftree"
                                  << "explorateur.html";
        QTest::newRow("form 2044") << "decl2044"
                                   << "formulaire2044.html";
        QTest::newRow("form 2044 inputs") << "donnees2044"
                                          << "formulaire2044.html";
        QTest::newRow("report in progress") << "impression"
                                            << "impressions.html";
    }
    void windowSuitsScreenAndKeyboard()
    {
        QFETCH(QString, form);
        QFETCH(QString, chapter);
        pvtest::TempDataDir dir;
        pvtest::copyFixture("receipts", dir.path());
        ctx().selection = OperationSelection::of(EntryKind::Receipts, ArchiveMode::Live);
        ctx().currentLotLine = QStringLiteral("A101 3 place Bellecour");
        ctx().rateOwnerLine = ReadLines(RefFile::Owners).value(0);
        InstallHelpKey();
        std::unique_ptr<QWidget> window = windowNamed(form, ctx());
        QCOMPARE(window->objectName(), form);
        QVERIFY(pvtest::activate(window.get()));

        // The main window opens maximised: what it needs must fit the screen.
        if (form == "princ") {
            const QSize needed = window->minimumSizeHint();
            QVERIFY2(needed.width() <= 1024 && needed.height() <= 768 - 40,
                     qPrintable(QString("%1x%2").arg(needed.width()).arg(needed.height())));
        } else {
            const QString fault = pvtest::screenFault(window.get());
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        const QMap<QChar, QStringList> keys = pvtest::accessKeys(window.get());
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(it.value().join(" / ")));
        const QStringList dead = deadAccessKeys(window.get());
        QVERIFY2(dead.isEmpty(), qPrintable(dead.join(" / ")));

        // F1 opens the chapter of the window, beside it.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(focus, Qt::Key_F1);
        auto* help = window->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->page(), chapter);
        QVERIFY(!help->text().contains("introuvable"));
        // Pressed again, the same help window shows it.
        QTest::keyClick(focus, Qt::Key_F1);
        QCOMPARE(window->findChildren<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly).size(),
                 1);
        help->close();
    }

    // The guide opened over a modal window can be used while that one stays open.
    void helpUsableOverAModalWindow()
    {
        pvtest::TempDataDir dir;
        pvtest::copyFixture("receipts", dir.path());
        InstallHelpKey();
        OwnersDialog owners(ctx());
        QString shownAfterClick;
        auto ran = pvtest::whenModal("propriet", [&](QWidget* dlg) {
            QTest::keyClick(dlg->findChild<QWidget*>("txtCode"), Qt::Key_F1);
            auto* help = dlg->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
            if (help) {
                QVERIFY(QTest::qWaitForWindowExposed(help));
                QTest::mouseClick(help->findChild<QPushButton*>("helpContents"), Qt::LeftButton);
                shownAfterClick = help->page();
            }
            pvtest::clickButton(dlg, "cmdFermer");
        });
        owners.exec();
        QVERIFY(*ran);
        QCOMPARE(shownAfterClick, QString("PV.HLP"));
    }
};

PV_TEST_MAIN(TestScreens)
#include "tst_screens.moc"
