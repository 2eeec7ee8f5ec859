#pragma once

// FONCIER.TXT, the rubrics of the property-income declaration that the user
// edits in a text editor, and the little formula language of its lines.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace pv {

// One line of FONCIER.TXT, in fixed columns: number in 1-2, calculation
// element in 4-26, label from 28.
struct Rubric
{
    double number = 0; // columns 1-2 read with ValueOf: blanks or text give 0
    QString element;   // the 23 characters as read, fewer when the line is shorter
    QString label;     // printed as it stands; empty when the line stops before column 28
    double value = 0;
};

inline constexpr int kRubricElementWidth = 23;

Rubric ParseRubricLine(const QString& line);

// The text under which rubric `number` is found: its whole decimal form
// without leading zeros ("7", "12", "0"). Empty for a number that no text
// names (negative, with decimals).
QString RubricReference(double number);
// The rubric a text names, by number: blanks around, digits only, leading
// zeros dropped ("01", " 1" and "1" give "1"; "00" gives "0"). Empty when
// the text is no whole number.
QString ReferenceIn(const QString& text);
// The number as the declaration prints it: its decimal text, two blanks for 0.
QString RubricNumberText(double number);

enum class RubricKeyword {
    None,
    Loyer,             // LOYER: rents
    DroitBail,         // DB: lease duty stored by the lease-duty statement
    TaxeAdditionnelle, // TA: additional tax, likewise
    Honoraires,        // HONO: management fees
    HonorairesTtc,     // HONOTTC: fees and their TVA
    Depense,           // DEPENSE: deductible expenses
    DepenseTtc,        // DEPENSETTC: deductible expenses and their TVA
};
// The keyword a calculation element holds, alone at its start and followed by
// blanks, in any letter case. A line that stops after the keyword counts as
// if the blanks were there.
RubricKeyword KeywordOf(const QString& element);

// What reading FONCIER.TXT gave: its rubrics in file order, or why no
// declaration can be made from it.
struct RubricFile
{
    QList<Rubric> rubrics;
    QString error; // French, for the message box; empty when the file was read
    bool ok() const { return error.isEmpty(); }
};

// "Le fichier FONCIER.TXT est vide : la déclaration ne peut être éditée"
QString EmptyRubricFileMessage();

// Reads the file's bytes. Windows-1252 as delivered; a file an editor saved
// in UTF-8 or UTF-16 (with or without its byte-order mark, UTF-16 with it
// only) reads as the text the editor showed, so columns stay where the user
// put them. Lines end with CR LF, LF or CR; a DOS end-of-file mark is
// dropped. A tab or a control character before the label refuses the file
// (the columns would not be those the user sees); in the label a tab prints
// as a blank and a control character as "?".
RubricFile ParseRubricFile(const QByteArray& bytes);
// FONCIER.TXT of the data directory is read whole, when it is a regular file
// of at most this size (far above any grid of rubrics).
inline constexpr qint64 kRubricFileLimit = 1024 * 1024;
// FONCIER.TXT of the data directory. A folder, a pipe, a device or a file
// beyond the limit is refused, with the reason, without waiting or reading
// it.
RubricFile ReadRubricFile();

// The rubrics being computed, with the lines each reference names.
class RubricTable
{
public:
    RubricTable() = default;
    explicit RubricTable(QList<Rubric> rubrics);

    int size() const { return static_cast<int>(m_rubrics.size()); }
    const QList<Rubric>& rubrics() const { return m_rubrics; }
    const Rubric& at(int line) const { return m_rubrics[line]; }
    void addToValue(int line, double amount) { m_rubrics[line].value += amount; }

    // Lines, in file order, numbered `reference` (a text of ReferenceIn).
    QList<int> referredLines(const QString& reference) const { return m_lines.value(reference); }
    // The last of them, -1 when none.
    int lastReferred(const QString& reference) const;

private:
    QList<Rubric> m_rubrics;
    QHash<QString, QList<int>> m_lines;
};

// Value of a calculation element, strictly from left to right: operands
// separated by + - * / ^, no precedence, no parentheses, blanks around them
// ignored. An operand holding "." is a decimal constant; a whole number names
// the rubric of that number (the last such line of the table), a sign before
// the first one included; anything else, a keyword or blanks, counts 0, and
// so does a number that names no line (UnknownReference finds those first).
// A quotient by a divisor of 0.00001 or less in absolute value gives the
// divisor. The result may be infinite or not a number (a power, a huge
// constant): the caller decides.
double EvaluateFormula(const QString& text, const RubricTable& table);
// The first operand of a calculation element that names a rubric the table
// does not hold, as written; empty when there is none (keywords name none).
QString UnknownReference(const QString& element, const RubricTable& table);

} // namespace pv
