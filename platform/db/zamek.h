#pragma once

#include <QString>

namespace db {

class Connection;

// A named server lock (GET_LOCK) of the database the connection uses, for work on state that
// several workstations of one school share. It belongs to the connection's session: the
// server frees it when the session ends, and a session that holds it may take it again.
class Zamek {
public:
    // druh: what the lock guards; pripona: what else names it beside the database.
    Zamek(Connection &conn, QString druh, QString pripona = {});
    ~Zamek();   // releases it
    Zamek(const Zamek &) = delete;
    Zamek &operator=(const Zamek &) = delete;

    // Takes the lock without waiting, or makes sure this session still holds it; false when
    // another session holds it. Once the session ends under a holder, the connection runs
    // nothing (DbError) until every holder has let go.
    bool ziskej();
    // The same, waiting up to ms for another session to let go (the wait keeps windows alive).
    bool ziskej(int ms);
    // Never throws: a lock lost with its session is free already.
    void uvolni();
    bool drzi() const { return m_drzi; }

    // The lock's name (at most 64 characters, as the server allows).
    static QString jmeno(const QString &druh, const QString &databaze, const QString &pripona = {});
    // What the clerk is told when another workstation holds a lock; prace names what runs there.
    static QString zpravaObsazeno(const QString &prace);

private:
    void pust();   // stops counting as a holder of the connection

    Connection &m_conn;
    QString m_druh;
    QString m_pripona;
    QString m_jmeno;
    qint64 m_session = 0;          // the server's id of the session holding it
    quint64 m_spojeni = 0;         // the connection's session it was taken in
    bool m_drzi = false;
};

}  // namespace db
