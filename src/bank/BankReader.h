#pragma once

// One entry for reading a statement file in the format the user chose.

#include "bank/BankStatement.h"
#include "bank/CsvReader.h"

#include <QString>

#include <optional>

namespace pv {

// The values are stored: do not renumber.
enum class BankFormat { Ofx = 0, Qif = 1, Csv = 2 };

// Reads the file at `path` as `format`. `account` names the account when the
// file does not (CSV always, QIF without !Account); `mapping` is used for CSV.
BankReadResult ReadBankStatement(const QString& path, BankFormat format, const QString& account,
                                 const CsvMapping& mapping = {});

// The format the file name's extension suggests (.ofx, .qfx, .qif, .csv).
std::optional<BankFormat> FormatOfFileName(const QString& path);

} // namespace pv
