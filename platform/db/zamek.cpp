/*
 * Named server locks. The name is built from the kind, the current database and the suffix. ziskej
 * asks the server for the database and the session id, keeps a lock this session still holds, and
 * otherwise calls GET_LOCK without waiting. Each holder counts itself in the connection's
 * m_locksHeld and in the process-wide held-lock count; pust undoes both. uvolni sends RELEASE_LOCK
 * only while the session the lock was taken in is still the connection's.
 */
#include "platform/db/zamek.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/base/clock.h"
#include "platform/base/zamky.h"

#include <QCryptographicHash>

#include <utility>

namespace db {

Zamek::Zamek(Connection &conn, QString druh, QString pripona)
    : m_conn(conn), m_druh(std::move(druh)), m_pripona(std::move(pripona))
{
}

Zamek::~Zamek()
{
    uvolni();
}

QString Zamek::jmeno(const QString &druh, const QString &databaze, const QString &pripona)
{
    const QString zaklad = QStringLiteral("obedar.") + druh + QLatin1Char('.');
    const QString n = zaklad + databaze + pripona;
    // Longer names keep the prefix and replace database plus suffix with their 32-character MD5
    // hex. For druh "menu" that is the 12-character "obedar.menu." plus 32, which makes 44.
    if (n.size() <= 64)
        return n;
    return zaklad + QString::fromLatin1(QCryptographicHash::hash((databaze + pripona).toUtf8(), QCryptographicHash::Md5).toHex());
}

bool Zamek::ziskej()
{
    Query q(m_conn);
    q.setSql(QStringLiteral("select DATABASE(), CONNECTION_ID()"));
    q.open();
    const QString nazev = jmeno(m_druh, q.field(0).asString(), m_pripona);
    const qint64 session = q.field(1).asInteger();
    if (m_drzi) {
        // Same name and same server session: the lock is still held. Taking it again would count
        // it twice in m_locksHeld.
        if (nazev == m_jmeno && session == m_session)
            return true;
        // The database or the session changed. The old hold leaves the counts without a
        // RELEASE_LOCK.
        pust();   // it went with the session it was taken in
    }
    m_jmeno = nazev;
    m_session = session;
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select GET_LOCK(?, 0)"), m_jmeno);
    q.open();
    // GET_LOCK returns 1 when taken. 0 (another session holds it) or NULL (error) leaves m_drzi
    // false.
    if (q.field(0).asInteger() == 1) {
        m_drzi = true;
        m_spojeni = m_conn.session();
        ++m_conn.m_locksHeld;
        platform::zmenDrzeneZamky(1);
    }
    return m_drzi;
}

bool Zamek::ziskej(int ms)
{
    constexpr int krok = 50;
    // Tries at once, then after each 50 ms wait. With ms = 120 it tries at 0, 50, 100 and 150 ms
    // waited and then gives up; ms <= 0 means a single try.
    for (int cekano = 0; !ziskej(); cekano += krok) {
        if (cekano >= ms)
            return false;
        platform::Waits::wait(krok);
    }
    return true;
}

QString Zamek::zpravaObsazeno(const QString &prace)
{
    return QStringLiteral("Na jiné stanici právě probíhá %1. Nic nebylo změněno; počkejte, až tam skončí, a zkuste to "
                          "znovu.")
        .arg(prace);
}

void Zamek::pust()
{
    m_drzi = false;
    platform::zmenDrzeneZamky(-1);
    // The connection's lock-lost flag clears only when its last holder lets go.
    if (--m_conn.m_locksHeld == 0)
        m_conn.m_lockLost = false;
}

void Zamek::uvolni()
{
    if (!m_drzi)
        return;
    pust();
    // Only in the session that took it: a session opened since never held it.
    if (!m_conn.handleOf(m_spojeni))
        return;
    try {
        m_conn.exec(QStringLiteral("do RELEASE_LOCK(?)"), m_jmeno);
    } catch (const std::exception &) {
        // The session is gone, and the server freed the lock with it.
    }
}

}  // namespace db
