#pragma once

#include "dbf/dataset.h"

#include <QSet>
#include <QString>

#include <optional>

namespace payments {

// A month's archive (any DBF file) given by its local path, opened in a folder component of its
// own: exclusive and writable, or shared and read-only.
struct ArchiveTable {
    ArchiveTable(const QString &path, bool exclusive);
    dbf::TDsDatabase folder{"DsDatabase2"};
    dbf::TDsDbfTable table{"Dbf2"};
};

// Puts the work file "DISKETA.DBF" (bound and filled) in the place of a month's archive. With
// diners given (a run for some classes or one diner) an existing archive keeps the rows of
// every other diner (by dinerField) after the work file's rows. The archive is written under a
// temporary name that then replaces it. Throws platform::FileError or dbf::EDatabaseError.
void writeMonthArchive(dbf::TDsDbfTable &disketa, const QString &archive, const std::optional<QSet<qint64>> &diners,
                       const char *dinerField);

// The month's bank export archive that the bank statement import searches by variable symbol:
// a copy of "DISKETA.DBF" once the month's bank rows are in it.
class BankExportArchive {
public:
    // "kb\KB" + yy + mm + ".dbf" of the program folder, as a local path (KB0711.dbf for
    // November 2007); the month may come unpadded ("9").
    static QString path(const QString &rokSouboru, const QString &mesicSouboru);

    // The archive rule of writeMonthArchive; the diners by OBJ3 (their own ids before the merge).
    static void write(dbf::TDsDbfTable &disketa, const QString &archive,
                      const std::optional<QSet<qint64>> &diners);
};

// The month's postal-order archive that the postal payment import searches by variable symbol:
// a copy of "DISKETA.DBF" once the month's postal orders are in it.
class PostalOrderArchive {
public:
    // "slo\SLO" + yy + mm + ".dbf" of the program folder, as a local path (SLO0709.dbf for
    // September 2007).
    static QString path(const QString &rokSouboru, const QString &mesicSouboru);

    // The archive rule of writeMonthArchive; the diners by ID.
    static void write(dbf::TDsDbfTable &disketa, const QString &archive,
                      const std::optional<QSet<qint64>> &diners);
};

}  // namespace payments
