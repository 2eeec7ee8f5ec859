#pragma once

#include "mail/MailSettings.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace pv {

struct AppContext;

// "Réglages des courriels": the SMTP server, its security and login, the
// password (kept in the desktop's secret store, never in a file), the
// sender, and the subject and text of each kind of document.
class MailSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MailSettingsDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void kindChosen();
    void keepText();
    void save();

    AppContext& m_ctx;
    MailSettings m_settings;
    QString m_storedKey; // the password's key when the window opened
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QComboBox* m_security = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_senderName = nullptr;
    QLineEdit* m_senderAddress = nullptr;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_subject = nullptr;
    QPlainTextEdit* m_body = nullptr;
    MailKind m_shownKind = MailKind::Quittance;
};

} // namespace pv
