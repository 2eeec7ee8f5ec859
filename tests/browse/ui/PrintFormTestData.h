#pragma once

// The set-up shared by the tests of the printing forms: a data directory with
// three lots of two residences, the entry databases they read, the report
// output to PDF and 20 March 1997.

#include "../ReportTestData.h"
#include "WindowTestSupport.h"

#include "browse/ui/ReportOutput.h"
#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <memory>

namespace ptest {

using namespace pv;

inline QVariantMap receiptOf(const QString& code, int year, int month, double rent,
                             const QString& tenant)
{
    return {{"code", code},     {"annee", year},        {"mois", month},
            {"loyer", rent},    {"droit_bail", 0},      {"prov_charges", 80},
            {"divers", 0},      {"occupant", tenant},   {"prop_nom", "MARTIN Anne"},
            {"adr1", "12 rue"}, {"ville", "69003 LYON"}};
}

// Lots of two residences, in no order: the forms sort them.
inline void writeLots()
{
    QString error;
    QVERIFY2(WriteLines(RefFile::Lots,
                        {LotRecord{"AC01", "1 rue Haute", "", "LYON", "07"}.toLine(),
                         LotRecord{"AB03", "12 rue des Lilas", "", "LYON", "07"}.toLine(),
                         LotRecord{"AB10", "14 rue des Lilas", "", "LYON", "07"}.toLine()},
                        &error),
             qPrintable(error));
}

template <typename T> T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no %s in %s", name, qPrintable(w->objectName()));
    return found;
}

class PrintFormTestCase : public pvtest::WindowTestCase
{
protected:
    void setUp() override
    {
        m_dir = std::make_unique<pvtest::TempDataDir>();
        ctx().clock.setFixed(QDateTime(QDate(1997, 3, 20), QTime(9, 0)));
        writeLots();
        rtest::createDatabases({"RECETTES.MDB", "ARCRECET.MDB", "DEPENSES.MDB", "CHARGES.MDB"});
        ReportOutput::redirectToPdf(m_dir->file("out"));
    }
    void tearDown() override { m_dir.reset(); }

    std::unique_ptr<pvtest::TempDataDir> m_dir;
};

} // namespace ptest
