/*
 * Builds rows of receipts by hand and follows them through the quittance code in three stages: the
 * reason a row gets no quittance, the notice that explains the rows left out, and the text of the
 * PDF. The first two stages call QuittanceFacts and QuittanceNotice directly on the rows. The last
 * goes through PrepareReportFromRows and WriteReportPdf, then reads the text back from the file,
 * so layout and wording are checked as a reader sees them. The letterhead is the one input that
 * does not travel in the rows: it is saved in the management database and picked up when the
 * report is prepared.
 */
#include "TestSupport.h"

#include "browse/Letterhead.h"
#include "browse/ReportDocument.h"
#include "browse/ReportTexts.h"
#include "receipts/QuittanceReport.h"
#include "store/ManagementDatabase.h"

#include <QBuffer>

using namespace pv;

namespace {

// The fees of -40 and the TVA of -8 are in every row on purpose: they must stay out of the sum
// received. A row with rent 0 is expected to count as nothing received, not as a total of -48.
// Address lines of a single blank stand for lines left empty.
QVariantMap receipt(const QString& lot, int month, const QString& tenant, const QString& owner,
                    double rent, double duty = 0, double provisions = 0, double misc = 0)
{
    return QVariantMap{
        {"cleunik", 7},
        {"code", lot},
        {"annee", 2025},
        {"mois", month},
        {"occupant", tenant},
        {"loyer", rent},
        {"droit_bail", duty},
        {"prov_charges", provisions},
        {"divers", misc},
        {"honoraires", -40.0},
        {"tva", -8.0},
        {"adr1", "12 rue de la Paix"},
        {"adr2", " "},
        {"ville", "75002 PARIS"},
        {"prop_num", "01"},
        {"prop_nom", owner},
        {"prop_adr1", "5 rue Haute"},
        {"prop_adr2", " "},
        {"prop_ville", "69001 LYON"},
    };
}

// The trailing blanks imitate a name stored padded to a fixed width, so the tests also cover its
// trimming.
const QString kTenant = QStringLiteral("LEROY Anne                    ");
// The sentences expected in the PDF have "Martin, Jean," with the comma right after the name. An
// untrimmed name would leave a blank there even after simplified(), which shortens a run of blanks
// but does not remove it.
const QString kOwner = QStringLiteral("Martin, Jean                  ");

// Gives the text of the PDF as one line. simplified() turns line breaks and runs of blanks into
// single blanks, so a sentence wrapped over several printed lines can be searched as one string. A
// failure comes back as text starting with "<error>", which the QVERIFY2 messages then show.
QString pdfOf(const ReportRows& rows, const QString& path)
{
    const PreparedReport prepared = PrepareReportFromRows(QuittanceReport(), rows);
    if (!prepared.ok)
        return QStringLiteral("<error> ") + prepared.error;
    QString error;
    // A negative result is the failure; error is filled for that case.
    if (WriteReportPdf(prepared.document, path, &error) < 0)
        return QStringLiteral("<error> ") + error;
    return pvtest::pdfText(path).simplified();
}

} // namespace

// A quittance certifies that a named tenant paid a named landlord for a
// period: receipts where one of these is missing get none.
class TestQuittances : public pvtest::TestCase
{
    Q_OBJECT

protected:
    // A fixed time keeps the values passed to CheckManagementDatabase and SaveLetterhead the same
    // from run to run.
    void setUp() override { ctx().clock.setFixed(QDateTime(QDate(2025, 6, 2), QTime(9, 0))); }

private slots:
    // The rows fix both the tests and their order: tenant, then landlord, then the sum. The sum is
    // rent, duty, provisions and misc together.
    void gapOfReceipt_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QuittanceGap>("gap");
        QTest::newRow("tenant, landlord, rent")
            << receipt("AB01", 5, kTenant, kOwner, 500) << QuittanceGap::None;
        // Rent is not required: 40 of provisions is a sum received like another.
        QTest::newRow("provisions alone")
            << receipt("AB01", 5, kTenant, kOwner, 0, 0, 40) << QuittanceGap::None;
        QTest::newRow("blank tenant")
            << receipt("AB01", 5, QString(30, u' '), kOwner, 500) << QuittanceGap::NoTenant;
        QTest::newRow("vacant lot")
            << receipt("AB01", 5, "VACANT                        ", kOwner, 500)
            << QuittanceGap::NoTenant;
        // Neither the case nor the missing padding may matter when the word for an empty lot is
        // recognised.
        QTest::newRow("vacant typed in small letters")
            << receipt("AB01", 5, "Vacant", kOwner, 500) << QuittanceGap::NoTenant;
        QTest::newRow("no owner") << receipt("AB01", 5, kTenant, QString(30, u' '), 500)
                                  << QuittanceGap::NoLandlord;
        QTest::newRow("nothing received")
            << receipt("AB01", 5, kTenant, kOwner, 0) << QuittanceGap::NothingReceived;
        // 500 of rent and -500 of misc make 0, so the total decides and not the presence of
        // amounts.
        QTest::newRow("sums cancelling out") << receipt("AB01", 5, kTenant, kOwner, 500, 0, 0, -500)
                                             << QuittanceGap::NothingReceived;
        // 0.004 is 0 once rounded to cents, so it must not pass for a positive sum.
        QTest::newRow("less than a cent")
            << receipt("AB01", 5, kTenant, kOwner, 0.004) << QuittanceGap::NothingReceived;
        QTest::newRow("negative total")
            << receipt("AB01", 5, kTenant, kOwner, 0, 0, 0, -20) << QuittanceGap::NegativeTotal;
        // Tenant, landlord and money are all missing here; the answer is one gap, and the tenant
        // comes first.
        QTest::newRow("no tenant said first")
            << receipt("AB01", 5, "", "", 0) << QuittanceGap::NoTenant;
    }
    void gapOfReceipt()
    {
        QFETCH(QVariantMap, row);
        QFETCH(QuittanceGap, gap);
        QCOMPARE(QuittanceFacts::of(row).gap(), gap);
    }

    // The notice has two forms. A report of one receipt gets a full sentence; a report of several
    // gets a heading with the number left out, then a line for each with its lot and month.
    void noticeTexts_data()
    {
        QTest::addColumn<ReportRows>("rows");
        QTest::addColumn<QString>("notice");
        const QVariantMap good = receipt("AB01", 5, kTenant, kOwner, 500);
        // An empty notice means that no receipt was left out.
        QTest::newRow("quittance printed") << ReportRows{good} << QString();
        QTest::newRow("vacant lot, alone")
            << ReportRows{receipt("AB01", 5, "VACANT", kOwner, 500)}
            << QString::fromUtf8(
                   "Aucun locataire n'occupe ce lot en mai 2025 : la quittance n'est pas éditée");
        // The lot is stored as "A1" and two blanks and must be printed without them, or a gap
        // would appear before the colon.
        QTest::newRow("no owner, alone")
            << ReportRows{receipt("A1  ", 5, kTenant, "", 500)}
            << QString::fromUtf8("Aucun propriétaire n'est enregistré pour le lot A1 : la "
                                 "quittance n'est pas éditée");
        QTest::newRow("nothing received, alone")
            << ReportRows{receipt("AB01", 5, kTenant, kOwner, 0)}
            << QString::fromUtf8("Aucune somme n'a été reçue : la quittance n'est pas éditée");
        // EurosText takes cents: -2000 is the -20 of the row.
        QTest::newRow("negative, alone")
            << ReportRows{receipt("AB01", 5, kTenant, kOwner, 0, 0, 0, -20)}
            << QString::fromUtf8("Le total reçu est négatif (") + EurosText(-2000) +
                   QString::fromUtf8(") : la quittance n'est pas éditée");
        // One receipt is left out, but the report holds three, so the list form is used, with its
        // heading in the singular.
        QTest::newRow("one of several")
            << ReportRows{good, receipt("AB02", 12, "", kOwner, 500), good}
            << QString::fromUtf8("Une quittance n'est pas éditée :\n"
                                 "- lot AB02, décembre 2025 : aucun locataire n'occupe ce lot");
        // The heading counts the receipts left out, 2, not the 3 given, and the list keeps the
        // order of the rows.
        QTest::newRow("two of three")
            << ReportRows{receipt("AB01", 5, kTenant, "", 500), good,
                          receipt("AB03", 6, kTenant, kOwner, 0)}
            << QString::fromUtf8("2 quittances ne sont pas éditées :\n"
                                 "- lot AB01, mai 2025 : aucun propriétaire n'est enregistré pour "
                                 "ce lot\n"
                                 "- lot AB03, juin 2025 : aucune somme n'a été reçue");
    }
    void noticeTexts()
    {
        QFETCH(ReportRows, rows);
        QFETCH(QString, notice);
        QCOMPARE(QuittanceNotice(rows), notice);
    }

    // A month of many empty lots: the notice stays readable.
    void longNoticeCountsTheRest()
    {
        ReportRows rows;
        // Lots are numbered R001 to R040, the number padded with zeros to three digits, so the
        // first line listed can be named exactly.
        for (int i = 1; i <= 40; ++i)
            rows << receipt(QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')), 5, "VACANT",
                            kOwner, 500);
        const QStringList lines = QuittanceNotice(rows).split(u'\n');
        QCOMPARE(lines.first(), QString::fromUtf8("40 quittances ne sont pas éditées :"));
        // The heading, 15 receipts in detail and a closing line: 17 lines for 40 receipts, which
        // leaves 40 - 15 = 25 for the closing count.
        QCOMPARE(lines.size(), 1 + 15 + 1);
        QCOMPARE(lines.at(1), QString::fromUtf8("- lot R001, mai 2025 : aucun locataire n'occupe "
                                                "ce lot"));
        QCOMPARE(lines.last(), QString("- et 25 autres"));
    }

    // The printed quittances: only those that mean something, and in each the
    // rent and the sums that are not 0.
    void printedQuittancesAndTheirSums()
    {
        pvtest::TempDataDir dir;
        // The first row has no tenant and the third no landlord, so two of the four make a section
        // of the document.
        const ReportRows rows = {
            receipt("AB01", 5, "VACANT", kOwner, 500),
            receipt("AB02", 5, "PETIT Luc", kOwner, 650),
            receipt("AB03", 5, "BLANC Marc", "", 700),
            receipt("AB04", 5, "ROUX Lina", kOwner, 800, 20, 60, -15),
        };
        const PreparedReport prepared = PrepareReportFromRows(QuittanceReport(), rows);
        QVERIFY2(prepared.ok, qPrintable(prepared.error));
        QCOMPARE(prepared.notice, QuittanceNotice(rows));
        QCOMPARE(prepared.document.sectionCount(), 2);

        // Printed alone, because the receipt of ROUX Lina in the same PDF would bring in the very
        // labels that must be absent here.
        const QString rentOnly = pdfOf({rows[1]}, dir.file("rent.pdf"));
        QVERIFY2(rentOnly.contains("PETIT Luc"), qPrintable(rentOnly));
        QVERIFY(rentOnly.contains("Loyer"));
        // The blank before 0,00 matters: "650,00" contains "0,00" and would make the check fail
        // without it.
        for (const char* absent : {"Droit de bail", "Provisions pour charges", "Divers", " 0,00"})
            QVERIFY2(!rentOnly.contains(QString::fromUtf8(absent)), absent);

        const QString all = pdfOf({rows[3]}, dir.file("all.pdf"));
        for (const char* shown :
             {"Loyer", "Droit de bail", "Provisions pour charges", "Divers", "ROUX Lina"})
            QVERIFY2(all.contains(QString::fromUtf8(shown)), shown);
        // A negative sum is not 0, so it is printed, and with its sign.
        QVERIFY2(all.contains(QString::fromUtf8("-15,00")), qPrintable(all));
    }

    // With a letterhead: the landlord's at the head of the page; an agency's
    // also names the owner as landlord and the agency as the agent who
    // received the money, with its card, its guarantee and its logo.
    void letterheadOfTheLandlordOrOfTheAgency_data()
    {
        QTest::addColumn<bool>("agency");
        QTest::newRow("landlord") << false;
        QTest::newRow("agency") << true;
    }
    // Prints the same receipt before and after a letterhead is saved, so that the differences come
    // from the letterhead alone.
    void letterheadOfTheLandlordOrOfTheAgency()
    {
        QFETCH(bool, agency);
        pvtest::TempDataDir dir;
        const ReportRows rows = {receipt("AB02", 5, "PETIT Luc", kOwner, 650)};
        // Must be printed before SaveLetterhead below, as it is the reference without name or
        // logo.
        const QString plain = pdfOf(rows, dir.file("plain.pdf"));
        QCOMPARE(pvtest::pdfImageCount(dir.file("plain.pdf")), 0);

        QVERIFY(CheckManagementDatabase(ctx().clock.now()).ok());
        Letterhead h;
        h.name = QString::fromUtf8(agency ? "Agence du Rhône" : "Jean Martin");
        h.address1 = "8 quai Saint-Vincent";
        h.address3 = "69001 LYON";
        h.email = "contact@exemple.fr";
        h.agency = agency;
        h.cardNumber = agency ? QString("CPI 6901 2024 000 000 123") : QString();
        h.guarantee = agency ? QString::fromUtf8("Galian, 120 000 €") : QString();
        QImage logo(60, 30, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        // The buffer writes straight into h.logo, so the PNG bytes are in the letterhead as soon
        // as the image is saved.
        QBuffer png(&h.logo);
        png.open(QIODevice::WriteOnly);
        logo.save(&png, "PNG");
        // Has to agree with the "PNG" given to save(), since the bytes and their format are stored
        // as separate fields.
        h.logoFormat = LogoFormat::Png;
        {
            // pdfOf receives rows and a path but not h, so the letterhead can reach the page only
            // through what is saved here.
            auto db = OpenManagementDatabase(nullptr);
            QVERIFY(db && SaveLetterhead(*db, h, ctx().clock.now(), nullptr));
        }
        // pdftotext gives the ligature fi as one character.
        const QString printed =
            pdfOf(rows, dir.file("letterhead.pdf")).replace(QChar(0xfb01), QLatin1String("fi"));
        // The logo is the one image, against 0 in the plain PDF.
        QCOMPARE(pvtest::pdfImageCount(dir.file("letterhead.pdf")), 1);
        for (const char* shown : {"8 quai Saint-Vincent", "69001 LYON", "contact@exemple.fr",
                                  "BAILLEUR", "QUITTANCE DE LOYER"})
            QVERIFY2(printed.contains(QString::fromUtf8(shown)), qPrintable(printed));
        // The text of the PDF starts with the name, which puts the letterhead above everything
        // else on the page.
        QVERIFY2(printed.startsWith(h.name), qPrintable(printed));
        const QString agent = QString::fromUtf8(
            "Je soussigné(e) Agence du Rhône, mandataire de Martin, Jean, bailleur du logement "
            "désigné ci-dessus, déclare avoir reçu pour le compte de Martin, Jean, de PETIT Luc, "
            "la somme de 650,00");
        // The landlord is named from the receipt, "Martin, Jean", and not from the letterhead,
        // "Jean Martin". This sentence cannot be found inside the agent's, where "pour le compte
        // de" follows "reçu".
        const QString landlord = QString::fromUtf8("Je soussigné(e) Martin, Jean, bailleur du "
                                                   "logement désigné ci-dessus, déclare avoir "
                                                   "reçu de PETIT Luc la somme de 650,00");
        QVERIFY(plain.contains(landlord));
        QVERIFY(!plain.contains("MANDATAIRE"));
        // Comparing with agency checks both ways in one line: the text must be there in one data
        // row and absent in the other.
        QCOMPARE(printed.contains(agent), agency);
        QCOMPARE(printed.contains(landlord), !agency);
        QCOMPARE(printed.contains(QString::fromUtf8("MANDATAIRE QUI A REÇU LES SOMMES")), agency);
        QCOMPARE(printed.contains("Signature du mandataire"), agency);
        QCOMPARE(printed.contains("Signature du bailleur"), !agency);
        QCOMPARE(printed.contains(QString::fromUtf8("Carte professionnelle n° CPI 6901")), agency);
        QCOMPARE(printed.contains(QString::fromUtf8("Garantie financière : Galian")), agency);
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included here,
// after it, for the test to link.
PV_TEST_MAIN(TestQuittances)
#include "tst_quittances.moc"
