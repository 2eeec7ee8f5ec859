#pragma once

// What the rent-history and tenant-account windows share: the lot list, the
// choice of a preselected lot and tenant, the note panel and the answer of a
// row written through the domain functions.

#include "browse/EditableGridModel.h"
#include "entries/RowWrites.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QTableView;
class QWidget;

namespace pv {

// The sorted lot list `code`, fixed-pitch, filled with the lot lines.
QComboBox* NewLotList(QWidget* parent, const QStringList& lotLines);
// The first line whose first four characters are the lot code, or -1.
int LotLineIndex(const QComboBox* list, const QString& lotCode);
// The first tenancy choice line whose characters 17 to 46 are the name, or -1.
int TenantLineIndex(const QComboBox* list, const QString& tenant30);

// A pale yellow panel: an information icon, then the notes.
QWidget* NotePanel(QWidget* parent, const QList<QLabel*>& notes);

// An amount cell: what is typed is read as an amount (empty gives 0); any
// other text stays, and its row is refused when written.
GridEdit AmountEdit(int column);

// A grid column's width in twips, at the view's resolution, at least its heading's.
void SetColumnTwips(QTableView* view, int column, int twips);

// The grid's answer for a row written or deleted; `failed` says what could
// not be done ("La ligne n'a pas pu être enregistrée").
GridWrite ToGridWrite(const RowOutcome& outcome, const QString& failed);

} // namespace pv
