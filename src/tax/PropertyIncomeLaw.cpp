/*
 * Turns the "clé=valeur" text of the law file into checked figures and keeps one copy of them for
 * the whole program. A single table ties each key to the field it sets and to the kind of value it
 * takes. The parser looks every line up in that table, then goes through the table again to find
 * keys the text did not give. The delivered file is read and parsed on first use, and the outcome,
 * figures or refusal, stays until the program ends.
 */
#include "tax/PropertyIncomeLaw.h"

#include "base/Resources.h"

#include <QFile>
#include <QHash>

#include <functional>

namespace pv {

namespace {

const QString kLawFileName = QStringLiteral("LOI2044.TXT");

// Each key, what it sets, and whether it is an amount (else a whole number
// between 1 and its bound).
struct LawKey
{
    // Compared with the key of the file exactly, capitals included.
    const char* name;
    // Exactly one of the two setters is filled in each entry; the parser tests setAmount to decide
    // how to read the value.
    std::function<void(PropertyIncomeLaw&, Money)> setAmount;
    std::function<void(PropertyIncomeLaw&, int)> setNumber;
    // Highest number accepted, used with setNumber only; it stays 0 for amounts, which have no
    // upper bound here.
    int bound = 0;
};

// Returned by reference to one static list, so that the begin() and end() of separate calls belong
// to the same list. A figure added here becomes compulsory in the file, since the parser refuses a
// text that lacks any key of the table.
const QList<LawKey>& LawKeys()
{
    static const QList<LawKey> keys = {
        {"frais_forfaitaires_par_local",
         [](PropertyIncomeLaw& l, Money m) { l.flatCostPerLot = m; }, nullptr},
        {"plafond_deficit_revenu_global",
         [](PropertyIncomeLaw& l, Money m) { l.totalIncomeCeiling = m; }, nullptr},
        {"annees_report_deficit", nullptr, [](PropertyIncomeLaw& l, int n) { l.carryYears = n; },
         50},
        {"plafond_micro_foncier", [](PropertyIncomeLaw& l, Money m) { l.microCeiling = m; },
         nullptr},
        {"abattement_micro_foncier_pourcent", nullptr,
         [](PropertyIncomeLaw& l, int n) { l.microAllowancePercent = n; }, 100},
        {"annees_engagement_regime_reel", nullptr,
         [](PropertyIncomeLaw& l, int n) { l.realRegimeYears = n; }, 50},
    };
    return keys;
}

} // namespace

// Stops at the first line it cannot accept. The figures of the lines before it are then still in
// the result, so a caller must look at ok() before using the law.
PropertyIncomeLawFile ParsePropertyIncomeLaw(const QByteArray& text)
{
    PropertyIncomeLawFile file;
    QHash<QString, int> seen;
    const QList<QByteArray> lines = text.split('\n');
    auto refuse = [&](int lineNo, const QString& why) {
        file.error = QString::fromUtf8("Ligne %1 : %2").arg(lineNo).arg(why);
        return file;
    };
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also removes the carriage return that a file with Windows line ends leaves
        // after the split on '\n'.
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        // A "#" counts only at the start of the line: "annees_report_deficit=10 # ans" keeps the
        // remark in its value and is refused as no whole number.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Line numbers count from 1 and include blank lines and comments, so they match what a
        // text editor shows.
        if (eq < 0)
            return refuse(i + 1, QString::fromUtf8("« clé=valeur » attendu."));
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        const auto it = std::find_if(LawKeys().begin(), LawKeys().end(),
                                     [&](const LawKey& k) { return key == QLatin1String(k.name); });
        if (it == LawKeys().end())
            return refuse(i + 1, QString::fromUtf8("clé inconnue « %1 ».").arg(key));
        if (seen.contains(key))
            return refuse(i + 1, QString::fromUtf8("la clé « %1 » figure déjà ligne %2.")
                                     .arg(key)
                                     .arg(seen.value(key)));
        // The line number is kept, not just the key, so that a repeated key can be reported with
        // the line where it first stood.
        seen.insert(key, i + 1);
        if (it->setAmount) {
            const std::optional<Money> amount = Money::fromTyped(value);
            // Zero is refused like a negative amount: each amount of the law must be at least one
            // cent.
            if (!amount || amount->cents() <= 0 || value.isEmpty())
                return refuse(i + 1,
                              QString::fromUtf8("« %1 » n'est pas un montant positif.").arg(value));
            it->setAmount(file.law, *amount);
        } else {
            bool ok = false;
            const int n = value.toInt(&ok);
            if (!ok || n < 1 || n > it->bound)
                return refuse(i + 1,
                              QString::fromUtf8("« %1 » n'est pas un nombre entier de 1 à %2.")
                                  .arg(value)
                                  .arg(it->bound));
            it->setNumber(file.law, n);
        }
    }
    // Reached only when every line was accepted. The first missing key in table order is the one
    // named, and the figures already read are dropped.
    for (const LawKey& k : LawKeys())
        if (!seen.contains(QLatin1String(k.name))) {
            file.error = QString::fromUtf8("La clé « %1 » manque.").arg(QLatin1String(k.name));
            file.law = {};
            return file;
        }
    return file;
}

const PropertyIncomeLawFile& DeliveredPropertyIncomeLaw()
{
    // The static is initialised once, so a change to the file is seen only after the program
    // restarts.
    static const PropertyIncomeLawFile delivered = [] {
        const QString path = DeliveredFile(QStringLiteral("tax"), kLawFileName);
        QFile f(path);
        PropertyIncomeLawFile file;
        if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
            file.error = QString::fromUtf8("Le fichier des chiffres de la loi livré avec Pravelle "
                                           "(%1) est introuvable ou illisible.")
                             .arg(kLawFileName);
            return file;
        }
        file = ParsePropertyIncomeLaw(f.readAll());
        if (!file.ok()) {
            // The parser may have set some figures before the refusal; clearing them keeps
            // CurrentPropertyIncomeLaw from giving a half-filled law.
            file.law = {};
            file.error = QString::fromUtf8("Le fichier des chiffres de la loi %1 est refusé. %2")
                             .arg(path, file.error);
        }
        return file;
    }();
    return delivered;
}

// The span comes from the law file. With carryYears at 10, the year 2026 gives 2016 to 2025; the
// year itself is left out, and with carryYears at 0 the list is empty.
QList<int> CarryForwardOrigins(int year, const PropertyIncomeLaw& law)
{
    QList<int> years;
    for (int origin = year - law.carryYears; origin < year; ++origin)
        years << origin;
    return years;
}

} // namespace pv
