#pragma once

// The owners' statements in GESTION.MDB (step "releves-courriels"): the
// statements printed with their lots and lines, never changed once kept;
// the payments made to the owners; each owner's e-mail address. And the
// entries a statement counts, read from the entry databases.

#include "owners/OwnerStatement.h"
#include "store/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace pv {

// Every entry of the owner `ownerCode` up to the month `to`, live and
// archived (an entry goes to StatementOwnerOf its `prop_num` and its lot's
// owner in `lotLines`, the records of RESIDENC.DTA); false with a French
// reason when a database cannot be read.
bool ReadOwnerFacts(const QString& ownerCode, const Period& to, const QStringList& lotLines,
                    OwnerFacts* facts, QString* error);

bool ReadPrintedStatements(Database& management, const QString& ownerCode,
                           QList<PrintedStatement>* statements, DbError* error);
// The lots and lines of a statement kept, as printed.
bool ReadStatementFigures(Database& management, qint64 statementKey, PeriodFigures* figures,
                          DbError* error);

// Every payment to the owner, printed on a statement or not.
bool ReadOwnerPayments(Database& management, const QString& ownerCode,
                       QList<OwnerPayment>* payments, DbError* error);
// Adds `payment` (its key set).
bool AddOwnerPayment(Database& management, OwnerPayment* payment, const QDateTime& now,
                     DbError* error);
// Deletes a payment not yet on a printed statement; one printed stays, and
// the answer is false with DbErr::NoCurrentRecord as for one gone.
bool DeleteOwnerPayment(Database& management, qint64 key, DbError* error);

// Keeps `statement` as printed on `printed`, with its lots, its lines and
// its payments marked as stated, in one transaction; its key set. Refused
// (false, *why in French) when its months do not run on from the last one
// kept (another window kept one meanwhile).
bool KeepPrintedStatement(Database& management, OwnerStatement* statement, const QDate& printed,
                          const QDateTime& now, DbError* error, QString* why);

// The owner's e-mail address ("" when none) and its change.
bool ReadOwnerMailAddress(Database& management, const QString& ownerCode, QString* address,
                          DbError* error);
bool SaveOwnerMailAddress(Database& management, const QString& ownerCode, const QString& address,
                          const QDateTime& now, DbError* error);

} // namespace pv
