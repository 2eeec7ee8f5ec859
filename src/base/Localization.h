#pragma once

class QCoreApplication;

namespace pv {

// Loads Qt's French catalogue (standard buttons "Oui", "Non", "Annuler") and
// makes French the default locale for every number, date and currency format.
// False when the catalogue could not be loaded.
bool InstallFrench(QCoreApplication& app);

} // namespace pv
