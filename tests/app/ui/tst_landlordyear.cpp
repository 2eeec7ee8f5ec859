#include "GridDriver.h"
#include "WindowTestSupport.h"

#include "app/ui/MainWindow.h"
#include "base/Clock.h"
#include "base/Settings.h"
#include "base/Timings.h"
#include "base/ui/MessageService.h"
#include "browse/ui/ReportOutput.h"
#include "receipts/RentHistory.h"
#include "receipts/TenantAccount.h"
#include "store/Database.h"
#include "tools/ui/BackupDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace pv;
using namespace gridtest;

namespace {

void fill(QWidget* w, const char* field, const QString& text)
{
    auto* edit = w->findChild<QLineEdit*>(QLatin1String(field));
    QVERIFY2(edit, field);
    edit->setText(text);
}

void check(QWidget* w, const char* box, bool on)
{
    auto* b = w->findChild<QCheckBox*>(QLatin1String(box));
    QVERIFY2(b, box);
    b->setChecked(on);
}

QString text(QWidget* w, const char* name)
{
    if (auto* edit = w->findChild<QLineEdit*>(QLatin1String(name)))
        return edit->text();
    if (auto* label = w->findChild<QLabel*>(QLatin1String(name)))
        return label->text();
    qWarning("no text %s", name);
    return QString();
}

// Clicks a row of a grid as the user does.
void clickRow(QAbstractItemView* grid, int row, bool twice = false)
{
    // Aims at the middle of column 1. visualRect gives viewport coordinates, so the mouse events
    // below go to the viewport and not to the grid itself.
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    // A double click is a click, then the second click of the double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (twice)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // Lets work that the click has queued run before the caller looks at the grid.
    QCoreApplication::processEvents();
}

// The button of a button bar (accounts or fiscal) with that key.
void clickBarButton(QWidget* bar, const char* key)
{
    auto* b = bar->findChild<QToolButton*>(QLatin1String(key));
    QVERIFY2(b, key);
    b->click();
}

// The lot line of a list that starts with `code`, chosen as by a click.
void chooseLot(QWidget* w, const char* list, const char* code)
{
    // Finds the line by the lot code at its start, so the test doesn't depend on the position or
    // the address shown after the code.
    const int at = lineStarting(*w, list, QLatin1String(code));
    QVERIFY2(at >= 0, code);
    choose(*w, list, at);
}

void typeInList(QWidget* w, const char* list, const QString& text)
{
    auto* combo = w->findChild<QComboBox*>(QLatin1String(list));
    QVERIFY2(combo, list);
    combo->setEditText(text);
}

// Lot, year and month of an entry form.
void period(QWidget* w, const char* lot, int month)
{
    chooseLot(w, "code", lot);
    fill(w, "Text2", "2025");
    // The month is set through the scroll bar next to it, as there is no field to type it in here.
    // The year is the same for all the entries keyed through this helper.
    w->findChild<QScrollBar*>("moisscroll")->setValue(month);
}

// Chooses `folder` in a drive list of the backup window, then "OK".
void backupOrRestore(QWidget* window, int tab, const char* list, const QString& folder)
{
    auto* backup = qobject_cast<BackupDialog*>(window);
    QVERIFY(backup);
    window->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(tab);
    backup->setFolderChooser([folder](QWidget*) { return folder; });
    auto* drives = window->findChild<QComboBox*>(QLatin1String(list));
    const int other = drives->findText(BackupDialog::otherFolderText());
    drives->setCurrentIndex(other);
    emit drives->activated(other);
    pvtest::clickButton(window, "SSCommand1");
}

QString lastPdf()
{
    const auto& runs = ReportOutput::runs();
    return runs.isEmpty() ? QString() : pvtest::flat(pvtest::pdfText(runs.last().filePath));
}

// The texts of one column of a grid, data rows only.
QStringList column(QAbstractItemView* grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, c).data().toString().trimmed();
    return out;
}

// What the data files of `dir` hold: the text files as bytes, the databases
// as the rows of every table (an online copy need not repeat their pages).
QMap<QString, QByteArray> dataFiles(const QString& dir)
{
    // Names are put in upper case as keys, so the same file written in another case still counts
    // as the same file.
    QMap<QString, QByteArray> out;
    const QStringList names = QDir(dir).entryList(
        {"*.MDB", "*.mdb", "*.TXT", "*.txt", "*.DTA", "*.dta", "*.INI", "*.ini"}, QDir::Files);
    for (const QString& n : names) {
        const QString path = QDir(dir).filePath(n);
        if (!n.endsWith(".mdb", Qt::CaseInsensitive)) {
            out[n.toUpper()] = pvtest::readBytes(path);
            continue;
        }
        DbError error;
        const auto db = Database::open(path, &error);
        // If the database can't be opened, the error text stands in for its rows. The two sides
        // then differ and the file is reported, where an empty value could pass for an empty
        // database.
        QByteArray rows = db ? QByteArray() : error.text.toUtf8();
        for (const QString& table : db ? db->tableNames() : QStringList()) {
            // Writes the table name in brackets, then one line per row with "|" after each value.
            // Tables without rows still leave their name, so a lost table shows up as a
            // difference.
            rows += "[" + table.toUtf8() + "]\n";
            auto rs = db->openQuery(QStringLiteral("SELECT * FROM [%1]").arg(table), {}, &error);
            for (; rs && !rs->eof(); rs->moveNext()) {
                for (int i = 0; i < rs->fieldCount(); ++i)
                    rows += rs->value(i).toString().toUtf8() + '|';
                rows += '\n';
            }
        }
        out[n.toUpper()] = rows;
    }
    return out;
}

// The names of the files that differ between two sets, or that only one holds.
QStringList differing(const QMap<QString, QByteArray>& a, const QMap<QString, QByteArray>& b)
{
    QStringList out;
    // The default value marks a file missing from the second set. Without it, an empty file on one
    // side and no file on the other would look equal.
    for (auto it = a.begin(); it != a.end(); ++it)
        if (b.value(it.key(), "-absent-") != it.value())
            out << it.key();
    // Adds the names that only the second set holds; those in both were dealt with above, so no
    // name comes twice.
    for (auto it = b.begin(); it != b.end(); ++it)
        if (!a.contains(it.key()))
            out << it.key();
    return out;
}

} // namespace

// A landlord's whole year through the real windows: what one window writes,
// the next one reads, down to the declarations, the archive and a restore.
class TestLandlordYear : public pvtest::WindowTestCase
{
    Q_OBJECT

    std::unique_ptr<pvtest::TempDataDir> m_dir;
    // Declared after the data directory, so it is destroyed first, while the directory still
    // exists.
    std::unique_ptr<MainWindow> m_main;

    QToolButton* button(const char* name)
    {
        return m_main->findChild<QToolButton*>(QLatin1String(name));
    }

    // Opens the accounts bar and runs `onBar` in it, then closes it.
    void inAccountsBar(const std::function<void(QWidget*)>& onBar)
    {
        // The callback does its work and then leaves by the exit button. The click below returns
        // only after that, so by the next line the whole visit to the bar is over.
        const auto ran = pvtest::whenModal("menucpte", [&](QWidget* bar) {
            onBar(bar);
            clickBarButton(bar, "sortie");
        });
        button("Command3D5")->click();
        QVERIFY(*ran);
    }

    // The operation selection of one kind, live or archive.
    void select(const char* kind, bool archive = false)
    {
        const auto ran = pvtest::whenModal("selec", [&](QWidget* dlg) {
            dlg->findChild<QRadioButton*>(QLatin1String(kind))->click();
            check(dlg, "Check1", archive);
            pvtest::clickButton(dlg, "s1");
        });
        button("Command3D1")->click();
        QVERIFY(*ran);
    }

    // The period selection for the whole year, all lots.
    static void wholeYear(QWidget* dlg)
    {
        // Year, first month and last month; the lot is left as it is. The button then confirms,
        // which in the callers leads to the grid.
        fill(dlg, "Text1", "2025");
        fill(dlg, "Text2", "01");
        fill(dlg, "Text3", "12");
        pvtest::clickButton(dlg, "Command3D1");
    }

    // The grid of the kind selected for 2025; `onGrid` runs in it.
    void inGrid(const char* form, const std::function<void(QWidget*)>& onGrid)
    {
        const auto ran = pvtest::whenModal("Affselect", [&](QWidget* period) {
            pvtest::whenModal(QLatin1String(form), [&](QWidget* grid) {
                onGrid(grid);
                pvtest::clickButton(grid, QLatin1String(form) == QLatin1String("snaprecette")
                                              ? QStringLiteral("Command3D2")
                                              : QStringLiteral("sortie"));
            });
            wholeYear(period);
        });
        button("affiche")->click();
        QVERIFY(*ran);
    }

    // The steps are plain methods, not slots, because QtTest would run each slot as a separate
    // test. aYear calls them in the order they need.
    void settings();
    void ownersAndRate();
    void lotsAndTenancies();
    void rentHistory();
    void forecastsAndReceipts();
    void keyedReceipt();
    void accountAndMatching();
    void receiptChangedThenDeleted();
    void expenses();
    void chargesAndItems();
    void chargeStatement();
    void leaseDutyAndDeclaration();
    void archiveTheYear();
    void backupThenRestore();

    // Keys one entry after another in the entry form of the kind selected.
    void keyEntries(const char* form, const QList<std::function<void(QWidget*)>>& entries)
    {
        const auto ran = pvtest::whenModal(QLatin1String(form), [&](QWidget* dlg) {
            for (const auto& entry : entries) {
                entry(dlg);
                pvtest::clickButton(dlg, "OK");
            }
            pvtest::clickButton(dlg, "Annule");
        });
        button("saisie")->click();
        QVERIFY(*ran);
    }

    // Petit's account, unmatched lines: the libellés and the three totals.
    struct Account
    {
        // Labels of the lines in view order, followed by the totals as shown, trimmed and still
        // formatted as text.
        QStringList labels;
        QString due, received, balance;
    };
    // The optional function works in the open window before the account is read, so what comes
    // back is the state after it.
    Account petitsAccount(const std::function<void(QWidget*, EditableGridView*)>& then = {});

private slots:
    void aYear()
    {
        m_dir = std::make_unique<pvtest::TempDataDir>();
        Timings::current().welcomeBeforeCheck = 1;
        Timings::current().welcomeAfterCheck = 1;
        Timings::current().farewell = 1;
        // The clock is fixed in the year being played, so that the outcome doesn't depend on the
        // day of the run.
        Clock::setFixed(QDateTime(QDate(2025, 12, 20), QTime(10, 0)));
        // Reports are written as PDF files in a folder below the data directory, from which
        // lastPdf reads their text.
        ReportOutput::redirectToPdf(m_dir->file("pdf"));

        // A check that fails inside a window returns before the window is
        // closed: close whatever is left open, so that the run ends.
        QTimer unblock;
        // The timer keeps firing inside the event loops of modal windows, which is where the run
        // would be stuck. It does nothing until a check has failed.
        connect(&unblock, &QTimer::timeout, this, [] {
            if (!QTest::currentTestFailed())
                return;
            // Each tick closes the innermost window only, so nested windows go one after another
            // and control returns to the steps.
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        unblock.start(50);

        m_main = std::make_unique<MainWindow>();
        m_main->StartUp();
        // The list fixes the order of the steps, which share one main window and one data
        // directory. After a failure the rest is skipped, since their figures would be wrong for a
        // reason that lies earlier.
        for (auto step :
             {&TestLandlordYear::settings, &TestLandlordYear::ownersAndRate,
              &TestLandlordYear::lotsAndTenancies, &TestLandlordYear::rentHistory,
              &TestLandlordYear::forecastsAndReceipts, &TestLandlordYear::keyedReceipt,
              &TestLandlordYear::accountAndMatching, &TestLandlordYear::receiptChangedThenDeleted,
              &TestLandlordYear::expenses, &TestLandlordYear::chargesAndItems,
              &TestLandlordYear::chargeStatement, &TestLandlordYear::leaseDutyAndDeclaration,
              &TestLandlordYear::archiveTheYear, &TestLandlordYear::backupThenRestore}) {
            // Messages add up over the run; clearing them lets a step compare the full list with
            // its own.
            MessageService::clearShown();
            (this->*step)();
            if (QTest::currentTestFailed())
                break;
        }
        // The window goes before the directory whose files it uses. The redirection and the clock
        // are set for the whole process and have to be put back.
        m_main.reset();
        ReportOutput::endRedirect();
        Clock::reset();
        m_dir.reset();
    }
};

// Lease duty 2.5 % from 1000 a month, additional tax 3.5 %; fees of 8 % on
// the rent with 20 % TVA, negative; expenses with 20 % TVA.
void TestLandlordYear::settings()
{
    const auto ran = pvtest::whenModal("Param", [](QWidget* dlg) {
        check(dlg, "SSCheck1", true);
        fill(dlg, "Text1", "2,5");
        fill(dlg, "Text2", "3,5");
        fill(dlg, "Text10", "1000");
        check(dlg, "SSCheck2", true);
        fill(dlg, "Text3", "20");
        check(dlg, "SSCheck3", true);
        check(dlg, "SSCheck4", true);
        fill(dlg, "Text4", "8");
        check(dlg, "SSCheck10", true);
        fill(dlg, "Text5", "20");
        pvtest::clickButton(dlg, "SSCommand2");
    });
    button("SSCommand1")->click();
    QVERIFY(*ran);
    // The rate is typed with a decimal comma and stored with a point, so the setting reads the
    // same whatever the language of the machine.
    QCOMPARE(ReadSetting("DroitBail", "Taux", "?"), QString("2.5"));
    QCOMPARE(ReadSetting("Pravelle", "HonoAuto", "?"), QString("Yes"));
}

// Two owners; the first has fees of 6 % on rent and provisions.
void TestLandlordYear::ownersAndRate()
{
    const auto ran = pvtest::whenModal("propriet", [](QWidget* dlg) {
        // Owners are added in code order, so row 0 of the grid below is owner 01.
        for (const auto& o : {QStringList{"01", QString::fromUtf8("Dupré André"),
                                          "12 rue des Lilas", "75011 Paris"},
                              QStringList{"02", "Roux Claire", "4 quai Est", "69002 Lyon"}}) {
            fill(dlg, "txtCode", o[0]);
            fill(dlg, "txtNom", o[1]);
            fill(dlg, "txtAdresse", o[2]);
            fill(dlg, "txtVille", o[3]);
            pvtest::clickButton(dlg, "cmdAjouter");
        }
        auto* grid = dlg->findChild<QAbstractItemView*>("grille");
        clickRow(grid, 0);
        // The special rate belongs to the row selected above, and its window opens over this one.
        // Its callback is registered before the button that opens it is pressed.
        const auto rate = pvtest::whenModal("FHono", [](QWidget* fhono) {
            fill(fhono, "txtTaux", "6");
            check(fhono, "chkLoyers", true);
            check(fhono, "chkProvisions", true);
            pvtest::clickButton(fhono, "cmdValider");
        });
        pvtest::clickButton(dlg, "cmdTauxSpecial");
        QVERIFY(*rate);
        pvtest::clickButton(dlg, "cmdFermer");
    });
    button("SSCommand2")->click();
    QVERIFY(*ran);
    // The line starts with the owner code 01, then the rate as 06,00. Owner 02 has no line, so the
    // general 8 % applies to him.
    QCOMPARE(pvtest::readBytes(m_dir->file("TAUX.DTA")).trimmed(), QByteArray("0106,00OONNN"));
}

// Residence AB: lot AB01 of owner 01, whose tenant leaves in June and which
// stays empty two months; lot AB02 of owner 02, let all year.
void TestLandlordYear::lotsAndTenancies()
{
    const auto ran = pvtest::whenModal("resid", [](QWidget* dlg) {
        auto* owners = dlg->findChild<QComboBox*>("cboProprietaire");
        for (const auto& l : {QStringList{"AB01", "3 place d'Italie", "75013 Paris", "01"},
                              QStringList{"AB02", "5 place d'Italie", "75013 Paris", "02"}}) {
            fill(dlg, "txtCode", l[0]);
            fill(dlg, "txtAdresse", l[1]);
            fill(dlg, "txtVille", l[2]);
            // The list shows the code first, so a match on the start picks the owner whatever his
            // name.
            owners->setCurrentIndex(owners->findText(l[3], Qt::MatchStartsWith));
            pvtest::clickButton(dlg, "cmdAjouter");
        }
        auto* grid = dlg->findChild<QAbstractItemView*>("grille");
        // Indexed by grid row: the first list belongs to AB01, the second to AB02. An end of
        // 9999/99 means that the tenant is still there, and an empty lot is entered as an occupant
        // named VACANT.
        const QList<QStringList> tenancies[] = {
            {{QString::fromUtf8("Martin Léa"), "2025/01", "2025/06"},
             {"VACANT", "2025/07", "2025/08"},
             {"Durand Paul", "2025/09", "9999/99"}},
            {{"Petit Marc", "2024/10", "9999/99"}}};
        for (int lot = 0; lot < 2; ++lot) {
            clickRow(grid, lot);
            const auto done = pvtest::whenModal("locat", [&](QWidget* locat) {
                for (const QStringList& t : tenancies[lot]) {
                    fill(locat, "txtNom", t[0]);
                    fill(locat, "txtEntree", t[1]);
                    fill(locat, "txtSortie", t[2]);
                    pvtest::clickButton(locat, "cmdAjouter");
                }
                pvtest::clickButton(locat, "cmdFermer");
            });
            pvtest::clickButton(dlg, "cmdMajLocataires");
            QVERIFY(*done);
        }
        pvtest::clickButton(dlg, "cmdFermer");
    });
    button("Command3D3")->click();
    QVERIFY(*ran);
    // Both warnings are gone once there are lots and tenancies, which shows that the main window
    // looked at the files again when the window closed.
    QVERIFY(m_main->findChild<QLabel*>("Label12")->isHidden());
    QVERIFY(m_main->findChild<QLabel*>("Label13")->isHidden());
    const QByteArray tenancies = pvtest::readBytes(m_dir->file("LOCATAIR.DTA"));
    // Three lines for AB01, its empty period included, and one for AB02.
    QCOMPARE(tenancies.count('\n'), 4);
}

// What each tenant owes: Martin 1200 and 100 of provisions from January (the
// lease duty computed), Petit 700 and 40 from October 2024, 750 from July,
// Durand 1300 and 120 from September.
void TestLandlordYear::rentHistory()
{
    struct Rows
    {
        const char* lot;
        const char* tenant;
        QList<QStringList> rows; // month, year, rent, provisions
    };
    const QList<Rows> history = {
        {"AB01", "Martin", {{"01", "2025", "1200", "100"}}},
        {"AB01", "Durand", {{"09", "2025", "1300", "120"}}},
        {"AB02", "Petit", {{"10", "2024", "700", "40"}, {"07", "2025", "750", "40"}}},
    };
    QStringList shown;
    inAccountsBar([&](QWidget* bar) {
        for (const Rows& h : history) {
            const auto done = pvtest::whenModal("appels", [&](QWidget* form) {
                chooseLot(form, "code", h.lot);
                auto* tenants = form->findChild<QComboBox*>("Combo1");
                int at = -1;
                for (int i = 0; i < tenants->count(); ++i)
                    if (tenants->itemText(i).mid(16).startsWith(QLatin1String(h.tenant)))
                        at = i;
                QVERIFY2(at >= 0, h.tenant);
                choose(*form, "Combo1", at);
                auto* view = grid(*form);
                for (int r = 0; r < h.rows.size(); ++r) {
                    const QStringList& row = h.rows[r];
                    const int line = view->model()->rowCount() - 1;
                    typeCell(view, line, kRentMonthColumn, row[0]);
                    typeCell(view, line, kRentYearColumn, row[1]);
                    typeCell(view, line, kRentRentColumn, row[2]);
                    typeCell(view, line, kRentProvisionsColumn, row[3]);
                    enter(view);
                }
                for (int r = 0; r < view->model()->rowCount() - 1; ++r)
                    shown << QString::fromLatin1(h.lot) + ' ' +
                                 rowTexts(view, r,
                                          {kRentMonthColumn, kRentYearColumn, kRentRentColumn,
                                           kRentLeaseDutyColumn, kRentProvisionsColumn})
                                     .join(u'|');
                pvtest::clickButton(form, "Command1");
            });
            clickBarButton(bar, "histo");
            QVERIFY(*done);
        }
    });
    QCOMPARE(pvtest::shownTexts(), QStringList());
    shown.sort();
    QCOMPARE(shown, QStringList(
                        {"AB01 01|2025|1 200,00|30,00|100,00", "AB01 09|2025|1 300,00|32,50|120,00",
                         "AB02 07|2025|750,00|0,00|40,00", "AB02 10|2024|700,00|0,00|40,00"}));
}

// June and July: forecasts, then the receipts of the tenants who paid them,
// each with its letters or rent receipts printed.
void TestLandlordYear::forecastsAndReceipts()
{
    QStringList pdfs;
    inAccountsBar([&](QWidget* bar) {
        for (const char* key : {"edition", "grecauto"}) {
            const QString form = QLatin1String(key) == QLatin1String("edition")
                                     ? QStringLiteral("Appeledit")
                                     : QStringLiteral("genrecet");
            for (const QString& month : QStringList{"06", "07"}) {
                const auto done = pvtest::whenModal(form, [&](QWidget* dlg) {
                    fill(dlg, "Text1", month);
                    fill(dlg, "Text2", "2025");
                    check(dlg, "SSCheck1", true);
                    pvtest::clickButton(dlg, "Command1");
                });
                clickBarButton(bar, key);
                QVERIFY(*done);
                pdfs << lastPdf();
            }
        }
    });
    // Each run says how many tenants it wrote: both in June, Petit alone in July.
    const QString both = QString::fromUtf8("La génération est terminée\n2 locataires traités.");
    const QString one = QString::fromUtf8("La génération est terminée\n1 locataire traité.");
    QCOMPARE(pvtest::shownTexts(), QStringList({both, one, both, one}));
    QCOMPARE(ReportOutput::runs().size(), 4);
    // June: both tenants. July: AB01 is empty, so only Petit, at his new rent.
    QVERIFY2(pdfs[0].contains(QString::fromUtf8("Martin Léa")), qPrintable(pdfs[0]));
    QVERIFY(pdfs[0].contains("Petit Marc"));
    QVERIFY(pdfs[0].contains(QString::fromUtf8("1 330,00")));
    QVERIFY2(!pdfs[1].contains(QString::fromUtf8("Martin")), qPrintable(pdfs[1]));
    QVERIFY(!pdfs[1].contains("VACANT"));
    QVERIFY(pdfs[1].contains("790,00"));
    QVERIFY2(pdfs[2].contains(QString::fromUtf8("1 330,00")), qPrintable(pdfs[2]));
    QVERIFY(pdfs[2].contains("740,00"));
    QVERIFY2(pdfs[3].contains("790,00") && !pdfs[3].contains("Martin"), qPrintable(pdfs[3]));
}

// In August Petit pays his old rent, keyed by hand: 700 and 40 of provisions.
void TestLandlordYear::keyedReceipt()
{
    select("Recette");
    keyEntries("nouvrecette", {[](QWidget* dlg) {
                   period(dlg, "AB02", 8);
                   fill(dlg, "text4", "700");
                   fill(dlg, "text6", "40");
                   check(dlg, "SSCheck1", false);
               }});
    QCOMPARE(pvtest::shownTexts(), QStringList());
}

TestLandlordYear::Account
TestLandlordYear::petitsAccount(const std::function<void(QWidget*, EditableGridView*)>& then)
{
    Account out;
    inAccountsBar([&](QWidget* bar) {
        const auto done = pvtest::whenModal("Soldes", [&](QWidget* form) {
            chooseLot(form, "code", "AB02");
            choose(*form, "Combo1", 0);
            EditableGridView* view = grid(*form);
            // Runs before the lines and totals are read, so a matching done here already shows in
            // the result.
            if (then)
                then(form, view);
            // Counts the stored lines rather than the rows of the view, which may have a blank
            // entry line after them.
            for (int r = 0; r < view->gridModel()->stored().rowCount(); ++r)
                out.labels << view->model()->index(r, kAccountLabelColumn).data().toString();
            out.due = text(form, "ttla").trimmed();
            out.received = text(form, "ttlp").trimmed();
            out.balance = text(form, "ttlsolde").trimmed();
            pvtest::clickButton(form, "Command1");
        });
        clickBarButton(bar, "gestion");
        QVERIFY(*done);
    });
    return out;
}

// Petit owes 1530 for June and July and paid 2270; his June rent is matched
// against its call, and leaves the view.
void TestLandlordYear::accountAndMatching()
{
    const Account before = petitsAccount();
    // By year, month, kind of line, then amount letter ("C" before "L").
    QCOMPARE(before.labels,
             QStringList(
                 {QString::fromUtf8("Prévision prov. charges 06/2025 Petit Marc"),
                  QString::fromUtf8("Prévision loyer 06/2025 Petit Marc"),
                  "Paiement prov. charges 06/2025 Petit Marc", "Paiement loyer 06/2025 Petit Marc",
                  QString::fromUtf8("Prévision prov. charges 07/2025 Petit Marc"),
                  QString::fromUtf8("Prévision loyer 07/2025 Petit Marc"),
                  "Paiement prov. charges 07/2025 Petit Marc", "Paiement loyer 07/2025 Petit Marc",
                  "Paiement prov. charges 8/2025 Petit Marc", "Paiement loyer 8/2025 Petit Marc"}));
    QCOMPARE(before.due, QString("1 530,00"));
    QCOMPARE(before.received, QString("2 270,00"));
    QCOMPARE(before.balance, QString("740,00"));

    MessageService::setNextAnswer(QMessageBox::Yes);
    const Account after = petitsAccount([](QWidget* form, EditableGridView* view) {
        clickSelector(view, 1);
        clickSelector(view, 3, true);
        QCOMPARE(text(form, "Text1").trimmed(), QString()); // emptied by the matching
    });
    QCOMPARE(
        pvtest::shownTexts(),
        QStringList({QString::fromUtf8("Confirmez-vous le lettrage des écritures sélectionnées ?"),
                     QString::fromUtf8("Le lettrage 001 s'est effectué correctement")}));
    QCOMPARE(after.labels.size(), 8);
    QVERIFY(!after.labels.contains(QString::fromUtf8("Prévision loyer 06/2025 Petit Marc")));
    QCOMPARE(after.due, QString("830,00"));
    QCOMPARE(after.received, QString("1 570,00"));
    QCOMPARE(after.balance, QString("740,00"));
    QCOMPARE(ReadSetting("Pravelle", "NumLettr", "?"), QString("1"));

    // His statement, printed from the view, says what the view says.
    ReportOutput::clearRuns();
    petitsAccount(
        [](QWidget* form, EditableGridView*) { pvtest::clickButton(form, "SSCommand1"); });
    QCOMPARE(ReportOutput::runs().size(), 1);
    QCOMPARE(ReportOutput::runs()[0].report, QString("COMPTE.RPT"));
    const QString statement = lastPdf();
    QVERIFY2(statement.contains(QString::fromUtf8("Totaux 830,00 € 1 570,00 €")),
             qPrintable(statement));
    QVERIFY(statement.contains(QString::fromUtf8("740,00 €")));
    QVERIFY(!statement.contains(QString::fromUtf8("Prévision loyer 06/2025")));
}

// The receipts of the year in their grid; August's is corrected to 750, then
// deleted: the account takes back what each step posted.
void TestLandlordYear::receiptChangedThenDeleted()
{
    const QStringList totalNames = {"Total1", "total2", "total3", "total4", "total5", "total6"};
    auto totals = [&](QWidget* grid) {
        QStringList out;
        for (const QString& n : totalNames)
            out << text(grid, n.toLatin1().constData()).trimmed();
        return out;
    };
    QStringList rentsBefore, totalsBefore, totalsAfterChange, totalsAfterDelete, feesAfterChange;
    inGrid("snaprecette", [&](QWidget* dlg) {
        auto* g = dlg->findChild<QTableView*>("g");
        rentsBefore = column(g, 4);
        totalsBefore = totals(dlg);
        // Edition of August's receipt: the rent becomes 750.
        pvtest::clickButton(dlg, "editmode");
        const auto edited = pvtest::whenModal("nouvrecette", [](QWidget* form) {
            fill(form, "text4", "750");
            pvtest::clickButton(form, "OK");
        });
        clickRow(g, 3, true);
        QVERIFY(*edited);
        totalsAfterChange = totals(dlg);
        feesAfterChange = {g->model()->index(3, 8).data().toString(),
                           g->model()->index(3, 9).data().toString()};
    });
    QCOMPARE(rentsBefore, QStringList({"1200,00", "700,00", "750,00", "700,00"}));
    // 3350 of rents, 30 of lease duty, 220 of provisions; fees of 78, 56, 60
    // and 56 with their TVA, all negative.
    QCOMPARE(totalsBefore,
             QStringList({"3 350,00", "30,00", "220,00", "0,00", "-300,00", "3 300,00"}));
    QCOMPARE(feesAfterChange, QStringList({"-60,00", "-12,00"}));
    QCOMPARE(totalsAfterChange,
             QStringList({"3 400,00", "30,00", "220,00", "0,00", "-304,80", "3 345,20"}));
    const Account changed = petitsAccount();
    QStringList august = changed.labels.mid(6);
    august.sort();
    QCOMPARE(
        august,
        QStringList({"Paiement loyer 8/2025 Petit Marc", "Paiement loyer 8/2025 Petit Marc",
                     "Paiement prov. charges 8/2025 Petit Marc",
                     "Paiement prov. charges 8/2025 Petit Marc", "annul loyer 8/2025 Petit Marc",
                     "annul prov. charges 8/2025 Petit Marc"}));
    QCOMPARE(changed.due, QString("1 570,00"));
    QCOMPARE(changed.received, QString("2 360,00"));
    QCOMPARE(changed.balance, QString("790,00"));

    MessageService::clearShown();
    MessageService::setNextAnswer(QMessageBox::Ok);
    inGrid("snaprecette", [&](QWidget* dlg) {
        auto* g = dlg->findChild<QTableView*>("g");
        pvtest::clickButton(dlg, "suprmode");
        clickRow(g, 3, true);
        QCOMPARE(g->model()->rowCount(), 3);
        totalsAfterDelete = totals(dlg);
    });
    QCOMPARE(pvtest::shownTexts(),
             QStringList({QString::fromUtf8("Confirmez-vous la suppression de l'écriture « AB02, "
                                            "8/2025, Petit Marc, Loyers 750,00 » ?")}));
    QCOMPARE(totalsAfterDelete,
             QStringList({"2 650,00", "30,00", "180,00", "0,00", "-232,80", "2 627,20"}));
    const Account deleted = petitsAccount();
    QCOMPARE(deleted.labels.size(), 14);
    QCOMPARE(deleted.due, QString("1 570,00"));
    QCOMPARE(deleted.received, QString("1 570,00"));
    QCOMPARE(deleted.balance, QString("0,00"));
}

// Works with their TVA computed at 20 %: two deductible, one not.
void TestLandlordYear::expenses()
{
    struct Expense
    {
        const char* lot;
        int month;
        QString provider;
        QString amount;
        bool deductible;
    };
    const QList<Expense> works = {{"AB01", 3, "Plomberie Dubois", "500", true},
                                  {"AB02", 5, "Peintures Lenoir", "1200,50", true},
                                  {"AB02", 9, "Meubles du Sud", "300", false}};
    select("Depense");
    QList<std::function<void(QWidget*)>> entries;
    for (const Expense& e : works)
        entries << [e](QWidget* dlg) {
            period(dlg, e.lot, e.month);
            pvtest::clickButton(dlg, "effprest");
            fill(dlg, "pnom", e.provider);
            typeInList(dlg, "paiement", QString::fromUtf8("Chèque bancaire"));
            fill(dlg, "montant", e.amount);
            check(dlg, "deductible", e.deductible);
        };
    keyEntries("nouvdepense", entries);
    QCOMPARE(pvtest::shownTexts(), QStringList());
    QStringList shown, tva;
    inGrid("snapdepense", [&](QWidget* dlg) {
        for (const char* t : {"total1", "total2", "total3", "total4", "total5", "total6"})
            shown << text(dlg, t).trimmed();
        tva = column(dlg->findChild<QTableView*>("g"), 9);
    });
    QCOMPARE(tva, QStringList({"100,00", "240,10", "60,00"}));
    QCOMPARE(shown,
             QStringList({"1 700,50", "2 040,60", "300,00", "360,00", "2 000,50", "2 400,60"}));
}

// Water of AB01 in June (Martin's) and July (the lot empty), household waste
// of AB02; an insurance payout on AB01 and a premium on AB02 for the return.
void TestLandlordYear::chargesAndItems()
{
    struct Charge
    {
        const char* lot;
        int month;
        QString label;
        QString amount;
    };
    const QList<Charge> charges = {
        {"AB01", 6, "Eau", "180"}, {"AB01", 7, "Eau", "90"}, {"AB02", 6, "Ordures", "120"}};
    QStringList occupants;
    select("Charge");
    QList<std::function<void(QWidget*)>> entries;
    for (const Charge& c : charges)
        entries << [c, &occupants](QWidget* dlg) {
            period(dlg, c.lot, c.month);
            occupants << text(dlg, "occupant").trimmed();
            typeInList(dlg, "libelle", c.label);
            fill(dlg, "montant", c.amount);
        };
    keyEntries("nouvcharges", entries);
    QCOMPARE(occupants, QStringList({QString::fromUtf8("Martin Léa"), "VACANT", "Petit Marc"}));
    QString chargesTotal;
    QStringList occupantsShown;
    inGrid("snapcharge", [&](QWidget* dlg) {
        chargesTotal = text(dlg, "total1").trimmed();
        occupantsShown = column(dlg->findChild<QTableView*>("g"), 10);
    });
    QCOMPARE(chargesTotal, QString("390,00"));
    QCOMPARE(occupantsShown,
             QStringList({QString::fromUtf8("Martin Léa"), "Petit Marc", "VACANT"}));

    select("Elem");
    keyEntries("nouvdivers",
               {[](QWidget* dlg) {
                    period(dlg, "AB01", 5);
                    dlg->findChild<QRadioButton*>("recette")->click();
                    typeInList(dlg, "librecette", QString::fromUtf8("13 Indemnité d'assurance"));
                    fill(dlg, "montant", "400");
                },
                [](QWidget* dlg) {
                    period(dlg, "AB02", 4);
                    dlg->findChild<QRadioButton*>("deduction")->click();
                    typeInList(dlg, "libdeduction", QString::fromUtf8("23 Prime d'assurance"));
                    fill(dlg, "montant", "250");
                }});
    QStringList itemTotals;
    inGrid("snapdivers", [&](QWidget* dlg) {
        itemTotals = {text(dlg, "total1").trimmed(), text(dlg, "total2").trimmed()};
    });
    QCOMPARE(itemTotals, QStringList({"400,00", "250,00"}));
    QCOMPARE(pvtest::shownTexts(), QStringList());
}

// AB01's charges of the year against the provisions its receipts brought.
void TestLandlordYear::chargeStatement()
{
    select("Charge");
    const auto ran = pvtest::whenModal("crxcharge", [](QWidget* dlg) {
        fill(dlg, "Text1", "2025");
        chooseLot(dlg, "Combo1", "AB01");
        pvtest::clickButton(dlg, "Print_Report");
        pvtest::clickButton(dlg, "Command1");
    });
    button("impr")->click();
    QVERIFY(*ran);
    QCOMPARE(pvtest::shownTexts(), QStringList());
    // 100 of provisions from Martin; 180 of water in his month, 90 in a month
    // the lot stood empty, which are the owner's, not a tenant's.
    const QString pdf = lastPdf();
    QVERIFY2(pdf.contains(QString::fromUtf8("LOCATAIRE Martin Léa Période")), qPrintable(pdf));
    QVERIFY(pdf.contains(QString::fromUtf8("06/2025 Provisions de charges 100,00 € 06/2025 Eau "
                                           "180,00 € 07/2025 Eau 90,00 € Totaux 100,00 € "
                                           "270,00 €")));
    QVERIFY(pdf.contains(QString::fromUtf8("vacant, à la charge du propriétaire : 90,00 €")));
    QVERIFY(pdf.contains(QString::fromUtf8("Solde restant dû par le locataire : 80,00 €")));
}

// The year's lease duty and additional tax of residence AB, one statement
// per owner of its lots, then owner 01's property-income return by the
// delivered grid of rubrics.
void TestLandlordYear::leaseDutyAndDeclaration()
{
    QStringList printed;
    ReportOutput::clearRuns();
    struct Statement
    {
        const char* key;
        QString form;
        QString from;
        QString to; // the year alone when empty
        const char* lot;
    };
    const Statement statements[] = {{"editdbta", "dbta", "01/2025", "12/2025", "AB01"},
                                    {"editdbta", "dbta", "01/2025", "12/2025", "AB02"},
                                    {"editfonc", "declarat", "2025", "", "AB01"}};
    const auto ran = pvtest::whenModal("Menufisc", [&](QWidget* bar) {
        for (const Statement& st : statements) {
            const auto done = pvtest::whenModal(st.form, [&](QWidget* dlg) {
                fill(dlg, "Text1", st.from);
                if (!st.to.isEmpty())
                    fill(dlg, "Text2", st.to);
                chooseLot(dlg, "Combo1", st.lot);
                pvtest::clickButton(dlg, "Impression");
                for (const auto& run : ReportOutput::runs())
                    printed << run.report + ": " + pvtest::flat(pvtest::pdfText(run.filePath));
                ReportOutput::clearRuns();
                pvtest::clickButton(dlg, "Command3D1");
            });
            clickBarButton(bar, st.key);
            QVERIFY(*done);
        }
        clickBarButton(bar, "sortie");
    });
    button("quittance")->click();
    QVERIFY(*ran);
    QCOMPARE(pvtest::shownTexts(), QStringList());
    QCOMPARE(printed.size(), 5);
    // The rents left after August's receipt went: Martin's 1200 on AB01 of
    // owner 01, the duty and the tax on it, above the floor; 700 and 750 on
    // AB02 of owner 02, below it.
    QVERIFY2(printed[0].startsWith("DECLDBTA.RPT: "), qPrintable(printed[0]));
    QVERIFY2(printed[0].contains(QString::fromUtf8("Dupré André")), qPrintable(printed[0]));
    QVERIFY2(printed[0].contains(QString::fromUtf8(
                 "Montant des loyers de la période 1 200,00 € Droit de bail encaissé 30,00 € "
                 "Droit de bail calculé 30,00 € Taxe additionnelle calculée 42,00 € Montant à "
                 "décaisser 72,00 €")),
             qPrintable(printed[0]));
    QVERIFY2(printed[1].startsWith("DBTA.RPT: "), qPrintable(printed[1]));
    QVERIFY(printed[1].contains(QString::fromUtf8("1 recette(s)")));
    QVERIFY(printed[1].contains(QString::fromUtf8("Totaux retenus par la déclaration 1 200,00 € "
                                                  "30,00 €")));
    QVERIFY2(printed[2].contains(QString::fromUtf8("Roux Claire")), qPrintable(printed[2]));
    QVERIFY2(printed[2].contains(QString::fromUtf8(
                 "Montant des loyers de la période 1 450,00 € Droit de bail encaissé 0,00 € "
                 "Droit de bail calculé 0,00 € Taxe additionnelle calculée 0,00 € Montant à "
                 "décaisser 0,00 €")),
             qPrintable(printed[2]));
    QVERIFY(printed[3].contains(QString::fromUtf8("Totaux retenus par la déclaration 1 450,00 € "
                                                  "0,00 €")));
    // Owner 01's return: the rent of AB01 and the payout 400; fees 78 with
    // 15,60 of TVA, the deductible works 500 with 100 of TVA, the duty and
    // the tax of owner 01's statement; 1600 - 765,60 = 834,40. AB02's
    // premium and works are owner 02's.
    QVERIFY2(printed[4].startsWith("DECLFONC.RPT: "), qPrintable(printed[4]));
    for (const char* line :
         {"11 Ligne 211 - Loyers bruts encaissés 1 200,00 €",
          "13 Ligne 213 - Subventions et indemnités d'assurance 400,00 €",
          "15 Ligne 215 - Total des recettes (211 + 212 + 213) 1 600,00 €",
          "21 Ligne 221 - Frais d'administration et de gestion 93,60 €",
          "24 Ligne 224 - Dépenses de réparation, d'entretien et d'amélioration 600,00 €",
          "31 Ligne 227 - Taxes : droit de bail 30,00 €",
          "32 Ligne 227 - Taxes : taxe additionnelle 42,00 €",
          "27 Ligne 227 - Total des taxes 72,00 €",
          "40 Ligne 240 - Total des frais et charges (221 à 229 - 230) 765,60 €",
          "61 Ligne 261 - Revenu foncier net (215 - 240 - 250) 834,40 €"})
        QVERIFY2(printed[4].contains(QString::fromUtf8(line)), line);
    QVERIFY(!printed[4].contains(QString::fromUtf8("250,00")));
    // A residence of two owners: one amount per owner, under keys of its own.
    QCOMPARE(ReadSetting("DroitBail", "MontantP01-2025AB", "?"), QString("30"));
    QCOMPARE(ReadSetting("TaxeAddit", "MontantP01-2025AB", "?"), QString("42"));
    QCOMPARE(ReadSetting("DroitBail", "MontantP02-2025AB", "?"), QString("0"));
    QCOMPARE(ReadSetting("DroitBail", "Montant2025AB", "?"), QString("?"));
}

// The four kinds of entries of 2025 go to their archives; chosen with
// "Archives", each grid shows the same rows and totals, read only.
void TestLandlordYear::archiveTheYear()
{
    struct Kind
    {
        const char* option;
        const char* grid;
        QStringList buttonsInArchive; // besides "Sortie"; the export stays in the archive
        const char* printForm = nullptr;
        const char* listed = nullptr; // the totals line of the printed list
    };
    const QList<Kind> kinds = {
        {"Recette",
         "snaprecette",
         {"SSCommand2", "exporter"},
         "crxrecette",
         "Total de l'année 2025 2 650,00 € 30,00 € 180,00 € 0,00 € 2 860,00 € -194,00 € -38,80 € "
         "3"},
        {"Depense",
         "snapdepense",
         {"SSCommand2", "exporter"},
         "crxdepense",
         "Dépenses déductibles 2 1 700,50 € 340,10 € 2 040,60 € Dépenses non déductibles 1 300,00 "
         "€ 60,00 € 360,00 € Dépenses totales 3 2 000,50 € 400,10 € 2 400,60 €"},
        // The statement of charges reads the live files only, now empty; it
        // still names the lot and the year.
        {"Charge",
         "snapcharge",
         {"SSCommand2", "exporter"},
         "crxcharge",
         "Lot AB01 - année 2025 LOGEMENT 3 place d'Italie 75013 Paris Aucune provision ni aucune "
         "charge"},
        {"Elem", "snapdivers", {"exporter"}}};
    auto shownGrid = [](QWidget* dlg) {
        QStringList out;
        auto* g = dlg->findChild<QTableView*>("g");
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 1; c < g->model()->columnCount(); ++c)
                cells << g->model()->index(r, c).data().toString();
            out << cells.join(u'|');
        }
        for (QLabel* l : dlg->findChildren<QLabel*>())
            if (l->objectName().startsWith(QLatin1String("total"), Qt::CaseInsensitive))
                out << l->objectName() + '=' + l->text().trimmed();
        return out;
    };
    for (const Kind& k : kinds) {
        select(k.option);
        QStringList live;
        int reviewed = 0;
        MessageService::clearShown();
        MessageService::setNextAnswer(QMessageBox::Ok);
        const auto ran = pvtest::whenModal("Archiv", [&](QWidget* archiv) {
            pvtest::whenModal("Affselect", [&](QWidget* period) {
                pvtest::whenModal(QLatin1String(k.grid), [&](QWidget* grid) {
                    live = shownGrid(grid);
                    reviewed =
                        grid->findChild<QTableView*>(QStringLiteral("g"))->model()->rowCount();
                    pvtest::clickButton(grid, QLatin1String(k.grid) == QLatin1String("snaprecette")
                                                  ? QStringLiteral("Command3D2")
                                                  : QStringLiteral("sortie"));
                });
                wholeYear(period);
            });
            pvtest::clickButton(archiv, "Archiver");
        });
        button("archive")->click();
        QVERIFY(*ran);
        // The question says how many of the entries reviewed go to the archive.
        const QStringList texts = pvtest::shownTexts();
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[0].startsWith(QString::fromUtf8("Confirmation de l'archivage : %1 "
                                                       "écritures vont passer dans ARC")
                                         .arg(reviewed)),
                 qPrintable(texts[0]));
        QCOMPARE(texts[1], QString::fromUtf8("L'archivage est terminé"));
        QVERIFY2(live.size() > 2, k.option);

        select(k.option, true);
        QVERIFY(button("saisie")->isHidden());
        QVERIFY(button("archive")->isHidden());
        QStringList archived, offered;
        inGrid(k.grid, [&](QWidget* grid) {
            archived = shownGrid(grid);
            for (QPushButton* b : grid->findChildren<QPushButton*>())
                if (!b->isHidden() && b->objectName() != "sortie" &&
                    b->objectName() != "Command3D2")
                    offered << b->objectName();
        });
        QCOMPARE(archived, live);
        QCOMPARE(offered, k.buttonsInArchive);
        if (k.listed) {
            // The list printed from the archive, the whole residence: the
            // totals of the grid.
            ReportOutput::clearRuns();
            const auto printed = pvtest::whenModal(QLatin1String(k.printForm), [&](QWidget* dlg) {
                fill(dlg, "Text1", "2025");
                if (dlg->findChild<QCheckBox*>("Check1"))
                    check(dlg, "Check1", true);
                pvtest::clickButton(dlg, "Print_Report");
                pvtest::clickButton(dlg, "Command1");
            });
            button("impr")->click();
            QVERIFY(*printed);
            const QString list = lastPdf();
            QVERIFY2(list.contains(QString::fromUtf8(k.listed)), qPrintable(list));
        }
        // The live file holds none of them any more.
        MessageService::clearShown();
        select(k.option);
        inGrid(k.grid, [](QWidget*) {});
        QCOMPARE(pvtest::shownTexts(),
                 QStringList({QString::fromUtf8("Aucune écriture n'a été sélectionnée")}));
    }
}

// The data saved on a medium, the program quit, then started in an empty
// folder and the data restored there: the same files, and the same account.
void TestLandlordYear::backupThenRestore()
{
    QTemporaryDir medium;
    const auto saved = pvtest::whenModal(
        "sauvegarde", [&](QWidget* dlg) { backupOrRestore(dlg, 0, "Drive1", medium.path()); });
    button("Command3D9")->click();
    QVERIFY(*saved);
    QCOMPARE(pvtest::shownTexts(),
             QStringList({QString::fromUtf8("Les sauvegardes se sont effectuées correctement")}));
    const QMap<QString, QByteArray> atBackup = dataFiles(m_dir->path());
    QVERIFY(atBackup.contains("RECETTES.MDB") && atBackup.contains("ARCRECET.MDB"));
    QVERIFY(atBackup.contains("PV.INI") && atBackup.contains("LOCATAIR.DTA"));
    QVERIFY(atBackup["ARCRECET.MDB"].contains("Petit Marc"));
    QCOMPARE(differing(dataFiles(QDir(medium.path()).filePath("SAUVEPV")), atBackup),
             QStringList());
    m_main->ShutDown();
    m_main.reset();

    auto fresh = std::make_unique<pvtest::TempDataDir>();
    m_main = std::make_unique<MainWindow>();
    m_main->StartUp();
    QVERIFY(!m_main->findChild<QLabel*>("Label12")->isHidden());
    MessageService::clearShown();
    const auto restored = pvtest::whenModal(
        "sauvegarde", [&](QWidget* dlg) { backupOrRestore(dlg, 1, "Drive2", medium.path()); });
    MessageService::setNextAnswer(QMessageBox::Yes);
    button("Command3D9")->click();
    QVERIFY(*restored);
    QCOMPARE(pvtest::shownTexts().size(), 2);
    QVERIFY(pvtest::shownTexts()[0].endsWith("Confirmez-vous la restauration ?"));
    QVERIFY(pvtest::shownTexts()[1].startsWith(
        QString::fromUtf8("La restauration s'est effectuée correctement")));
    QCOMPARE(differing(dataFiles(fresh->path()), atBackup), QStringList());
    QVERIFY(m_main->findChild<QLabel*>("Label12")->isHidden());

    // The windows read the restored data: Petit's account, and the settings
    // the fees are computed with.
    const Account account = petitsAccount();
    QCOMPARE(account.labels.size(), 14);
    QCOMPARE(account.balance, QString("0,00"));
    m_main->ShutDown();
    QCOMPARE(ReadSetting("Honoraires", "Taux", "?"), QString("8"));
    QCOMPARE(ReadSetting("Pravelle", "HonoAuto", "?"), QString("Yes"));
    m_main.reset();
    fresh.reset();
}

PV_TEST_MAIN(TestLandlordYear)
#include "tst_landlordyear.moc"
