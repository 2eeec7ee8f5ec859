// The owner's statement window on real files: the entries of two owners read
// from the databases (archives too), a payment typed, the statement printed
// and then kept as printed, never computed again; the next one runs on, and
// takes up an entry changed since in the months printed; the CSV export; a
// payment on a printed statement cannot be deleted.

#include "../../browse/ReportTestData.h"
#include "MailTestServer.h"
#include "WindowTestSupport.h"

#include "base/ui/MessageService.h"
#include "browse/ui/ExportButton.h"
#include "browse/ui/ReportOutput.h"
#include "owners/OwnerStatementStore.h"
#include "owners/ui/OwnerStatementDialog.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace pv;

namespace {

// Every receipt is of 2025 and has the same tenant. The owner's name follows from the code: "01"
// gives MARTIN Jeanne, any other code LEROY Marc. Fees and tva are passed as negative amounts, so
// a lot's net is the plain sum of the row: 650 + 50 - 45.5 - 9.1 = 645.4.
QVariantMap receipt(const QString& code, const QString& owner, int month, double rent,
                    double provisions, double fees, double tva)
{
    return {{"code", code},      {"annee", 2025},
            {"mois", month},     {"loyer", rent},
            {"droit_bail", 0},   {"prov_charges", provisions},
            {"divers", 0},       {"honoraires", fees},
            {"tva", tva},        {"occupant", "DURAND Paul"},
            {"prop_num", owner}, {"prop_nom", owner == "01" ? "MARTIN Jeanne" : "LEROY Marc"}};
}

// Unlike a receipt's fees, the amount and its tva are passed as positive figures, and the
// statement deducts their sum: 120 and 12 take 132 off the lot's net.
QVariantMap expense(const QString& code, const QString& owner, int month, const QString& label,
                    double amount, double tva)
{
    return {{"code", code},      {"annee", 2025}, {"mois", month},    {"comment", label},
            {"montant", amount}, {"tva", tva},    {"prop_num", owner}};
}

// The tests use the result without checking it, so the warning is what names a widget that was
// renamed or removed.
template <typename T> T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no %s", name);
    return found;
}

// A cell that never received an item reads as empty text, so a comparison fails with a readable
// difference instead of dereferencing null.
QString cellText(QTableWidget* t, int row, int column)
{
    return t->item(row, column) ? t->item(row, column)->text() : QString();
}

// The account's lines, "label = amount".
QStringList account(QWidget* dlg)
{
    auto* t = child<QTableWidget>(dlg, "compte");
    QStringList lines;
    for (int r = 0; r < t->rowCount(); ++r)
        lines << cellText(t, r, 0) + " = " + cellText(t, r, 1);
    return lines;
}

} // namespace

// Each test starts from the same May 2025 entries in a directory of its own, so a statement kept
// by one test never changes the months another test is offered.
class OwnerStatementDialogTest : public pvtest::WindowTestCase
{
    Q_OBJECT

    std::unique_ptr<pvtest::TempDataDir> m_dir;

    void setUp() override
    {
        m_dir = std::make_unique<pvtest::TempDataDir>();
        // The day on which statements are printed: the refusal checked at the end of
        // statementPrintedThenKept quotes it as 10/06/2025.
        ctx().clock.setFixed(QDateTime(QDate(2025, 6, 10), QTime(9, 0)));
        QString error;
        QVERIFY(WriteLines(
            RefFile::Owners,
            {OwnerRecord{"01", "MARTIN Jeanne", "3 place Bellecour", "", "69002 LYON"}.toLine(),
             OwnerRecord{"02", "LEROY Marc", "5 quai Perrache", "", "69002 LYON"}.toLine()},
            &error));
        // Two lots for owner 01 and one for owner 02, so that a lot listed under the wrong owner
        // changes both the row count and the total.
        QVERIFY(WriteLines(RefFile::Lots,
                           {LotRecord{"AB01", "12 rue des Lilas", "", "LYON", "01"}.toLine(),
                            LotRecord{"AB02", "14 rue des Lilas", "", "LYON", "01"}.toLine(),
                            LotRecord{"CD01", "3 place du Marché", "", "LYON", "02"}.toLine()},
                           &error));
        // The live databases and their archives have to exist before rows are stored in them
        // below.
        rtest::createDatabases({"RECETTES.MDB", "ARCRECET.MDB", "DEPENSES.MDB", "ARCDEPEN.MDB",
                                "DIVERS.MDB", "ARCDIVER.MDB"});
        // Payments and printed statements are kept in this database, which printedPaymentStays
        // also opens directly.
        QVERIFY(CheckManagementDatabase(ctx().clock.now(), false).ok());
        rtest::storeRows("RECETTES.MDB", "recettes",
                         {receipt("AB01", "01", 5, 650, 50, -45.5, -9.1),
                          receipt("CD01", "02", 5, 800, 60, -56, -11.2)});
        // AB02's May receipt archived already: it counts all the same.
        rtest::storeRows("ARCRECET.MDB", "recettes",
                         {receipt("AB02", "01", 5, 480, 30, -33.6, -6.72)});
        rtest::storeRows("DEPENSES.MDB", "depenses",
                         {expense("AB02", "01", 5, "Plombier : fuite", 120, 12),
                          expense("CD01", "02", 5, "Serrurier", 250, 0)});
        // Printing then leaves a PDF whose text can be read back, and ReportOutput::runs() tells
        // how many reports were printed.
        ReportOutput::redirectToPdf(m_dir->file("out"));
    }
    // Assigning a new directory in setUp would build it before destroying the old one; releasing
    // it here means the two never exist together.
    void tearDown() override { m_dir.reset(); }

private slots:
    void statementPrintedThenKept()
    {
        {
            // The inner block destroys this window before more entries are stored, so the window
            // opened after it has to find the printed statement in the database.
            OwnerStatementDialog dlg(ctx());
            dlg.show();
            QCOMPARE(child<QComboBox>(&dlg, "proprietaire")->currentText(), "01 - MARTIN Jeanne");
            QCOMPARE(child<QLineEdit>(&dlg, "du")->text(), "05/2025");
            QCOMPARE(child<QLineEdit>(&dlg, "au")->text(), "05/2025");
            auto* lots = child<QTableWidget>(&dlg, "lots");
            // One row for each of the owner's two lots, then the total.
            QCOMPARE(lots->rowCount(), 3);
            QCOMPARE(cellText(lots, 0, 0), "AB01");
            QCOMPARE(cellText(lots, 1, 0), "AB02");
            QCOMPARE(cellText(lots, 2, 0), "Total");
            // 650 + 50 - 45,50 - 9,10; 480 + 30 - 33,60 - 6,72 - 132
            QCOMPARE(cellText(lots, 0, 9), "645,40");
            QCOMPARE(cellText(lots, 1, 9), "337,68");
            // 645,40 + 337,68; CD01 belongs to the other owner and adds nothing.
            QCOMPARE(cellText(lots, 2, 9), "983,08");

            child<QLineEdit>(&dlg, "versement_date")->setText("31/05/2025");
            // Typed as a positive amount, the payment appears in the account as a deduction:
            // 983,08 - 900,00 leaves 83,08 due.
            child<QLineEdit>(&dlg, "versement_montant")->setText("900");
            child<QLineEdit>(&dlg, "versement_reference")->setText("Virement 0525");
            pvtest::clickButton(&dlg, "ajouter");
            QCOMPARE(
                account(&dlg),
                QStringList({"Solde du relevé précédent = 0,00", "Net de la période = 983,08",
                             "Versé le 31/05/2025 Virement 0525 = -900,00", "Solde dû = 83,08"}));

            // Printing is what fixes the statement: from here on `printed` has a value and the
            // payment fields are disabled.
            pvtest::clickButton(&dlg, "imprimer");
            QCOMPARE(ReportOutput::runs().size(), 1);
            const QString pdf = pvtest::flat(pvtest::pdfText(ReportOutput::runs()[0].filePath));
            for (const char* text :
                 {"Relevé de gestion – Mai 2025", "MARTIN Jeanne", "3 place Bellecour", "AB02",
                  "Plombier : fuite", "983,08", "Versé le 31/05/2025 (Virement 0525)",
                  "Solde dû au propriétaire"})
                QVERIFY2(pdf.contains(QString::fromUtf8(text)), text);
            // The other owner's lot must not reach this owner's paper.
            QVERIFY(!pdf.contains("CD01"));
            QVERIFY(dlg.statement().printed.has_value());
            QVERIFY(!child<QLineEdit>(&dlg, "versement_montant")->isEnabled());
            QVERIFY(child<QLabel>(&dlg, "etat")->text().contains("ne peut plus être changé"));
        }

        // A glazier entered since in May, and June's receipt.
        rtest::storeRows("DEPENSES.MDB", "depenses", {expense("AB01", "01", 5, "Vitrier", 40, 4)});
        // June's net is 650 + 50 - 45,50 - 9,10 = 645,40, with no expense in that month.
        rtest::storeRows("RECETTES.MDB", "recettes",
                         {receipt("AB01", "01", 6, 650, 50, -45.5, -9.1)});
        OwnerStatementDialog dlg(ctx());
        dlg.show();
        // May is printed, so the next statement starts at the month after it.
        QCOMPARE(child<QLineEdit>(&dlg, "du")->text(), "06/2025");
        // The glazier's 40 + 4 belongs to May, which is already printed, so it comes in as a
        // separate correction of -44,00 and not in June's net: 83,08 - 44,00 + 645,40 = 684,48.
        QCOMPARE(account(&dlg), QStringList({"Solde du relevé précédent = 83,08",
                                             "Régularisation du relevé précédent = -44,00",
                                             "Net de la période = 645,40", "Solde dû = 684,48"}));
        // The May statement as it was printed.
        auto* history = child<QComboBox>(&dlg, "releves");
        // The first entry stands for the statement being prepared, the second for the one printed
        // for May.
        QCOMPARE(history->count(), 2);
        history->setCurrentIndex(1);
        // QComboBox emits activated only when the user picks an entry, not on setCurrentIndex, so
        // the signal is sent by hand.
        emit history->activated(1);
        // Computed again, the total would be 983,08 - 44,00 = 939,08 because of the glazier; the
        // old figure shows that the kept statement is read.
        QCOMPARE(cellText(child<QTableWidget>(&dlg, "lots"), 2, 9), "983,08");
        QCOMPARE(account(&dlg).last(), "Solde dû = 83,08");

        // Months that overlap the one printed are refused.
        child<QLineEdit>(&dlg, "du")->setText("05/2025");
        child<QLineEdit>(&dlg, "au")->setText("06/2025");
        pvtest::clickButton(&dlg, "calculer");
        QVERIFY(MessageService::shown().last().text.startsWith(
            QString::fromUtf8("Le relevé précédent, imprimé le 10/06/2025, va jusqu'à 05/2025")));
    }

    void exportedToCsv()
    {
        OwnerStatementDialog dlg(ctx());
        dlg.show();
        const QString path = m_dir->file("releve.csv");
        // The path is given directly to the button, so the test chooses no file by hand.
        const ExportOutcome outcome = child<ExportButton>(&dlg, "exporter")->exportTo(path);
        QVERIFY2(outcome.written, qPrintable(outcome.message));
        const QString csv = QString::fromUtf8(pvtest::readBytes(path));
        // Fees and tva, stored as -45.5 and -9.1, are written without their sign in columns of
        // their own; the tenth field is the net.
        QVERIFY2(
            csv.contains("AB01;12 rue des Lilas;650,00;50,00;0,00;45,50;9,10;0,00;0,00;645,40"),
            qPrintable(csv));
        // An expense has a line of its own under its lot, with amount and tva added together, 120
        // + 12, in the eighth field.
        QVERIFY2(csv.contains("AB02;Dépense 05/2025 : Plombier : fuite;;;;;;132,00;;"),
                 qPrintable(csv));
        // No payment was entered in this test, so the balance due equals the net of the two lots.
        QVERIFY2(csv.contains(";Solde dû au propriétaire;;;;;;;;983,08"), qPrintable(csv));
    }

    // The second owner's lot alone, its expense entered without an owner.
    void otherOwner()
    {
        OwnerStatementDialog dlg(ctx());
        dlg.show();
        // Nothing is clicked afterwards: choosing another owner must be enough to compute that
        // owner's statement.
        child<QComboBox>(&dlg, "proprietaire")->setCurrentIndex(1);
        auto* lots = child<QTableWidget>(&dlg, "lots");
        // The single lot and the total.
        QCOMPARE(lots->rowCount(), 2);
        QCOMPARE(cellText(lots, 0, 0), "CD01");
        // 800 + 60 - 56 - 11,20 - 250
        QCOMPARE(cellText(lots, 0, 9), "542,80");
    }

    // Sent by e-mail instead of printed: kept all the same, its PDF the
    // statement, the owner's address kept for the next time.
    void statementSentByMail()
    {
        pvtest::MailTestServer server("accept");
        QVERIFY2(server.started(), qPrintable(server.why()));
        // The settings must name the test server before the message is sent, or it would go
        // elsewhere.
        pvtest::keepLocalMailServer(server.port());
        {
            OwnerStatementDialog dlg(ctx());
            dlg.show();
            auto* address = child<QLineEdit>(&dlg, "courriel");
            address->setText("jeanne.martin@example.org");
            // setText clears the modified flag, which typing would have set; setting it again
            // makes the address count as entered by the user.
            address->setModified(true);
            pvtest::clickButton(&dlg, "envoyer");
            QCOMPARE(server.mails().size(), 1);
            // Sending must not print anything as well, yet the statement counts as printed.
            QVERIFY(ReportOutput::runs().isEmpty());
            QVERIFY(dlg.statement().printed.has_value());
        }
        // The directory is deleted with this object, so it has to live until the attached PDF has
        // been read.
        const QTemporaryDir out;
        const pvtest::ReadMail mail = pvtest::readMail(server.mails()[0], out.path());
        QCOMPARE(mail.to, "MARTIN Jeanne <jeanne.martin@example.org>");
        QCOMPARE(mail.attachments.size(), 1);
        // The name is built from the owner and the month, with hyphens for spaces and no accents.
        QCOMPARE(mail.attachments[0].name, "Releve-de-gestion-MARTIN-Jeanne-05-2025.pdf");
        const QString pdf = pvtest::flat(pvtest::pdfText(mail.attachments[0].file));
        QVERIFY2(pdf.contains("983,08"), qPrintable(pdf));
        QVERIFY2(pdf.contains(QString::fromUtf8("Relevé de gestion – Mai 2025")), qPrintable(pdf));

        // A new window has only the stored data to go by, so the address and the June start show
        // that both were saved.
        OwnerStatementDialog next(ctx());
        next.show();
        QCOMPARE(child<QLineEdit>(&next, "courriel")->text(), "jeanne.martin@example.org");
        QCOMPARE(child<QLineEdit>(&next, "du")->text(), "06/2025"); // May kept
    }

    // No address: said, naming the owner; nothing kept.
    void sendRefusedWithoutAddress()
    {
        // The address sent to in statementSentByMail is not known here, since setUp made a new
        // data directory.
        OwnerStatementDialog dlg(ctx());
        dlg.show();
        pvtest::clickButton(&dlg, "envoyer");
        QVERIFY(MessageService::shown().last().text.startsWith(
            QString::fromUtf8("Le relevé de MARTIN Jeanne ne peut pas être envoyé : aucune "
                              "adresse e-mail")));
        QVERIFY(!dlg.statement().printed.has_value());
    }

    // Works on the store functions without a window, so that the rule is shown to hold in the
    // database and not just through disabled fields.
    void printedPaymentStays()
    {
        DbError e;
        auto db = OpenManagementDatabase(&e);
        QVERIFY(db);
        // The key -1 marks a payment not stored yet; AddOwnerPayment takes a pointer and fills in
        // the key that the deletions below use.
        OwnerPayment paid{-1, "01", QDate(2025, 5, 31), Money::fromCents(10000), "", 0};
        OwnerPayment later{-1, "01", QDate(2025, 6, 2), Money::fromCents(5000), "", 0};
        QVERIFY(AddOwnerPayment(*db, &paid, ctx().clock.now(), &e));
        QVERIFY(AddOwnerPayment(*db, &later, ctx().clock.now(), &e));
        OwnerStatement s;
        s.ownerCode = "01";
        s.from = s.to = *Period::of(2025, 5);
        // Copied after the payment was added, so the statement refers to it by its stored key. The
        // June payment is left out and stays free.
        s.payments = {paid};
        QString why;
        QVERIFY(KeepPrintedStatement(*db, &s, QDate(2025, 6, 10), ctx().clock.now(), &e, &why));
        // Kept by another window meanwhile: the same months again are refused.
        OwnerStatement again = s;
        QVERIFY(
            !KeepPrintedStatement(*db, &again, QDate(2025, 6, 10), ctx().clock.now(), &e, &why));
        QVERIFY(why.startsWith("Le relevé précédent"));
        // The payment is now tied to a printed statement, so no row is found to delete and the
        // error is NoCurrentRecord.
        QVERIFY(!DeleteOwnerPayment(*db, paid.key, &e));
        QCOMPARE(e.number, DbErr::NoCurrentRecord);
        // A payment on no printed statement can still be deleted.
        QVERIFY(DeleteOwnerPayment(*db, later.key, &e));
        QList<OwnerPayment> left;
        QVERIFY(ReadOwnerPayments(*db, "01", &left, &e));
        QCOMPARE(left.size(), 1);
        // Keeping the statement wrote its key into the payment's row, which is the link that
        // blocks the deletion.
        QCOMPARE(left[0].statementKey, s.key);
    }
};

// The moc file is included after it because a class with Q_OBJECT is declared in this source file
// and not in a header.
PV_TEST_MAIN(OwnerStatementDialogTest)
#include "tst_ownerstatementdialog.moc"
