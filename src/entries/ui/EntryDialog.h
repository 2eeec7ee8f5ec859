#pragma once

#include "base/OperationSelection.h"
#include "entries/EntryRows.h"
#include "store/Period.h"

#include <QDialog>

#include <memory>
#include <optional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace pv {

struct AppContext;
class Database;

// The frame every entry form is built on: the lot list, the year, the month
// and its scroll bar, "OK" and "Annuler"; the two modes (a new entry, or the
// change of the stored one whose key the context's edited entry key holds);
// the save with its messages. A form adds its own fields and says how it
// resets, loads and saves them.
class EntryDialog : public QDialog
{
    Q_OBJECT

public:
    ~EntryDialog() override;

    // A modification whose entry is missing says so and closes at once.
    int exec() override;

    bool isModification() const { return m_editedKey.has_value(); }

protected:
    struct Form
    {
        QString name; // the form name, the window's object name
        QString entryCaption;
        QString modificationCaption;
        EntryKind kind;
    };
    EntryDialog(AppContext& ctx, const Form& form, QWidget* parent);

    AppContext& context() const { return m_ctx; }
    std::optional<qint64> editedKey() const { return m_editedKey; }
    // The table of the form's kind, in the selected database.
    QString table() const { return m_table; }

    QComboBox* lotList() const { return m_code; }
    QLineEdit* yearBox() const { return m_year; }
    QLineEdit* monthBox() const { return m_month; }
    QScrollBar* monthScroll() const { return m_monthScroll; }
    // The year and month boxes as typed.
    PeriodTexts typedPeriod() const;
    // The line of the lot list chosen (the lot code in its first four characters).
    QString lotLine() const;
    // The row of the year and the month: a form may add its boxes after them.
    QHBoxLayout* periodRow() const { return m_periodRow; }

    // Lays the window out: the lot list, the period row, `body`, then
    // `besideButtons` (if any) with "OK" and "Annuler". `fields` are the
    // form's own controls in the order the Tab key visits them, between the
    // month and the buttons.
    void setBody(QLayout* body, const QList<QWidget*>& fields, QWidget* besideButtons = nullptr);
    // Fills the lot list, then starts a new entry or loads the stored one.
    // The form's constructor calls it last.
    void start();

    // A new entry's fields, at opening and after each save; the lot, year and
    // month stay.
    virtual void resetFields() = 0;
    // Shows the stored entry of `key`; false when there is none.
    virtual bool loadStored(Database& db, qint64 key) = 0;
    // Saves what the fields hold, a new entry or the change of editedKey().
    virtual EntrySaveResult saveEntry(Database& db) = 0;
    // The user chose or left the lot, typed the year or moved the month.
    virtual void periodChanged() {}
    // The user left the lot list, changed or not.
    virtual void lotListLeft() { periodChanged(); }
    // A save went through; the form then resets or closes.
    virtual void saved(const EntrySaveResult& result) { Q_UNUSED(result); }
    // The field of a column whose typed text was refused.
    virtual QWidget* fieldOfColumn(const QString& column) const
    {
        Q_UNUSED(column);
        return nullptr;
    }

    // A stored period shown without counting as the user's change: the last
    // line of the lot list whose code is `lotCode`, the year and the month
    // ("01" and the scroll bar on 1 for a month outside 1 to 12).
    void showStoredPeriod(const QString& lotCode, const QString& year, const QString& month,
                          int scrollMonth);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The boxes of the forms: a text limited to its column's width, wide
    // enough for it; an amount, right-aligned; a list in which any text of
    // the column's width may be typed; a label whose access key goes to `buddy`.
    static QLineEdit* textBox(QWidget* parent, const char* name, int maxLength);
    static QLineEdit* amountBox(QWidget* parent, const char* name);
    static QComboBox* typedList(QWidget* parent, const char* name, int maxLength);
    // A note, hidden, shown while the label chosen in `list` is longer than
    // the column stores (a label file written before the limit): only its
    // first `maxLength` characters would be stored. Call it once the list is filled.
    static QLabel* longLabelNote(QWidget* parent, QComboBox* list, int maxLength);
    static QLabel* label(QWidget* parent, const QString& text, QWidget* buddy);

private:
    Database* database(DbError* error);
    void monthScrolled(int value);
    void save();

    AppContext& m_ctx;
    EntryKind m_kind;
    QString m_databaseName;
    QString m_table;
    QString m_modificationCaption;
    std::unique_ptr<Database> m_db;
    std::optional<qint64> m_editedKey;
    bool m_missing = false;
    DbError m_openError; // why the database could not be opened, if it could not

    QComboBox* m_code = nullptr;
    QLineEdit* m_year = nullptr;
    QLineEdit* m_month = nullptr;
    QScrollBar* m_monthScroll = nullptr;
    QHBoxLayout* m_periodRow = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace pv
