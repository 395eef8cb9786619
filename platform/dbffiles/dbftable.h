#pragma once

#include "platform/base/reportdata.h"

#include <QString>

#include <vector>

namespace dbf {
class TDsDatabase;
class TDsDbfTable;
class TDsField;
}  // namespace dbf

namespace platform {

// Makes a DBF folder component find its files through WinPath ("c:\", ".\", "kb\" and names
// in any letter case) and date its tables' writes by the program's clock.
void useProgramFolders(dbf::TDsDatabase &folder);

// Opens the table; a failure is a Czech message naming the table's file, with the engine's text.
void openDbfTable(dbf::TDsDbfTable &table);

// A field's value as the clerk reads it (empty for null).
QString dbfFieldText(const dbf::TDsField &field);

// How a date shows in a value's text: as the clerk reads it (dd.MM.yyyy) or as a query gives it
// (yyyy-MM-dd).
enum class DbfDateForm { Clerk, Sql };

// A field's value in a record image as text (empty for null): Windows-1250 decoded, numbers
// with a decimal point, logicals as "T"/"F".
QString dbfValueText(const dbf::TDsDbfTable &table, const dbf::TDsField &field, const std::vector<char> &image,
                     DbfDateForm form);

// The rows a print receives from a DBF table, in the shape a query gives them: the field names
// and every visible record's values as text, or the active row only.
ReportData dbfReportData(dbf::TDsDbfTable &table, bool currentRowOnly = false);

}  // namespace platform
