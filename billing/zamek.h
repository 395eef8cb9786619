#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace billing {

// The school's billing lock: a named server lock (GET_LOCK) of the database the connection
// uses. Whoever empties and refills `disketa` holds it until the rows are printed or handed
// on, so two workstations never work on the table at once. It belongs to the connection's
// session: the server frees it when the session ends.
class ZamekVypoctu {
public:
    explicit ZamekVypoctu(db::Connection &conn);
    ~ZamekVypoctu();   // releases it
    ZamekVypoctu(const ZamekVypoctu &) = delete;
    ZamekVypoctu &operator=(const ZamekVypoctu &) = delete;

    // Takes the lock without waiting, or makes sure this session still holds it; false when
    // another session holds it.
    bool ziskej();
    void uvolni();
    bool drzi() const { return m_drzi; }

    // The lock's name for a database (at most 64 characters, as the server allows).
    static QString jmeno(const QString &databaze);
    // What a workstation is told when another one holds the lock.
    static QString zpravaObsazeno();

private:
    db::Connection &m_conn;
    QString m_jmeno;
    qint64 m_session = 0;
    bool m_drzi = false;
};

}  // namespace billing
