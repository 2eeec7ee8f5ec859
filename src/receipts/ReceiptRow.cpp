/*
 * Fills the buffer of a `recettes` record set from one receipt, its own columns first, then the
 * lot fields; storing the row is left to the caller.
 */
#include "receipts/ReceiptRow.h"

#include "entries/RowWrites.h"

namespace pv {

bool SetReceiptFields(Recordset& receipts, const ReceiptRow& r, DbError* error)
{
    // The lot fields are not attempted once a column fails, so `error` keeps the first cause.
    return SetFields(receipts,
                     {{"code", r.lotCode},
                      {"annee", r.year},
                      {"mois", r.month},
                      {"occupant", r.tenant},
                      {"loyer", r.rent},
                      {"droit_bail", r.leaseDuty},
                      {"prov_charges", r.provisions},
                      {"divers", r.misc},
                      {"comment", r.comment},
                      {"tva", r.tva},
                      {"honoraires", r.fees}},
                     error) &&
           SetLotFields(receipts, r.lot, error);
}

} // namespace pv
