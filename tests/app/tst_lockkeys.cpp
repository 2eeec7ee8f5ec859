/*
 * Runs ReadLockKeys on a temporary tree of LED folders, each holding a brightness file, and checks
 * the optional caps and num states it returns.
 */
#include "TestSupport.h"

#include "app/LockKeys.h"

#include <QDir>

using namespace pv;

class TestLockKeys : public QObject
{
    Q_OBJECT

private slots:
    void fromLeds()
    {
        QTemporaryDir leds;
        auto led = [&](const QString& name, const char* value) {
            QDir(leds.path()).mkpath(name);
            pvtest::writeBytes(leds.filePath(name + "/brightness"), value);
        };
        // A folder that doesn't exist gives no value, which is not the same as a light that is
        // off.
        QVERIFY(!ReadLockKeys(leds.path() + "/none").caps.has_value());
        led("input3::capslock", "0\n");
        led("input7::capslock", "1\n"); // a second keyboard with the light on
        led("input3::numlock", "0\n");
        const LockKeys k = ReadLockKeys(leds.path());
        QCOMPARE(k.caps, std::optional<bool>(true));
        QCOMPARE(k.num, std::optional<bool>(false));
        QDir(leds.path()).removeRecursively();
    }
};

PV_TEST_MAIN(TestLockKeys)
#include "tst_lockkeys.moc"
