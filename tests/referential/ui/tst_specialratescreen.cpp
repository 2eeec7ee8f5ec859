/*
 * Drives SpecialRateDialog through its widgets and compares the special-rates file byte for byte
 * afterwards. The tests share one owner, numbered 7, handed to the dialog through the context.
 * They write the starting file into a temporary data directory, then open the dialog and press a
 * button or key. Confirming drops the owner's old record and appends the new one, while the other
 * owners' records keep their bytes and order.
 */
#include "WindowTestSupport.h"

#include "ScreenDriver.h"
#include "base/AppContext.h"

#include "base/Settings.h"
#include "referential/ui/SpecialRateDialog.h"
#include "store/ReferenceFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

using namespace pv;
using namespace pvtest;

namespace {

// Records of two other owners, which must come through every test unchanged. A record is two
// characters of owner number, five of rate and five O/N flags: "12 5,00OOOOO" is owner 12, rate "
// 5,00", all bases ticked. That space-padded rate also shows that other records are not
// reformatted, since the dialog itself writes 08,50 with a zero.
const QByteArray kOthers = "AB10,00NNNNN\r\n12 5,00OOOOO\r\n";

QString ownerLine()
{
    return OwnerRecord{"7", "Dupré, André", "12 rue des Lilas", "", "75011 PARIS"}.toLine();
}

// Reads the five boxes in the order of the record's flag columns, so the result compares directly
// with the end of a record. With only chkLoyers ticked it gives ONNNN.
QString flags(QWidget* d)
{
    QString out;
    for (const QString& name : QStringList{"chkLoyers", "chkProvisions", "chkDiversPositifs",
                                           "chkDiversNegatifs", "chkDroitBail"})
        out += child<QCheckBox>(d, name)->isChecked() ? u'O' : u'N';
    return out;
}

} // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end, or the test slots are not built.
class TestSpecialRateScreen : public pvtest::WindowTestCase
{
    Q_OBJECT

protected:
    // The dialog's constructor receives only the context, so this line is how it learns the owner.
    void setUp() override { ctx().rateOwnerLine = ownerLine(); }

private slots:
    // Without a record the general settings fill the screen; "Valider" appends the record.
    void ownerWithoutRecord()
    {
        // Declared before the dialog, so it is destroyed after it.
        TempDataDir dir;
        writeBytes(dir.file(RefFile::SpecialRates), kOthers);
        ctx().settings.honoLoyer = true;
        ctx().settings.honoTaux = 8.5f;
        SpecialRateDialog d(ctx());
        d.show();
        QCOMPARE(d.objectName(), QString("FHono"));
        QCOMPARE(d.windowTitle(), QString::fromUtf8("Taux spécial d'honoraires"));
        QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(child<QLabel>(&d, "pnlProprietaire")->text(), ownerLine());
        QCOMPARE(text(&d, "txtTaux"), QString("8,5"));
        QCOMPARE(flags(&d), QString("ONNNN"));
        click(&d, "cmdValider");
        QVERIFY(!d.isVisible());
        // The number 7 is padded to two characters and the rate 8,5 to 08,50, which keeps the
        // columns fixed.
        QCOMPARE(readBytes(dir.file(RefFile::SpecialRates)), kOthers + "7 08,50ONNNN\r\n");
    }

    // From the keyboard: Tab through the rate, the bases and the buttons, Alt
    // and a letter to a base, Enter confirms.
    void keyboard()
    {
        TempDataDir dir;
        writeBytes(dir.file(RefFile::SpecialRates), kOthers);
        SpecialRateDialog d(ctx());
        QVERIFY(activate(&d));
        QCOMPARE(tabChain(child<QWidget>(&d, "txtTaux")),
                 QStringList({"txtTaux", "chkLoyers", "chkProvisions", "chkDiversPositifs",
                              "chkDiversNegatifs", "chkDroitBail", "cmdAnnuler", "cmdValider",
                              "cmdSupprimer"}));
        const QMap<QChar, QStringList> keys = accessKeys(&d);
        // Qt does not click a box whose access key is shared, so each letter must belong to one
        // widget.
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(it.value().join(" / ")));
        altKey(&d, 'n');
        // Qt animates a click made by shortcut, so the tick may come after the key event; hence
        // the polling check.
        QTRY_VERIFY(child<QCheckBox>(&d, "chkDiversNegatifs")->isChecked());
        QCOMPARE(altKey(&d, 't'), QString("txtTaux"));
        // Typing then replaces the rate already shown instead of adding to it.
        child<QLineEdit>(&d, "txtTaux")->selectAll();
        QTest::keyClicks(child<QLineEdit>(&d, "txtTaux"), "9,75");
        QTest::keyClick(child<QLineEdit>(&d, "txtTaux"), Qt::Key_Return);
        QVERIFY(!d.isVisible());
        QCOMPARE(readBytes(dir.file(RefFile::SpecialRates)), kOthers + "7 09,75NNNON\r\n");
    }

    void ownerWithRecordMovesLast()
    {
        TempDataDir dir;
        writeBytes(dir.file(RefFile::SpecialRates), "7 12,25NONON\r\n" + kOthers);
        // Differs from the record's first flag, N, so NONON below proves that the record wins over
        // the general settings.
        ctx().settings.honoLoyer = true;
        SpecialRateDialog d(ctx());
        d.show();
        QCOMPARE(text(&d, "txtTaux"), QString("12,25"));
        QCOMPARE(flags(&d), QString("NONON"));
        click(&d, "cmdValider");
        QCOMPARE(readBytes(dir.file(RefFile::SpecialRates)), kOthers + "7 12,25NONON\r\n");
    }

    void rateTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("record"); // empty: refused, screen stays open
        QTest::newRow("point") << "12.5" << QByteArray("7 12,50NNNNN");
        QTest::newRow("comma") << "12,5" << QByteArray("7 12,50NNNNN");
        QTest::newRow("not a number") << "abc" << QByteArray();
        QTest::newRow("letters after") << "8,5 %" << QByteArray();
        QTest::newRow("highest") << "99.99" << QByteArray("7 99,99NNNNN");
        // Rounded to two decimals this would be 100,00, six characters for a five-character
        // column.
        QTest::newRow("just above") << "99,999" << QByteArray();
        QTest::newRow("hundred") << "100" << QByteArray();
        QTest::newRow("negative") << "-2,5" << QByteArray();
    }
    void rateTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, record);
        TempDataDir dir;
        writeBytes(dir.file(RefFile::SpecialRates), kOthers);
        SpecialRateDialog d(ctx());
        d.show();
        type(&d, "txtTaux", typed);
        click(&d, "cmdValider");
        if (record.isEmpty()) {
            QVERIFY(d.isVisible());
            QCOMPARE(MessageService::shown().size(), 1);
            QCOMPARE(MessageService::shown().first().icon, MessageService::Icon::Critical);
            QCOMPARE(readBytes(dir.file(RefFile::SpecialRates)), kOthers);
        } else {
            QVERIFY(!d.isVisible());
            QVERIFY(MessageService::shown().isEmpty());
            QCOMPARE(readBytes(dir.file(RefFile::SpecialRates)), kOthers + record + "\r\n");
        }
    }

    void deleteAndCancel_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("delete own") << "7 12,25NONON\r\n" + kOthers << "cmdSupprimer" << kOthers;
        QTest::newRow("delete without record") << kOthers << "cmdSupprimer" << kOthers;
        QTest::newRow("cancel") << "7 12,25NONON\r\n" + kOthers << "cmdAnnuler"
                                << "7 12,25NONON\r\n" + kOthers;
    }
    void deleteAndCancel()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, button);
        QFETCH(QByteArray, after);
        TempDataDir dir;
        writeBytes(dir.file(RefFile::SpecialRates), before);
        SpecialRateDialog d(ctx());
        d.show();
        // Changes the fifth flag first, so a cancel that saved by mistake would leave NONOO
        // instead of NONON.
        child<QCheckBox>(&d, "chkDroitBail")->setChecked(true);
        click(&d, button);
        QVERIFY(!d.isVisible());
        QCOMPARE(readBytes(dir.file(RefFile::SpecialRates)), after);
        QVERIFY(MessageService::shown().isEmpty());
    }
};

PV_TEST_MAIN(TestSpecialRateScreen)
#include "tst_specialratescreen.moc"
