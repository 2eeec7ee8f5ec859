/*
 * Turns an engine error number into the DbError that callers compare and show. dbError() walks a
 * constant table from top to bottom, takes the text of the first entry with that number and puts
 * the caller's argument in place of its %1. A number that has no entry keeps the argument itself
 * as its text, so the error is still set and readable.
 */
#include "store/DatabaseTypes.h"

namespace pv {

namespace {

// One row of the table, searched by its number: of two rows with the same number, the later would
// not be reached.
struct ErrorText
{
    int number;
    const char* text; // %1 = file, table or field
};

// The texts callers compare (entry screens answer "Type mismatch",
// "Can't have Null value in index." and "No current record." themselves).
constexpr ErrorText kErrorTexts[] = {
    {DbErr::Overflow, "Overflow"},
    {DbErr::TypeMismatch, "Type mismatch"},
    {DbErr::Reserved, "%1"},
    {DbErr::UpdateWithoutAddNew, "Update or CancelUpdate without AddNew or Edit."},
    {DbErr::NoCurrentRecord, "No current record."},
    {DbErr::DuplicateKey,
     "The changes you requested to the table were not successful because they would create "
     "duplicate values in the index, primary key, or relationship. Change the data in the field "
     "or fields that contain duplicate data, remove the index, or redefine the index to permit "
     "duplicate entries and try again."},
    {DbErr::FileNotFound, "Couldn't find file '%1'."},
    {DbErr::DiskFull, "Not enough space on disk."},
    {DbErr::ReadOnly, "Cannot update. Database or object is read-only."},
    {DbErr::DiskError, "Disk or network error."},
    {DbErr::Corrupt,
     "Can't open database '%1'. It may not be a database that your application recognizes, or "
     "the file may be corrupt."},
    {DbErr::CannotOpen,
     "The database engine could not open the file '%1'. It is already opened exclusively by "
     "another user, or you need permission to view its data."},
    {DbErr::NullInIndex, "Can't have Null value in index."},
    {DbErr::SyntaxError, "Syntax error in query expression '%1'."},
    {DbErr::TextAfterStatement, "Characters found after end of SQL statement."},
    {DbErr::TableNotFound,
     "The database engine cannot find the input table or query '%1'. Make sure it exists and "
     "that its name is spelled correctly."},
    {DbErr::TableExists, "Table '%1' already exists."},
    {DbErr::FieldExists, "Can't define field '%1' more than once."},
    {DbErr::DatabaseExists, "Database '%1' already exists."},
    {DbErr::FieldTooSmall,
     "The field is too small to accept the amount of data you attempted to add. Try inserting "
     "or pasting less data."},
    {DbErr::Locked, "Could not update; currently locked."},
    {DbErr::NotSupported, "Operation is not supported for this type of object."},
    {DbErr::ItemNotFound, "Item not found in this collection."},
    {DbErr::ZeroLength, "Field '%1' can't be a zero-length string."},
    {DbErr::UnrecognizedFormat, "Unrecognized database format '%1'."},
};

} // namespace

DbError dbError(int number, const QString& arg)
{
    for (const ErrorText& e : kErrorTexts) {
        if (e.number == number) {
            QString text = QString::fromUtf8(e.text);
            // arg() is called only on a text that has a place marker, since Qt prints a warning
            // when there is none to replace. TableExists with "recettes" gives "Table 'recettes'
            // already exists."; without an argument the quotes stay empty.
            if (text.contains(QLatin1String("%1")))
                text = text.arg(arg);
            return {text, number};
        }
    }
    // Reached by numbers without a row: dbError(9999, "x") gives the text "x" and the number 9999.
    return {arg, number};
}

} // namespace pv
