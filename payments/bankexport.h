#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace dbf {
class TDsDbfTable;
}

namespace payments {

// The month's bank export archive that the bank statement import searches by variable symbol:
// a copy of "DISKETA.DBF" once the month's bank rows are in it.
class BankExportArchive {
public:
    // "kb\KB" + yy + mm + ".dbf" of the program folder, as a local path (KB0711.dbf for
    // November 2007); the month may come unpadded ("9").
    static QString path(const QString &rokSouboru, const QString &mesicSouboru);

    // Puts the work file (bound and filled) in the archive's place. With diners given (a run
    // for some classes or one diner) an existing archive keeps the rows of every other diner
    // (by OBJ3) after the work file's rows. The archive is written under a temporary name that
    // then replaces it. Throws platform::FileError or dbf::EDatabaseError.
    static void write(dbf::TDsDbfTable &disketa, const QString &archive,
                      const std::optional<QSet<qint64>> &diners);
};

}  // namespace payments
