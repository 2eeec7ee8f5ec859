/*
 * Spells whole numbers and amounts of cents as French words. FrenchNumberWords divides the number
 * by falling scales from trillion to mille, words each count by calling itself, and leaves the
 * last three digits to belowThousand, which relies on belowHundred. The plural flag travels down
 * that path to say whether a closing vingt or cent may take its s. FrenchAmountWords splits its
 * cents into euros and centimes and words both through FrenchNumberWords.
 */
#include "browse/NumberWords.h"

#include <QStringList>

namespace pv {

namespace {

// The index is the number itself, 0 to 16.
const char* const kUnits[] = {"zéro",  "un",     "deux",     "trois",  "quatre", "cinq",
                              "six",   "sept",   "huit",     "neuf",   "dix",    "onze",
                              "douze", "treize", "quatorze", "quinze", "seize"};
// Indexed by the tens digit and ending at 6: belowHundred turns 70 into 60 plus 10 and names
// eighty itself.
const char* const kTens[] = {"", "dix", "vingt", "trente", "quarante", "cinquante", "soixante"};

// 0 < n < 100. `plural` adds the s of "quatre-vingts" when nothing follows
// and no "mille" comes after.
QString belowHundred(int n, bool plural)
{
    if (n <= 16)
        return QString::fromUtf8(kUnits[n]);
    // 17 takes kUnits[7] and gives "dix-sept".
    if (n < 20)
        return QStringLiteral("dix-") + QString::fromUtf8(kUnits[n - 10]);
    int tens = n / 10;
    int unit = n % 10;
    // 71 becomes 6 tens and 11 units, 97 becomes 8 tens and 17 units; the recursive call below
    // then words the 11 or the 17.
    if (tens == 7 || tens == 9) { // soixante-dix, quatre-vingt-dix: the teens follow
        tens -= 1;
        unit += 10;
    }
    const QString head =
        tens == 8 ? QStringLiteral("quatre-vingt") : QString::fromUtf8(kTens[tens]);
    if (unit == 0)
        return tens == 8 && plural ? head + u's' : head;
    // 21 and 71 take "et" ("vingt et un", "soixante et onze"), while 81 and 91 keep the hyphen
    // ("quatre-vingt-un", "quatre-vingt-onze").
    if ((unit == 1 || unit == 11) && tens != 8)
        return head + QStringLiteral(" et ") + belowHundred(unit, false);
    return head + u'-' + belowHundred(unit, false);
}

// 0 < n < 1000.
QString belowThousand(int n, bool plural)
{
    const int hundreds = n / 100;
    const int rest = n % 100;
    QString words;
    if (hundreds > 0) {
        words = hundreds == 1 ? QStringLiteral("cent")
                              : QString::fromUtf8(kUnits[hundreds]) + QStringLiteral(" cent");
        // 200 gives "deux cents", but 203 gives "deux cent trois" and 100 plain "cent".
        if (rest == 0 && hundreds > 1 && plural)
            words += u's';
    }
    if (rest > 0) {
        if (!words.isEmpty())
            words += u' ';
        words += belowHundred(rest, plural);
    }
    return words;
}

} // namespace

QString FrenchNumberWords(qint64 number)
{
    if (number == 0)
        return QString::fromUtf8(kUnits[0]);
    if (number < 0)
        return QStringLiteral("moins ") + FrenchNumberWords(-number);

    struct Scale
    {
        qint64 value;
        const char* name; // nouns take an s; "mille" does not
        bool noun;
    };
    static const Scale scales[] = {{1000000000000000000LL, "trillion", true},
                                   {1000000000000000LL, "billiard", true},
                                   {1000000000000LL, "billion", true},
                                   {1000000000LL, "milliard", true},
                                   {1000000LL, "million", true},
                                   {1000LL, "mille", false}};
    QStringList parts;
    qint64 rest = number;
    // Counts stay below 1000, since each scale is a thousand times the next, so the recursive
    // calls go straight to belowThousand. 2001000 gives "deux millions", leaves 1000, and ends as
    // "deux millions mille".
    for (const Scale& scale : scales) {
        const qint64 count = rest / scale.value;
        rest %= scale.value;
        if (count == 0)
            continue;
        const QString name = QString::fromUtf8(scale.name);
        if (!scale.noun) {
            // "mille", never "un mille"; vingt and cent stay invariable before it.
            if (count == 1) {
                parts << name;
            } else {
                QString counted = FrenchNumberWords(count);
                // The count was worded as if nothing followed it: 80 came back as "quatre-vingts"
                // and 200 as "deux cents", and both lose the s here.
                counted.replace(QStringLiteral("vingts"), QStringLiteral("vingt"));
                counted.replace(QStringLiteral("cents"), QStringLiteral("cent"));
                parts << counted + u' ' + name;
            }
        } else {
            parts << FrenchNumberWords(count) + u' ' + name +
                         (count > 1 ? QStringLiteral("s") : QString());
        }
    }
    // What remains is below 1000, so the cast to int keeps its value.
    if (rest > 0)
        parts << belowThousand(static_cast<int>(rest), true);
    return parts.join(u' ');
}

QString FrenchAmountWords(qint64 cents)
{
    if (cents < 0)
        return QStringLiteral("moins ") + FrenchAmountWords(-cents);
    const qint64 euros = cents / 100;
    const int centimes = static_cast<int>(cents % 100);
    QString words;
    // Zero cents still gives "zéro euro", while 50 cents skips the euros and gives "cinquante
    // centimes".
    if (euros > 0 || centimes == 0) {
        words = FrenchNumberWords(euros);
        // "un million d'euros", but "un million deux cents euros".
        const bool roundMillion = euros >= 1000000 && euros % 1000000 == 0;
        words += roundMillion ? QStringLiteral(" d'euros")
                              : (euros > 1 ? QStringLiteral(" euros") : QStringLiteral(" euro"));
    }
    if (centimes > 0) {
        if (!words.isEmpty())
            words += QStringLiteral(" et ");
        words += FrenchNumberWords(centimes) +
                 (centimes > 1 ? QStringLiteral(" centimes") : QStringLiteral(" centime"));
    }
    return words;
}

} // namespace pv
