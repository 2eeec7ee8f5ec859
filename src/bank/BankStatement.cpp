#include "bank/BankStatement.h"

#include <QCryptographicHash>
#include <QHash>

namespace pv {

QString BankTransaction::label() const
{
    const QString n = name.trimmed();
    const QString m = memo.trimmed();
    if (m.isEmpty() || n.contains(m, Qt::CaseInsensitive))
        return n;
    if (n.isEmpty() || m.contains(n, Qt::CaseInsensitive))
        return m;
    return n + QLatin1Char(' ') + m;
}

QString BankReadResult::message() const
{
    if (line <= 0)
        return reason.isEmpty() ? reason : reason.front().toUpper() + reason.mid(1);
    return QStringLiteral("Ligne %1 : %2").arg(line).arg(reason);
}

BankReadResult BankReadResult::refused(int line, const QString& reason)
{
    BankReadResult r;
    r.line = line;
    r.reason = reason;
    return r;
}

qsizetype BankReadResult::transactionCount() const
{
    qsizetype n = 0;
    for (const BankStatement& s : statements)
        n += s.transactions.size();
    return n;
}

namespace {

// Fields are joined by a separator no bank text holds, so that moving text
// from one field to the next changes the key.
constexpr char16_t kSeparator = u'\x1f';

QString identityOf(const QString& key)
{
    const QByteArray digest =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).left(16);
    return QString::fromLatin1(digest.toHex());
}

// Case and runs of blanks vary between exports of the same line; they do not
// make it another line.
QString normalised(const QString& text)
{
    return text.simplified().toCaseFolded();
}

} // namespace

void AssignIdentities(QList<BankStatement>& statements)
{
    QHash<QString, int> seen; // key without rank -> lines met so far
    for (BankStatement& s : statements) {
        const QString account = s.accountId.trimmed();
        for (BankTransaction& t : s.transactions) {
            QString key;
            if (!t.fitid.trimmed().isEmpty()) {
                key = QStringLiteral("F") + kSeparator + account + kSeparator + t.fitid.trimmed();
            } else {
                key = QStringLiteral("L") + kSeparator + account + kSeparator +
                      t.date.toString(Qt::ISODate) + kSeparator + QString::number(t.cents) +
                      kSeparator + normalised(t.label());
            }
            int& rank = seen[key];
            t.identity = identityOf(key + kSeparator + QString::number(rank));
            ++rank;
        }
    }
}

void FillPeriodFromTransactions(BankStatement& statement)
{
    QDate first, last;
    for (const BankTransaction& t : statement.transactions) {
        if (!first.isValid() || t.date < first)
            first = t.date;
        if (!last.isValid() || t.date > last)
            last = t.date;
    }
    if (!statement.from.isValid())
        statement.from = first;
    if (!statement.to.isValid())
        statement.to = last;
}

} // namespace pv
