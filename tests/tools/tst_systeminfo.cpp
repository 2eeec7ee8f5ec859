/*
 * Tests the text lines that AboutSystemLines builds from a system description, then the
 * description that CurrentSystemDescription reads from the machine. The first two tests pass
 * hand-made values, so their result does not depend on where they run. The last one can only
 * compare with what Qt reports for the primary screen.
 */
#include "TestSupport.h"

#include "tools/SystemInfo.h"

#include <QScreen>

using namespace pv;

class TestSystemInfo : public QObject
{
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QString>("colours");
        QTest::newRow("16 bits") << 1024 << 768 << 16 << "Résolution: 1024 x 768"
                                 << "Couleurs: 65536";
        QTest::newRow("8 bits") << 640 << 480 << 8 << "Résolution: 640 x 480"
                                << "Couleurs: 256";
        QTest::newRow("24 bits") << 1920 << 1080 << 24 << "Résolution: 1920 x 1080"
                                 << "Couleurs: 16777216";
        // 2 to the power 32 is 4294967296, one more than an unsigned 32-bit integer can hold, so
        // the colour count has to be computed in a wider type.
        QTest::newRow("32 bits, beyond a 32-bit count")
            << 3840 << 2160 << 32 << "Résolution: 3840 x 2160"
            << "Couleurs: 4294967296";
        // Zeros must give the words for unknown, not "0 x 0" or the single colour that 2 to the
        // power 0 would yield.
        QTest::newRow("no screen") << 0 << 0 << 0 << "Résolution: inconnue"
                                   << "Couleurs: inconnues";
    }
    void lines()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, depth);
        QFETCH(QString, resolution);
        QFETCH(QString, colours);
        const SystemDescription system{QStringLiteral("Debian GNU/Linux 12 (bookworm)"),
                                       QStringLiteral("x86_64"), width, height, depth};
        const QStringList expected{QString(),
                                   QStringLiteral("Système d'exploitation :"),
                                   QStringLiteral("Debian GNU/Linux 12 (bookworm)"),
                                   QString(),
                                   QStringLiteral("Processeur :"),
                                   QStringLiteral("x86_64"),
                                   QStringLiteral("Vidéo :"),
                                   resolution,
                                   colours};
        QCOMPARE(AboutSystemLines(system), expected);
    }

    void missingNames()
    {
        // value() returns an empty string past the end, so a list that is too short fails the
        // comparison instead of stopping the program.
        const QStringList lines = AboutSystemLines(SystemDescription{});
        QCOMPARE(lines.value(2), QStringLiteral("inconnu"));
        QCOMPARE(lines.value(5), QStringLiteral("inconnu"));
    }

    // This system as it is: no fixed text, the screen the application has.
    void thisSystem()
    {
        const SystemDescription d = CurrentSystemDescription();
        QVERIFY(!d.productName.isEmpty());
        QVERIFY(!d.processor.isEmpty());
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        // geometry() is in device-independent pixels: a screen 3840 pixels wide at a ratio of 2
        // reports 1920. A lower bound accepts both measures.
        QVERIFY(d.screenWidth >= screen->geometry().width() && d.screenWidth > 0);
        QVERIFY(d.screenHeight >= screen->geometry().height() && d.screenHeight > 0);
        QCOMPARE(d.colorDepth, screen->depth());
    }
};

PV_TEST_MAIN(TestSystemInfo)
#include "tst_systeminfo.moc"
