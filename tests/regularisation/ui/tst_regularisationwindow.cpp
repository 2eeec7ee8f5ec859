/*
 * Drives RegularisationWindow as a user would, finding its widgets by object name, typing,
 * selecting and clicking, then checks the table cells, the messages shown, the printed PDF and the
 * rows stored in RECETTES.MDB, GESTION.MDB and CHARGES.MDB. Each test builds a Residence first and
 * the window after it, so the window opens on data that already exists. Where a click asks for
 * confirmation, the answer is queued beforehand, because the box is answered during the click
 * itself.
 */
#include "RegularisationTestData.h"
#include "WindowTestSupport.h"

#include "base/ui/MessageService.h"
#include "browse/ui/ReportOutput.h"
#include "regularisation/ui/RegularisationWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

using namespace pv;
using namespace regtest;

namespace {

// A cell's text, its no-break spaces as plain ones.
QString shown(QTableWidget* table, int r, int c)
{
    QString text = table->item(r, c)->text();
    // Only the local copy changes, not the cell. Amounts can then be compared with literals typed
    // with ordinary spaces, such as "58,32 €".
    return text.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
}

// Rows come in displayed order, so comparing the list checks their number and order as well as
// their texts. Every cell read must have an item, since shown() dereferences it.
QStringList column(QTableWidget* table, int c)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        texts << shown(table, r, c);
    return texts;
}

} // namespace

class TestRegularisationWindow : public pvtest::WindowTestCase
{
    Q_OBJECT

protected:
    // The expected default year 2024 and the date 15/03/2025 on applied rows both depend on this
    // fixed clock.
    void setUp() override { ctx().clock.setFixed(kNow); }

private slots:
    // It opens on the previous year and the first lot; the residence shows
    // each occupant of each lot with its balance.
    void opensOnLastYear()
    {
        Residence data;
        data.lotOfTheIssue();
        // A charge in a second lot, which must stay out of the table until Check1 is ticked.
        data.charge("AB02", 2024, 5, "Eau froide", 999);
        RegularisationWindow w(ctx());
        QCOMPARE(w.objectName(), QStringLiteral("regulchg"));
        QCOMPARE(pvtest::child<QLineEdit>(&w, "Text1")->text(), QStringLiteral("2024"));
        auto* table = pvtest::child<QTableWidget>(&w, "Decomptes");
        QCOMPARE(column(table, 1),
                 (QStringList{kDurand, kPetit, QStringLiteral("Vacance (propriétaire)")}));
        // Days of occupation, vacancy included, cover the whole leap year: 182 + 122 + 62 = 366.
        QCOMPARE(column(table, 3), (QStringList{"182", "122", "62"}));
        QCOMPARE(shown(table, 0, 6), QStringLiteral("58,32 € à rembourser"));
        QCOMPARE(shown(table, 1, 6), QStringLiteral("82,00 € dû"));
        QCOMPARE(table->item(1, 7)->text(), QStringLiteral("À appliquer"));
        pvtest::child<QCheckBox>(&w, "Check1")->setChecked(true);
        QCOMPARE(column(table, 0), (QStringList{"AB01", "AB01", "AB01", "AB02"}));
        QCOMPARE(shown(table, 3, 4), QStringLiteral("999,00 €"));
        // Four rows but three tenants: the vacancy is not counted.
        QVERIFY(pvtest::child<QLabel>(&w, "Etat")->text().contains(u"3 locataire(s) dont 3"));
        QVERIFY(pvtest::accessKeyClashes(&w).isEmpty());
    }

    // Applying the selected tenant, then the others; none left to apply is said.
    void appliesThenRefusesAgain()
    {
        Residence data;
        data.lotOfTheIssue();
        RegularisationWindow w(ctx());
        auto* table = pvtest::child<QTableWidget>(&w, "Decomptes");
        table->selectRow(1);
        MessageService::setNextAnswer(QMessageBox::Yes);
        pvtest::clickButton(&w, "Appliquer");
        QCOMPARE(rows("RECETTES.MDB", "journal").size(), 1);
        // The journal stores the name padded to 30 characters, so the expected name is padded too.
        QCOMPARE(rows("RECETTES.MDB", "journal")[0]["nomlocat"].toString(), Pad(kPetit, 30));
        QCOMPARE(table->item(1, 7)->text(), QStringLiteral("Appliquée le 15/03/2025"));
        QCOMPARE(table->item(0, 7)->text(), QStringLiteral("À appliquer"));

        // With no row selected the button takes all tenants still to be applied. PETIT is done and
        // the vacancy has no tenant, which leaves DURAND alone.
        table->clearSelection();
        MessageService::setNextAnswer(QMessageBox::Yes);
        pvtest::clickButton(&w, "Appliquer");
        QCOMPARE(rows("RECETTES.MDB", "journal").size(), 2);
        QVERIFY(pvtest::shownTexts().last().contains(u"1 locataire(s)"));

        // Emptied so that the count below covers the last click only: a single message means the
        // refusal came without a confirmation question first.
        MessageService::clearShown();
        pvtest::clickButton(&w, "Appliquer");
        QCOMPARE(rows("RECETTES.MDB", "journal").size(), 2);
        QCOMPARE(MessageService::shown().size(), 1);
        QVERIFY(MessageService::shown()[0].text.contains(u"déjà appliquée"));
    }

    void answeredNoWritesNothing()
    {
        Residence data;
        data.lotOfTheIssue();
        RegularisationWindow w(ctx());
        MessageService::setNextAnswer(QMessageBox::No);
        pvtest::clickButton(&w, "Appliquer");
        // Neither the journal nor the record of regularisations may be written after a No.
        QVERIFY(rows("RECETTES.MDB", "journal").isEmpty());
        QVERIFY(rows("GESTION.MDB", "regularisations").isEmpty());
    }

    // One statement a tenant, none for the vacancy.
    void printsOneStatementATenant()
    {
        Residence data;
        data.lotOfTheIssue();
        // Set before the click, so that the report goes to a file whose text can be read back.
        ReportOutput::redirectToPdf(data.file(QStringLiteral("pdf")));
        RegularisationWindow w(ctx());
        pvtest::clickButton(&w, "Imprimer");
        QCOMPARE(ReportOutput::runs().size(), 1);
        const ReportOutput::Run run = ReportOutput::runs().first();
        QCOMPARE(run.report, QStringLiteral("REGULCHG.RPT"));
        QCOMPARE(run.pages, 2);
        // Collapses line breaks and runs of spaces, so a sentence wrapped on the page still
        // matches.
        const QString text = pvtest::pdfText(run.filePath).simplified();
        QVERIFY(text.contains(kDurand) && text.contains(kPetit));
        // One month after the fixed day, 15/03/2025.
        QVERIFY(text.contains(u"pas demandé avant le 15 avril 2025"));
    }

    void tooOldYearRefused()
    {
        Residence data;
        RegularisationWindow w(ctx());
        pvtest::child<QLineEdit>(&w, "Text1")->setText(QStringLiteral("2020"));
        pvtest::clickButton(&w, "Calculer");
        QCOMPARE(MessageService::shown().size(), 1);
        QVERIFY(MessageService::shown()[0].text.contains(u"prescrivent par trois ans"));
        QCOMPARE(pvtest::child<QTableWidget>(&w, "Decomptes")->rowCount(), 0);
    }

    // A key keyed in, then a building's charge shared by it into the lots,
    // which the regularisation then counts.
    void keyThenBuildingCharge()
    {
        Residence data;
        data.provisionsOfTheIssue();
        RegularisationWindow w(ctx());
        auto* keys = pvtest::child<QComboBox>(&w, "Cles");
        QCOMPARE(keys->currentText(), QStringLiteral("(nouvelle clé)"));
        pvtest::child<QLineEdit>(&w, "NomCle")->setText(QStringLiteral("Tantièmes généraux"));
        auto* shares = pvtest::child<QTableWidget>(&w, "Tantiemes");
        QCOMPARE(column(shares, 0), (QStringList{"AB01", "AB02", "AB03", "AB04"}));
        // AB04 is left without a share, which is why three rows, not four, are stored for the key.
        shares->item(0, 2)->setText(QStringLiteral("100"));
        shares->item(1, 2)->setText(QStringLiteral("200"));
        shares->item(2, 2)->setText(QStringLiteral("700"));
        // The total follows the edits before anything is saved: 100 + 200 + 700.
        QCOMPARE(pvtest::child<QLabel>(&w, "TotalTantiemes")->text(),
                 QStringLiteral("Total : 1000 tantièmes"));
        pvtest::clickButton(&w, "EnregistrerCle");
        QCOMPARE(keys->currentText(), QStringLiteral("Tantièmes généraux"));
        QCOMPARE(rows("GESTION.MDB", "tantiemes").size(), 3);

        pvtest::child<QComboBox>(&w, "Nature")->setEditText(QStringLiteral("Ascenseur"));
        pvtest::child<QLineEdit>(&w, "Montant")->setText(QStringLiteral("1 000,01"));
        pvtest::child<QSpinBox>(&w, "Mois")->setValue(6);
        auto* preview = pvtest::child<QTableWidget>(&w, "Parts");
        // 1000.01 × 100/1000 = 100.001, × 200/1000 = 200.002 and × 700/1000 = 700.007; rounded to
        // cents they still add up to 1000.01. No key is picked in CleCharge, so the preview relies
        // on the one just saved.
        QCOMPARE(column(preview, 2), (QStringList{"100,00 €", "200,00 €", "700,01 €"}));
        MessageService::setNextAnswer(QMessageBox::Yes);
        pvtest::clickButton(&w, "Repartir");
        const QList<QVariantMap> charges = rows("CHARGES.MDB", "charges");
        QCOMPARE(charges.size(), 3);
        // The year comes from the window, as only the month was entered with the charge.
        QCOMPARE(charges[0]["annee"].toInt(), 2024);
        QCOMPARE(charges[0]["mois"].toInt(), 6);
        QVERIFY(pvtest::shownTexts().last().contains(u"entre 3 lot(s)"));
        // The lot's 100,00 € shared by days among its occupants.
        auto* table = pvtest::child<QTableWidget>(&w, "Decomptes");
        // 100 × 182/366 = 49.73, 100 × 122/366 = 33.33 and 100 × 62/366 = 16.94, together 100.00.
        QCOMPARE(column(table, 4), (QStringList{"49,73 €", "33,33 €", "16,94 €"}));
    }

    // Top to bottom, the fields before their buttons, on each page; Tab
    // leaves a table (the arrows move within it).
    void tabOrder()
    {
        Residence data;
        data.lotOfTheIssue();
        RegularisationWindow w(ctx());
        QVERIFY(pvtest::activate(&w));
        // The last name is the one Qt itself gives to the tab bar inside a QTabWidget.
        const QStringList top = {"Combo1", "Check1", "Text1", "Calculer", "qt_tabwidget_tabbar"};
        auto* tabs = pvtest::child<QTabWidget>(&w, "Onglets");
        const QStringList pages[] = {
            {"Decomptes", "OutputList", "Appliquer", "Imprimer", "Fermer"},
            {"Cles", "NomCle", "Tantiemes", "EnregistrerCle", "Fermer"}, // no key to delete
            {"Nature", "Montant", "Mois", "CleCharge", "Parts", "Repartir", "Fermer"},
        };
        for (int page = 0; page < 3; ++page) {
            // The page must be showing first, since Tab skips widgets on hidden pages.
            tabs->setCurrentIndex(page);
            QCOMPARE(pvtest::tabChain(pvtest::child(&w, "Combo1")), top + pages[page]);
        }
    }

    void badSharesRefused()
    {
        Residence data;
        RegularisationWindow w(ctx());
        pvtest::child<QLineEdit>(&w, "NomCle")->setText(QStringLiteral("Surface"));
        // Row 1 is AB02, the lot the message must name; a share with decimals is refused.
        pvtest::child<QTableWidget>(&w, "Tantiemes")->item(1, 2)->setText(QStringLiteral("6,5"));
        pvtest::clickButton(&w, "EnregistrerCle");
        QCOMPARE(MessageService::shown().size(), 1);
        QVERIFY(MessageService::shown()[0].text.contains(u"lot AB02"));
        // The key's name was valid, yet one bad share keeps the whole key from being stored.
        QVERIFY(rows("GESTION.MDB", "cles_repartition").isEmpty());
    }
};

// The Q_OBJECT class is defined in this .cpp, so moc's output has to be included after it for the
// program to link.
PV_TEST_MAIN(TestRegularisationWindow)
#include "tst_regularisationwindow.moc"
