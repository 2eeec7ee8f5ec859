#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace pv {

// Full path of a bare report file name ("QUITTANC.RPT"): a copy in the data
// directory wins over the delivered one. Empty when none is found.
QString FindReportFile(const QString& bareName);

// Reads the template text (UTF-8). False with a French error text when the
// file is missing or unreadable.
bool LoadReportTemplate(const QString& bareName, QString* text, QString* error);

// Fills a Mustache template with the shaped data (maps, lists, texts, bools).
// A tag naming a key the data does not hold is an error, so a misspelt key
// does not print blank. `name` only serves the error text. The data is let
// go as soon as it has been read.
bool RenderReportHtml(const QString& name, const QString& templateText, QVariantMap data,
                      QString* html, QString* error);

} // namespace pv
