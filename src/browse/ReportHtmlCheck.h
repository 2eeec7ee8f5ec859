#pragma once

#include "browse/ReportLimits.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace pv {

// Depth of elements and of tables, and images in a row, as QTextDocument's
// parser will build them, or more: its parse time grows with the square of
// the depth and of the images of one paragraph, and its layout never ends
// past some 24 tables in one another, so markup that a template leaves open
// in a loop is stopped before it reaches the parser.
//
// Elements are closed only where the parser surely closes them too: by their
// own end tag, or by an end tag or a sibling that closes table cells, rows,
// list items and paragraphs. Comments, quoted attribute values and style
// sheets are read as the parser reads them.
class ReportHtmlCheck
{
public:
    explicit ReportHtmlCheck(const ReportLimits& limits);

    // Reads on from where the previous text ended (a copy of the object
    // carries on from the same point). False once past a limit.
    bool read(QStringView html);
    // Why the markup is refused; empty while it is not.
    const QString& fault() const { return m_fault; }

private:
    struct Element
    {
        int tag;      // index of a known tag, -1 for another
        QString name; // lower case, for another tag only
    };

    void pop();
    bool topIs(std::initializer_list<int> kinds) const;
    void close(int tag, QStringView name);
    bool open(int tag, QStringView name);

    int m_maxDepth;
    int m_maxTables;
    int m_maxImages;
    std::vector<Element> m_open;
    int m_tables = 0;
    int m_images = 0;
    QString m_fault;
};

} // namespace pv
