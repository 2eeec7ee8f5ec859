/*
 * Reads the lot file into padded, sorted lines and fills a combo box with them; the file is read
 * again for each list made.
 */
#include "browse/ui/LotList.h"

#include "store/ReferenceFiles.h"
#include "store/TextFile.h"

#include <QComboBox>
#include <QFontDatabase>

namespace pv {

QStringList LotListLines()
{
    QStringList lines;
    for (const QString& line : ReadLines(RefFile::Lots))
        lines << Pad(line, LotRecord::kLength);
    SortLines(lines);
    return lines;
}

QComboBox* MakeLotList(QWidget* parent)
{
    auto* lots = new QComboBox(parent);
    lots->setObjectName(QStringLiteral("Combo1"));
    lots->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The owner code at the end of the line shows too.
    lots->setMinimumContentsLength(LotRecord::kLength);
    lots->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    const QStringList lines = LotListLines();
    lots->addItems(lines);
    // With no lot at all, -1 leaves nothing chosen.
    lots->setCurrentIndex(lines.isEmpty() ? -1 : 0);
    return lots;
}

} // namespace pv
