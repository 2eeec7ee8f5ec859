/*
 * Checks the letterhead from the typed boxes to the printed report. CheckLetterhead turns a
 * LetterheadTexts into a Letterhead or a refusal, SaveLetterhead and ReadLetterhead carry it
 * through the management database, and ShapeLetterhead makes the value that templates find under
 * kLetterheadKey. Most cases start from agencyTexts(), a set the check accepts, and change one
 * thing in it. The rendering cases shape sample rows with the report's definition, add the
 * letterhead value and search the plain text of the HTML. Those that touch the database or the
 * templates first create a TempDataDir.
 */
#include "ReportTestData.h"
#include "TestSupport.h"

#include "browse/Letterhead.h"
#include "browse/ReportTemplate.h"
#include "store/ManagementDatabase.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QTextDocument>

using namespace pv;
using rtest::definitionOf;
using rtest::sampleRows;

namespace {

// Handed to the database check and to each save, so these calls get the same time in every run.
const QDateTime kNow(QDate(2024, 5, 15), QTime(10, 30, 0));

// Encodes a real PNG in memory. The default 40 by 20 gives the 2:1 shape that the scaling checks
// in logoFiles() count on.
QByteArray pngLogo(int width = 40, int height = 20)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 30));
    QByteArray bytes;
    // The buffer writes straight into bytes, so bytes holds the whole encoded file once save()
    // returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The XML declaration and a comment come before the svg element, so recognising the format takes
// more than looking for "<svg" at the start. The 60 by 30 size is again 2:1.
const QByteArray kSvgLogo =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a roof -->\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"30\" viewBox=\"0 0 60 30\">"
    "<path d=\"M0 30 L30 0 L60 30 Z\" fill=\"#204a87\"/></svg>\n";

// Texts that pass every check as they stand, so a row that changes one box can only be refused for
// that box. The SIRET is typed with its blanks: 17 characters for 14 digits.
LetterheadTexts agencyTexts()
{
    LetterheadTexts t;
    t.name = "Agence du Rhône";
    t.address1 = "8 quai Saint-Vincent";
    t.address3 = "69001 LYON";
    t.phone = "04 78 00 00 00";
    t.email = "gestion@agence-rhone.fr";
    t.siret = "732 829 320 00074";
    t.agency = true;
    t.cardNumber = "CPI 6901 2024 000 000 123";
    t.guarantee = "Galian, 120 000 €";
    return t;
}

} // namespace

class TestLetterhead : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // Each row overwrites one box of agencyTexts(). The box name must be a key of the map in
    // checks(), and refusedBox carries the LetterheadBox value as an int, cast the same way on
    // both sides.
    void checks_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("refusedBox");
        QTest::addColumn<QString>("refusal");
        using B = LetterheadBox;
        // With no box named, nothing is overwritten: this row shows that the starting texts are
        // accepted, which the refusals below rely on.
        QTest::newRow("an agency") << ""
                                   << "" << int(B::None) << "";
        QTest::newRow("SIRET without blanks") << "siret"
                                              << "73282932000074" << int(B::None) << "";
        // This number fails the usual Luhn sum, which gives 48 and not a multiple of 10. La
        // Poste's establishments follow another rule, a plain digit sum that is a multiple of 5,
        // here 45, so the check needs a special case for them.
        QTest::newRow("La Poste's SIRET") << "siret"
                                          << "35600000049837" << int(B::None) << "";
        // Nine digits are a SIREN alone, without the five that name the establishment.
        QTest::newRow("SIRET too short")
            << "siret"
            << "732 829 320" << int(B::Siret)
            << QString::fromUtf8("Le numéro SIRET a 14 chiffres (les espaces entre eux sont "
                                 "admis).");
        // Only the last digit differs from the valid number: the Luhn sum goes from 50 to 51 and
        // is no longer a multiple of 10.
        QTest::newRow("SIRET mistyped")
            << "siret"
            << "73282932000075" << int(B::Siret)
            << QString::fromUtf8("Le numéro SIRET 73282932000075 n'est pas valable : sa clé de "
                                 "contrôle ne correspond pas. Vérifiez les chiffres.");
        QTest::newRow("an address that is none")
            << "email"
            << "gestion.agence-rhone.fr" << int(B::Email)
            << QString::fromUtf8("L'adresse électronique « gestion.agence-rhone.fr » n'a pas la "
                                 "forme d'une adresse (nom@domaine.fr).");
        QTest::newRow("an agency without its card")
            << "cardNumber"
            << "" << int(B::Card)
            << QString::fromUtf8("Une agence imprime le numéro de sa carte professionnelle : "
                                 "tapez-le.");
        // A lone blank counts as nothing typed, so a guarantee box that only looks filled is
        // refused too.
        QTest::newRow("an agency without its guarantee")
            << "guarantee"
            << " " << int(B::Guarantee)
            << QString::fromUtf8("Une agence qui reçoit des fonds imprime sa garantie financière "
                                 "(le garant et le montant) : tapez-la.");
        // The other boxes stay filled, which is what makes the empty name an error. With every box
        // empty the check accepts, as landlordOrNone() shows.
        QTest::newRow("an address without a name")
            << "name"
            << "" << int(B::Name)
            << QString::fromUtf8("Tapez le nom du bailleur ou de l'agence : un en-tête sans nom "
                                 "n'est pas imprimé. Videz toutes les cases pour ne plus imprimer "
                                 "d'en-tête.");
        // One character over the limit of 60.
        QTest::newRow("a name too long") << "name" << QString(61, u'A') << int(B::Name)
                                         << QString::fromUtf8("Le nom dépasse 60 caractères.");
    }
    void checks()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        LetterheadTexts t = agencyTexts();
        // Maps the row's box name to the member of t it stands for. The pointers aim into t, so t
        // must outlive the map. A name absent from the map would give a null pointer, written
        // through just below: a row for another box needs its entry here.
        const QHash<QString, QString*> boxes = {{"siret", &t.siret},
                                                {"email", &t.email},
                                                {"cardNumber", &t.cardNumber},
                                                {"guarantee", &t.guarantee},
                                                {"name", &t.name}};
        if (!box.isEmpty())
            *boxes.value(box) = typed;
        Letterhead h;
        // A marker: a refused check must leave the target as it was, so a half-read letterhead
        // can't reach the caller.
        h.name = "before";
        const LetterheadCheck check = CheckLetterhead(t, &h);
        QTEST(check.refusal, "refusal");
        QTEST(int(check.box), "refusedBox");
        if (check.refusal.isEmpty()) {
            // An accepted name is stored without the blanks around it.
            QCOMPARE(h.name, t.name.trimmed());
            // The letterhead keeps digits only: "732 829 320 00074" goes in with 17 characters and
            // comes out with 14, the same as when typed without blanks.
            QCOMPARE(h.siret.size(), 14);
            QVERIFY(h.agency);
        } else {
            QCOMPARE(h.name, "before"); // nothing read into it
        }
    }

    // Nothing typed is no letterhead; a landlord's letterhead keeps no card.
    void landlordOrNone()
    {
        Letterhead h;
        // Empty texts are accepted rather than refused, since emptying every box is how a user
        // gives up the letterhead.
        QVERIFY(CheckLetterhead({}, &h).refusal.isEmpty());
        QVERIFY(!h.isSet());
        // The card number and guarantee stay filled in the texts. Only the agency flag changes, so
        // the check itself must drop them.
        LetterheadTexts t = agencyTexts();
        t.agency = false;
        QVERIFY(CheckLetterhead(t, &h).refusal.isEmpty());
        QVERIFY(h.isSet());
        QVERIFY(h.cardNumber.isEmpty());
        QVERIFY(h.guarantee.isEmpty());
        // A logo needs a name.
        Letterhead logoOnly;
        // The target is read as well as written: the logo is already in it when the check runs. A
        // logo makes the letterhead non-empty, so the missing name is refused although no text was
        // typed.
        logoOnly.logoFormat = LogoFormat::Png;
        logoOnly.logo = pngLogo();
        QCOMPARE(CheckLetterhead({}, &logoOnly).box, LetterheadBox::Name);
    }

    void logoFiles()
    {
        // The format is told from the bytes alone; no file name is passed.
        QCOMPARE(LogoFormatOf(pngLogo()), LogoFormat::Png);
        QCOMPARE(LogoFormatOf(kSvgLogo), LogoFormat::Svg);
        QCOMPARE(LogoRefusal(pngLogo()), QString());
        QCOMPARE(LogoRefusal(kSvgLogo), QString());
        QCOMPARE(LogoRefusal("GIF89a..."),
                 QString::fromUtf8("Le logo doit être une image PNG ou SVG."));
        // Thirty bytes keep the 8-byte PNG signature but end inside the first chunk. The format is
        // therefore recognised and the refusal has to come from decoding.
        QCOMPARE(LogoRefusal(pngLogo().left(30)),
                 QString::fromUtf8("Le fichier du logo ne se lit pas comme une image : il est "
                                   "peut-être abîmé."));
        // One byte over 1 Mo (1,048,577 bytes). The content is no image either, so the size must
        // be tested before the format for this message to come out.
        QCOMPARE(LogoRefusal(QByteArray(1024 * 1024 + 1, 'x')),
                 QString::fromUtf8("Le fichier du logo dépasse 1 Mo : choisissez une image plus "
                                   "légère."));
        // Drawn at the width asked, in proportion.
        Letterhead h;
        h.logoFormat = LogoFormat::Svg;
        h.logo = kSvgLogo;
        // 300 wide from a 60 by 30 drawing gives 300 * 30 / 60 = 150 high.
        QCOMPARE(LogoImage(h, 300).size(), QSize(300, 150));
        h.logoFormat = LogoFormat::Png;
        h.logo = pngLogo(40, 20);
        QCOMPARE(LogoImage(h, 100).size(), QSize(100, 50));
    }

    void savedAndReadBack()
    {
        pvtest::TempDataDir dir;
        // Must run before the management file is made: a data folder without one reads as an empty
        // letterhead, not as an error.
        QCOMPARE(CurrentLetterhead(), Letterhead{}); // no GESTION.MDB: none
        // The folder starts with no management file, so this call has to come before the first
        // open.
        QVERIFY(CheckManagementDatabase(kNow).ok());
        auto db = OpenManagementDatabase(nullptr);
        QVERIFY(db);
        Letterhead h;
        QVERIFY(CheckLetterhead(agencyTexts(), &h).refusal.isEmpty());
        h.logoFormat = LogoFormat::Png;
        h.logo = pngLogo();
        DbError e;
        QVERIFY2(SaveLetterhead(*db, h, kNow, &e), qPrintable(e.text));
        Letterhead back;
        QVERIFY(ReadLetterhead(*db, &back, &e));
        // Compares the whole letterhead, logo bytes and format included.
        QCOMPARE(back, h);
        // Replaced, not added.
        h.logoFormat = LogoFormat::Svg;
        h.logo = kSvgLogo;
        // An emptied box must overwrite the stored phone; a save that skipped empty fields would
        // leave the old one and fail the comparison below.
        h.phone.clear();
        QVERIFY2(SaveLetterhead(*db, h, kNow, &e), qPrintable(e.text));
        QCOMPARE(pvtest::tableRows(kManagementFile, "entete").size(), 1);
        // CurrentLetterhead() takes no connection, so this one is let go first and the value
        // compared is what the file holds.
        db.reset();
        QCOMPARE(CurrentLetterhead(), h);
        db = OpenManagementDatabase(nullptr);
        // Saving an empty letterhead removes the row instead of storing a blank one.
        QVERIFY2(SaveLetterhead(*db, Letterhead{}, kNow, &e), qPrintable(e.text));
        QVERIFY(pvtest::tableRows(kManagementFile, "entete").isEmpty());
        // back still holds the letterhead read earlier. Reading with no row must succeed and clear
        // it, not leave the old values standing.
        QVERIFY(ReadLetterhead(*db, &back, &e));
        QVERIFY(!back.isSet());
    }

    // Every delivered template prints the letterhead when there is one, and
    // without one its output is what it was before it could.
    void everyTemplatePrintsIt()
    {
        pvtest::TempDataDir data;
        Letterhead h;
        QVERIFY(CheckLetterhead(agencyTexts(), &h).refusal.isEmpty());
        const ReportLetterhead shaped = ShapeLetterhead(h);
        // No logo was set, so there is no picture to supply and the templates can be rendered from
        // the value alone.
        QVERIFY(shaped.logoPng.isEmpty());
        const QDir delivered(QStringLiteral(PRAVELLE_RESOURCE_DIR "/reports"));
        // Triple braces, because bloc is already HTML and must not be escaped again. Each template
        // has to hold this exact text.
        const QString block = "{{#en_tete}}{{{bloc}}}{{/en_tete}}";
        // The template as it was: the letterhead's sections out, what prints
        // without one kept.
        static const QRegularExpression letterhead("\\{\\{#en_tete\\}\\}.*?\\{\\{/en_tete\\}\\}",
                                                   QRegularExpression::DotMatchesEverythingOption);
        // The lazy (.*?) stops at the first closing tag. A greedy match would run to the last one
        // and swallow the body of the report between two sections.
        static const QRegularExpression without("\\{\\{\\^en_tete\\}\\}(.*?)\\{\\{/en_tete\\}\\}",
                                                QRegularExpression::DotMatchesEverythingOption);
        for (const QString& file : delivered.entryList({"*.RPT"}, QDir::Files)) {
            const ReportDefinition* def = definitionOf(file);
            QVERIFY2(def, qPrintable(file));
            const QVariantMap values = def->shape(sampleRows(def->table, file));
            QString templateText, error, html, plain, before;
            QVERIFY2(LoadReportTemplate(file, &templateText, &error), qPrintable(error));
            QVERIFY2(templateText.contains(block), qPrintable(file));
            // A copy, so that values stays without the letterhead key for the second rendering.
            QVariantMap with = values;
            with.insert(kLetterheadKey, shaped.value);
            QVERIFY2(RenderReportHtml(file, templateText, with, &html, &error), qPrintable(error));
            QTextDocument doc;
            doc.setHtml(html);
            const QString text = doc.toPlainText();
            for (const char* shown :
                 {"Agence du Rhône", "8 quai Saint-Vincent", "69001 LYON",
                  "Tél. 04 78 00 00 00 · gestion@agence-rhone.fr", "SIRET 732 829 320 00074",
                  "Carte professionnelle n° CPI 6901 2024 000 000 123",
                  "Garantie financière : Galian, 120 000 €"})
                QVERIFY2(text.contains(QString::fromUtf8(shown)),
                         qPrintable(file + ": " + QString::fromUtf8(shown)));

            QVERIFY2(RenderReportHtml(file, templateText, values, &plain, &error),
                     qPrintable(error));
            // Rebuilds the template without letterhead support: sections printed with a letterhead
            // go out whole, while inverted sections lose their tags and keep their content.
            const QString old = QString(templateText).remove(letterhead).replace(without, "\\1");
            // A tag left over, for instance one spelt with blanks, would make the comparison below
            // meaningless.
            QVERIFY(!old.contains("en_tete"));
            QVERIFY2(RenderReportHtml(file, old, values, &before, &error), qPrintable(error));
            // Byte for byte the same HTML, blank lines included, so a letterhead section may not
            // leave even a line break behind when it is skipped.
            QVERIFY2(plain == before, qPrintable(file));
        }
    }

    // The quittance and the reçu: with an agency, the owner stays the
    // landlord and the agency is named as the agent who received the money
    // and signs; a landlord's letterhead changes none of that.
    void agentOfTheReceiptDocuments_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("agency");
        for (const char* file : {"QUITTANC.RPT", "RECU.RPT"}) {
            // Two files by two kinds of letterhead give four rows, named for instance "RECU.RPT,
            // agency".
            QTest::newRow(QByteArray(file) + ", landlord") << QString::fromLatin1(file) << false;
            QTest::newRow(QByteArray(file) + ", agency") << QString::fromLatin1(file) << true;
        }
    }
    void agentOfTheReceiptDocuments()
    {
        QFETCH(QString, file);
        QFETCH(bool, agency);
        pvtest::TempDataDir data;
        LetterheadTexts texts = agencyTexts();
        if (!agency) {
            texts.agency = false;
            texts.cardNumber.clear();
            texts.guarantee.clear();
        }
        Letterhead h;
        QVERIFY(CheckLetterhead(texts, &h).refusal.isEmpty());
        const ReportDefinition* def = definitionOf(file);
        QVERIFY(def);
        QVariantMap values = def->shape(sampleRows(def->table, file));
        values.insert(kLetterheadKey, ShapeLetterhead(h).value);
        QString templateText, error, html;
        QVERIFY2(LoadReportTemplate(file, &templateText, &error), qPrintable(error));
        QVERIFY2(RenderReportHtml(file, templateText, values, &html, &error), qPrintable(error));
        QTextDocument doc;
        doc.setHtml(html);
        // simplified() folds line breaks and runs of blanks into one blank, so a sentence is found
        // even where the layout splits it.
        const QString text = doc.toPlainText().simplified();
        // Comparing with agency tests both ways at once: the wording must be there for an agency
        // and must be missing for a landlord.
        QCOMPARE(text.contains(QString::fromUtf8("MANDATAIRE QUI A REÇU LES SOMMES")), agency);
        QCOMPARE(
            text.contains(QString::fromUtf8("Je soussigné(e) Agence du Rhône, mandataire de ")),
            agency);
        QCOMPARE(text.contains(QString::fromUtf8("déclare avoir reçu pour le compte de ")), agency);
        QCOMPARE(text.contains("Signature du mandataire"), agency);
        QCOMPARE(text.contains("Signature du bailleur"), !agency);
        // The owner's heading stays in both cases; the agent is added to it and does not replace
        // it.
        QVERIFY(text.contains("BAILLEUR"));
    }

    // What is typed is printed as text, never as markup.
    void textsAreEscaped()
    {
        // Filled directly, without CheckLetterhead, so the escaping tested is that of
        // ShapeLetterhead.
        Letterhead h;
        h.name = "<b>Agence</b> & fils";
        // Templates insert bloc unescaped, so this is the last place where typed text can be
        // turned into harmless characters.
        const QString block = ShapeLetterhead(h).value.toMap().value("bloc").toString();
        QVERIFY(block.contains("&lt;b&gt;Agence&lt;/b&gt; &amp; fils"));
        QVERIFY(!block.contains("<b>Agence"));
    }
};

PV_TEST_MAIN(TestLetterhead)
#include "tst_letterhead.moc"
