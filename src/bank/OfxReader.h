#pragma once

// OFX and QFX statements (OFX 1 in SGML, OFX 2 in XML), bank and card
// accounts, read through libofx. A first pass of our own checks what libofx
// forgives (a non-OFX file, a truncated one, an unknown character set, a line
// without its closing tag) so that such files are refused with their line, and
// reads the amounts and dates exactly from their text; libofx gives the rest.

#include "bank/BankStatement.h"

#include <QByteArray>
#include <QString>

namespace pv {

// Reads the file at `path` (see ReadBankFile for what is refused before reading).
BankReadResult ReadOfx(const QString& path);
// The same on bytes already read.
BankReadResult ReadOfxBytes(const QByteArray& bytes);

} // namespace pv
