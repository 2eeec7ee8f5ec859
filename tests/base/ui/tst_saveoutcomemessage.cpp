/*
 * Checks which message box, if any, follows the outcome of a save. Each row builds a SaveOutcome,
 * either directly or from a database engine error, and passes it to ShowSaveOutcome; the test then
 * reads back the box recorded in MessageService::shown().
 */
#include "WindowTestSupport.h"

#include "base/ui/MessageService.h"
#include "base/ui/SaveOutcomeMessage.h"

using namespace pv;

// Lets QTest store a SaveOutcome in a data column and fetch it again.
Q_DECLARE_METATYPE(pv::SaveOutcome)

class TestSaveOutcomeMessage : public pvtest::WindowTestCase
{
    Q_OBJECT

private slots:
    // What every entry form shows at the end of a save.
    void messageOfOutcome_data()
    {
        QTest::addColumn<SaveOutcome>("outcome");
        QTest::addColumn<int>("icon"); // -1: no box
        QTest::addColumn<QString>("text");
        const int exclamation = int(MessageService::Icon::Exclamation);
        QTest::newRow("saved") << SaveOutcome::saved() << -1 << "";
        // This engine error is passed over in silence, just like a successful save.
        QTest::newRow("no current record")
            << SaveOutcome::fromEngineError(dbError(DbErr::NoCurrentRecord)) << -1 << "";
        QTest::newRow("value checked not numeric")
            << SaveOutcome::notNumeric() << exclamation << "Une des valeurs n'est pas numérique";
        // The engine's type mismatch must read the same as the form's own numeric check.
        QTest::newRow("type mismatch") << SaveOutcome::fromEngineError(dbError(DbErr::TypeMismatch))
                                       << exclamation << "Une des valeurs n'est pas numérique";
        QTest::newRow("null in index") << SaveOutcome::fromEngineError(dbError(DbErr::NullInIndex))
                                       << exclamation << "Choix impossible : cliquez 'Rafraichit'";
        QTest::newRow("entry gone")
            << SaveOutcome::notFound() << exclamation << "Enregistrement non concordant";
        QTest::newRow("refused") << SaveOutcome::refused("Choisissez d'abord un lot dans la liste")
                                 << int(MessageService::Icon::Critical)
                                 << "Choisissez d'abord un lot dans la liste";
        // The expected text is taken from the error itself, so the row follows its wording.
        const DbError damaged = dbError(DbErr::Corrupt, "RECETTES.MDB");
        QTest::newRow("damaged file") << SaveOutcome::fromEngineError(damaged)
                                      << int(MessageService::Icon::Critical) << damaged.text;
        // An error without a message of its own shows the engine's text and number, with no icon.
        const DbError full = dbError(DbErr::DiskFull);
        QTest::newRow("other engine error")
            << SaveOutcome::fromEngineError(full) << int(MessageService::Icon::None)
            << "The following Error occurred:\r\n\r\nEspace disque insuffisant.\r\nNumber: "
               "3026";
    }
    void messageOfOutcome()
    {
        QFETCH(SaveOutcome, outcome);
        QFETCH(int, icon);
        QFETCH(QString, text);
        ShowSaveOutcome(nullptr, outcome);
        if (icon < 0) {
            QVERIFY(MessageService::shown().isEmpty());
            return;
        }
        // Exactly one box is expected, so the record must be empty when a row starts.
        QCOMPARE(MessageService::shown().size(), 1);
        QCOMPARE(int(MessageService::shown()[0].icon), icon);
        QCOMPARE(MessageService::shown()[0].text, text);
    }
};

PV_TEST_MAIN(TestSaveOutcomeMessage)
#include "tst_saveoutcomemessage.moc"
