#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace pv {

// Folders searched for a report file, in order: the data directory (a user's
// customised copy wins), then the copies installed with the program.
QStringList ReportSearchFolders();

// Full path of a bare report file name ("QUITTANC.RPT"), matched without
// regard to letter case; empty when no folder holds it.
QString FindReportFile(const QString& bareName);

// Reads the template text (UTF-8). False with a French error text when the
// file is missing or unreadable.
bool LoadReportTemplate(const QString& bareName, QString* text, QString* error);

// Fills a Mustache template with the shaped data (maps, lists, texts, bools).
// A tag naming a key the data does not hold is an error, so a misspelt key
// does not print blank. `name` only serves the error text.
bool RenderReportHtml(const QString& name, const QString& templateText, const QVariantMap& data,
                      QString* html, QString* error);

} // namespace pv
