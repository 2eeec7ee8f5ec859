#pragma once

#include "store/ArchiveMove.h"

#include <QDialog>

#include <functional>

class QProgressBar;

namespace pv {

struct AppContext;

// "Archivage des écritures": the entries of a period chosen, reviewed in
// their grid, then moved into the archive of the kind selected, all or none.
class ArchivingDialog : public QDialog
{
    Q_OBJECT

public:
    // The grid that shows the entries to archive, on the context's filter.
    using Review = std::function<void(QWidget* parent, AppContext& ctx)>;

    ArchivingDialog(AppContext& ctx, Review review, QWidget* parent = nullptr);

private:
    void archive();

    AppContext& m_ctx;
    Review m_review;
    QProgressBar* m_gauge = nullptr;
};

} // namespace pv
