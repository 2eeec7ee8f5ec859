#pragma once

#include <QDialog>

namespace pv {

struct AppContext;

// "Paramétrage de la déclaration foncière": what FONCIER.TXT holds, and the
// button that opens it in the desktop's text editor.
class RubricFileNoticeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RubricFileNoticeDialog(AppContext& ctx, QWidget* parent = nullptr);

    // Whether "Paramétrer" opened the file in an editor.
    bool editorStarted() const { return m_editorStarted; }

private:
    void openFile();

    bool m_editorStarted = false;
};

} // namespace pv
