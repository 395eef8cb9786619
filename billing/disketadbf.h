#pragma once

// The local work file "DISKETA.DBF": its layout, its creation when missing, the emptying
// sequence, filling a record from a row and the archive copy.

#include "dbf/create.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace dbf {
class TDsDatabase;
class TDsDbfTable;
}  // namespace dbf

namespace billing {

inline constexpr const char *kDisketaDbf = "DISKETA.DBF";

// The 56 fields in their order. Amounts take any DECIMAL(10,2) of table disketa (N 12.2); ids,
// counts and months any INT (N 11).
const std::vector<dbf::FieldDef> &disketaDbfFields();

// Binds the table to the folder component as "DISKETA.DBF", exclusive and writable, and creates
// the file there when it is missing. Throws platform::FileError when it cannot be created.
void bindDisketaDbf(dbf::TDsDbfTable &table, dbf::TDsDatabase &folder);

// The emptying sequence every writer runs first: open, EmptyTable, PackTable, close, open again.
void emptyDisketaDbf(dbf::TDsDbfTable &table);

// Appends a record whose fields take the values of the columns of the same name (any letter
// case); columns without a field are dropped, fields without a column stay empty. Values are as
// the database gives them: numbers with ".", dates as yyyy-mm-dd; texts are cut to the field.
void appendDisketaRow(dbf::TDsDbfTable &table, const QStringList &columns, const QStringList &values);

// Closes the table and copies "disketa.dbf" of the program folder byte for byte, with its file
// date, to the archive (a name such as "kb\KB0709.DBF"). Throws platform::FileError.
void archiveDisketaDbf(dbf::TDsDbfTable &table, const QString &archiveName);

}  // namespace billing
