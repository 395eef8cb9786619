#pragma once

#include "platform/db/zamek.h"

#include <QString>

namespace billing {

// The school's billing lock. Whoever empties and refills `disketa` holds it until the rows are
// printed or handed on, so two workstations never work on the table at once.
class ZamekVypoctu : public db::Zamek {
public:
    explicit ZamekVypoctu(db::Connection &conn);

    // The lock's name for a database.
    static QString jmeno(const QString &databaze);
    // What a workstation is told when another one holds the lock (every user of the lock says this).
    static QString zpravaObsazeno();
};

}  // namespace billing
