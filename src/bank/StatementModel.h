#pragma once

// The lines of a statement being imported as the import window lists them:
// ticked or not, date, label, amount, the tenant or provider proposed, the
// lot, the month and the state of the match. The model holds the session;
// the window changes it through the functions of BankImport.h and tells the
// model (sessionChanged). A filter shows the lines of one state.

#include "bank/BankImport.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

namespace pv {

class StatementModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Ticked, Date, Label, Amount, Proposed, Lot, Month, State, ColumnCount };

    explicit StatementModel(QObject* parent = nullptr);

    void setSession(ImportSession session);
    const ImportSession& session() const { return m_session; }
    // The session to change; call sessionChanged() once changed.
    ImportSession& editSession() { return m_session; }
    void sessionChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The tick of a line that can be imported.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // "Ex æquo : A101 DUPONT Jean, A102 MARTIN Anne", "Texte appris"...
    static QString stateText(const ImportLine& line);
    static QString proposedText(const ImportLine& line);

signals:
    void ticksChanged();

private:
    ImportSession m_session;
};

// Which lines a filter shows. The values index the window's list.
enum class LineFilter { All, ToMatch, Matched, Imported };
bool ShowsLine(LineFilter filter, const ImportLine& line);

class StatementFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit StatementFilter(StatementModel* model, QObject* parent = nullptr);
    void setFilter(LineFilter filter);
    LineFilter filter() const { return m_filter; }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    StatementModel* m_model;
    LineFilter m_filter = LineFilter::All;
};

// The sums shown under the list: credits, debits, and what is ticked.
struct StatementTotals
{
    int credits = 0, debits = 0, ticked = 0, imported = 0;
    qint64 creditCents = 0, debitCents = 0, tickedCredits = 0, tickedDebits = 0;
};
StatementTotals TotalsOf(const ImportSession& session);

} // namespace pv
