#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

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

// A template whose list of items is laid out item by item (a receipt, a
// tenant's statement): cut around the section of that list, so that the
// parts before and after it are rendered once and the section's body once
// per item, the text being the one the whole template gives.
class ReportItemTemplate
{
public:
    ~ReportItemTemplate();

    // Null without an error when the template cannot be cut so: the list's
    // section not alone on its lines or inside another section, the list
    // read elsewhere but by inverted sections, other delimiters. Null with
    // the error RenderReportHtml would give for a template at fault.
    static std::unique_ptr<ReportItemTemplate> cut(const QString& name, const QString& templateText,
                                                   const QString& list, QString* error);

    // The data beside the list, `items` the list's length: renders the parts
    // before and after the list.
    bool bind(QVariantMap values, const QString& list, qsizetype items, QString* before,
              QString* after, QString* error);
    // One item of the list, within the data given to bind().
    bool renderItem(const QVariantMap& item, QString* html, QString* error);

private:
    ReportItemTemplate();
    struct Parts;
    std::unique_ptr<Parts> d;
};

} // namespace pv
