#pragma once

// QIF statements: the sections of bank-like accounts (!Type:Bank, Cash,
// CCard, Oth A, Oth L), one record per transaction (D date, T or U amount,
// P payee, M memo, N number) ended by ^. Dates are day first, as French
// banks write them: dd/mm/yyyy, dd/mm/yy, dd/mm'yy. The other sections
// (categories, investments...) are passed over. The text is UTF-8 when it is
// valid UTF-8, else Windows-1252.

#include "bank/BankStatement.h"

#include <QByteArray>
#include <QString>

namespace pv {

// `account` names the account of the sections that no !Account block names.
BankReadResult ReadQif(const QString& path, const QString& account);
BankReadResult ReadQifBytes(const QByteArray& bytes, const QString& account);

// A QIF date ("05/01/2024", "5/1/24", " 5/ 1'24"); false with the French reason.
bool ParseQifDate(QStringView text, QDate* date, QString* reason = nullptr);

} // namespace pv
