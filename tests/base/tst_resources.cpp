#include "TestSupport.h"

#include "base/Resources.h"

#include <QDir>

using namespace pv;

class TestResources : public pvtest::TestCase
{
    Q_OBJECT

private slots:
    // An installed program reads the files of its own prefix, never those of
    // the tree it was built from, which another version may have changed.
    void installedProgramReadsItsPrefix()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("usr/bin")));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("usr/share/pravelle/help")));
        const QStringList folders = DeliveredFoldersBeside(root.filePath(QStringLiteral("usr/bin")),
                                                           QStringLiteral("help"));
        QCOMPARE(folders, (QStringList{root.filePath(QStringLiteral("usr/bin/help")),
                                       root.filePath(QStringLiteral("usr/share/pravelle/help"))}));
    }

    // Run from its build folder: the delivered files of the source tree.
    void builtProgramReadsTheSourceTree()
    {
        QTemporaryDir build;
        const QStringList folders = DeliveredFoldersBeside(build.path(), QStringLiteral("reports"));
        QCOMPARE(folders.size(), 2);
        QCOMPARE(folders[0], build.filePath(QStringLiteral("reports")));
        QVERIFY(QFileInfo(folders[1] + QStringLiteral("/QUITTANC.RPT")).isFile());
    }
};

PV_TEST_MAIN(TestResources)
#include "tst_resources.moc"
