#pragma once

#include "browse/Letterhead.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pv {

struct AppContext;

// Form `entete`: who writes the documents. The landlord's or the agency's
// name, address, telephone, e-mail, SIRET, an agency's professional card
// and financial guarantee, and a logo (PNG or SVG): printed at the head of
// every report. "Enregistrer" stores them in GESTION.MDB.
class LetterheadDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LetterheadDialog(AppContext& ctx, QWidget* parent = nullptr);

    // How the logo's file is chosen: a file dialog, or what a test gives.
    using FileChooser = std::function<QString(QWidget* parent)>;
    void setFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }

    const Letterhead& letterhead() const { return m_letterhead; }

private:
    QLineEdit* box(const char* name, int length);
    void load();
    void chooseLogo();
    void removeLogo();
    void showLogo();
    void agencyChanged();
    void save();

    AppContext& m_ctx;
    Letterhead m_letterhead; // as read, then its logo as chosen
    bool m_usable = false;
    FileChooser m_choose;
    QHash<QString, QLineEdit*> m_boxes;
    QCheckBox* m_agency = nullptr;
    QLabel* m_logo = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace pv
