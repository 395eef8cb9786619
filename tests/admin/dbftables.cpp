/*
 * Writes and reads DBF tables for tests through the dbf library. zapisTabulku creates the file,
 * opens it and appends each row field by field. ctiTabulku opens it and walks every record,
 * collecting the named fields. Otevrena opens a table from its path by pointing a database at the
 * folder, with a trailing slash, and the table at the file name. Text is converted to and from
 * Windows-1250 both ways.
 */
#include "tests/admin/dbftables.h"

#include "dbf/dataset.h"
#include "platform/base/cp1250.h"
#include "platform/base/files.h"

#include <QFileInfo>

#include <stdexcept>

namespace testsupport {

namespace {

struct Otevrena {
    explicit Otevrena(const QString &path)
    {
        const QFileInfo f(path);
        folder.SetDatabaseName(f.absolutePath().toStdString() + "/");
        table.SetDatabase(&folder);
        table.SetTableName(f.fileName().toStdString());
        table.Open();
    }
    // Declared before table, so folder is built first and destroyed last; table keeps a pointer to
    // it.
    dbf::TDsDatabase folder{"test"};
    dbf::TDsDbfTable table{"test"};
};

}  // namespace

void zapisTabulku(const QString &path, const std::vector<dbf::FieldDef> &fields, const QList<QStringList> &rows)
{
    if (dbf::DbfCreateTable(path.toStdString(), fields) != dbf::Result::Ok)
        throw std::runtime_error("cannot create " + path.toStdString());
    Otevrena t(path);
    for (const QStringList &row : rows) {
        t.table.Append();
        for (int i = 0; i < row.size(); ++i)
            t.table.Fields(i).SetAsString(platform::encodeCp1250(row[i]).toStdString());
        t.table.Post();
    }
}

QList<QStringList> ctiTabulku(const QString &path, const QStringList &fields)
{
    Otevrena t(path);
    QList<QStringList> rows;
    for (t.table.First(); !t.table.Eof(); t.table.Next()) {
        QStringList row;
        for (const QString &f : fields)
            row << platform::fromCp1250(QByteArray::fromStdString(t.table.FieldByName(f.toStdString()).AsString()));
        rows << row;
    }
    return rows;
}

}  // namespace testsupport
