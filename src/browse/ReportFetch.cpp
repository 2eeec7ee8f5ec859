#include "browse/ReportEngine.h"

#include "browse/SelectionFormula.h"

namespace pv {

bool FetchReportRows(const QString& dataFile, const QString& table, const QString& formula,
                     const QString& orderBy, ReportRows* rows, QString* error)
{
    const SelectionFilter filter = ParseSelectionFormula(formula);
    if (!filter.ok) {
        *error = filter.error;
        return false;
    }
    for (const QString& named : filter.tables) {
        if (named.compare(table, Qt::CaseInsensitive) != 0) {
            *error = QStringLiteral("La sélection porte sur la table %1, l'état lit la table %2").arg(named, table);
            return false;
        }
    }
    Q_UNUSED(dataFile);
    Q_UNUSED(orderBy);
    Q_UNUSED(rows);
    // Wired to the database adapter once it is merged.
    *error = QStringLiteral("Base de données %1 indisponible").arg(dataFile);
    return false;
}

} // namespace pv
