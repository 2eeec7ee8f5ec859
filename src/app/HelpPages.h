#pragma once

// The pages of the user guide: the contents "PV.HLP" and one file a chapter
// (resources/help/<chapitre>.html), found like every delivered file (a copy
// in the data directory wins). A chapter says which windows it describes by
// their form names: <meta name="pv-forms" content="propriet FHono">; F1 in a
// window opens that chapter.

#include <QString>
#include <QStringList>

#include <optional>

namespace pv {

inline const QString kHelpContents = QStringLiteral("PV.HLP");

// The text of a page, or nothing when it is found nowhere.
std::optional<QString> HelpPageText(const QString& page);

// The chapters the contents list, in order (the files their links name).
QStringList HelpChapters();

// The form names a page's "pv-forms" meta gives.
QStringList HelpPageForms(const QString& html);

// The chapter that describes the window `formName`, or the contents when none does.
QString HelpChapterOf(const QString& formName);

} // namespace pv
