/*
 * Drives the label list screen through its widgets, with its message boxes and prompts scripted by
 * MessageService, then checks the lists shown, the messages recorded and the files left on disk.
 * Each test copies a fixture into its own temporary folder before it builds the dialog, which
 * fills its three lists from the files there; closing the dialog writes them back. Answers to a
 * prompt or question have to be queued before the click that raises it. The folder is declared
 * ahead of the dialog, so the dialog is destroyed while its folder still exists.
 */
#include "WindowTestSupport.h"

#include "ScreenDriver.h"
#include "base/AppContext.h"

#include "referential/ui/LabelListsDialog.h"
#include "store/Cp1252.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QDir>
#include <QListView>
#include <QTabWidget>

using namespace pv;
using namespace pvtest;

namespace {

// Reads the labels from the view's model in row order, so a comparison covers their order and
// repeats as well as their text. It shows what the screen holds, which the files match only once
// the dialog has been closed.
QStringList labels(QWidget* d, const QString& list)
{
    QStringList out;
    QAbstractItemView* v = grid(d, list);
    for (int r = 0; r < v->model()->rowCount(); ++r)
        out.append(v->model()->index(r, 0).data().toString());
    return out;
}

void selectLabel(QWidget* d, const QString& list, int row)
{
    QAbstractItemView* v = grid(d, list);
    // ClearAndSelect drops any earlier selection, so exactly one row is chosen for the next change
    // or deletion. The row has to exist: for any other number the model gives an invalid index and
    // nothing ends up selected.
    v->selectionModel()->select(v->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

} // namespace

class TestLabelListScreen : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    // Nothing is edited here: closing alone rewrites the lists. The result is compared byte for
    // byte with the expected files, so order, encoding and line ends all count.
    void closingRewritesSorted()
    {
        TempDataDir dir;
        copyFixture("referential-labels", dir.path());
        LabelListsDialog d(ctx());
        d.show();
        QCOMPARE(d.windowTitle(), QString::fromUtf8("Mise à jour des fichiers divers"));
        auto* tabs = child<QTabWidget>(&d, "onglets");
        QCOMPARE(shownCaption(tabs->tabText(0)), QString("Nature de charges"));
        QCOMPARE(shownCaption(tabs->tabText(1)),
                 QString::fromUtf8("Déclaration foncière : recettes"));
        QCOMPARE(shownCaption(tabs->tabText(2)),
                 QString::fromUtf8("Déclaration foncière : déductions"));
        QCOMPARE(child<QLineEdit>(&d, "txtCharges")->maxLength(), 30);
        QCOMPARE(child<QLineEdit>(&d, "txtRecettes")->maxLength(), 60);
        QCOMPARE(child<QLineEdit>(&d, "txtDeductions")->maxLength(), 60);
        click(&d, "cmdFermer");
        QVERIFY(!d.isVisible());
        for (const QString& f : {RefFile::ChargeLabels, RefFile::IncomeLabels})
            QCOMPARE(readBytes(dir.file(f)),
                     readBytes(fixturePath("referential-labels/expected/" + f)));
        // The fixture has no deduction labels, and an empty list must leave no bytes, not even a
        // lone line end.
        QCOMPARE(readBytes(dir.file(RefFile::DeductionLabels)), QByteArray());
    }

    // Exact comparison: case and spaces make another label.
    void addOnTheShownTab_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same") << "Eau froide" << true;
        QTest::newRow("other case") << "eau froide" << false;
        QTest::newRow("trailing space") << "Eau froide " << false;
        QTest::newRow("new") << QString::fromUtf8("Entretien chaudière") << false;
    }
    void addOnTheShownTab()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        TempDataDir dir;
        copyFixture("referential-labels", dir.path());
        LabelListsDialog d(ctx());
        d.show();
        type(&d, "txtCharges", typed);
        click(&d, "cmdAjouter");
        // One exact match is right in both cases: a refused "Eau froide" leaves the label already
        // there, and an accepted "eau froide" is counted apart from it because the count respects
        // case.
        QCOMPARE(labels(&d, "lstCharges").count(typed), 1);
        // The fixture holds four charge labels, so an accepted one makes five.
        QCOMPARE(labels(&d, "lstCharges").size(), refused ? 4 : 5);
        // A refused label stays in its field to be corrected; the field is emptied only once the
        // label has been added.
        QCOMPARE(text(&d, "txtCharges"), refused ? typed : QString());
        QCOMPARE(shownTexts(),
                 refused ? QStringList({QString::fromUtf8("Le libellé est déjà existant")})
                         : QStringList());
        click(&d, "cmdFermer");
        QStringList written = ReadLines(RefFile::ChargeLabels);
        // The closed dialog is hidden, not destroyed, so its list can still be read. The file must
        // hold the same labels in the same order as the screen.
        QCOMPARE(written, labels(&d, "lstCharges"));
        QStringList sorted = written;
        // Sorting a copy must change nothing, which shows the new label was written in its sorted
        // place and not at the end.
        SortLines(sorted);
        QCOMPARE(written, sorted);
        // Adding a charge must leave the other tabs' lists as they were.
        QCOMPARE(ReadLines(RefFile::IncomeLabels),
                 QStringList({"14 Loyers", "15 Recettes brutes"}));
    }

    void modifyAndDelete()
    {
        TempDataDir dir;
        copyFixture("referential-labels", dir.path());
        LabelListsDialog d(ctx());
        d.show();
        child<QTabWidget>(&d, "onglets")->setCurrentIndex(1);
        click(&d, "cmdModifier"); // nothing selected
        QVERIFY(MessageService::shown().isEmpty());
        selectLabel(&d, "lstRecettes", 1);
        // The answer is queued first because the prompt is raised and answered inside the click.
        MessageService::setNextInput("14 Loyers");
        click(&d, "cmdModifier");
        QCOMPARE(MessageService::shown().last().title,
                 QString::fromUtf8("Mise à jour des recettes foncières"));
        QCOMPARE(MessageService::shown().last().text, QString::fromUtf8("Libellé :"));
        // The prompt offers the present label: row 1 of the list is "15 Recettes brutes".
        QCOMPARE(MessageService::shown().last().defaultText, QString("15 Recettes brutes"));
        // Changing a label, unlike adding one, does not refuse a duplicate, so the list now holds
        // "14 Loyers" twice. The next steps rely on that pair.
        QCOMPARE(labels(&d, "lstRecettes"), QStringList({"14 Loyers", "14 Loyers"}));
        // Adding it again: one message per equal label.
        MessageService::clearShown();
        MessageService::setUnattended(true);
        type(&d, "txtRecettes", "14 Loyers");
        click(&d, "cmdAjouter");
        QCOMPARE(shownTexts().size(), 2);
        // An empty answer or a cancelled prompt changes nothing.
        selectLabel(&d, "lstRecettes", 0);
        MessageService::setNextInput(QString());
        click(&d, "cmdModifier");
        MessageService::setNextInputCancelled();
        click(&d, "cmdModifier");
        // Œ exists in code page 1252 but Ł (U+0141) does not, so the message has to name Ł
        // although Œ comes first.
        MessageService::setNextInput(QString::fromUtf8("16 Œuvres Ł"));
        click(&d, "cmdModifier");
        QCOMPARE(MessageService::shown().last().text, Cp1252::unencodableMessage(QChar(0x0141)));
        QCOMPARE(labels(&d, "lstRecettes"), QStringList({"14 Loyers", "14 Loyers"}));
        // Row 0 is still selected after the three changes that had no effect. Deletion goes by row
        // and not by text, so one of the two equal labels remains.
        click(&d, "cmdSupprimer");
        QCOMPARE(labels(&d, "lstRecettes"), QStringList({"14 Loyers"}));
        click(&d, "cmdFermer");
        QCOMPARE(readBytes(dir.file(RefFile::IncomeLabels)), QByteArray("14 Loyers\r\n"));
    }

    // A label changed no longer than the column that stores it: 30
    // characters for a charge, 60 for a declaration item; a longer one would
    // be stored cut.
    void modifiedLabelKeepsToItsColumn_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("limit");
        QTest::newRow("charges") << 0 << "txtCharges"
                                 << "lstCharges" << 30;
        QTest::newRow("receipts") << 1 << "txtRecettes"
                                  << "lstRecettes" << 60;
        QTest::newRow("deductions") << 2 << "txtDeductions"
                                    << "lstDeductions" << 60;
    }
    void modifiedLabelKeepsToItsColumn()
    {
        QFETCH(int, tab);
        QFETCH(QString, field);
        QFETCH(QString, list);
        QFETCH(int, limit);
        TempDataDir dir;
        copyFixture("referential-labels", dir.path());
        LabelListsDialog d(ctx());
        d.show();
        child<QTabWidget>(&d, "onglets")->setCurrentIndex(tab);
        // Gives every tab at least one label to change, since the fixture's deduction list is
        // empty and row 0 would not exist there.
        type(&d, field, QStringLiteral("A changer"));
        click(&d, "cmdAjouter");
        const QStringList before = labels(&d, list);
        selectLabel(&d, list, 0);
        // One character over the limit, for example 31 for a charge. The prompt accepts the text,
        // so the refusal comes afterwards, in a message giving both the length and the limit.
        MessageService::setNextInput(QString(limit + 1, u'L'));
        click(&d, "cmdModifier");
        QCOMPARE(MessageService::shown().last().text,
                 QString::fromUtf8("Le libellé est trop long : il a %1 caractères, les écritures "
                                   "n'en enregistrent que %2. Raccourcissez-le.")
                     .arg(limit + 1)
                     .arg(limit));
        QCOMPARE(labels(&d, list), before);
        selectLabel(&d, list, 0);
        // A label of exactly the limit is accepted. It is looked for anywhere in the list, as its
        // new text may sort it to another row.
        MessageService::setNextInput(QString(limit, u'L'));
        click(&d, "cmdModifier");
        QVERIFY(labels(&d, list).contains(QString(limit, u'L')));
    }

    // The screen opens, and each tab shows, with the focus in the field to
    // type in; Enter adds the label typed.
    void keyboard()
    {
        TempDataDir dir;
        copyFixture("referential-labels", dir.path());
        LabelListsDialog d(ctx());
        // The window has to be active before the focus is read: without an active window
        // focusWidget() can be null, and the next line dereferences it.
        QVERIFY(activate(&d));
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("txtCharges"));
        QTest::keyClicks(child<QLineEdit>(&d, "txtCharges"), "Gardiennage");
        QTest::keyClick(child<QLineEdit>(&d, "txtCharges"), Qt::Key_Return);
        QVERIFY(labels(&d, "lstCharges").contains("Gardiennage"));
        QCOMPARE(text(&d, "txtCharges"), QString());
        // Alt and the tab's letter shows it, its field ready.
        QTest::keyClick(QApplication::focusWidget(), 'd', Qt::AltModifier);
        QCOMPARE(child<QTabWidget>(&d, "onglets")->currentIndex(), 2);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("txtDeductions"));
        // Groups the screen's widgets by access letter. A letter shared by two of them would make
        // Alt and that letter ambiguous, so each group must hold a single entry; a failure prints
        // those that clash.
        const QMap<QChar, QStringList> keys = accessKeys(&d);
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(it.value().join(" / ")));
        click(&d, "cmdFermer");
    }

    // The change prompt is wide enough for its title and the label offered.
    void modifyPromptShowsItsTitle()
    {
        TempDataDir dir;
        copyFixture("referential-labels", dir.path());
        const QString longLabel =
            QString::fromUtf8("15 Recettes brutes des locations meublées saisonnières du lot");
        // Written before the dialog is built so that the long label is the one it loads and then
        // offers in the prompt.
        QVERIFY(WriteLines(RefFile::IncomeLabels, {longLabel}));
        LabelListsDialog d(ctx());
        d.show();
        child<QTabWidget>(&d, "onglets")->setCurrentIndex(1);
        selectLabel(&d, "lstRecettes", 0);
        // A real prompt must open here, since its width is to be measured; in unattended mode the
        // queued answers would take its place.
        MessageService::setUnattended(false);
        QString fault = "no prompt";
        // Registered before the click, because the click does not return until the modal prompt
        // closes. The callback runs meanwhile, overwrites "no prompt" with what it finds, and has
        // to answer the prompt itself or the test would hang.
        auto ran = whenModal("InputBox", [&](QWidget* box) {
            fault = screenFault(box);
            auto* answer = box->findChild<QLineEdit*>();
            // Looks at the label's width only if no fault was found already, so the first fault is
            // the one reported.
            if (fault.isEmpty() &&
                answer->fontMetrics().horizontalAdvance(longLabel) > answer->width())
                fault = "the label offered does not show whole";
            answer->setText("15 Meublés");
            QTest::keyClick(answer, Qt::Key_Return);
        });
        click(&d, "cmdModifier");
        QVERIFY(*ran);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(labels(&d, "lstRecettes"), QStringList({QString::fromUtf8("15 Meublés")}));
        click(&d, "cmdFermer");
    }

    // A pasted line break or tab would make one label two lines of the file.
    void controlCharactersRefused_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("named");
        QTest::newRow("charge line break") << 0 << "txtCharges"
                                           << "lstCharges"
                                           << "Eau\nchaude"
                                           << "saut de ligne";
        QTest::newRow("receipt tab") << 1 << "txtRecettes"
                                     << "lstRecettes"
                                     << "15\tLoyers"
                                     << "tabulation";
        QTest::newRow("deduction CR LF") << 2 << "txtDeductions"
                                         << "lstDeductions"
                                         << "21 Frais\r\nde gestion"
                                         << "saut de ligne";
    }
    void controlCharactersRefused()
    {
        QFETCH(int, tab);
        QFETCH(QString, field);
        QFETCH(QString, list);
        QFETCH(QString, typed);
        QFETCH(QString, named);
        TempDataDir dir;
        copyFixture("referential-labels", dir.path());
        // The fixture has no deduction labels, and the second half of the test needs a row to
        // change on each tab.
        writeBytes(dir.file(RefFile::DeductionLabels), "21 Assurances\r\n");
        LabelListsDialog d(ctx());
        d.show();
        child<QTabWidget>(&d, "onglets")->setCurrentIndex(tab);
        const QStringList shown = labels(&d, list);
        auto* edit = child<QLineEdit>(&d, field);
        // Inserts the whole string at once, as a paste does, so the line break or tab reaches the
        // field as a character and not as a key press.
        edit->insert(typed);
        click(&d, "cmdAjouter");
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY2(shownTexts().first().contains(named), qPrintable(shownTexts().first()));
        QCOMPARE(edit->text(), typed);
        QCOMPARE(labels(&d, list), shown);
        // The change prompt refuses the same answer.
        QVERIFY(!shown.isEmpty());
        selectLabel(&d, list, 0);
        MessageService::setNextInput(typed);
        click(&d, "cmdModifier");
        // Three texts by now: the refusal of the addition, the change prompt itself, and the
        // refusal of its answer.
        QCOMPARE(shownTexts().size(), 3);
        QVERIFY(shownTexts().last().contains(named));
        QCOMPARE(labels(&d, list), shown);
        click(&d, "cmdFermer");
        // Read back line by line, the file must give the labels shown at the start; a label with a
        // line break let through would come back as two.
        QCOMPARE(ReadLines(tab == 0   ? RefFile::ChargeLabels
                           : tab == 1 ? RefFile::IncomeLabels
                                      : RefFile::DeductionLabels),
                 shown);
    }

    void unencodableLabelRefused()
    {
        TempDataDir dir;
        copyFixture("referential-labels", dir.path());
        LabelListsDialog d(ctx());
        d.show();
        child<QTabWidget>(&d, "onglets")->setCurrentIndex(2);
        type(&d, "txtDeductions", QString::fromUtf8("21 Frais → gestion"));
        click(&d, "cmdAjouter");
        // The arrow (U+2192) has no place in code page 1252, so the label is refused outright and
        // not stored with a substitute character.
        QCOMPARE(shownTexts(), QStringList({Cp1252::unencodableMessage(QChar(0x2192))}));
        QVERIFY(labels(&d, "lstDeductions").isEmpty());
        // Replaces the refused text still in the field. The euro sign does exist in code page
        // 1252, as the single byte 0x80 expected in the file below.
        type(&d, "txtDeductions", QString::fromUtf8("21 Frais de gestion €"));
        click(&d, "cmdAjouter");
        click(&d, "cmdFermer");
        QCOMPARE(readBytes(dir.file(RefFile::DeductionLabels)),
                 QByteArray("21 Frais de gestion \x80\r\n"));
    }

    // One list that cannot be written does not cost the others their changes:
    // they are written, the screen says which file failed and asks once.
    void oneFileUnwritable_data()
    {
        QTest::addColumn<bool>("giveUp");
        QTest::newRow("stay open") << false;
        QTest::newRow("close without it") << true;
    }
    void oneFileUnwritable()
    {
        QFETCH(bool, giveUp);
        TempDataDir dir;
        copyFixture("referential-labels", dir.path());
        LabelListsDialog d(ctx());
        d.show();
        // Changes are made on two tabs, one whose file will fail and one whose file can be
        // written, to show that the second is saved whatever becomes of the first.
        type(&d, "txtCharges", "Ascenseur");
        click(&d, "cmdAjouter");
        child<QTabWidget>(&d, "onglets")->setCurrentIndex(2);
        type(&d, "txtDeductions", "21 Frais de gestion");
        click(&d, "cmdAjouter");
        QVERIFY(QFile::remove(dir.file(RefFile::ChargeLabels)));
        QVERIFY(QDir(dir.path()).mkdir(RefFile::ChargeLabels)); // a folder in the way
        // Yes closes the screen without the charge labels; No keeps it open with the changes still
        // in its list.
        MessageService::setNextAnswer(giveUp ? QMessageBox::Yes : QMessageBox::No);
        click(&d, "cmdFermer");
        // The failure and the question share one message, which names the file concerned.
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Critical);
        QVERIFY(MessageService::shown().first().text.contains(RefFile::ChargeLabels));
        QCOMPARE(d.isVisible(), !giveUp);
        // The deductions are on disk already, whichever answer was given.
        QCOMPARE(ReadLines(RefFile::DeductionLabels), QStringList({"21 Frais de gestion"}));
        QCOMPARE(ReadLines(RefFile::IncomeLabels),
                 QStringList({"14 Loyers", "15 Recettes brutes"}));
        if (giveUp)
            return;
        // rmdir removes only an empty folder, so this also shows that the failed attempt left
        // nothing inside it.
        QVERIFY(QDir(dir.path()).rmdir(RefFile::ChargeLabels));
        click(&d, "cmdFermer");
        QVERIFY(!d.isVisible());
        // The label added before the failure was kept by the open screen, so closing again once
        // the way is clear saves it without retyping.
        QVERIFY(ReadLines(RefFile::ChargeLabels).contains("Ascenseur"));
    }
};

// The class uses Q_OBJECT inside a .cpp, so its moc output has to be included here, after the
// class is defined; otherwise its meta-object would be missing at link time.
PV_TEST_MAIN(TestLabelListScreen)
#include "tst_labellistscreen.moc"
