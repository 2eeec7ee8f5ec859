#pragma once

// The fields of a `recettes` row, as a receipt keyed in the entry form and
// the receipts of the monthly generation are written alike.

#include "entries/JournalLot.h"
#include "store/Database.h"

#include <QString>

namespace pv {

struct ReceiptRow
{
    QString lotCode;
    int year = 0;
    int month = 0;
    QString tenant; // the 30-character form
    double rent = 0, leaseDuty = 0, provisions = 0, misc = 0;
    QString comment;
    double tva = 0, fees = 0;
    JournalLot lot; // address and owner fields
};

// Sets every field of the row on the buffer of a `recettes` record set (a new
// row or the edited one); stops at the first refused field.
bool SetReceiptFields(Recordset& receipts, const ReceiptRow& row, DbError* error);

} // namespace pv
