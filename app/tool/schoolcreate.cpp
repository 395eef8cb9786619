#include "app/tool/schoolcreate.h"

#include "common/core/schoolyear.h"
#include "common/schoolschema.h"
#include "platform/clock.h"
#include "platform/db/script.h"

#include <QRegularExpression>
#include <QSet>
#include <functional>

namespace tool {

namespace {

bool validName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]{1,32}$"));
    return re.match(name).hasMatch();
}

QString account(db::Connection &admin, const QString &user, const QString &host)
{
    return admin.quote(user) + QLatin1Char('@') + admin.quote(host);
}

bool databaseExists(db::Connection &admin, const QString &name)
{
    return !admin.selectTexts(db::sql(admin, QStringLiteral("select SCHEMA_NAME from information_schema.SCHEMATA where SCHEMA_NAME=?"), name))
                .isEmpty();
}

bool userExists(db::Connection &admin, const QString &user, const QString &host)
{
    try {
        return !admin.selectTexts(db::sql(admin, QStringLiteral("select User from mysql.user where User=? and Host=?"), user, host))
                    .isEmpty();
    } catch (const db::DbError &) {
        return false;   // not readable: CREATE USER tells
    }
}

QStringList missingServerRights(db::Connection &admin)
{
    QSet<QString> has;
    for (const QStringList &r : admin.selectTexts(QStringLiteral(
             "select PRIVILEGE_TYPE from information_schema.USER_PRIVILEGES"
             " where GRANTEE=CONCAT('''', REPLACE(CURRENT_USER(), '@', '''@'''), '''')")))
        has.insert(r.value(0).toUpper());
    const bool grantable = !admin.selectTexts(QStringLiteral(
        "select 1 from information_schema.USER_PRIVILEGES where GRANTEE=CONCAT('''', REPLACE(CURRENT_USER(), '@', '''@'''), '''')"
        " and IS_GRANTABLE='YES'")).isEmpty();
    QStringList missing;
    // DROP: what a failing later step leaves is removed again.
    for (const char *right : {"CREATE", "CREATE USER", "DROP"}) {
        if (!has.contains(QLatin1String(right)))
            missing << QLatin1String(right);
    }
    if (!grantable)
        missing << QStringLiteral("GRANT OPTION");
    return missing;
}

void refuse(const QString &text) { throw db::DbError(text + QStringLiteral(" Nic nebylo změněno.")); }

}  // namespace

void createSchool(NewSchool n)
{
    if (!validName(n.school))
        refuse(QStringLiteral("Název databáze školy smí mít 1 až 32 písmen bez diakritiky, číslic a „_“."));
    if (!n.online.isEmpty() && (!validName(n.online) || !validName(n.onlineUser) || n.online == n.school))
        refuse(QStringLiteral("Název online databáze a jejího uživatele smí mít 1 až 32 písmen bez diakritiky, číslic a „_“ "
                              "a online databáze se musí jmenovat jinak než databáze školy."));
    if (!schoolschema::isKnownCharset(n.charset))
        refuse(QStringLiteral("Znaková sada %1 není podporována (jen cp1250, latin2, utf8mb4).").arg(n.charset));
    if (n.clientHost.isEmpty() || n.clientHost.contains(QLatin1Char('\'')))
        refuse(QStringLiteral("Neplatné místo připojení uživatelů."));

    n.server.database.clear();
    db::Connection admin(n.server);
    try {
        admin.connect();
    } catch (const db::DbError &e) {
        throw db::DbError(QStringLiteral("Server %1 nelze zastihnout nebo odmítl přihlášení správce %2. Nic nebylo změněno.")
                              .arg(n.server.unixSocket.isEmpty() ? QStringLiteral("%1:%2").arg(n.server.host).arg(n.server.port)
                                                                 : n.server.unixSocket,
                                   n.server.user),
                          e.code(), e.detail().isEmpty() ? e.message() : e.detail());
    }
    const QStringList rights = missingServerRights(admin);
    if (!rights.isEmpty())
        refuse(QStringLiteral("Správce %1 nemá na serveru práva %2.").arg(n.server.user, rights.join(QStringLiteral(", "))));
    struct Target {
        QString database, user, password, script;
    };
    QList<Target> targets{{n.school, n.school, n.schoolPassword, schoolschema::schoolScript(n.charset)}};
    if (!n.online.isEmpty())
        targets << Target{n.online, n.onlineUser, n.onlinePassword, schoolschema::onlineScript(QStringLiteral("cp1250"))};
    for (const Target &t : targets) {
        if (databaseExists(admin, t.database))
            refuse(QStringLiteral("Databáze %1 na serveru už existuje.").arg(t.database));
        if (userExists(admin, t.user, n.clientHost))
            refuse(QStringLiteral("Uživatel %1@%2 na serveru už existuje.").arg(t.user, n.clientHost));
    }

    // What was made so far, undone in reverse order on a failure.
    QList<std::function<void()>> undo;
    try {
        for (const Target &t : targets) {
            // Names checked above: letters, digits and "_" only.
            const QString database = QLatin1Char('`') + t.database + QLatin1Char('`');
            admin.exec(QStringLiteral("CREATE DATABASE %1 DEFAULT CHARACTER SET %2")
                           .arg(database, t.database == n.school ? n.charset : QStringLiteral("cp1250")));
            undo << [&admin, database] { admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + database); };
            admin.exec(QStringLiteral("USE ") + database);
            db::ScriptRunner runner(admin);
            runner.setScript(t.script);
            runner.execute();
            const QString who = account(admin, t.user, n.clientHost);
            admin.exec(QStringLiteral("CREATE USER ") + who + QStringLiteral(" IDENTIFIED BY ") + admin.quote(t.password));
            undo << [&admin, who] { admin.exec(QStringLiteral("DROP USER IF EXISTS ") + who); };
            // "_" in a grant's database name matches any letter.
            admin.exec(QStringLiteral("GRANT ALL ON `%1`.* TO ").arg(QString(t.database).replace(QLatin1Char('_'), QStringLiteral("\\_")))
                       + who);
        }
        admin.exec(QStringLiteral("USE `%1`").arg(n.school));
        const core::SkolniRok rok = core::skolniRokDne(platform::Clock::today());
        admin.exec(QStringLiteral("INSERT INTO dni (srok) VALUES (?)"), core::srok(rok.skolniRokOd, rok.skolniRokDo));
    } catch (const db::DbError &e) {
        for (auto it = undo.crbegin(); it != undo.crend(); ++it) {
            try {
                (*it)();
            } catch (const db::DbError &) {
            }
        }
        throw db::DbError(QStringLiteral("Založení se nepodařilo: %1 Co bylo založeno, je zase odstraněno.").arg(e.message()),
                          e.code(), e.detail());
    }
}

}  // namespace tool
