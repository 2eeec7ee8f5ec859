#pragma once

#include "tools/SystemInfo.h"

#include <QDialog>

namespace pv {

struct AppContext;

// "A propos de Pravelle": the name and version, facts about this computer and
// the disclaimer. Not modal: it stays beside the other windows until its
// button closes it.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    AboutDialog(AppContext& ctx, const SystemDescription& system, QWidget* parent = nullptr);
};

} // namespace pv
