/*
 * Turns typed or delivered text into rent index values kept by quarter, and finds which quarter's
 * index was published on a given date. A typed entry and a line of the delivered file pass the
 * same checks in CheckIndexEntry, which consults the table for duplicates before the value is
 * added. Values are held as whole hundredths, so no rounding enters. Failures come back as French
 * text for the user, and a file with one bad line gives no table at all.
 */
#include "revision/RentIndex.h"

#include "base/Resources.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

namespace pv {

namespace {

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString AlreadyInTable(const IndexValue& there)
{
    return QString::fromUtf8("L'indice du %1 est déjà dans la table (%2)")
        .arg(there.quarter.text(), IndexText(there.hundredths));
}

// The date must fall after the quarter's last day, taken as the day before the first of the
// following month: for a quarter ending in March, 31/03 is refused and 01/04 accepted.
std::optional<QDate> ParsePublicationDate(const QString& typed, const Quarter& quarter,
                                          QString* error)
{
    const std::optional<QDate> date =
        ParseRevisionDate(typed, QString::fromUtf8("La date de publication"), error);
    if (!date)
        return std::nullopt;
    // An index is published once its quarter is over.
    const std::optional<Period> last = quarter.lastMonth();
    if (last && *date <= last->plusMonths(1).firstDay().addDays(-1)) {
        SetError(error, QString::fromUtf8("La date de publication du %1 (%2) doit suivre la "
                                          "fin du trimestre")
                            .arg(quarter.text(), date->toString(QStringLiteral("dd/MM/yyyy"))));
        return std::nullopt;
    }
    return date;
}

} // namespace

// The remainder is padded to two digits, so 14505 gives "145,05" and not "145,5".
QString IndexText(int hundredths)
{
    return QStringLiteral("%1,%2")
        .arg(hundredths / 100)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// Exactly two decimals are required, after a comma or a point: "145,47" gives 14547, while "145,4"
// and "145" are refused.
std::optional<int> ParseIndexValue(const QString& text, QString* error)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]+)[.,]([0-9]{2})$"));
    const QString typed = text.trimmed();
    const auto m = form.match(typed);
    if (!m.hasMatch()) {
        SetError(error, QString::fromUtf8("L'indice « %1 » doit être un nombre positif à deux "
                                          "décimales, par exemple 145,47")
                            .arg(typed));
        return std::nullopt;
    }
    QString units = m.captured(1);
    // Leading zeros go before the digits are counted, so "0145,47" passes; one digit stays for
    // "0,50". The limit of three digits then keeps toInt() from overflowing, the largest result
    // being 99999.
    while (units.size() > 1 && units.front() == u'0')
        units.remove(0, 1);
    if (units.size() > 3) {
        SetError(error, QString::fromUtf8("L'indice « %1 » doit être inférieur à 1000").arg(typed));
        return std::nullopt;
    }
    const int hundredths = units.toInt() * 100 + m.captured(2).toInt();
    if (hundredths <= 0) {
        SetError(error, QString::fromUtf8("L'indice doit être supérieur à 0"));
        return std::nullopt;
    }
    return hundredths;
}

// A quarter already present keeps its first value and the refusal is returned; an empty string
// means the value was added.
QString IndexTable::add(const IndexValue& value)
{
    if (const IndexValue* there = find(value.quarter))
        return AlreadyInTable(*there);
    m_values.insert(value.quarter, value);
    return QString();
}

// The pointer leads into the table's own storage, so don't keep it across a change to the table.
// Null when the quarter is absent.
const IndexValue* IndexTable::find(const Quarter& quarter) const
{
    const auto it = m_values.constFind(quarter);
    return it == m_values.constEnd() ? nullptr : &it.value();
}

// A quarter not in the table still gets a date, its usual one, so the searches below also work for
// quarters without a value.
QDate IndexTable::publicationDate(const Quarter& quarter) const
{
    const IndexValue* there = find(quarter);
    return there ? there->published : quarter.usualPublicationDate();
}

Quarter IndexTable::lastPublishedOn(const QDate& date) const
{
    // The quarter that ended last before `date`, then back while not published.
    const std::optional<Period> at = Period::of(date);
    if (!at)
        return {kRevisionFirstYear - 1, 4}; // before every index
    // Three months back always lands in the last quarter that ended: May gives February, so
    // quarter 1; July gives April, so quarter 2.
    const Period month = at->plusMonths(-3);
    Quarter q{month.year(), (month.month() + 2) / 3};
    // An index published on `date` itself counts. The year bound ends the search, so a result
    // before kRevisionFirstYear means that none was published yet.
    while (q.year >= kRevisionFirstYear && publicationDate(q) > date)
        q = q.number > 1 ? Quarter{q.year, q.number - 1} : Quarter{q.year - 1, 4};
    return q;
}

// Keeps to one quarter number and steps back by whole years: for number 4 and a date in February,
// that year's quarter is not out yet, so the search moves to the year before.
Quarter IndexTable::lastPublishedOn(const QDate& date, int number) const
{
    Quarter q{date.year(), number};
    while (q.year >= kRevisionFirstYear && publicationDate(q) > date)
        q = q.yearBefore();
    return q;
}

IndexEntryCheck CheckIndexEntry(const IndexTable& table, const QString& quarter,
                                const QString& value, const QString& publication)
{
    IndexEntryCheck check;
    const std::optional<Quarter> q = ParseQuarter(quarter, &check.error);
    if (!q)
        return check;
    if (const IndexValue* there = table.find(*q)) {
        check.error = AlreadyInTable(*there);
        return check;
    }
    // The field is set before its text is parsed, so an early return leaves it naming the input at
    // fault.
    check.field = IndexEntryField::Value;
    const std::optional<int> hundredths = ParseIndexValue(value, &check.error);
    if (!hundredths)
        return check;
    check.field = IndexEntryField::Publication;
    const QString typedDate = publication.trimmed();
    // An empty publication is accepted and takes the quarter's usual date.
    std::optional<QDate> published = q->usualPublicationDate();
    if (!typedDate.isEmpty())
        published = ParsePublicationDate(typedDate, *q, &check.error);
    if (!published)
        return check;
    check.value = {*q, *hundredths, *published};
    return check;
}

QString ReadRevisionTable(const QByteArray& bytes, const QString& table, const QStringList& header,
                          const RevisionTableLine& line)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInvalidToNull);
    const QString text = utf8.decode(bytes);
    // Asked only after the conversion to QString above, since decoding is what sets the error
    // state.
    if (utf8.hasError())
        return QString::fromUtf8("%1 n'est pas un texte en UTF-8").arg(table);
    static const char* const counts[] = {"zéro", "un", "deux", "trois", "quatre", "cinq", "six"};
    const QString names = header.join(u';');
    const QStringList lines = text.split(u'\n');
    bool headerSeen = false;
    int read = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QString raw = lines[i];
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        if (i == 0 && raw.startsWith(QChar(0xFEFF)))
            raw.remove(0, 1);
        const QString trimmed = raw.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // Counts blank and comment lines too, so the number matches what a text editor shows.
        const QString lineNo = QString::fromUtf8("Ligne %1 : ").arg(i + 1);
        QStringList fields = trimmed.split(u';');
        // An empty last field still needs its separator: "a;b;" splits into three fields, "a;b"
        // into two and is refused.
        if (fields.size() != header.size()) {
            const QString count = header.size() < 7 ? QString::fromUtf8(counts[header.size()])
                                                    : QString::number(header.size());
            return lineNo + QString::fromUtf8("%1 champs séparés par « ; » sont attendus (%2)")
                                .arg(count, names);
        }
        for (QString& f : fields)
            f = f.trimmed();
        if (!headerSeen) {
            if (fields.join(u';').compare(names, Qt::CaseInsensitive) != 0)
                return lineNo + QString::fromUtf8("l'en-tête « %1 » est attendu").arg(names);
            headerSeen = true;
            continue;
        }
        // The first bad line stops the reading. Its message loses its capital because it follows
        // the line prefix.
        if (const QString error = line(fields); !error.isEmpty())
            return lineNo + error.front().toLower() + error.mid(1);
        ++read;
    }
    if (read == 0)
        return QString::fromUtf8("%1 ne contient aucune valeur").arg(table);
    return QString();
}

IndexFile ParseIndexFile(const QByteArray& bytes)
{
    IndexFile file;
    file.error = ReadRevisionTable(
        bytes, QString::fromUtf8("La table des indices"),
        {QStringLiteral("trimestre"), QStringLiteral("valeur"), QStringLiteral("publication")},
        [&file](const QStringList& fields) {
            // Checked against the lines already added, so a quarter given twice in the file is
            // refused at its second line.
            const IndexEntryCheck check =
                CheckIndexEntry(file.table, fields[0], fields[1], fields[2]);
            if (check.ok())
                file.table.add(check.value);
            return check.error;
        });
    // Lines read before the error are dropped, so no caller works with half a table.
    if (!file.ok())
        file.table = IndexTable();
    return file;
}

IndexFile ReadDeliveredIndexTable()
{
    IndexFile file;
    const QString path = DeliveredFile(QStringLiteral("revision"), kIndexFileName);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        file.error = QString::fromUtf8("La table des indices de référence des loyers livrée "
                                       "avec Pravelle (%1) est introuvable ou illisible")
                         .arg(kIndexFileName);
        return file;
    }
    file = ParseIndexFile(f.readAll());
    if (!file.ok())
        file.error =
            QString::fromUtf8("La table des indices %1 est refusée. %2").arg(path, file.error);
    return file;
}

} // namespace pv
