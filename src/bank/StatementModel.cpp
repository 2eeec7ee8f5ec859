/*
 * Presents one ImportSession as a table of statement lines, and narrows that table by state. The
 * model owns the session and works out each cell from its line on demand, so a change only has to
 * be announced: setSession for a whole new session, sessionChanged after an edit in place. The
 * view itself can change only the tick, through setData, where flags allows it. StatementFilter
 * reads the lines from the model's session rather than from cell texts, and both it and TotalsOf
 * rest on the same two facts, whether a line was imported and whether it can be.
 */
#include "bank/StatementModel.h"

#include "base/Routines.h"

#include <QBrush>
#include <QColor>

namespace pv {

namespace {

QString tenancyText(const TenancyKey& t)
{
    return t.code + u' ' + t.name;
}

} // namespace

StatementModel::StatementModel(QObject* parent) : QAbstractTableModel(parent) {}

void StatementModel::setSession(ImportSession session)
{
    beginResetModel();
    m_session = std::move(session);
    endResetModel();
    emit ticksChanged();
}

// Must follow edits made through editSession(). dataChanged speaks for existing rows only, so the
// number of lines has to stay what it was at the last reset; lines are added or removed through
// setSession.
void StatementModel::sessionChanged()
{
    // With no lines the last row would be -1, which makes no valid range.
    if (!m_session.lines.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    emit ticksChanged();
}

int StatementModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_session.lines.size());
}

int StatementModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString StatementModel::proposedText(const ImportLine& l)
{
    if (l.isCredit())
        return l.match.tenancy ? l.match.tenancy->name : QString();
    return l.provider;
}

// The order of the tests decides what shows when several states hold. A debit matched by text but
// without a lot reads "Lot à choisir", not "Texte appris", because what is left to do comes before
// how the match was made.
QString StatementModel::stateText(const ImportLine& l)
{
    if (l.imported)
        return QString::fromUtf8("Importée le ") +
               l.imported->importedOn.date().toString(QStringLiteral("dd/MM/yyyy"));
    const LineMatch& m = l.match;
    switch (m.kind) {
    case MatchKind::Imported:
        return QString::fromUtf8("Déjà importée");
    case MatchKind::Tie: {
        QStringList names;
        for (const TenancyKey& t : m.tenancies)
            names << tenancyText(t);
        names << m.providers;
        return QString::fromUtf8("Ex æquo : ") + names.join(QStringLiteral(", "));
    }
    case MatchKind::Unmatched:
        return QString::fromUtf8("À rapprocher");
    case MatchKind::ByText:
    case MatchKind::ByAmount:
    case MatchKind::Chosen:
        break;
    }
    if (m.nothingOwed)
        return QString::fromUtf8("Rien n'est dû : mois suivant proposé");
    if (!l.isCredit() && l.lotCode.isEmpty())
        return QStringLiteral("Lot à choisir");
    switch (m.kind) {
    case MatchKind::ByText:
        return QStringLiteral("Texte appris");
    case MatchKind::ByAmount:
        return QString::fromUtf8("Montant dû");
    // Only Chosen gets here: the first switch has returned for the kinds without a proposal.
    default:
        return QStringLiteral("Choisi");
    }
}

QVariant StatementModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_session.lines.size())
        return {};
    const ImportLine& l = m_session.lines.at(index.row());
    if (role == Qt::CheckStateRole && index.column() == Ticked)
        return l.ticked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole && index.column() == Amount)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole && l.imported)
        return QBrush(QColor(Qt::gray));
    if (role == Qt::ToolTipRole && index.column() == Label)
        return l.transaction.label();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Date:
        return l.transaction.date.toString(QStringLiteral("dd/MM/yyyy"));
    case Label:
        return l.transaction.label();
    case Amount:
        return CentsText(l.transaction.cents);
    case Proposed:
        return proposedText(l);
    case Lot:
        // A credit takes its lot from the proposed tenancy, a debit from its own lotCode.
        return l.isCredit() ? (l.match.tenancy ? l.match.tenancy->code : QString()) : l.lotCode;
    case Month:
        // A credit shows its month only beside a tenancy; a debit needs none.
        return l.match.month && (l.match.tenancy || !l.isCredit()) ? l.match.month->text()
                                                                   : QString();
    case State:
        return stateText(l);
    default:
        return {};
    }
}

QVariant StatementModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Ticked:
        return QStringLiteral("Import");
    case Date:
        return QStringLiteral("Date");
    case Label:
        return QString::fromUtf8("Libellé");
    case Amount:
        return QStringLiteral("Montant");
    case Proposed:
        return QStringLiteral("Locataire ou prestataire");
    case Lot:
        return QStringLiteral("Lot");
    case Month:
        return QStringLiteral("Mois");
    case State:
        return QString::fromUtf8("État");
    default:
        return {};
    }
}

Qt::ItemFlags StatementModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_session.lines.size())
        return Qt::NoItemFlags;
    const ImportLine& l = m_session.lines.at(index.row());
    // Imported before: shown greyed, never to be ticked again.
    if (l.imported)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == Ticked && l.canImport())
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool StatementModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // flags() also turns down invalid and out-of-range indexes, so the row can be used below
    // without another check.
    if (role != Qt::CheckStateRole || index.column() != Ticked ||
        !(flags(index) & Qt::ItemIsUserCheckable))
        return false;
    ImportLine& l = m_session.lines[index.row()];
    const bool ticked = value.toInt() == Qt::Checked;
    // Nothing changed, so no signal goes out, but the request still counts as met.
    if (l.ticked == ticked)
        return true;
    l.ticked = ticked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit ticksChanged();
    return true;
}

bool ShowsLine(LineFilter filter, const ImportLine& l)
{
    // Each line falls under exactly one of Imported, Matched and ToMatch, so those three filters
    // together show what All shows, without repeats.
    const bool imported = l.imported.has_value();
    const bool matched = !imported && l.canImport();
    switch (filter) {
    case LineFilter::All:
        return true;
    case LineFilter::Imported:
        return imported;
    case LineFilter::Matched:
        return matched;
    case LineFilter::ToMatch:
        return !imported && !matched;
    }
    return true;
}

StatementFilter::StatementFilter(StatementModel* model, QObject* parent)
    : QSortFilterProxyModel(parent), m_model(model)
{
    setSourceModel(model);
}

void StatementFilter::setFilter(LineFilter filter)
{
    m_filter = filter;
    invalidateFilter();
}

bool StatementFilter::filterAcceptsRow(int row, const QModelIndex& parent) const
{
    if (parent.isValid() || row >= m_model->session().lines.size())
        return false;
    return ShowsLine(m_filter, m_model->session().lines.at(row));
}

StatementTotals TotalsOf(const ImportSession& s)
{
    StatementTotals t;
    for (const ImportLine& l : s.lines) {
        if (l.imported) {
            // Lines imported before are only counted; their amounts stay out of the sums.
            ++t.imported;
            continue;
        }
        if (l.isCredit()) {
            ++t.credits;
            t.creditCents += l.transaction.cents;
        } else {
            ++t.debits;
            // Debits are held as negative cents: -4500 raises the total by 4500.
            t.debitCents -= l.transaction.cents;
        }
        if (l.ticked && l.canImport()) {
            ++t.ticked;
            (l.isCredit() ? t.tickedCredits : t.tickedDebits) += std::abs(l.transaction.cents);
        }
    }
    return t;
}

} // namespace pv
