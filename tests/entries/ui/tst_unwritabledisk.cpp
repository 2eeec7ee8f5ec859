/*
 * Saves an entry from each of four forms on a disk that refuses writing and checks the error box,
 * the form and the table. The form's object name selects both the data to prepare and the dialog
 * to build. The disk is made unwritable only after its files are in place and before the dialog
 * opens; it is made writable again before the table is read.
 */
#include "EntryTestData.h"
#include "FormDriver.h"
#include "SqliteDiskShim.h"
#include "WindowTestSupport.h"

#include "entries/ui/ChargeEntryDialog.h"
#include "entries/ui/ExpenseEntryDialog.h"
#include "entries/ui/MiscEntryDialog.h"
#include "receipts/ui/ReceiptEntryDialog.h"

#include <QDir>

#include <memory>
#include <optional>

using namespace pv;
using namespace etest;

namespace {

// Where a form saves: the kind of data to prepare, and the database and table to read back
// afterwards.
struct Form
{
    EntryKind kind;
    QString database, table;
};

// Any name other than the three tested gives the miscellaneous form.
Form formData(const QString& name)
{
    if (name == "nouvrecette")
        return {EntryKind::Receipts, "RECETTES.MDB", "recettes"};
    if (name == "nouvdepense")
        return {EntryKind::Expenses, "DEPENSES.MDB", "depenses"};
    if (name == "nouvcharges")
        return {EntryKind::Charges, "CHARGES.MDB", "charges"};
    return {EntryKind::Miscellaneous, "DIVERS.MDB", "divers"};
}

// Has to pair names and forms as formData() does: otherwise a form would save into one database
// while the test finds another one empty.
std::unique_ptr<QDialog> formOf(const QString& name, AppContext& ctx)
{
    if (name == "nouvrecette")
        return std::make_unique<ReceiptEntryDialog>(ctx);
    if (name == "nouvdepense")
        return std::make_unique<ExpenseEntryDialog>(ctx);
    if (name == "nouvcharges")
        return std::make_unique<ChargeEntryDialog>(ctx);
    return std::make_unique<MiscEntryDialog>(ctx);
}

void copyFiles(const QString& from, const QString& to)
{
    // QFile::copy() does not overwrite, so the target must not hold these files yet.
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QVERIFY(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)));
}

} // namespace

// A save on a full disk, or on one that is read-only: each entry form says so
// in French in the engine's error box, with the engine's number, and stores
// nothing.
class TestUnwritableDisk : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    void saveSaysWhyInFrench_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        // Four forms in two states give eight rows. The numbers tell the two causes apart: 3026
        // for a full disk, 3027 for a read-only one.
        for (const char* form : {"nouvrecette", "nouvdepense", "nouvcharges", "nouvdivers"}) {
            QTest::addRow("%s, disk full", form)
                << form << false << QString::fromUtf8("Espace disque insuffisant.") << 3026;
            QTest::addRow("%s, read-only", form)
                << form << true
                << QString::fromUtf8(
                       "Mise à jour impossible : la base de données est en lecture seule.")
                << 3027;
        }
    }
    void saveSaysWhyInFrench()
    {
        QFETCH(QString, form);
        QFETCH(bool, readOnly);
        QFETCH(QString, text);
        QFETCH(int, number);
        const Form f = formData(form);
        EntryData data(ctx(), f.kind);
        // A small disk when the test may mount one; otherwise the engine's
        // writes fail, or the file is marked read-only.
        pvtest::SmallDisk disk(2048);
        // Stays empty unless the last branch below needs it, and is dropped with reset() before
        // the table is read.
        std::optional<pvtest::SqliteDiskShim> shim;
        if (disk.ok()) {
            // Copied first: once the disk is full or read-only, the files could no longer be put
            // on it.
            copyFiles(data.path(), disk.path());
            if (readOnly)
                QVERIFY(disk.setReadOnly(true));
            else
                disk.fill();
        } else if (readOnly) {
            QVERIFY(QFile::setPermissions(data.file(f.database), QFile::ReadOwner));
        } else {
            shim.emplace().failWrites = true;
        }

        // Built when writing is already impossible, so opening the form must work without it; only
        // the save may fail.
        const auto window = formOf(form, data.ctx);
        window->show();
        // The amount field is named text4 on the receipt form and montant on the three others.
        type(*window, f.kind == EntryKind::Receipts ? "text4" : "montant", QStringLiteral("12"));
        click(*window, "OK");
        const QString expected = QString::fromUtf8("The following Error occurred:\r\n\r\n") + text +
                                 QString::fromUtf8("\r\nNumber: ") + QString::number(number);
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(lastMessage(), expected);
        // The form stays open after the failed save.
        QVERIFY(window->isVisible());

        // Everything is undone before the reading below: the failing writes, the read-only disk,
        // then the permissions of the file.
        shim.reset();
        if (disk.ok() && readOnly)
            QVERIFY(disk.setReadOnly(false));
        QFile::setPermissions(QDir::current().filePath(f.database),
                              QFile::ReadOwner | QFile::WriteOwner);
        // Zero rows: the refused save left nothing in the table.
        QCOMPARE(data.rows(f.database, f.table).size(), 0);
    }
};

PV_TEST_MAIN(TestUnwritableDisk)
#include "tst_unwritabledisk.moc"
