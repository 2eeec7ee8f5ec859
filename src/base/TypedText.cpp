#include "base/TypedText.h"

#include "store/Cp1252.h"

namespace pv {

namespace {

QString controlName(QChar c)
{
    if (c == u'\n' || c == u'\r')
        return QStringLiteral("un saut de ligne");
    if (c == u'\t')
        return QStringLiteral("une tabulation");
    return QStringLiteral("un caractère de contrôle (code %1)").arg(c.unicode());
}

} // namespace

QString TypedTextRefusal(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("Le texte saisi contient %1, qui ne peut pas être enregistré : "
                                  "retirez-le du champ.")
                .arg(controlName(c));
    }
    char32_t bad = 0;
    if (!Cp1252::canEncode(text, &bad))
        return Cp1252::unencodableMessage(bad);
    return QString();
}

} // namespace pv
