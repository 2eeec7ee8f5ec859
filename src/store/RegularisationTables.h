#pragma once

// The tables of the yearly regularisation of charges in GESTION.MDB.

#include "store/Database.h"

namespace pv {

bool CreateRegularisationTables(Database& db, DbError* error);

} // namespace pv
