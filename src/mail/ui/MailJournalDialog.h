#pragma once

#include "mail/MailJournal.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace pv {

struct AppContext;
class GridColumnFit;

// "Journal des courriels": every mail noted, the latest first (date, to
// whom, which document, result and why); "Renvoyer" sends again, as they
// were, those chosen that did not go.
class MailJournalDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MailJournalDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void load();
    void chosenChanged();
    QList<qint64> chosenToResend() const;
    void resend();

    AppContext& m_ctx;
    QList<JournalMail> m_mails;
    QTableWidget* m_table = nullptr;
    GridColumnFit* m_fit = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_resend = nullptr;
};

} // namespace pv
