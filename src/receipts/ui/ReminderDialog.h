#pragma once

#include "browse/ui/PrintFormDialog.h"
#include "receipts/Arrears.h"
#include "receipts/ReminderLetters.h"

class QRadioButton;

namespace pv {

class Database;
struct DbError;

// "Lettre de relance": the level of the letters to the tenancies chosen in
// the arrears list (for one, its proposed level is chosen and marked; for
// several, each its own unless one level is chosen for all), the output and
// the copies. The letters are read from the files when printed; those that
// went out are recorded in GESTION.MDB, once, whether printed or sent by
// e-mail.
class ReminderDialog : public PrintFormDialog
{
    Q_OBJECT

public:
    ReminderDialog(AppContext& ctx, QList<ArrearsLine> lines, QWidget* parent = nullptr);

    // Reminders were recorded: the list has changed.
    bool recorded() const { return m_recorded; }

protected:
    void print() override;

private:
    // The letters sent by e-mail instead, each to the address given for its
    // tenant; those that went out are recorded.
    void sendByMail();
    // The letters chosen, read from the files; false once said why (no
    // `management`, opened with `openError`; the letters `notDone`: "imprimées").
    bool readLetters(Database* management, const DbError& openError, const QString& notDone,
                     QList<ReminderLetter>* letters);
    // Records the letters that went out; false once said why not.
    bool record(Database& management, const QList<ReminderSent>& sent);
    // 0: each tenancy's proposed level.
    int chosenLevel() const;

    QList<ArrearsLine> m_lines;
    QRadioButton* m_proposed = nullptr; // several tenancies only
    QRadioButton* m_levels[3] = {};
    bool m_recorded = false;
};

} // namespace pv
