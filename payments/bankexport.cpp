/*
 * Keeps month archives of bank and postal-order exports as DBF tables under the program folder.
 * writeMonthArchive either hands the whole diskette table to archiveDisketaDbf, or, for a run
 * limited to some diners, works in three steps. It copies the diskette file to a "~"-prefixed file
 * beside the archive, appends the existing archive's rows of diners outside the run, and renames
 * the copy over the archive. The two archive kinds differ only in path prefix and in the field
 * naming the diner.
 */
#include "payments/bankexport.h"

#include "billing/disketadbf.h"
#include "dbf/dataset.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace payments {

namespace {

QString localName(const std::string &name)
{
    return QString::fromLocal8Bit(name.c_str());
}

// Appends the archive's rows of the diners not in this run to the table (fields by name).
void keepOtherDiners(dbf::TDsDbfTable &target, const QString &archive, const QSet<qint64> &diners,
                     const char *dinerField)
{
    // Opened shared and read-only; only the copy being built is exclusive.
    ArchiveTable old(archive, false);
    dbf::TDsField &diner = old.table.FieldByName(dinerField);
    for (old.table.First(); !old.table.Eof(); old.table.Next()) {
        if (diners.contains(diner.AsInteger()))
            continue;
        target.Append();
        // Fields are matched by name, so a field the old archive lacks keeps whatever Append gave
        // it.
        for (int i = 0; i < target.FieldCount(); ++i) {
            if (dbf::TDsField *from = old.table.FindField(target.Fields(i).FieldName()))
                target.Fields(i).SetValue(from->AsValue());
        }
        target.Post();
    }
}

// prefix + yy + mm + ".dbf" of the program folder.
QString monthArchivePath(const QString &prefix, const QString &rokSouboru, const QString &mesicSouboru)
{
    // Two-digit year and zero-padded month: year "2024" and month "3" give kb\KB2403.dbf.
    const QString name = prefix + rokSouboru.right(2) + (QStringLiteral("0") + mesicSouboru).right(2) + QStringLiteral(".dbf");
    return platform::WinPath(name, platform::programDir());
}

}  // namespace

ArchiveTable::ArchiveTable(const QString &path, bool exclusive)
{
    folder.SetDatabaseName(QFileInfo(path).absolutePath().toLocal8Bit().toStdString());
    table.SetDatabase(&folder);
    table.SetTableName(QFileInfo(path).fileName().toLocal8Bit().toStdString());
    table.SetExclusive(exclusive);
    table.SetReadOnly(!exclusive);
    table.SetCodePage(dbf::CP_TYPE::ascii_ANSI);
    table.Open();
}

QString BankExportArchive::path(const QString &rokSouboru, const QString &mesicSouboru)
{
    return monthArchivePath(QStringLiteral("kb\\KB"), rokSouboru, mesicSouboru);
}

void BankExportArchive::write(dbf::TDsDbfTable &disketa, const QString &archive,
                              const std::optional<QSet<qint64>> &diners)
{
    writeMonthArchive(disketa, archive, diners, "OBJ3");
}

QString PostalOrderArchive::path(const QString &rokSouboru, const QString &mesicSouboru)
{
    return monthArchivePath(QStringLiteral("slo\\SLO"), rokSouboru, mesicSouboru);
}

void PostalOrderArchive::write(dbf::TDsDbfTable &disketa, const QString &archive,
                               const std::optional<QSet<qint64>> &diners)
{
    writeMonthArchive(disketa, archive, diners, "ID");
}

void writeMonthArchive(dbf::TDsDbfTable &disketa, const QString &archive, const std::optional<QSet<qint64>> &diners,
                       const char *dinerField)
{
    // No diner set, or no archive yet to keep rows from.
    if (!diners || !QFileInfo::exists(archive)) {
        billing::archiveDisketaDbf(disketa, archive);
        return;
    }
    // Closed before its file is copied, so the copy holds what was posted.
    disketa.Close();
    const QString work = localName(disketa.FileName());
    const QString temp = QFileInfo(archive).absolutePath() + QStringLiteral("/~") + QFileInfo(archive).fileName();
    if (!platform::copyFileKeepDate(work, temp))
        throw platform::FileError(QStringLiteral("Archiv plateb %1 nelze zapsat. Zkontrolujte, že do složky %2 lze zapisovat.")
                                      .arg(archive, QFileInfo(archive).absoluteDir().dirName()));
    try {
        {
            // The merged table closes at the end of this block, before its file is renamed.
            ArchiveTable merged(temp, true);
            keepOtherDiners(merged.table, archive, *diners, dinerField);
        }
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(archive).constData()) != 0)
            throw platform::FileError(QStringLiteral("Archiv plateb %1 nelze nahradit.").arg(archive));
    } catch (...) {
        // The copy is removed on any failure, whether from merging or renaming, and the error is
        // passed on.
        QFile::remove(temp);
        throw;
    }
}

}  // namespace payments
