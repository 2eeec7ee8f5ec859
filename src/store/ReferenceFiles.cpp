/*
 * Turns reference records into fixed-width text lines and back, and sorts such lines in French
 * alphabetical order. Each toLine cuts or pads its fields to set widths, and the matching fromLine
 * reads the same columns, so the two must change together, along with kLength. Text fields come
 * back with their padding spaces.
 */
#include "store/ReferenceFiles.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace pv {

// Cuts first, because leftJustified alone leaves longer text whole: with width 2, "ABC" gives "AB"
// and "A" gives "A ".
QString Pad(const QString& text, int width)
{
    return text.left(width).leftJustified(width, u' ');
}

QString Columns(const QString& line, int from, int width)
{
    // Columns count from 1 and mid() from 0: from 2, width 3 takes "BCD" out of "ABCDE".
    return line.mid(from - 1, width);
}

namespace {

QChar flagChar(bool on)
{
    return on ? u'O' : u'N';
}

} // namespace

// The four separators bring the widths to 2 + 4 × 30 + 4 = 126, with fields starting at columns 1,
// 4, 35, 66 and 97.
QString OwnerRecord::toLine() const
{
    return Pad(code, 2) + u' ' + Pad(name, 30) + u' ' + Pad(address, 30) + u' ' +
           Pad(complement, 30) + u' ' + Pad(town, 30);
}

OwnerRecord OwnerRecord::fromLine(const QString& line)
{
    const QString l = Pad(line, kLength);
    // The town is the last 30 characters of the line as stored.
    return {Columns(l, 1, 2), Columns(l, 4, 30), Columns(l, 35, 30), Columns(l, 66, 30),
            Pad(line.right(30), 30)};
}

QString LotRecord::toLine() const
{
    return Pad(code, 4) + u' ' + Pad(address, 30) + u' ' + Pad(complement, 30) + u' ' +
           Pad(town, 30) + u' ' + Pad(ownerCode, 2);
}

LotRecord LotRecord::fromLine(const QString& line)
{
    const QString l = Pad(line, kLength);
    return {Columns(l, 1, 4), Columns(l, 6, 30), Columns(l, 37, 30), Columns(l, 68, 30),
            l.right(2)};
}

QString TenancyRecord::toLine() const
{
    return Pad(lotCode, 4) + u' ' + Pad(name, 30) + u' ' + Pad(entry, 7) + u' ' + Pad(exit, 7);
}

TenancyRecord TenancyRecord::fromLine(const QString& line)
{
    const QString l = Pad(line, kLength);
    return {Columns(l, 1, 4), Columns(l, 6, 30), Columns(l, 37, 7), Columns(l, 45, 7)};
}

QString ProviderRecord::toLine() const
{
    return Pad(company, 30) + Pad(address, 30) + Pad(complement, 30) + Pad(town, 30);
}

ProviderRecord ProviderRecord::fromLine(const QString& line)
{
    const QString l = Pad(line, kLength);
    return {Columns(l, 1, 30), Columns(l, 31, 30), Columns(l, 61, 30), Columns(l, 91, 30)};
}

QString SpecialRateRecord::formatRate(double rate)
{
    // Rounding to whole hundredths before splitting lets the carry through: 8.999 becomes 900,
    // then "09,00". A rate of 100 would give six characters and push the flags one column along;
    // rateFits() sets the limit.
    const long long hundredths = std::llround(rate * 100);
    return QStringLiteral("%1,%2")
        .arg(hundredths / 100, 2, 10, QLatin1Char('0'))
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

QString SpecialRateRecord::toLine() const
{
    return Pad(ownerCode, 2) + formatRate(rate) + flagChar(rents) + flagChar(provisions) +
           flagChar(positiveMisc) + flagChar(negativeMisc) + flagChar(leaseDuty);
}

SpecialRateRecord SpecialRateRecord::fromLine(const QString& line)
{
    const QString l = Pad(line, kLength);
    SpecialRateRecord r;
    r.ownerCode = Columns(l, 1, 2);
    QString rate = Columns(l, 3, 5);
    rate.replace(u',', u'.');
    r.rate = rate.trimmed().toDouble();
    // Index 7 is column 8, right after the code and the rate. The padding above keeps these
    // indexes in range on a short line, and any character but a capital O reads as false.
    r.rents = l[7] == u'O';
    r.provisions = l[8] == u'O';
    r.positiveMisc = l[9] == u'O';
    r.negativeMisc = l[10] == u'O';
    r.leaseDuty = l[11] == u'O';
    return r;
}

namespace {

const QCollator& collator()
{
    static const QCollator c = [] {
        QCollator col(QLocale(QLocale::French, QLocale::France));
        col.setCaseSensitivity(Qt::CaseInsensitive);
        col.setNumericMode(false);
        col.setIgnorePunctuation(false);
        return col;
    }();
    return c;
}

} // namespace

// Lines that differ only in case are equal to the collator; plain comparison then puts "ABC"
// before "abc".
bool LineLessThan(const QString& a, const QString& b)
{
    const int c = collator().compare(a, b);
    if (c != 0)
        return c < 0;
    return a < b; // a fixed order for lines equal to the collation
}

void SortLines(QStringList& lines)
{
    std::stable_sort(lines.begin(), lines.end(), LineLessThan);
}

} // namespace pv
