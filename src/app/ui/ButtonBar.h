#pragma once

// The picture-button bars opened from the main window: a toolbar `Toolbar1`
// of buttons each named by its key; "sortie" closes the bar, another key
// opens its window, modal, for the bar.

#include "app/ui/Commands.h"

#include <span>

class QDialog;
class QString;
class QToolBar;

namespace pv {

struct PictureButton
{
    const char* key;
    const char* tooltip;
    const char* picture; // :/pictures/buttons/<picture>.svg, else .png
    bool separatorBefore;
    WindowOpener open; // null: "sortie", or a window not built yet (its button disabled)
};

// Fills `dialog`, sized as the bars are, with the bar of `buttons`, which must outlive it; a click
// does what DispatchBarKey does.
QToolBar* AddButtonBar(QDialog& dialog, AppContext& ctx, std::span<const PictureButton> buttons,
                       int iconSize);

// What the button of `key` does; a key of no button says so.
void DispatchBarKey(QDialog& dialog, AppContext& ctx, std::span<const PictureButton> buttons,
                    const QString& key);

} // namespace pv
