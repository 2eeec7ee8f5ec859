/*
 * Gives the integrity check a set of database hooks that work on marker files. A test fills
 * `broken` and `damaged` beforehand, hands over hooks(), then reads from the other members what
 * was called and in which order.
 */
#pragma once

#include "app/IntegrityCheck.h"
#include "store/EntryDatabases.h"

#include "TestSupport.h"

#include <QFile>
#include <QSet>

namespace pvtest {

// A database layer that keeps its files as plain markers, to watch the order of work.
struct FakeDatabases
{
    QStringList created, steps;
    int reconciled = 0;
    QSet<QString> broken;
    QSet<QString> damaged;    // found so when the pages are read
    QList<bool> pagesChecked; // at each check

    pv::DatabaseHooks hooks()
    {
        pv::DatabaseHooks h;
        // The hooks capture `this`, so the object must outlive them and stay where it is.
        h.check = [this](bool checkPages, const std::function<void()>& advance) {
            pagesChecked << checkPages;
            pv::DbCheckResult result;
            for (const QString& name : pv::EntryDatabaseFiles()) {
                // Damage shows only when pages are read: with checkPages false, a name in
                // `damaged` alone counts as usable, and its file is created if absent.
                if (checkPages && damaged.contains(name)) {
                    result.unusable << name + " : pages endommagées";
                    result.damaged << name;
                } else if (broken.contains(name)) {
                    result.unusable << name + " : endommagé";
                } else {
                    if (!QFile::exists(name)) {
                        created << name;
                        pvtest::writeBytes(name, "db");
                    }
                    result.usable << name;
                }
                // Called once per file, whatever its outcome.
                advance();
            }
            return result;
        };
        h.runStep = [this](const QString& label) { steps << label; };
        h.reconcile = [this](const QStringList&) {
            ++reconciled;
            return QStringList();
        };
        return h;
    }
};

} // namespace pvtest
