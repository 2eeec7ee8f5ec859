#pragma once

#include <QString>
#include <QStringList>

namespace pv {

// Path of a file delivered with the program (reports, help, pictures), looked
// up by bare name: a copy in the data directory wins, then the installed files.
// `folder` is the delivery folder ("reports", "help"); names match without
// regard to case. Empty when not found or when the name holds a path.
QString DeliveredFile(const QString& folder, const QString& bareName);

// The installed copies of a delivery folder, the data directory left out.
QStringList DeliveredFolders(const QString& folder);

// The same for a program in `exeDir`: beside it, then `<prefix>/share/pravelle`
// of an installed program (`exeDir` being `<prefix>/bin`), else the source
// tree of a program run from its build folder.
QStringList DeliveredFoldersBeside(const QString& exeDir, const QString& folder);

// Registers the files compiled into the program (":/pictures/..."); safe to
// call more than once.
void InitResources();

} // namespace pv
