#include "payments/bankexport.h"

#include "billing/disketadbf.h"
#include "dbf/dataset.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace payments {

namespace {

QString localName(const std::string &name)
{
    return QString::fromLocal8Bit(name.c_str());
}

// A table given by its local path, in a folder component of its own.
struct LocalTable {
    LocalTable(const QString &path, bool exclusive)
    {
        folder.SetDatabaseName(QFileInfo(path).absolutePath().toLocal8Bit().toStdString());
        table.SetDatabase(&folder);
        table.SetTableName(QFileInfo(path).fileName().toLocal8Bit().toStdString());
        table.SetExclusive(exclusive);
        table.SetReadOnly(!exclusive);
        table.SetCodePage(dbf::CP_TYPE::ascii_ANSI);
        table.Open();
    }
    dbf::TDsDatabase folder{"DsDatabaseKb"};
    dbf::TDsDbfTable table{"DbfKb"};
};

// Appends the archive's rows of the diners not in this run to the table (fields by name).
void keepOtherDiners(dbf::TDsDbfTable &target, const QString &archive, const QSet<qint64> &diners)
{
    LocalTable old(archive, false);
    dbf::TDsField &obj3 = old.table.FieldByName("OBJ3");
    for (old.table.First(); !old.table.Eof(); old.table.Next()) {
        if (diners.contains(obj3.AsInteger()))
            continue;
        target.Append();
        for (int i = 0; i < target.FieldCount(); ++i) {
            if (dbf::TDsField *from = old.table.FindField(target.Fields(i).FieldName()))
                target.Fields(i).SetValue(from->AsValue());
        }
        target.Post();
    }
}

}  // namespace

QString BankExportArchive::path(const QString &rokSouboru, const QString &mesicSouboru)
{
    const QString name = QStringLiteral("kb\\KB") + rokSouboru.right(2) + (QStringLiteral("0") + mesicSouboru).right(2) +
                         QStringLiteral(".dbf");
    return platform::WinPath(name, platform::programDir());
}

void BankExportArchive::write(dbf::TDsDbfTable &disketa, const QString &archive,
                              const std::optional<QSet<qint64>> &diners)
{
    if (!diners || !QFileInfo::exists(archive)) {
        billing::archiveDisketaDbf(disketa, archive);
        return;
    }
    disketa.Close();
    const QString work = localName(disketa.FileName());
    const QString temp = QFileInfo(archive).absolutePath() + QStringLiteral("/~") + QFileInfo(archive).fileName();
    if (!platform::copyFileKeepDate(work, temp))
        throw platform::FileError(QStringLiteral("Archiv plateb %1 nelze zapsat. Zkontrolujte, že do složky kb lze zapisovat.")
                                      .arg(archive));
    try {
        {
            LocalTable merged(temp, true);
            keepOtherDiners(merged.table, archive, *diners);
        }
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(archive).constData()) != 0)
            throw platform::FileError(QStringLiteral("Archiv plateb %1 nelze nahradit.").arg(archive));
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
}

}  // namespace payments
