#pragma once

// The arrears of 15 May 1997, written as the program writes them, shared by
// the tests of the arrears rules and of the arrears window:
// - A101 DURAND Paul (owner 01, Martin Jean): 550 a month from January, 550
//   paid for January and 300 for February, so 250 left of February (due 103
//   days ago), 550 of March (75 days), of April (44) and of May (14): 1 900;
//   a friendly reminder sent on 20 March.
// - A102 MARTIN Anne: 400 a month from January, every month paid.
// - B201 PETIT Luc (a lot without an owner): 300 a month from April, nothing
//   paid: 600, his letters cannot be signed.

#include "ReceiptTestData.h"

#include "receipts/Arrears.h"
#include "receipts/ReceiptEntry.h"
#include "receipts/RentHistory.h"
#include "receipts/RentLookups.h"
#include "store/ManagementDatabase.h"
#include "store/TextFile.h"

namespace rtest {

inline const QDateTime kArrearsNow(QDate(1997, 5, 15), QTime(10, 30, 0));

inline pv::TenancyKey durand()
{
    return pv::TenancyKey::of(u"A101", u"DURAND Paul");
}
inline pv::TenancyKey martin()
{
    return pv::TenancyKey::of(u"A102", u"MARTIN Anne");
}
inline pv::TenancyKey petit()
{
    return pv::TenancyKey::of(u"B201", u"PETIT Luc");
}

class ArrearsData : public ReceiptData
{
public:
    explicit ArrearsData(pv::AppContext& context) : ReceiptData(context)
    {
        pvtest::writeBytes(file(QStringLiteral("LOCATAIR.DTA")),
                           pvtest::readBytes(file(QStringLiteral("LOCATAIR.DTA"))) +
                               "B201 PETIT Luc                      1997/04 9999/99\r\n");
        QVERIFY(pv::CheckManagementDatabase(kArrearsNow).ok());
        auto db = open();
        rent(*db, durand(), "01", "500", "50");
        rent(*db, martin(), "01", "400", "0");
        rent(*db, petit(), "04", "300", "0");
        receipt(*db, "A101", "01", "500", "50");
        receipt(*db, "A101", "02", "300", "0");
        for (const char* month : {"01", "02", "03", "04", "05"})
            receipt(*db, "A102", month, "400", "0");
        pv::ReminderSent friendly;
        friendly.tenancy = durand();
        friendly.level = pv::kFriendlyReminder;
        friendly.date = QDate(1997, 3, 20);
        friendly.amount = 135000;
        record(friendly);
    }

    // The reminders recorded in GESTION.MDB, by date.
    static QList<pv::ReminderSent> reminders()
    {
        auto db = pv::OpenManagementDatabase(nullptr);
        QList<pv::ReminderSent> all;
        if (db)
            pv::ReadAllReminders(*db, &all, nullptr);
        return all;
    }

    static void record(const pv::ReminderSent& reminder)
    {
        auto db = pv::OpenManagementDatabase(nullptr);
        QVERIFY(db);
        QCOMPARE(pv::RecordReminder(*db, reminder).status, pv::RowOutcome::Status::Saved);
    }

private:
    static QString choiceLine(const pv::TenancyKey& t)
    {
        for (const QString& record : pv::ReadLines(pv::RefFile::Tenancies))
            if (record.startsWith(t.code) && record.mid(5, 30).trimmed() == t.name)
                return pv::TenancyChoiceLine(record);
        return QString();
    }

    static void rent(pv::Database& db, const pv::TenancyKey& t, const QString& month,
                     const QString& amount, const QString& provisions)
    {
        QCOMPARE(pv::SaveRentRow(db, std::nullopt, t.code, choiceLine(t),
                                 {month, QStringLiteral("1997"), amount, QStringLiteral("0"),
                                  provisions, QStringLiteral("0")},
                                 pv::FeeSettings(), kArrearsNow)
                     .status,
                 pv::RowOutcome::Status::Saved);
    }

    void receipt(pv::Database& db, const char* lot, const char* month, const char* amount,
                 const char* provisions)
    {
        pv::ReceiptTexts t;
        for (const QString& line : pv::ReadLines(pv::RefFile::Lots))
            if (line.startsWith(QLatin1String(lot)))
                t.lotLine = pv::Pad(line, 100);
        t.year = QStringLiteral("1997");
        t.month = QString::fromLatin1(month);
        t.rent = QString::fromLatin1(amount);
        t.provisions = QString::fromLatin1(provisions);
        t.leaseDuty = t.misc = t.fees = t.tva = QStringLiteral("0");
        const pv::ReceiptSaveResult r =
            pv::SaveReceipt(db, QStringLiteral("Recettes"), std::nullopt, t, {},
                            pv::ReceiptRules::from(ctx.settings));
        QCOMPARE(r.outcome.kind, pv::SaveOutcome::Kind::Saved);
    }
};

} // namespace rtest
