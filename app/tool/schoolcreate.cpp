#include "app/tool/schoolcreate.h"

#include "app/tool/grants.h"
#include "common/core/schoolyear.h"
#include "app/tool/schoolschema.h"
#include "platform/base/clock.h"
#include "platform/base/cp1250.h"
#include "platform/db/script.h"

#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <mysqld_error.h>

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

// The rights the administrator lacks to make the databases and their users: judged from the
// grants the server lists (roles and database patterns such as `zs\_%` included).
QStringList missingServerRights(db::Connection &admin, const QStringList &databases)
{
    const QStringList lines = schoolschema::grantLines(admin);
    QStringList missing;
    if (!core::grantedRights(lines, QString()).contains(QStringLiteral("CREATE USER")))
        missing << QStringLiteral("CREATE USER");
    for (const QString &database : databases) {
        const QSet<QString> has = core::grantedRights(lines, database);
        // DROP: what a failing later step leaves is removed again.
        for (const char *right : {"CREATE", "DROP", "GRANT OPTION"}) {
            if (!has.contains(QLatin1String(right)) && !missing.contains(QLatin1String(right)))
                missing << QLatin1String(right);
        }
    }
    return missing;
}

// Printable ASCII only: the program sends a password in Windows-1250, the server's client and
// other tools in UTF-8, and a letter with a diacritic would let only one of them in.
bool asciiPassword(const QString &password)
{
    for (const QChar ch : password) {
        if (ch.unicode() < 0x20 || ch.unicode() > 0x7e)
            return false;
    }
    return true;
}

QString passwordRefusal(const QString &whose)
{
    return QStringLiteral("Heslo %1 obsahuje znak mimo ASCII (písmeno s diakritikou, emoji a podobně). Program posílá hesla "
                          "v kódování Windows-1250, klient serveru a jiné nástroje v UTF-8, takže by se s ním přihlásil jen "
                          "jeden z nich. Zvolte heslo jen z písmen bez diakritiky, číslic a běžných znaků.").arg(whose);
}

QString serverName(const db::ConnectionSettings &s)
{
    return s.unixSocket.isEmpty() ? QStringLiteral("%1:%2").arg(s.host).arg(s.port) : s.unixSocket;
}

// The administrator as the server's client logs in (UTF-8); a password with letters outside
// ASCII made through a Windows-1250 connection is tried that way once more.
void connectAdministrator(db::Connection &admin)
{
    db::ConnectionSettings s = admin.settings();
    s.utf8Password = true;
    admin.setSettings(s);
    try {
        admin.connect();
        return;
    } catch (const db::DbError &e) {
        if (e.code() != ER_ACCESS_DENIED_ERROR || asciiPassword(s.password) || !platform::toCp1250(s.password))
            throw;
    }
    s.utf8Password = false;
    admin.setSettings(s);
    admin.connect();
}

void refuse(const QString &text) { throw db::DbError(text + QStringLiteral(" Nic nebylo změněno.")); }

// Names, character set, place and passwords, before anything reaches the server.
void checkRequest(const NewSchool &n)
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
    // What new passwords hold is never quoted.
    const QList<std::pair<QString, QString>> passwords{{n.schoolPassword, QStringLiteral("databáze školy")},
                                                       {n.onlinePassword, QStringLiteral("online uživatele")}};
    for (const auto &[password, whose] : passwords) {
        if (!asciiPassword(password))
            refuse(passwordRefusal(whose));
    }
}

// A database with its tables and the user who works in it.
struct Target {
    QString database, user, password, script;
};

QList<Target> targets(const NewSchool &n)
{
    QList<Target> targets{{n.school, n.school, n.schoolPassword, schoolschema::schoolScript(n.charset)}};
    if (!n.online.isEmpty())
        targets << Target{n.online, n.onlineUser, n.onlinePassword, schoolschema::onlineScript(QStringLiteral("cp1250"))};
    return targets;
}

// The administrator's rights, and no database or user of the names there yet.
void checkServer(db::Connection &admin, const NewSchool &n, const QList<Target> &targets)
{
    const QStringList rights = missingServerRights(admin, n.online.isEmpty() ? QStringList{n.school} : QStringList{n.school, n.online});
    if (!rights.isEmpty())
        refuse(QStringLiteral("Správce %1 nemá na serveru práva %2.").arg(n.server.user, rights.join(QStringLiteral(", "))));
    for (const Target &t : targets) {
        if (databaseExists(admin, t.database))
            refuse(QStringLiteral("Databáze %1 na serveru už existuje.").arg(t.database));
        if (userExists(admin, t.user, n.clientHost))
            refuse(QStringLiteral("Uživatel %1@%2 na serveru už existuje.").arg(t.user, n.clientHost));
    }
}

using Undo = QList<std::function<void()>>;

// The database, its tables, its user and the user's grant; each thing made is noted in undo.
void make(db::Connection &admin, const Target &t, const NewSchool &n, Undo &undo)
{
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
    admin.exec(QStringLiteral("GRANT ALL ON `%1`.* TO ").arg(QString(t.database).replace(QLatin1Char('_'), QStringLiteral("\\_"))) + who);
}

// Undoes what was made, in reverse order; false when a step of it failed.
bool undoAll(const Undo &undo)
{
    bool undone = true;
    for (auto it = undo.crbegin(); it != undo.crend(); ++it) {
        try {
            (*it)();
        } catch (const db::DbError &) {
            undone = false;
        }
    }
    return undone;
}

// Czech first; the server's own text goes with it as the detail.
db::DbError failed(const db::DbError &e, const NewSchool &n, bool undone)
{
    const QString step = e.detail().isEmpty() ? QString() : QStringLiteral(": ") + e.message();
    return db::DbError(undone ? QStringLiteral("Založení se nepodařilo, server krok odmítl%1. Co bylo založeno, je zase "
                                               "odstraněno; nic nebylo změněno.").arg(step)
                              : QStringLiteral("Založení se nepodařilo, server krok odmítl%1. Co bylo založeno, se nepodařilo "
                                               "celé odstranit: odstraňte databáze %2 a uživatele %3 ručně.")
                                    .arg(step, n.online.isEmpty() ? n.school : n.school + QStringLiteral(", ") + n.online,
                                         n.online.isEmpty() ? n.school : n.school + QStringLiteral(", ") + n.onlineUser),
                       e.code(), e.detail().isEmpty() ? e.message() : e.detail());
}

}  // namespace

CreatedSchool createSchool(NewSchool n)
{
    checkRequest(n);
    n.server.database.clear();
    db::Connection admin(n.server);
    try {
        connectAdministrator(admin);
    } catch (const db::DbError &e) {
        throw db::DbError(QStringLiteral("Server %1 nelze zastihnout nebo odmítl přihlášení správce %2. Nic nebylo změněno.")
                              .arg(serverName(n.server), n.server.user),
                          e.code(), e.detail().isEmpty() ? e.message() : e.detail());
    }
    const QList<Target> made = targets(n);
    checkServer(admin, n, made);

    // What was made so far, undone in reverse order on a failure.
    Undo undo;
    try {
        for (const Target &t : made)
            make(admin, t, n, undo);
        admin.exec(QStringLiteral("USE `%1`").arg(n.school));
        const core::SkolniRok rok = core::skolniRokDne(platform::Clock::today());
        admin.exec(QStringLiteral("INSERT INTO dni (srok) VALUES (?)"), core::srok(rok.skolniRokOd, rok.skolniRokDo));
        // Over a socket or with no port given, the port the workstations need is the server's.
        return CreatedSchool{rok, admin.selectTexts(QStringLiteral("select @@port")).value(0).value(0).toUInt()};
    } catch (const db::DbError &e) {
        throw failed(e, n, undoAll(undo));
    }
}

}  // namespace tool
