#include "billing/zamek.h"

#include "platform/db/query.h"

#include <QCryptographicHash>

namespace billing {

ZamekVypoctu::ZamekVypoctu(db::Connection &conn) : m_conn(conn) {}

ZamekVypoctu::~ZamekVypoctu()
{
    try {
        uvolni();
    } catch (const std::exception &) {
        // The session is gone, and the server freed the lock with it.
    }
}

QString ZamekVypoctu::jmeno(const QString &databaze)
{
    const QString n = QStringLiteral("obedar.vypocet.") + databaze;
    if (n.size() <= 64)
        return n;
    return QStringLiteral("obedar.vypocet.")
        + QString::fromLatin1(QCryptographicHash::hash(databaze.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString ZamekVypoctu::zpravaObsazeno()
{
    return QStringLiteral("Na jiné stanici právě probíhá výpočet nebo tisk z jeho výsledků. "
                          "Nic nebylo změněno; počkejte, až tam skončí, a zkuste to znovu.");
}

bool ZamekVypoctu::ziskej()
{
    db::Query q(m_conn);
    q.setSql(QStringLiteral("select DATABASE(), CONNECTION_ID()"));
    q.open();
    const QString nazev = jmeno(q.field(0).asString());
    const qint64 session = q.field(1).asInteger();
    // A lock taken in a session that has ended since went with it.
    if (m_drzi && nazev == m_jmeno && session == m_session)
        return true;
    m_drzi = false;
    m_jmeno = nazev;
    m_session = session;
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select GET_LOCK(?, 0)"), m_jmeno);
    q.open();
    m_drzi = q.field(0).asInteger() == 1;
    return m_drzi;
}

void ZamekVypoctu::uvolni()
{
    if (!m_drzi)
        return;
    m_drzi = false;
    if (m_conn.isConnected())
        m_conn.exec(QStringLiteral("do RELEASE_LOCK(?)"), m_jmeno);
}

}  // namespace billing
