/*
 * Reduces a bank label to comparable words, then to the few that name a payer or provider.
 * LabelWords does the cutting and the other two functions are built on it, so learnt and
 * normalised texts share one spelling: folded case, no accents, single spaces. LearntText also
 * passes the words through the bankWords set and two limits, one on the number of words and one on
 * characters.
 */
#include "bank/BankWords.h"

#include <QSet>

namespace pv {

namespace {

// Words banks write around the names: kinds of operation, their connecting
// words, the words of the motive, the months. None of them tells one payer
// from another.
const QSet<QString>& bankWords()
{
    // Built once, on the first call, then shared. Entries must be spelt as LabelWords gives its
    // words, in lower case without accents, or they never match: "Échéance" is looked up as
    // "echeance".
    static const QSet<QString> words = [] {
        QSet<QString> w;
        for (const char* word :
             {// operations
              "vir", "virt", "virement", "virements", "sepa", "inst", "instantane", "recu", "recus",
              "emis", "permanent", "perm", "prlv", "prelevement", "prelev", "prel", "cb", "carte",
              "paiement", "paiemt", "achat", "retrait", "dab", "chq", "cheque", "remise", "rem",
              "depot", "versement", "avoir", "remboursement", "rembt", "frais", "commission",
              "cotisation", "ech", "echeance", "fact", "facture", "factures", "ref", "reference",
              "refdo", "motif", "mandat", "rum", "ics", "id", "libelle", "op", "operation", "date",
              "objet", "debit", "credit", "client", "numero", "no", "num", "de", "du", "des", "la",
              "le", "les", "l", "d", "a", "au", "aux", "et", "en", "pour", "par", "sur", "vers",
              "from", "to",
              // the motive of a rent
              "loyer", "loyers", "charges", "charge", "provision", "provisions", "mois", "terme",
              "appartement", "appt", "logement", "studio", "garage", "parking", "cave",
              // months, whole and cut
              "janvier", "fevrier", "mars", "avril", "mai", "juin", "juillet", "aout", "septembre",
              "octobre", "novembre", "decembre", "janv", "fev", "fevr", "avr", "juil", "sept",
              "oct", "nov", "dec",
              // titles
              "m", "mr", "mme", "mlle", "mm", "monsieur", "madame", "mademoiselle", "messieurs",
              "ou", "sci", "sarl", "sas"})
            w.insert(QLatin1String(word));
        return w;
    }();
    return words;
}

bool hasDigit(const QString& word)
{
    for (QChar c : word)
        if (c.isDigit())
            return true;
    return false;
}

constexpr int kMaxLearntWords = 5;

} // namespace

QStringList LabelWords(const QString& label)
{
    // The decomposition splits "é" into "e" and a combining accent. The loop has to drop that mark
    // before the letter test, which would otherwise take it for a break and cut the word in two.
    const QString decomposed = label.normalized(QString::NormalizationForm_KD);
    QStringList words;
    QString word;
    for (QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.isLetterOrNumber()) {
            word.append(c.toCaseFolded());
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

QString LearntText(const QString& label)
{
    QStringList run;
    for (const QString& word : LabelWords(label)) {
        const bool kept = word.size() > 1 && !hasDigit(word) && !bankWords().contains(word);
        if (kept) {
            // The 1 is the joining space: after a run of 55 characters a word of 5 is refused, as
            // 55 + 1 + 5 = 61 passes 60. A word is left out whole, not cut.
            if (run.join(QLatin1Char(' ')).size() + 1 + word.size() > kLearntTextLength)
                break;
            run.append(word);
            if (run.size() == kMaxLearntWords)
                break;
        } else if (!run.isEmpty()) {
            // Refused words before the run are skipped, but one after it ends the run: "VIR DUPONT
            // LOYER MARTIN" gives "dupont" alone.
            break;
        }
    }
    return run.join(QLatin1Char(' '));
}

QString NormalisedText(const QString& text)
{
    return LabelWords(text).join(QLatin1Char(' '));
}

} // namespace pv
