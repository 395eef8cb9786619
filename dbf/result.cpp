/*
 * Maps each Result code to its fixed English text through a table indexed by the code's numeric
 * value; ResultMessage checks the index, so any value cast to Result can be passed.
 */
#include "dbf/result.h"

namespace dbf {

namespace {
// Entry i is the message of the Result whose value is i, so the order must follow the enum in
// result.h. A new code needs both an entry here and a larger kResultCodeCount. Entry 0 belongs to
// Ok.
const char* const kMessages[kResultCodeCount] = {
    "",
    "Access denied",
    "Cannot open file",
    "Cannot seek file",
    "Cannot read file",
    "Cannot create file",
    "Cannot write file",
    "Duplicate table name",
    "Duplicate user name",
    "Duplicate field name",
    "Duplicate autoinc field",
    "Duplicate index name",
    "Object not found",
    "Database file not found",
    "Table not found",
    "Record not found",
    "Field not found",
    "Block not found",
    "Index not found",
    "The cursor is positioned on a record that has been deleted",
    "Table is read only",
    "Field is read only",
    "Not sufficient table rights",
    "Invalid keyword",
    "Table is busy",
    "Object is locked",
    "Not a blob field",
    "Not a current record",
    "Index opened",
    "Begin of file",
    "End of file",
    "Begin of blob",
    "End of blob",
    "Too many tables",
    "Too many users",
    "Too many procs",
    "Too many checks",
    "Too many fields",
    "Too many indexes",
    "Database closed",
    "Table crypted",
    "Invalid object",
    "Invalid handle",
    "Invalid database handle",
    "Invalid filter handle",
    "Invalid parameter",
    "Invalid bookmark",
    "Invalid blob offset",
    "Invalid database file",
    "Invalid database version",
    "Invalid database checksum or invalid crypt algorithm",
    "Invalid database user",
    "Invalid table name",
    "Invalid user name",
    "Invalid field type",
    "Invalid field name",
    "Invalid field size",
    "Invalid block",
    "Invalid expression",
    "Invalid encryption",
    "Unknown identifier",
    "Unexpected identifier",
};
}  // namespace

const char* ResultMessage(Result code) {
    // Widening to int before the bounds test sends values outside the enum, such as a byte above
    // 61 cast to Result, to the empty text instead of reading past the table.
    const int i = static_cast<int>(code);
    return i > 0 && i < kResultCodeCount ? kMessages[i] : "";
}

}  // namespace dbf
