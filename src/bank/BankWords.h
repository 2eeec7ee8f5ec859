#pragma once

// The words of a bank label as the matching compares them, and the words a
// confirmed line teaches: a payer's or a provider's name, without what every
// bank writes around it ("VIR SEPA RECU /DE", "PRLV", "CB", dates, references).

#include <QString>
#include <QStringList>

namespace pv {

// The longest text learnt, the width of its field.
inline constexpr int kLearntTextLength = 60;

// The label cut into words: letters and digits only, accents removed, case
// folded ("Vir. SEPA de M. Léa DUPONT" gives vir sepa de m lea dupont).
QStringList LabelWords(const QString& label);

// The text a confirmed line teaches: the first run of at most five words of
// the label that are neither bank words, nor titles, nor words with a digit
// (dates, amounts, references), joined by single spaces within
// kLearntTextLength characters; empty when the label
// has no such word. "VIR SEPA M DUPONT JEAN LOYER 01/2024" teaches
// "dupont jean", "PRLV SEPA EDF CLIENTS ECH 05/01" teaches "edf clients".
QString LearntText(const QString& label);

// A learnt text as it is stored and compared: its words joined by single
// spaces (LabelWords of the text); empty when it has none.
QString NormalisedText(const QString& text);

} // namespace pv
