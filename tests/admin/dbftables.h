#pragma once

// DBF tables of a test written from a field list and rows, and read back as text.

#include "dbf/create.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

// Creates the table at path and appends the rows: each value as SetAsString takes it (numbers
// with ".", dates as yyyy-mm-dd), Czech text as Windows-1250; a row may be shorter than the
// fields.
void zapisTabulku(const QString &path, const std::vector<dbf::FieldDef> &fields, const QList<QStringList> &rows);

// The given fields of every record a walk of the table visits, as text (numbers as stored,
// dates as yyyy-mm-dd, texts without trailing blanks).
QList<QStringList> ctiTabulku(const QString &path, const QStringList &fields);

}  // namespace testsupport
