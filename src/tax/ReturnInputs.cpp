/*
 * Checks, stores and reads back what is entered for one owner and one year of the property-income
 * return: loans, coownership charges and deficits carried forward. The Load and Save functions
 * open the management database and hand over to the Read and Write functions, which work on a
 * database already open. A write first passes the whole input through ReturnInputsFault, then
 * replaces the rows of that owner and year inside one transaction. Amounts are stored as whole
 * cents. The deficits have a second table whose row tells that they were recorded, by whom and
 * when, even when no deficit remains.
 */
#include "tax/ReturnInputs.h"

#include "base/Money.h"
#include "base/Routines.h"
#include "base/SaveOutcome.h"
#include "store/Database.h"
#include "store/EntryDatabases.h"
#include "store/ManagementDatabase.h"
#include "store/ReferenceFiles.h"
#include "store/ReturnInputTables.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

namespace pv {

namespace {

// These two words are stored in the database to tell where the deficits came from; changing them
// would make rows already written read differently.
const QString kTyped = QStringLiteral("saisie");
const QString kPreviousReturn = QStringLiteral("declaration");

// Returns the message for an amount below zero or above kMaxInput, and an empty string for one
// that can be stored; both limits themselves are accepted. `what` opens the sentence.
QString amountFault(Money amount, const QString& what)
{
    if (amount < Money())
        return QStringLiteral("%1 : le montant ne peut pas être négatif.").arg(what);
    if (amount > kMaxInput)
        return QStringLiteral("%1 : le montant dépasse %2.")
            .arg(what, FormatCurrency(kMaxInput.toDouble()));
    return QString();
}

// "de la résidence AB", "du lot MAIS".
QString ofProperty(const QString& key)
{
    // The length is tested before trimming: a key of up to two characters, such as "7 ", is a
    // residence, and a longer one is a lot.
    return (key.size() <= 2 ? QStringLiteral("de la résidence ") : QStringLiteral("du lot ")) +
           key.trimmed();
}

// The two placeholders are bound in this order, owner then year, by each query that appends this
// text.
const QString kOfOwnerAndYear = QStringLiteral(" WHERE proprietaire = ? AND annee = ?");

// Every row of `table` for the owner and the year, handed to `row`.
bool forEachRow(Database& db, const QString& table, const QString& order, const QString& owner,
                int year, const std::function<void(const Recordset& rs)>& row, DbError* error)
{
    // The table and the sort order are joined into the SQL text, so they must be constants of the
    // code; only the owner and the year are bound as values.
    auto rs = db.openQuery(QStringLiteral("SELECT * FROM ") + table + kOfOwnerAndYear +
                               QStringLiteral(" ORDER BY ") + order,
                           {owner, year}, error);
    if (!rs)
        return false;
    for (; !rs->eof(); rs->moveNext())
        row(*rs);
    // The loop also ends when a read breaks off, so the failure has to be asked for here;
    // otherwise a partial list would pass for a complete one.
    return !rs->readFailed(error);
}

// Deletes row by row through the recordset. Having no row to delete is a success, which is the
// case the first time a year is saved.
bool deleteRows(Database& db, const QString& table, const QString& owner, int year, DbError* error)
{
    auto rs = db.openQuery(QStringLiteral("SELECT * FROM ") + table + kOfOwnerAndYear,
                           {owner, year}, error);
    if (!rs)
        return false;
    while (!rs->eof()) {
        if (!rs->deleteCurrent(error))
            return false;
        rs->moveNext();
    }
    return !rs->readFailed(error);
}

// Adds one row of `values` (field, value) to `table`.
bool addRow(Recordset& rs, const QList<std::pair<const char*, QVariant>>& values, DbError* error)
{
    // A new row is begun, filled, then updated. When a field or the update fails, the pending row
    // is cancelled so that the recordset is not left in the middle of an addition.
    if (!rs.addNew(error))
        return false;
    for (const auto& [name, value] : values) {
        if (!rs.setValue(QLatin1String(name), value, error)) {
            rs.cancelUpdate();
            return false;
        }
    }
    if (!rs.update(error)) {
        rs.cancelUpdate();
        return false;
    }
    return true;
}

// Replaces the deficits of the owner and year together with the row that describes them. It opens
// no transaction itself: the caller must hold one, or a failure halfway would leave the old
// deficits deleted and the new ones incomplete.
bool writeCarryForwards(Database& db, const QString& owner, int year,
                        const QList<CarryForward>& list, CarryForwardSource source,
                        const QDateTime& now, DbError* error)
{
    if (!deleteRows(db, ReturnTable::CarryForwards, owner, year, error) ||
        !deleteRows(db, ReturnTable::CarryForwardYears, owner, year, error))
        return false;
    auto rs = db.openTable(ReturnTable::CarryForwards, error);
    if (!rs)
        return false;
    for (const CarryForward& c : list) {
        // A deficit of zero is not stored, so it is absent from the list when read back.
        if (!c.amount.isZero() && !addRow(*rs,
                                          {{"proprietaire", owner},
                                           {"annee", year},
                                           {"origine", c.origin},
                                           {"montant", c.amount.cents()}},
                                          error))
            return false;
    }
    // This row is written even when the list is empty or all zeros. It is what separates "no
    // deficit remains" from "nothing was ever recorded", which ReadReturnInputs reports through
    // carryForwardsStored.
    auto years = db.openTable(ReturnTable::CarryForwardYears, error);
    return years && addRow(*years,
                           {{"proprietaire", owner},
                            {"annee", year},
                            {"origine_saisie",
                             source == CarryForwardSource::Typed ? kTyped : kPreviousReturn},
                            {"datemaj", StampText(now)}},
                           error);
}

} // namespace

// Accepts the same range as amountFault, from zero to kMaxInput, so a cell taken through here is
// not refused for its amount when saved.
std::optional<Money> TypedInput(const QString& text)
{
    const std::optional<Money> typed = Money::fromTyped(text);
    if (!typed || *typed < Money() || *typed > kMaxInput)
        return std::nullopt;
    return typed;
}

// Zero shows as an empty cell rather than as a figure.
QString InputCellText(Money amount)
{
    return amount.isZero() ? QString() : FormatAmount(amount.toDouble());
}

// Says where the deficits standing on 1 January of `year` come from, or asks for them when none
// were recorded.
QString CarryForwardsSourceText(const ReturnInputs& in, int year)
{
    // "2026-04-02 10:30:00" shown "02/04/2026".
    const QDate day = QDate::fromString(in.carryForwardsDate.left(10), Qt::ISODate);
    // Holds the words " le 02/04/2026", or nothing when the stored date cannot be read, so the
    // sentences below stay correct without it.
    const QString on = day.isValid()
                           ? QStringLiteral(" le ") + day.toString(QStringLiteral("dd/MM/yyyy"))
                           : QString();
    if (!in.carryForwardsStored)
        return QStringLiteral("Aucun déficit n'est enregistré pour le 1er janvier %1 : saisissez "
                              "ce qui reste de chaque déficit (il figure sur la déclaration de "
                              "l'an dernier, case 4BD), une fois ; chaque déclaration imprimée "
                              "enregistre ensuite ceux de l'année suivante.")
            .arg(year);
    // The deficits open at the start of a year come out of the return of the year before: those of
    // 2026 are credited to the return of 2025.
    if (in.carryForwardSource == CarryForwardSource::PreviousReturn)
        return QStringLiteral("Enregistrés par la déclaration de %1 imprimée%2.")
            .arg(year - 1)
            .arg(on);
    return QStringLiteral("Saisis%1.").arg(on);
}

// Carries over the property and the lender of each loan, in the same order, and leaves interest
// and insurance at zero, since those change from year to year.
QList<Loan> LoansOfNextYear(const QList<Loan>& lastYear)
{
    QList<Loan> loans;
    for (const Loan& l : lastYear)
        loans << Loan{l.property, l.lender, {}, {}};
    return loans;
}

// Gives the first fault found, in the order loans, coownership charges, deficits, or an empty
// string when everything can be stored. Both write functions rely on it, so a rule added here
// applies to every save.
QString ReturnInputsFault(const ReturnInputs& in, int year)
{
    for (const Loan& loan : in.loans) {
        // The name is measured without its outer blanks because WriteReturnInputs stores it
        // trimmed.
        const QString lender = loan.lender.trimmed();
        const QString of = QStringLiteral("du prêt ") + ofProperty(loan.property);
        if (lender.isEmpty())
            return QStringLiteral("Indiquez le prêteur %1.").arg(of);
        if (lender.size() > kLenderLength)
            return QStringLiteral("Le nom du prêteur %1 dépasse %2 caractères.")
                .arg(of)
                .arg(kLenderLength);
        QString fault = amountFault(loan.interest, QStringLiteral("Les intérêts ") + of);
        if (fault.isEmpty())
            fault = amountFault(loan.insurance, QStringLiteral("L'assurance ") + of);
        if (!fault.isEmpty())
            return fault;
    }
    // One property may have several loans but only one entry of charges, so repeated properties
    // are looked for here and not among the loans.
    QSet<QString> properties;
    for (const CoownershipCharges& c : in.coownership) {
        if (properties.contains(c.property))
            return QStringLiteral("Les charges de copropriété %1 sont données deux fois.")
                .arg(ofProperty(c.property));
        properties.insert(c.property);
        const QString of = ofProperty(c.property);
        QString fault = amountFault(c.provisions, QStringLiteral("Les provisions ") + of);
        if (fault.isEmpty())
            fault = amountFault(c.regularisation, QStringLiteral("La régularisation ") + of);
        if (!fault.isEmpty())
            return fault;
    }
    QSet<int> origins;
    for (const CarryForward& c : in.carryForwards) {
        // The accepted years follow the law file: with ten years of carrying forward, a return for
        // 2026 takes deficits of 2016 to 2025 and refuses one of 2015 or of 2026 itself.
        const QList<int> usable = CarryForwardOrigins(year);
        if (!usable.contains(c.origin))
            return QStringLiteral("Un déficit reporté au 1er janvier %1 date de %2 à %3 : %4 "
                                  "n'en est pas une.")
                .arg(year)
                .arg(usable.constFirst())
                .arg(usable.constLast())
                .arg(c.origin);
        // Two amounts for the same year of origin are refused, not added together.
        if (origins.contains(c.origin))
            return QStringLiteral("Le déficit de %1 est donné deux fois.").arg(c.origin);
        origins.insert(c.origin);
        const QString fault =
            amountFault(c.amount, QStringLiteral("Le déficit de %1").arg(c.origin));
        if (!fault.isEmpty())
            return fault;
    }
    return QString();
}

// Fills `inputs` only when all four tables were read; after a failure the caller's object is as it
// was. An owner and year without rows is no failure and gives empty lists, with
// carryForwardsStored at its default.
bool ReadReturnInputs(Database& db, const QString& owner, int year, ReturnInputs* inputs,
                      DbError* error)
{
    ReturnInputs in;
    // The owner is padded by the same call as in the write functions; a different form here would
    // not find the rows they stored.
    const QString code = Pad(owner, 2);
    const auto text = [](const Recordset& rs, const char* field) {
        return rs.value(QLatin1String(field)).toString();
    };
    const auto cents = [](const Recordset& rs, const char* field) {
        return Money::fromCents(rs.value(QLatin1String(field)).toLongLong());
    };
    // The four reads are chained with ||, so the first one that fails ends the reading and `error`
    // keeps its reason. Loans come back in the order they were saved, through "rang", with
    // "cleunik" to settle equal ranks.
    if (!forEachRow(
            db, ReturnTable::Loans, QStringLiteral("rang, cleunik"), code, year,
            [&](const Recordset& rs) {
                in.loans << Loan{text(rs, "bien"), text(rs, "preteur"), cents(rs, "interets"),
                                 cents(rs, "assurance")};
            },
            error) ||
        !forEachRow(
            db, ReturnTable::Coownership, QStringLiteral("bien"), code, year,
            [&](const Recordset& rs) {
                in.coownership << CoownershipCharges{text(rs, "bien"), cents(rs, "provisions"),
                                                     cents(rs, "regularisation")};
            },
            error) ||
        !forEachRow(
            db, ReturnTable::CarryForwards, QStringLiteral("origine"), code, year,
            [&](const Recordset& rs) {
                in.carryForwards << CarryForward{rs.value(QLatin1String("origine")).toInt(),
                                                 cents(rs, "montant")};
            },
            error) ||
        !forEachRow(
            db, ReturnTable::CarryForwardYears, QStringLiteral("cleunik"), code, year,
            [&](const Recordset& rs) {
                in.carryForwardsStored = true;
                // Any word other than "declaration" is taken as typed by the user.
                in.carryForwardSource = text(rs, "origine_saisie") == kPreviousReturn
                                            ? CarryForwardSource::PreviousReturn
                                            : CarryForwardSource::Typed;
                in.carryForwardsDate = text(rs, "datemaj");
            },
            error))
        return false;
    *inputs = in;
    return true;
}

// Replaces the loans and charges of the year with those given, so a loan missing from `in` is
// deleted from the database. The deficits are replaced only when carryForwardsStored is set;
// otherwise the rows already stored for them stay untouched.
SaveOutcome WriteReturnInputs(Database& db, const QString& owner, int year, const ReturnInputs& in,
                              const QDateTime& now)
{
    // Checked before the transaction begins, so a refused input has changed no row. The deficits
    // are checked here even when carryForwardsStored is false and they will not be written.
    const QString fault = ReturnInputsFault(in, year);
    if (!fault.isEmpty())
        return SaveOutcome::refused(fault);
    const QString code = Pad(owner, 2);
    DbError e;
    Database::Transaction transaction(db);
    if (!transaction.isActive())
        return SaveOutcome::fromEngineError(transaction.beginError());
    // Grouped in one lambda so that each failing step can simply return false, leaving its reason
    // in `e` for the single exit below.
    const auto write = [&]() {
        if (!deleteRows(db, ReturnTable::Loans, code, year, &e) ||
            !deleteRows(db, ReturnTable::Coownership, code, year, &e))
            return false;
        auto loans = db.openTable(ReturnTable::Loans, &e);
        if (!loans)
            return false;
        // Numbers the loans 1, 2, 3 in list order; ReadReturnInputs sorts on it, which keeps the
        // order the user gave them.
        int rank = 0;
        for (const Loan& l : in.loans) {
            if (!addRow(*loans,
                        {{"proprietaire", code},
                         {"annee", year},
                         {"bien", l.property},
                         {"preteur", l.lender.trimmed()},
                         {"interets", l.interest.cents()},
                         {"assurance", l.insurance.cents()},
                         {"rang", ++rank}},
                        &e))
                return false;
        }
        auto coownership = db.openTable(ReturnTable::Coownership, &e);
        if (!coownership)
            return false;
        for (const CoownershipCharges& c : in.coownership) {
            // Charges with both amounts at zero are not stored; one amount other than zero is
            // enough to keep the row, and the other is then stored as 0.
            if ((!c.provisions.isZero() || !c.regularisation.isZero()) &&
                !addRow(*coownership,
                        {{"proprietaire", code},
                         {"annee", year},
                         {"bien", c.property},
                         {"provisions", c.provisions.cents()},
                         {"regularisation", c.regularisation.cents()}},
                        &e))
                return false;
        }
        // The deficits when the inputs hold them, with the source the caller gives.
        return !in.carryForwardsStored ||
               writeCarryForwards(db, code, year, in.carryForwards, in.carryForwardSource, now, &e);
    };
    // The commit is tried only after every row was written, so a failed step never reaches it.
    if (!write() || !transaction.commit(&e))
        return SaveOutcome::fromEngineError(e);
    return SaveOutcome::saved();
}

// Stores the deficits alone, leaving the loans and charges of that year as they are.
SaveOutcome WriteCarryForwards(Database& db, const QString& owner, int year,
                               const QList<CarryForward>& carryForwards, CarryForwardSource source,
                               const QDateTime& now)
{
    // Only the deficits are filled in, so the shared check finds no loan or charge to test and
    // applies just the rules for deficits.
    ReturnInputs check;
    check.carryForwards = carryForwards;
    const QString fault = ReturnInputsFault(check, year);
    if (!fault.isEmpty())
        return SaveOutcome::refused(fault);
    DbError e;
    Database::Transaction transaction(db);
    if (!transaction.isActive())
        return SaveOutcome::fromEngineError(transaction.beginError());
    // Padded here because writeCarryForwards uses the owner as given, for deleting as well as for
    // adding.
    if (!writeCarryForwards(db, Pad(owner, 2), year, carryForwards, source, now, &e) ||
        !transaction.commit(&e))
        return SaveOutcome::fromEngineError(e);
    return SaveOutcome::saved();
}

namespace {

// Message for a database that cannot be opened, shared by loading and both ways of saving; a
// failure while reading has its own text in LoadReturnInputs.
QString unusable(const DbError& e)
{
    return QStringLiteral("%1 ne peut pas être ouvert (%2) : les données du formulaire 2044 ne "
                          "peuvent être ni lues ni enregistrées.")
        .arg(kManagementFile, DbErrorReason(e));
}

} // namespace

// On failure `error` receives a French sentence and `inputs` is left unchanged. `error` must not
// be null, and it is not cleared on success.
bool LoadReturnInputs(const QString& owner, int year, ReturnInputs* inputs, QString* error)
{
    DbError e;
    auto db = OpenManagementDatabase(&e);
    if (!db) {
        *error = unusable(e);
        return false;
    }
    if (!ReadReturnInputs(*db, owner, year, inputs, &e)) {
        *error =
            QStringLiteral("%1 ne peut pas être lu (%2).").arg(kManagementFile, DbErrorReason(e));
        return false;
    }
    return true;
}

// Opens the database for this one save. A failure to open comes back as a refusal with the French
// reason, while a failure during the write comes back as an engine error.
SaveOutcome SaveReturnInputs(const QString& owner, int year, const ReturnInputs& inputs,
                             const QDateTime& now)
{
    DbError e;
    auto db = OpenManagementDatabase(&e);
    if (!db)
        return SaveOutcome::refused(unusable(e));
    return WriteReturnInputs(*db, owner, year, inputs, now);
}

// Same opening and same refusal as SaveReturnInputs, but only the deficits of `year` are replaced;
// `source` is recorded with them and later decides the wording of CarryForwardsSourceText.
SaveOutcome SaveCarryForwards(const QString& owner, int year,
                              const QList<CarryForward>& carryForwards, CarryForwardSource source,
                              const QDateTime& now)
{
    DbError e;
    auto db = OpenManagementDatabase(&e);
    if (!db)
        return SaveOutcome::refused(unusable(e));
    return WriteCarryForwards(*db, owner, year, carryForwards, source, now);
}

} // namespace pv
