#pragma once

// What both yearly statements print at their head: the chosen lot's address
// and its owner's.

#include <QString>
#include <QStringList>

#include <functional>

namespace pv {

// Receives the status texts of a declaration form's panel as the steps go.
using PanelText = std::function<void(const QString& text)>;

struct DeclarationHeader
{
    QString lotAddress, lotTown;
    QString ownerName, ownerAddress, ownerComplement, ownerTown;
};

// From the chosen lot record (a line of RESIDENC.DTA) and the owner records
// of PROPRIET.DTA in file order: every record whose code is the lot's owner
// code sets the owner's texts, so the last one wins; none leaves them empty.
// Texts are trimmed.
DeclarationHeader MakeDeclarationHeader(const QString& lotLine, const QStringList& ownerLines);
// The same, PROPRIET.DTA read from the data directory.
DeclarationHeader ReadDeclarationHeader(const QString& lotLine);

// The lot records the declaration forms offer, each padded or cut to its 100
// characters, in file order.
QStringList DeclarationLotLines();

// Residence key of a lot record: its first two characters, a one-character
// code padded with a blank as the entries store it.
QString ResidenceKeyOf(const QString& lotLine);

} // namespace pv
