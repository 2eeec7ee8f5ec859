/*
 * Holds the wording and the encoding rules of the mails. One table gives each kind its stored key,
 * title and default texts, whose {words} FillMailText() replaces with values. The other functions
 * check an address, make header text that is pure ASCII, and derive a file name from a title. They
 * share no changing state and can be called in any order.
 */
#include "mail/MailMessage.h"

#include <QRegularExpression>

namespace pv {

namespace {

// The keys are compared and returned as Latin-1 and must stay plain ASCII, while the other texts
// are read as UTF-8 and may have accents.
struct KindRow
{
    MailKind kind;
    const char* key;
    const char* title;
    const char* subject;
    const char* attached; // what the message says is attached
};

// clang-format off
const KindRow kKinds[] = {
    {MailKind::Quittance, "quittance", "Quittance de loyer",
     "Quittance de loyer - {periode}",
     "votre quittance de loyer pour {periode} (lot {lot})"},
    {MailKind::Receipt, "recu", "Reçu",
     "Reçu de paiement - {periode}",
     "le reçu de votre paiement pour {periode} (lot {lot})"},
    {MailKind::RentCall, "appel", "Avis d'échéance",
     "Avis d'échéance - {periode}",
     "l'avis d'échéance de votre loyer pour {periode} (lot {lot})"},
    {MailKind::Reminder, "relance", "Lettre de relance",
     "Loyer impayé - lot {lot}",
     "un courrier concernant le paiement de votre loyer (lot {lot})"},
    {MailKind::RevisionLetter, "revision", "Lettre de révision du loyer",
     "Révision de votre loyer - lot {lot}",
     "le courrier de révision annuelle de votre loyer (lot {lot})"},
    {MailKind::OwnerStatement, "releve", "Compte rendu de gestion",
     "Compte rendu de gestion - {periode}",
     "le compte rendu de gestion de vos biens pour {periode}"},
};
// clang-format on

// Every default text is the same letter around what is attached.
QString bodyOf(const char* attached)
{
    // {expediteur} is left in the text on purpose, for FillMailText() to replace when the mail is
    // composed.
    return QStringLiteral("Bonjour,\n\nVeuillez trouver ci-joint ") + QString::fromUtf8(attached) +
           QStringLiteral(".\n\nCordialement,\n{expediteur}\n");
}

const KindRow& rowOf(MailKind kind)
{
    for (const KindRow& row : kKinds)
        if (row.kind == kind)
            return row;
    // A value without a row falls back on the first one, so the reference returned is valid in
    // every case.
    return kKinds[0];
}

// Bytes of one encoded word at most: "=?UTF-8?B?" and "?=" take 12 of the 75
// characters, leaving 63 of base 64, that is 45 bytes of text (a multiple of 3).
constexpr qsizetype kWordBytes = 45;

// Control characters count as not plain, so a text with a line break is encoded and never copied
// raw into a header. An empty text is plain.
bool isPlainAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

} // namespace

QList<MailKind> MailKinds()
{
    QList<MailKind> kinds;
    for (const KindRow& row : kKinds)
        kinds << row.kind;
    return kinds;
}

QString MailKindKey(MailKind kind)
{
    return QLatin1String(rowOf(kind).key);
}

// *kind is untouched when the key is unknown, which lets a caller set its default beforehand.
bool MailKindOfKey(const QString& key, MailKind* kind)
{
    for (const KindRow& row : kKinds) {
        if (key == QLatin1String(row.key)) {
            *kind = row.kind;
            return true;
        }
    }
    return false;
}

QString MailKindTitle(MailKind kind)
{
    return QString::fromUtf8(rowOf(kind).title);
}

MailText DefaultMailText(MailKind kind)
{
    const KindRow& row = rowOf(kind);
    return {QString::fromUtf8(row.subject), bodyOf(row.attached)};
}

QList<MailWord> MailWords()
{
    return {
        {QStringLiteral("destinataire"), QStringLiteral("le nom du destinataire")},
        {QStringLiteral("document"), QStringLiteral("le titre du document joint")},
        {QStringLiteral("periode"), QString::fromUtf8("le mois ou la période du document")},
        {QStringLiteral("lot"), QStringLiteral("le code du lot")},
        {QStringLiteral("expediteur"), QString::fromUtf8("le nom de l'expéditeur des réglages")},
    };
}

// Goes once through the original text, so braces inside a value are not filled in turn. In
// "Quittance de loyer - {periode}" the match spans 21 to 30: the first 21 characters are copied,
// the value is added, and the copy resumes at 30.
QString FillMailText(const QString& text, const QHash<QString, QString>& values)
{
    static const QRegularExpression word(QStringLiteral("\\{([a-z]+)\\}"));
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        const auto value = values.constFind(m.captured(1));
        // A word without a value stays visible with its braces instead of vanishing. Names with
        // capitals, digits or accents do not match at all.
        out += value != values.cend() ? *value : m.captured(0);
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

// An empty result means the address is accepted; otherwise it is the French reason.
QString MailAddressRefusal(const QString& address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return QStringLiteral("aucune adresse e-mail n'est donnée");
    static const QRegularExpression shape(
        QStringLiteral("^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
    // The pattern asks for at least one dot after the @, but its first part lets dots stand
    // anywhere. The further tests refuse a leading dot, two in a row, and one just before the @.
    if (!shape.match(a).hasMatch() || a.startsWith(u'.') || a.contains(QStringLiteral("..")) ||
        a.contains(QStringLiteral(".@")))
        return QStringLiteral("l'adresse e-mail « %1 » n'est pas valable").arg(address);
    return QString();
}

QByteArray EncodedHeaderText(const QString& text)
{
    if (isPlainAscii(text))
        return text.toLatin1();
    QByteArray out;
    QByteArray word;
    const auto flush = [&] {
        if (word.isEmpty())
            return;
        // Encoded words must be separated by white space, which mail readers drop between two of
        // them, so the text comes back joined.
        if (!out.isEmpty())
            out += ' ';
        out += "=?UTF-8?B?" + word.toBase64() + "?=";
        word.clear();
    };
    // Character by character (a surrogate pair is one), so that no encoded
    // word ends inside one.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate with no low one after it is taken alone, and toUtf8() puts a
        // replacement character in its place.
        qsizetype length = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            length = 2;
        QString character = text.mid(i, length);
        // Line breaks have no place in a header.
        if (character == u"\n" || character == u"\r" || character == u"\t")
            character = QStringLiteral(" ");
        const QByteArray bytes = character.toUtf8();
        // Flushes before the limit is passed. With fifty "é" of 2 bytes each, a word holds 22 of
        // them (44 bytes), since one more would make 46; the result is three words of 22, 22 and
        // 6.
        if (word.size() + bytes.size() > kWordBytes)
            flush();
        word += bytes;
        i += length - 1;
    }
    flush();
    return out;
}

QByteArray MailboxHeader(const QString& name, const QString& address)
{
    // toLatin1() cannot keep characters outside Latin-1, so the address is expected to have passed
    // MailAddressRefusal(), which admits ASCII only.
    const QByteArray mailbox = '<' + address.trimmed().toLatin1() + '>';
    const QString shown = name.simplified();
    if (shown.isEmpty())
        return mailbox;
    // A plain name is quoted, so that a comma or a dot in it stays in the name.
    if (isPlainAscii(shown)) {
        QString quoted = shown;
        // Backslashes are doubled first; in the other order, those added before the quotes would
        // be doubled too and the quoting would break.
        quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        return '"' + quoted.toLatin1() + "\" " + mailbox;
    }
    // No quotes here, as encoded words are not decoded inside a quoted string.
    return EncodedHeaderText(shown) + ' ' + mailbox;
}

QString AttachmentFileName(const QString& title)
{
    QString name;
    // Decomposition splits "é" into "e" and an accent, and the accent is then skipped. Other
    // characters become one hyphen per run, so "Avis d'échéance" gives "Avis-d-echeance.pdf".
    for (const QChar c : title.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            name += c;
        else if (!name.isEmpty() && !name.endsWith(u'-'))
            name += u'-';
    }
    while (name.endsWith(u'-'))
        name.chop(1);
    // A title without a single Latin letter or digit leaves nothing, and the attachment still
    // needs a name.
    if (name.isEmpty())
        name = QStringLiteral("document");
    return name + QStringLiteral(".pdf");
}

} // namespace pv
