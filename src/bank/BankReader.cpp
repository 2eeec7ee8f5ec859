/*
 * Hands a statement file to the reader of the given format and returns its result untouched,
 * refusals included; a separate function suggests the format from the file name without opening
 * the file.
 */
#include "bank/BankReader.h"

#include "bank/OfxReader.h"
#include "bank/QifReader.h"

#include <QFileInfo>

namespace pv {

BankReadResult ReadBankStatement(const QString& path, BankFormat format, const QString& account,
                                 const CsvMapping& mapping)
{
    switch (format) {
    case BankFormat::Ofx:
        return ReadOfx(path);
    case BankFormat::Qif:
        return ReadQif(path, account);
    case BankFormat::Csv:
        return ReadCsv(path, mapping, account);
    }
    return BankReadResult::refused(0, QStringLiteral("format inconnu"));
}

std::optional<BankFormat> FormatOfFileName(const QString& path)
{
    // Only what follows the last dot counts, in either case.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("ofx") || suffix == QLatin1String("qfx"))
        return BankFormat::Ofx;
    if (suffix == QLatin1String("qif"))
        return BankFormat::Qif;
    if (suffix == QLatin1String("csv"))
        return BankFormat::Csv;
    return std::nullopt;
}

} // namespace pv
