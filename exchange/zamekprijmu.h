#pragma once

#include "platform/db/zamek.h"

#include <QString>

#include <stdexcept>

namespace exchange {

// The lock of one school's online data, on the main database's server: a receive and a pass of
// the unattended mode hold it while they read, apply and mark changes and while they use the
// scratch table, so two workstations never apply the same change; an upload holds it too.
class ZamekPrijmu : public db::Zamek {
public:
    ZamekPrijmu(db::Connection& skola, const QString& ico);
    // What a workstation is told when another one holds the lock.
    static QString zpravaObsazeno();
};

// Another workstation receives the school's changes or uploads; nothing was touched.
class PrijemObsazen : public std::runtime_error {
public:
    PrijemObsazen();
    QString zprava() const { return ZamekPrijmu::zpravaObsazeno(); }
};

} // namespace exchange
