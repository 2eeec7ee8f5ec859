/*
 * Drives the revision, index and tenancy windows as a user does, by typing, clicking and answering
 * message boxes, and checks what the grids, the messages, the printed or mailed letters and the
 * database files then hold. Most tests first build an rvtest::RevisionData, then open a window on
 * the shared context, whose clock setUp fixes in May 2025. Answers to message boxes are queued
 * before the click that opens them, and the messages shown pile up until clearShown(). Where
 * nothing may be written, the bytes of RECETTES.MDB and GESTION.MDB are compared before and after.
 */
#include "MailTestServer.h"
#include "RevisionTestData.h"
#include "WindowTestSupport.h"

#include "app/ui/MainWindow.h"
#include "base/Timings.h"
#include "base/ui/MessageService.h"
#include "browse/ui/ReportOutput.h"
#include "receipts/Generations.h"
#include "receipts/RentLookups.h"
#include "referential/ui/TenancyDialog.h"
#include "revision/RevisionApply.h"
#include "revision/ui/IndexDialog.h"
#include "revision/ui/RevisionDialog.h"
#include "revision/ui/RevisionWindows.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

using namespace pv;
using rvtest::S;

namespace {

// May is the month in which the test leases are revised, so the window opens with work to do and
// the letters are dated 10 May 2025.
const QDateTime kMay(QDate(2025, 5, 10), QTime(14, 0));

GenerationMonth May2025()
{
    // Dereferenced without a check because the year and month are constants known to be valid.
    return *GenerationMonth::check({.year = "2025", .month = "05"}, nullptr);
}

QAbstractItemModel* model(QWidget* w, const char* grid = "grille")
{
    auto* view = pvtest::child<QAbstractItemView>(w, QLatin1String(grid));
    return view ? view->model() : nullptr;
}

// "tick|tenant|lot|current|proposed|change|rule" per row ("x" ticked, "o"
// to tick, "" none), no-break spaces made plain.
QStringList rows(QWidget* w, const char* grid = "grille")
{
    // Without a model the loop does not run and the list stays empty, so the caller's comparison
    // fails and the test does not crash.
    QAbstractItemModel* m = model(w, grid);
    QStringList out;
    for (int r = 0; m && r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c) {
            const QVariant tick = m->index(r, c).data(Qt::CheckStateRole);
            const QString shown = m->index(r, c).data().toString();
            // A cell that has a check state gets its mark before its text. The tick column has no
            // text, so a row starts with "x|", "o|" or, when it cannot be ticked, just "|".
            cells << (tick.isValid() ? (tick.toInt() == Qt::Checked ? "x" : "o") + shown : shown);
        }
        out << pvtest::flat(cells.join(u'|'));
    }
    return out;
}

void tick(QWidget* w, int row, bool on)
{
    // Goes through the model, so the row need not be in view as it would for a click.
    QVERIFY(model(w)->setData(model(w)->index(row, 0), on ? Qt::Checked : Qt::Unchecked,
                              Qt::CheckStateRole));
}

void typeInto(QWidget* w, const char* field, const QString& text)
{
    auto* edit = pvtest::child<QLineEdit>(w, QLatin1String(field));
    // A failed check here leaves this helper alone: the caller goes on, though the test is already
    // marked as failed.
    QVERIFY(edit);
    // Selecting all and pressing Backspace empties the box first, so the text replaces what was
    // there and the box gets real key events.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

QString boxText(QWidget* w, const char* field)
{
    auto* edit = pvtest::child<QLineEdit>(w, QLatin1String(field));
    // Tells a missing box from one that is there but empty.
    return edit ? edit->text() : QStringLiteral("<none>");
}

// Picks a row of a grid as a click does.
void pick(QWidget* w, int row, const char* grid = "grille")
{
    auto* view = pvtest::child<QAbstractItemView>(w, QLatin1String(grid));
    const QModelIndex index = view->model()->index(row, 1);
    // visualRect() is given in the viewport's coordinates, so the click goes to the viewport and
    // not to the view around it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(index).center());
}

// Whether every column of a grid shows whole, without scrolling sideways.
bool columnsFit(QWidget* w, const char* grid)
{
    auto* view = pvtest::child<QTableView>(w, QLatin1String(grid));
    int width = 0;
    for (int c = 0; view && c < view->model()->columnCount(); ++c)
        width += view->columnWidth(c);
    // A missing grid gives false; its width of 0 would otherwise seem to fit.
    return view && width <= view->viewport()->width();
}

// Two widgets of one box that overlap, "label / grid", at the window's
// least size; empty when none do.
QStringList overlapsAtLeastSize(QWidget* w)
{
    // The order matters: shrink the window, make its own layout follow at once, then let the
    // nested boxes handle their resize. Geometries read earlier would still be those of the larger
    // size.
    w->resize(w->minimumSizeHint());
    w->layout()->activate();
    QCoreApplication::processEvents(); // the boxes' own layouts follow their resize
    QList<QWidget*> boxes = w->findChildren<QWidget*>();
    // findChildren() leaves out the window itself, whose direct children must be compared too.
    boxes << w;
    QStringList out;
    for (QWidget* box : std::as_const(boxes)) {
        // Only children of one box are compared, because geometry() is relative to the parent.
        // Hidden widgets, such as the pages of other tabs, and separate windows are left out, as
        // they take no room in the box.
        QList<QWidget*> kids;
        for (QObject* o : box->children())
            if (auto* k = qobject_cast<QWidget*>(o); k && k->isVisibleTo(w) && !k->isWindow())
                kids << k;
        // Starting the second index after the first takes each pair once and never a widget with
        // itself.
        for (int i = 0; i < kids.size(); ++i)
            for (int j = i + 1; j < kids.size(); ++j)
                if (kids[i]->geometry().intersects(kids[j]->geometry()))
                    out << QStringLiteral("%1 / %2").arg(
                        QString::fromLatin1(kids[i]->metaObject()->className()),
                        QString::fromLatin1(kids[j]->metaObject()->className()));
    }
    return out;
}

QStringList letterPages(const QString& pdf)
{
    // Pages are parted by form feeds. A feed after the last page leaves a blank piece at the end,
    // which would make the page count one too high.
    QStringList pages = pvtest::pdfText(pdf).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString& p : pages)
        p = pvtest::flat(p);
    return pages;
}

} // namespace

class TestRevisionWindows : public pvtest::WindowTestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        // The windows take their month and dates from this clock, so results do not depend on the
        // day the tests are run. A test that needs another day sets it again.
        ctx().clock.setFixed(kMay);
        // The waits of the start-up and closing screens are cut down, so that the tests do not sit
        // through them.
        Timings::current().welcomeBeforeCheck = 1;
        Timings::current().welcomeAfterCheck = 1;
        Timings::current().farewell = 1;
    }

private slots:
    // The window end to end: the month's list, one apply that writes the
    // history and prints the letter, the next forecasts at the new rent, and
    // a second apply that writes nothing.
    void applyFromTheWindow()
    {
        rvtest::RevisionData data;
        QTemporaryDir pdfs;
        // Set before anything is printed: the reports go to PDF files whose text can be read back,
        // until endRedirect().
        ReportOutput::redirectToPdf(pdfs.path());
        RevisionDialog w(ctx());
        QVERIFY(pvtest::activate(&w));
        QCOMPARE(boxText(&w, "txtMois"), QStringLiteral("05/2025"));
        // Durand's rent follows the index: 612,35 × 145,47 / 143,46 = 620,9296, rounded to 620,93,
        // or +1,40 %. Martin's is frozen by the energy class but still ticked, since the revision
        // is recorded at the same rent. Petit's lease has no clause, so the row has neither a tick
        // nor a proposed rent.
        QCOMPARE(rows(&w),
                 QStringList({S("x|DURAND Paul|A101|612,35 €|620,93 €|+1,40 %|Variation de l'IRL "
                                "(T1 2025 : 145,47, T1 2024 : 143,46)"),
                              S("x|MARTIN Anne|A102|700,00 €|700,00 €|0,00 %|Logement classé F : "
                                "pas de hausse depuis le 24 août 2022"),
                              S("|PETIT Claire|A103|450,00 €|||Le bail n'a pas de clause de "
                                "révision du loyer")}));
        QVERIFY(
            pvtest::child<QLabel>(&w, "lblIgnores")
                ->text()
                .contains(S("BLANC Luc (lot A104) : le lot n'existe plus dans les résidences")));
        QVERIFY(pvtest::child<QLabel>(&w, "lblDetail")
                    ->text()
                    .startsWith(S("Nouveau loyer à partir de 05/2025.")));
        QCOMPARE(overlapsAtLeastSize(&w), QStringList());

        // Queued first, because the question opens and must be answered while the click is still
        // being handled.
        MessageService::setNextAnswer(QMessageBox::Yes);
        pvtest::clickButton(&w, "cmdAppliquer");
        // The question comes first, then the report of what was done.
        QCOMPARE(MessageService::shown().size(), 2);
        QCOMPARE(MessageService::shown()[0].icon, MessageService::Icon::Question);
        QVERIFY(MessageService::shown()[0].text.startsWith(
            S("Appliquer les 2 révisions cochées de 05/2025 ?")));
        QCOMPARE(MessageService::shown()[1].text, S("2 révisions appliquées."));
        // The first five rent rows are skipped and a single new one follows, for Durand. Martin's
        // rent does not change, so he gets a history record, counted on the next line, but no rent
        // row.
        QCOMPARE(data.rentRows().mid(5), QStringList{"A101 DURAND Paul 05/2025 620.93 0 45 5"});
        QCOMPARE(data.records().size(), 2);

        // The letter: one page, for the rent that changes.
        QCOMPARE(ReportOutput::runs().size(), 1);
        QCOMPARE(ReportOutput::runs()[0].report, QStringLiteral("REVISION.RPT"));
        const QStringList pages = letterPages(ReportOutput::runs()[0].filePath);
        // Two revisions were applied but one page printed: an unchanged rent calls for no letter.
        QCOMPARE(pages.size(), 1);
        // The page is flattened to single blanks, so a phrase may run across lines of the layout.
        // The letter has to show the whole sum, with both indices, so that the tenant can redo it.
        for (const char* said :
             {"BAILLEUR LOCATAIRE MARTIN Jean DURAND Paul", "5 rue de la Paix", "3 place Bellecour",
              "69002 Lyon", "RÉVISION ANNUELLE DU LOYER", "Révision 2025 — à partir de mai 2025",
              "Votre bail prévoit la révision du loyer chaque année au mois de mai",
              "sur la base du 1er trimestre", "Ancien indice : T1 2024 143,46",
              "Nouvel indice : T1 2025 145,47", "612,35 € × 145,47 / 143,46 = 620,93 €",
              "Loyer actuel 612,35 €", "Nouveau loyer à partir de mai 2025 620,93 €",
              "Fait le 10 mai 2025"})
            QVERIFY2(pages[0].contains(S(said)), qPrintable(S(said) + u'\n' + pages[0]));

        // The window shows what was made; the next forecasts call the new rent.
        QCOMPARE(rows(&w).first(), S("o|DURAND Paul|A101|612,35 €|620,93 €|+1,40 %|Révision 2025 "
                                     "faite le 10/05/2025"));
        {
            // Opened in a block of its own, so the connection is closed before the tables and the
            // file's bytes are read.
            auto db = pvtest::openDatabase("RECETTES.MDB");
            QCOMPARE(GenerateForecasts(*db, May2025(), ReferenceFileLookups::read(), kMay,
                                       [] { return true; })
                         .status,
                     GenerationResult::Status::Done);
        }
        bool called = false;
        // The forecast must call exactly 620.93. Comparing doubles for equality works only because
        // the rent was rounded to the cent when stored; the unrounded 620.9296 would not match.
        for (const QVariantMap& line : pvtest::tableRows("RECETTES.MDB", "journal"))
            called = called || (line["code"] == "A101" && line["type2"] == "L" &&
                                line["appel"].toDouble() == 620.93);
        QVERIFY(called);

        // A second apply writes nothing, even with the revision made ticked.
        const QByteArray receipts = pvtest::readBytes(data.file("RECETTES.MDB"));
        const QByteArray management = pvtest::readBytes(data.file("GESTION.MDB"));
        // Ticked by hand, because the apply has to leave out a revision already made even when the
        // row is ticked.
        tick(&w, 0, true);
        // The two messages of the first apply would otherwise still be in the list compared below.
        MessageService::clearShown();
        pvtest::clickButton(&w, "cmdAppliquer");
        QCOMPARE(pvtest::shownTexts(),
                 QStringList{S("Cochez les révisions à appliquer : aucune révision cochée n'est "
                               "à faire.")});
        QCOMPARE(pvtest::readBytes(data.file("RECETTES.MDB")), receipts);
        QCOMPARE(pvtest::readBytes(data.file("GESTION.MDB")), management);

        // Its letter can still be printed, as it was made.
        pvtest::clickButton(&w, "cmdImprimer");
        // Runs add up over the test, so the second one is this reprint. It gives the rent as it
        // was made, though nothing was left to apply.
        QCOMPARE(ReportOutput::runs().size(), 2);
        QVERIFY(letterPages(ReportOutput::runs()[1].filePath)
                    .value(0)
                    .contains(S("Nouveau loyer à partir de mai 2025 620,93 €")));
        ReportOutput::endRedirect();
    }

    // The letters of the revisions ticked sent by e-mail instead of printed:
    // one to the tenant whose rent changes, none for the rent that stays.
    void lettersSentByMail()
    {
        rvtest::RevisionData data;
        pvtest::MailTestServer server("accept");
        QVERIFY2(server.started(), qPrintable(server.why()));
        // The mail settings must point at the local server before the window sends, or the letter
        // would not reach it.
        pvtest::keepLocalMailServer(server.port());
        Timings::current().mailTransfer = 3000;
        QTemporaryDir pdfs;
        // Nothing should be printed here; the redirect lets the empty list of runs prove it.
        ReportOutput::redirectToPdf(pdfs.path());
        RevisionDialog w(ctx());
        QVERIFY(pvtest::activate(&w));
        // The address is queued as the answer to the input box that opens during the sending.
        MessageService::setNextInput("paul.durand@example.org");
        pvtest::clickButton(&w, "cmdEnvoyer");
        QVERIFY(ReportOutput::runs().isEmpty());
        ReportOutput::endRedirect();
        // Both revisions are ticked but one mail goes out, since Martin's rent stays the same.
        QCOMPARE(server.mails().size(), 1);
        // The attachment is unpacked here, so the directory has to last until the PDF has been
        // read.
        const QTemporaryDir out;
        const pvtest::ReadMail mail = pvtest::readMail(server.mails()[0], out.path());
        QCOMPARE(mail.to, "DURAND Paul <paul.durand@example.org>");
        QCOMPARE(mail.attachments.size(), 1);
        // The name is built from the lot and the month, with dashes where the month shows a slash.
        QCOMPARE(mail.attachments[0].name, "Revision-du-loyer-A101-05-2025.pdf");
        const QString text = pvtest::flat(pvtest::pdfText(mail.attachments[0].file));
        QVERIFY2(text.contains(S("Nouveau loyer à partir de mai 2025 620,93 €")), qPrintable(text));
        QVERIFY2(!text.contains("MARTIN Anne"), qPrintable(text));
    }

    // A fall of the index is said before anything is written.
    void fallOfTheIndexSaidBeforeWriting()
    {
        rvtest::RevisionData data;
        const QDateTime may2026(QDate(2026, 5, 11), QTime(9, 0));
        {
            // Closed at the end of the block, before the window opens the same file.
            auto db = OpenManagementDatabase(nullptr);
            QVERIFY(db);
            // 140,00 is below the 145,47 of the year before, which makes the index fall from one
            // first quarter to the next.
            QCOMPARE(AddIndexValue(*db, "2026T1", "140,00", "", may2026).status,
                     RowOutcome::Status::Saved);
        }
        // Moved a year on before the window is built, as it picks its month when it opens.
        ctx().clock.setFixed(may2026);
        RevisionDialog w(ctx());
        QVERIFY(pvtest::activate(&w));
        // The 2025 revision was not applied in this test, so the rent is still 612,35: × 140,00 /
        // 145,47 = 589,32, or -3,76 %.
        QCOMPARE(rows(&w).first(), S("x|DURAND Paul|A101|612,35 €|589,32 €|-3,76 %|Variation de "
                                     "l'IRL (T1 2026 : 140,00, T1 2025 : 145,47)"));
        const QByteArray receipts = pvtest::readBytes(data.file("RECETTES.MDB"));
        const QByteArray management = pvtest::readBytes(data.file("GESTION.MDB"));
        MessageService::setNextAnswer(QMessageBox::No);
        pvtest::clickButton(&w, "cmdAppliquer");
        // One message, the question itself: after No there is no report of work done.
        QCOMPARE(MessageService::shown().size(), 1);
        const QString question = pvtest::flat(MessageService::shown()[0].text);
        // The rent of the lot rated F may fall too.
        QVERIFY2(question.endsWith(S("L'indice a baissé : le loyer diminue pour DURAND Paul (lot "
                                     "A101) : 589,32 € au lieu de 612,35 € MARTIN Anne (lot A102) "
                                     ": 673,68 € au lieu de 700,00 €")),
                 qPrintable(question));
        QCOMPARE(pvtest::readBytes(data.file("RECETTES.MDB")), receipts);
        QCOMPARE(pvtest::readBytes(data.file("GESTION.MDB")), management);
    }

    void monthTypedIsChecked()
    {
        rvtest::RevisionData data;
        RevisionDialog w(ctx());
        QVERIFY(pvtest::activate(&w));
        typeInto(&w, "txtMois", "13/2025");
        pvtest::clickButton(&w, "cmdAfficher");
        QCOMPARE(pvtest::shownTexts(), QStringList{S("Le mois doit être compris entre 01 et 12")});
        // The refusal brings the user back to the box to correct.
        QVERIFY(pvtest::child<QLineEdit>(&w, "txtMois")->hasFocus());
        // Claimed in June: late, from June.
        ctx().clock.setFixed(QDateTime(QDate(2025, 6, 16), QTime(9, 0)));
        // The clock moved while the window stayed open, so the list must be worked out for the new
        // day. The month typed without its zero is shown again as 06/2025.
        typeInto(&w, "txtMois", "6/2025");
        pvtest::clickButton(&w, "cmdAfficher");
        QCOMPARE(boxText(&w, "txtMois"), QStringLiteral("06/2025"));
        QCOMPARE(rows(&w).size(), 2); // the lease without a clause is listed in May
        // A revision claimed late starts in the month it is claimed and is not carried back to
        // May.
        const QString detail = pvtest::child<QLabel>(&w, "lblDetail")->text();
        QVERIFY2(detail.contains(S("Nouveau loyer à partir de 06/2025.")), qPrintable(detail));
    }

    // Without GESTION.MDB the window says why and writes nothing.
    void filesThatCannotBeRead()
    {
        pvtest::TempDataDir dir;
        RevisionDialog w(ctx());
        QVERIFY(pvtest::child<QLabel>(&w, "lblIgnores")
                    ->text()
                    .startsWith(S("Les révisions ne peuvent pas être calculées : RECETTES.MDB")));
        // The reason stands in the label, no message box opens, and the button that would write is
        // greyed out.
        QVERIFY(!pvtest::child<QWidget>(&w, "cmdAppliquer")->isEnabled());
        QVERIFY(MessageService::shown().isEmpty());
    }

    void indexWindowAddsAQuarter()
    {
        rvtest::RevisionData data;
        IndexDialog w(ctx());
        QVERIFY(pvtest::activate(&w));
        // The 27 quarters delivered, up to T3 2025; T4 is the next one to add.
        QCOMPARE(model(&w, "grilleIndices")->rowCount(), 27);
        QVERIFY(columnsFit(&w, "grilleIndices"));
        // As short as it may be, the wrapped notes keep their lines.
        QCOMPARE(overlapsAtLeastSize(&w), QStringList());
        QCOMPARE(rows(&w, "grillePlafonds"),
                 QStringList{S("T3 2022 à T1 2024|3,5 %|2,5 %|16 août 2022")});
        QCOMPARE(rows(&w, "grilleGels").size(), 4);

        typeInto(&w, "txtTrimestre", "T4 2025");
        typeInto(&w, "txtValeur", "146,1");
        pvtest::clickButton(&w, "cmdAjouter");
        QCOMPARE(pvtest::shownTexts(), QStringList{S("L'indice « 146,1 » doit être un nombre "
                                                     "positif à deux décimales, par exemple "
                                                     "145,47")});
        // The quarter box keeps its text after the refusal, so the value alone is typed again
        // below.
        QVERIFY(pvtest::child<QLineEdit>(&w, "txtValeur")->hasFocus());
        typeInto(&w, "txtValeur", "146,10");
        // Enter in the value box adds the quarter just as the button does.
        QTest::keyClick(pvtest::child<QLineEdit>(&w, "txtValeur"), Qt::Key_Return);
        QCOMPARE(model(&w, "grilleIndices")->rowCount(), 28);
        // No publication date was typed, so the row carries the usual day for a fourth quarter.
        QCOMPARE(rows(&w, "grilleIndices").last(), QStringLiteral("T4 2025|146,10|15/01/2026"));
        QCOMPARE(boxText(&w, "txtTrimestre"), QString());
        QVERIFY(columnsFit(&w, "grilleIndices")); // not widened by the reload

        MessageService::clearShown();
        // The same quarter in its stored form and with another value: it is refused on the quarter
        // alone, and the message quotes the 146,10 already in the table, not the 146,20 typed.
        typeInto(&w, "txtTrimestre", "2025T4");
        typeInto(&w, "txtValeur", "146,20");
        pvtest::clickButton(&w, "cmdAjouter");
        QCOMPARE(pvtest::shownTexts(),
                 QStringList{S("L'indice du T4 2025 est déjà dans la table (146,10)")});
        QVERIFY(pvtest::child<QLineEdit>(&w, "txtTrimestre")->hasFocus());
        QCOMPARE(pvtest::tableRows("GESTION.MDB", "indices_irl").size(), 28);
    }

    // The law changed in the index window: a cap added limits the revision
    // the plan computes, and removed no longer does; a freeze removed lets
    // the rent rise; refusals said, on the box they are about.
    void indexWindowChangesTheLaw()
    {
        rvtest::RevisionData data;
        // Opens a new revision window on each call, so the plan is worked out again from the
        // tables as they are now. A row that does not exist gives an empty string.
        auto revised = [this](int row) {
            RevisionDialog r(ctx());
            return rows(&r).value(row);
        };
        IndexDialog w(ctx());
        QVERIFY(pvtest::activate(&w));
        // T1 2024 is the last quarter of the delivered cap, so starting there overlaps it by that
        // one quarter.
        typeInto(&w, "txtPremier", "2024T1");
        typeInto(&w, "txtDernier", "2025T4");
        typeInto(&w, "txtTaux", "1");
        typeInto(&w, "txtTauxOutremer", "0,5");
        typeInto(&w, "txtLoi", "01/02/2025");
        pvtest::clickButton(&w, "cmdAjouterPlafond");
        QCOMPARE(pvtest::shownTexts(), QStringList{S("Les plafonds du T3 2022 au T1 2024 et du T1 "
                                                     "2024 au T4 2025 se chevauchent")});
        QVERIFY(pvtest::child<QLineEdit>(&w, "txtPremier")->hasFocus());
        MessageService::clearShown();
        // The boxes keep their text after a refusal. Moving the first quarter on clears the
        // overlap, which leaves the zero rate as the one fault.
        typeInto(&w, "txtPremier", "2025T1");
        typeInto(&w, "txtTaux", "0");
        pvtest::clickButton(&w, "cmdAjouterPlafond");
        QCOMPARE(pvtest::shownTexts().size(), 1);
        QVERIFY(pvtest::shownTexts()[0].startsWith(S("Le taux « 0 » doit être plus grand que 0")));
        QVERIFY(pvtest::child<QLineEdit>(&w, "txtTaux")->hasFocus());
        QCOMPARE(pvtest::tableRows("GESTION.MDB", "plafonds_irl").size(), 1);

        // Enter in the cap's boxes adds the cap, not a quarter.
        MessageService::clearShown();
        typeInto(&w, "txtTaux", "1");
        QTest::keyClick(pvtest::child<QLineEdit>(&w, "txtLoi"), Qt::Key_Return);
        QCOMPARE(MessageService::shown().size(), 0);
        QCOMPARE(rows(&w, "grillePlafonds"),
                 QStringList({S("T3 2022 à T1 2024|3,5 %|2,5 %|16 août 2022"),
                              S("T1 2025 à T4 2025|1 %|0,5 %|1er février 2025")}));
        QCOMPARE(boxText(&w, "txtPremier"), QString());
        // Still 27: Enter in the cap's boxes did not go to the button that adds a quarter.
        QCOMPARE(model(&w, "grilleIndices")->rowCount(), 27);
        const QString capped = revised(0);
        // The index would allow +1,40 %, but T1 2025 now falls under the 1 % cap: 612,35 × 1,01 =
        // 618,47. The overseas rate of 0,5 % would have given 615,41.
        QVERIFY2(capped.startsWith(S("x|DURAND Paul|A101|612,35 €|618,47 €|+1,00 %|")),
                 qPrintable(capped));

        // Removed after a question, No by default.
        pvtest::clickButton(&w, "cmdSupprimerPlafond");
        // Nothing is selected yet, so a choice is asked for and no question is put.
        QCOMPARE(pvtest::shownTexts(),
                 QStringList{S("Choisissez d'abord dans la liste le plafond à supprimer.")});
        MessageService::clearShown();
        // Row 1 is the cap just added, after the delivered one.
        pick(&w, 1, "grillePlafonds");
        MessageService::setNextAnswer(QMessageBox::No);
        pvtest::clickButton(&w, "cmdSupprimerPlafond");
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(MessageService::shown()[0].defaultButton, QMessageBox::No);
        QVERIFY(MessageService::shown()[0].text.startsWith(
            S("Supprimer le plafond du T1 2025 au T4 2025 (1 %, outre-mer 0,5 %) ?")));
        QCOMPARE(rows(&w, "grillePlafonds").size(), 2);
        // The row is not picked again, so the selection has to outlast the first answer of No.
        MessageService::setNextAnswer(QMessageBox::Yes);
        pvtest::clickButton(&w, "cmdSupprimerPlafond");
        QCOMPARE(rows(&w, "grillePlafonds"),
                 QStringList{S("T3 2022 à T1 2024|3,5 %|2,5 %|16 août 2022")});
        QVERIFY(revised(0).startsWith(S("x|DURAND Paul|A101|612,35 €|620,93 €|+1,40 %|")));

        // The freezes: a class and territory once; MARTIN's F may rise once
        // the freeze of F in metropolitan France is gone.
        MessageService::clearShown();
        // The freezes are on the second tab, which must be the current one: a box on a hidden page
        // cannot take the focus checked below.
        pvtest::child<QTabWidget>(&w, "ongLimites")->setCurrentIndex(1);
        auto* cls = pvtest::child<QComboBox>(&w, "cboClasse");
        cls->setCurrentText("F");
        pvtest::child<QCheckBox>(&w, "chkOutremer")->setChecked(true);
        typeInto(&w, "txtDepuis", "01/01/2026");
        QTest::keyClick(pvtest::child<QLineEdit>(&w, "txtDepuis"), Qt::Key_Return);
        // The date differs from the stored one, but class and territory alone decide whether a
        // freeze is already there.
        QCOMPARE(pvtest::shownTexts(),
                 QStringList{S("La classe F outre-mer est déjà dans la table")});
        QVERIFY(cls->hasFocus());
        MessageService::clearShown();
        // The overseas tick and the date stay from the refused entry, so this adds class E
        // overseas.
        cls->setCurrentText("E");
        pvtest::clickButton(&w, "cmdAjouterGel");
        QCOMPARE(MessageService::shown().size(), 0);
        QCOMPARE(rows(&w, "grilleGels").last(), S("E|Outre-mer|1er janvier 2026"));
        // Martin's lot is rated F in metropolitan France, so the new freeze for E overseas changes
        // nothing for it.
        QVERIFY(revised(1).startsWith(S("x|MARTIN Anne|A102|700,00 €|700,00 €|0,00 %|")));
        // Row 0 is the freeze of F in metropolitan France, the one that holds Martin's rent.
        pick(&w, 0, "grilleGels");
        MessageService::setNextAnswer(QMessageBox::Yes);
        pvtest::clickButton(&w, "cmdSupprimerGel");
        QVERIFY(MessageService::shown()[0].text.startsWith(
            S("Supprimer le gel de loyer de la classe F en métropole ?")));
        // Four delivered, one added, one removed. The first row left is that of class G.
        QCOMPARE(rows(&w, "grilleGels").size(), 4);
        QCOMPARE(rows(&w, "grilleGels").first(), S("G|Métropole|24 août 2022"));
        const QString risen = revised(1);
        // The percent sign matters in the search: a rent such as 700,00 € must not be taken for a
        // change of 0,00 %.
        QVERIFY2(!risen.contains(S("0,00 %")), qPrintable(risen));
    }

    // The lease's terms in the tenancy screen: the defaults of the entry
    // shown, terms typed kept with the tenant, renamed or not, and saved
    // when the screen closes.
    void termsInTheTenancyScreen()
    {
        rvtest::RevisionData data;
        // Made before the screen opens, so that a history record exists under the old name for the
        // renaming to carry along.
        QVERIFY(ApplyRevisions({{"A101", "DURAND Paul"}}, *Period::of(2025, 5), FeeSettings(), kMay)
                    .ok);
        // The tenancy screen gets the box of terms through this pointer, so it has to be set
        // before the dialog is built.
        ctx().tenancyPanel = &MakeRevisionTermsPanel;
        ctx().currentLotLine = QStringLiteral("A101 3 place Bellecour");
        {
            TenancyDialog w(ctx());
            QVERIFY(pvtest::activate(&w));
            QVERIFY(pvtest::child<QWidget>(&w, "fraRevision"));
            pick(&w, 1); // by entry: LEROY, then DURAND
            QCOMPARE(boxText(&w, "txtNom"), QStringLiteral("DURAND Paul"));
            QCOMPARE(boxText(&w, "txtMoisRevision"), QStringLiteral("5"));
            QCOMPARE(boxText(&w, "txtTrimestre"), QStringLiteral("2019T1"));
            QVERIFY(pvtest::child<QCheckBox>(&w, "chkClause")->isChecked());

            typeInto(&w, "txtMoisRevision", "13");
            pvtest::clickButton(&w, "cmdModifier");
            QCOMPARE(pvtest::shownTexts(), QStringList{S("Le mois de révision doit être un nombre "
                                                         "entier de 1 à 12")});
            // The refused change leaves the tenant on screen, ready to be corrected.
            QCOMPARE(boxText(&w, "txtNom"), QStringLiteral("DURAND Paul")); // not stored

            typeInto(&w, "txtMoisRevision", "7");
            auto* energy = pvtest::child<QComboBox>(&w, "cboClasse");
            energy->setFocus();
            // Four steps down from "inconnue" end on D. The keys act on the list as the user
            // would.
            for (int i = 0; i < 4; ++i) // inconnue, A, B, C, D
                QTest::keyClick(energy, Qt::Key_Down);
            // Name and terms change in one go, so the terms have to follow the tenant to the new
            // name.
            typeInto(&w, "txtNom", "DURAND Pierre");
            pvtest::clickButton(&w, "cmdModifier");
            // Moving to another tenant and back shows that the terms are kept per tenant and not
            // just left standing in the boxes.
            pick(&w, 0); // LEROY: the defaults of his entry
            QCOMPARE(boxText(&w, "txtMoisRevision"), QStringLiteral("1"));
            QCOMPARE(pvtest::child<QComboBox>(&w, "cboClasse")->currentText(),
                     QStringLiteral("inconnue"));
            pick(&w, 1);
            QCOMPARE(boxText(&w, "txtNom"), QStringLiteral("DURAND Pierre"));
            QCOMPARE(boxText(&w, "txtMoisRevision"), QStringLiteral("7"));
            QCOMPARE(pvtest::child<QComboBox>(&w, "cboClasse")->currentText(), QStringLiteral("D"));
            // Closing is what writes the terms; until then the changes live in the screen.
            pvtest::clickButton(&w, "cmdFermer");
        }
        QStringList stored;
        for (const QVariantMap& r : pvtest::tableRows("GESTION.MDB", "revision_baux"))
            stored << QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(r["code"].toString(), r["nomlocat"].toString(),
                               r["mois_revision"].toString(), r["trimestre_reference"].toString(),
                               r["classe_energie"].toString());
        // Lot A101 comes last because its rows are replaced on saving, while those of the other
        // lots stay where they were. Leroy has no row: terms left at their defaults are not
        // stored.
        QCOMPARE(stored, QStringList({"A102 MARTIN Anne 5 2020T1 F", "A103 PETIT Claire 5 2021T1 ",
                                      "A101 DURAND Pierre 7 2019T1 D"}));
        // The revision made goes with the new name: not to be made twice.
        QVERIFY(data.records().first().startsWith("A101 DURAND Pierre 2025 "));
    }

    // At start-up the reminder lists the revisions due; OK opens the window.
    void startUpRemindsTheRevisionsDue()
    {
        rvtest::RevisionData data;
        MainWindow main;
        // Fixed before StartUp(), which looks for the revisions due on the day this clock gives.
        main.context().clock.setFixed(kMay);
        QStringList lines;
        bool revisionOpened = false;
        // Both handlers are set before StartUp(), because the modal windows it opens hold it until
        // something closes them.
        pvtest::whenModal("revision", [&](QWidget* w) {
            revisionOpened = true;
            pvtest::clickButton(w, "cmdFermer");
        });
        const auto shown = pvtest::whenModal("confeche", [&](QWidget* w) {
            // The reminder has fifteen numbered labels, from Label2(0) to Label2(14); the empty
            // ones are skipped, so the list holds just the lines in use.
            for (int i = 0; i < 15; ++i)
                if (auto* l = w->findChild<QLabel*>(QStringLiteral("Label2(%1)").arg(i));
                    l && !l->text().isEmpty())
                    lines << l->text();
            pvtest::clickButton(w, "Command1");
        });
        main.StartUp();
        QVERIFY(*shown);
        // Petit is not reminded: without a clause in the lease there is no revision to make.
        // Martin is, although the rent is frozen.
        QCOMPARE(lines, QStringList({S("Révision du loyer : DURAND Paul (lot A101)"),
                                     S("Révision du loyer : MARTIN Anne (lot A102)")}));
        QVERIFY(revisionOpened);
    }
};

PV_TEST_MAIN(TestRevisionWindows)
#include "tst_revisionwindows.moc"
