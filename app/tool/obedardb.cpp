// obedar-db: creates a school's database (and its online database) on the school's server, and
// checks or upgrades an existing school database. Passwords are read from the terminal without
// echo, or one a line from standard input when it is no terminal; they are never printed.

#include "app/tool/settings.h"
#include "app/tool/newyear.h"
#include "app/tool/schoolcreate.h"
#include "common/core/schoolyear.h"
#include "app/tool/schoolschema.h"
#include "platform/base/cp1250.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <memory>
#include <termios.h>
#include <unistd.h>

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

QString readPassword(const QString &prompt)
{
    std::string line;
    if (!::isatty(STDIN_FILENO)) {
        std::getline(std::cin, line);
        return QString::fromStdString(line);
    }
    err() << prompt << Qt::flush;
    termios old{};
    ::tcgetattr(STDIN_FILENO, &old);
    termios quiet = old;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    std::getline(std::cin, line);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
    err() << Qt::endl;
    return QString::fromStdString(line);
}

// A new password asked twice on a terminal.
QString newPassword(const QString &whose)
{
    const QString first = readPassword(QStringLiteral("Nové heslo %1: ").arg(whose));
    if (::isatty(STDIN_FILENO) && readPassword(QStringLiteral("Heslo znovu: ")) != first)
        throw db::DbError(QStringLiteral("Hesla se neshodují; nic nebylo změněno."));
    if (first.isEmpty())
        throw db::DbError(QStringLiteral("Heslo %1 nesmí být prázdné; nic nebylo změněno.").arg(whose));
    return first;
}

bool isLocal(const QString &host)
{
    return host.isEmpty() || host == QLatin1String("localhost") || host.startsWith(QLatin1String("127."))
           || host == QLatin1String("::1");
}

db::ConnectionSettings serverSettings(const QCommandLineParser &p)
{
    db::ConnectionSettings s;
    s.host = p.value(QStringLiteral("host"));
    s.port = p.value(QStringLiteral("port")).toUInt();
    s.unixSocket = p.value(QStringLiteral("socket"));
    s.compress = false;
    return s;
}

int create(const QCommandLineParser &p)
{
    tool::NewSchool n;
    n.server = serverSettings(p);
    n.server.user = p.value(QStringLiteral("admin"));
    n.school = p.value(QStringLiteral("school"));
    n.charset = p.value(QStringLiteral("charset"));
    n.clientHost = p.value(QStringLiteral("client-host"));
    n.online = p.value(QStringLiteral("online"));
    n.onlineUser = p.value(QStringLiteral("online-user"));
    if (n.school.isEmpty())
        throw db::DbError(QStringLiteral("Chybí --school <název databáze školy>."));
    n.server.password = readPassword(QStringLiteral("Heslo správce %1 na serveru: ").arg(n.server.user));
    n.schoolPassword = newPassword(QStringLiteral("databáze školy ") + n.school);
    if (!n.online.isEmpty())
        n.onlinePassword = newPassword(QStringLiteral("uživatele ") + n.onlineUser);
    const tool::CreatedSchool made = tool::createSchool(n);
    const core::SkolniRok &rok = made.rok;
    out() << QStringLiteral("Databáze školy %1 je založena (uživatel %1, znaková sada %2).\n").arg(n.school, n.charset);
    if (!n.online.isEmpty())
        out() << QStringLiteral("Online databáze %1 je založena (uživatel %2).\n").arg(n.online, n.onlineUser);
    // The workstations reach the server by its name in the network, which a local address is not.
    const QString host = n.server.unixSocket.isEmpty() && !isLocal(n.server.host) ? n.server.host
                                                                                   : QStringLiteral("<název serveru v síti>");
    out() << QStringLiteral("Do obedars.ini každé stanice zapište:\n[LogON]\ndatabase=%1\nhost=%2\nport=%3\n"
                            "password=<heslo databáze školy>\n")
                 .arg(n.school, host)
                 .arg(made.port);
    if (!n.online.isEmpty())
        out() << QStringLiteral("[Online]\nhost=%1\nport=%2\ndatabase=%3\nuser=%4\npassword=<heslo online uživatele>\n")
                     .arg(host)
                     .arg(made.port)
                     .arg(n.online, n.onlineUser);
    // The school year the calendar row was made for, which the program opens.
    out() << QStringLiteral("[TFrok]\nsuiComboBox1_ItemIndex=%1\nSkolniRok=%2\n")
                 .arg(core::indexSkolnihoRokuDne(QDate(rok.skolniRokOd, 9, 1)))
                 .arg(core::textSkolnihoRoku(rok.skolniRokOd, rok.skolniRokDo));
    if (host != n.server.host)
        out() << QStringLiteral("Místo <název serveru v síti> zapište název nebo adresu tohoto serveru, jak ji vidí stanice.\n");
    return 0;
}

// The school database: from the options, else from obedars.ini of the current folder as the
// program reads it, with the server or user the options name instead of its own.
db::ConnectionSettings schoolSettings(const QCommandLineParser &p)
{
    const bool fromIni = !p.isSet(QStringLiteral("database"));
    db::ConnectionSettings s = fromIni ? app::schoolConnectionSettings() : serverSettings(p);
    if (fromIni) {
        if (p.isSet(QStringLiteral("host")))
            s.host = p.value(QStringLiteral("host"));
        if (p.isSet(QStringLiteral("port")))
            s.port = p.value(QStringLiteral("port")).toUInt();
        if (p.isSet(QStringLiteral("socket")))
            s.unixSocket = p.value(QStringLiteral("socket"));
    } else {
        s.database = p.value(QStringLiteral("database"));
        s.user = s.database;
    }
    if (!fromIni || p.isSet(QStringLiteral("user"))) {
        if (p.isSet(QStringLiteral("user")))
            s.user = p.value(QStringLiteral("user"));
        s.password = readPassword(QStringLiteral("Heslo uživatele %1: ").arg(s.user));
    }
    return s;
}

// Whether the server was named on the command line rather than in obedars.ini.
bool serverFromOptions(const QCommandLineParser &p)
{
    for (const char *option : {"database", "host", "port", "socket"}) {
        if (p.isSet(QLatin1String(option)))
            return true;
    }
    return false;
}

// The school database the options or obedars.ini name, connected.
std::unique_ptr<db::Connection> schoolConnection(const QCommandLineParser &p)
{
    auto conn = std::make_unique<db::Connection>(schoolSettings(p));
    try {
        conn->connect();
    } catch (const db::DbError &e) {
        if (!serverFromOptions(p) || e.code() == 0)
            throw;   // the server of obedars.ini, as its message says, or no server's word at all
        const db::ConnectionSettings &s = conn->settings();
        throw db::DbError(QStringLiteral("K databázi %1 na serveru %2 se nelze připojit jako uživatel %3: server není dostupný, "
                                         "nebo odmítl přihlášení. Zkontrolujte --host, --port (nebo --socket), --user a heslo.")
                              .arg(s.database,
                                   s.unixSocket.isEmpty() ? QStringLiteral("%1:%2").arg(s.host).arg(s.port) : s.unixSocket,
                                   s.user),
                          e.code(), e.detail().isEmpty() ? e.message() : e.detail());
    }
    return conn;
}

// A yes from the terminal, or the next line of standard input when it is no terminal.
bool confirmed(const QString &question)
{
    err() << question << Qt::flush;
    std::string line;
    std::getline(std::cin, line);
    const QString answer = QString::fromStdString(line).trimmed().toLower();
    return answer == QLatin1String("a") || answer == QLatin1String("ano");
}

int checkOrUpgrade(const QCommandLineParser &p, bool upgrade)
{
    const std::unique_ptr<db::Connection> connection = schoolConnection(p);
    db::Connection &conn = *connection;
    const QList<schoolschema::Difference> d = schoolschema::check(conn);
    if (d.isEmpty()) {
        out() << QStringLiteral("Databáze školy %1 je aktuální.\n").arg(conn.settings().database);
        return 0;
    }
    out() << QStringLiteral("Databáze školy %1 se liší:\n").arg(conn.settings().database) << schoolschema::report(d)
          << "\n" << Qt::flush;
    if (!upgrade)
        return 1;
    const bool rounds = schoolschema::rounds(d);
    if (rounds && !p.isSet(QStringLiteral("yes"))
        && !confirmed(QStringLiteral("Úprava zaokrouhlí hodnoty uvedené výše. Pokračovat? (a/n): "))) {
        out() << QStringLiteral("Nic nebylo změněno. (Ve skriptu potvrdí zaokrouhlení volba --yes.)\n");
        return 1;
    }
    const int n = schoolschema::upgrade(conn, schoolschema::kWaitSeconds, rounds);
    out() << (rounds ? QStringLiteral("Databáze školy je upravena (provedené změny: %1); hodnoty uvedené výše jsou zaokrouhleny, "
                                      "ostatní řádky zůstaly beze změny.\n")
                     : QStringLiteral("Databáze školy je upravena (provedené změny: %1), všechny řádky zůstaly.\n"))
                 .arg(n);
    return 0;
}

// A text file of the school's: UTF-8, else Windows-1250.
QString readTextFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("Soubor %1 nelze přečíst: %2. Nic nebylo zapsáno.").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? platform::fromCp1250(bytes) : text;
}

QString diners(int n)
{
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("strávník") : n < 5 && n > 0 ? QStringLiteral("strávníci")
                                                                                                  : QStringLiteral("strávníků"));
}

int newYear(const QCommandLineParser &p)
{
    const QMap<QString, QString> map =
        p.isSet(QStringLiteral("map")) ? tool::ctiMapuTrid(readTextFile(p.value(QStringLiteral("map")))) : QMap<QString, QString>{};
    const std::unique_ptr<db::Connection> conn = schoolConnection(p);
    const tool::ZalozenyRok r = tool::zalozSkolniRok(*conn, p.value(QStringLiteral("template")), map);
    const QString rok = core::textSkolnihoRoku(r.rok.skolniRokOd, r.rok.skolniRokDo);
    out() << QStringLiteral("Školní rok %1 je založen podle roku %2.\nTřídy:\n")
                 .arg(rok, core::textSkolnihoRoku(r.vzor.skolniRokOd, r.vzor.skolniRokDo));
    for (const tool::PrechodTridy &t : r.tridy)
        out() << QStringLiteral("  %1 → %2: %3\n").arg(t.z, t.na.isEmpty() ? QStringLiteral("odchází") : t.na, diners(t.stravniku));
    out() << QStringLiteral("Převedeno: %1, odchází (nepřevedeni): %2. Platby, zálohy a zůstatky zůstaly v roce %3.\n")
                 .arg(diners(r.prevedeno), diners(r.odchazi), core::textSkolnihoRoku(r.vzor.skolniRokOd, r.vzor.skolniRokDo))
          << QStringLiteral("Dny výdeje v měsících jsou spočteny z kalendáře (pondělí až pátek); svátky a prázdniny upravte "
                            "v programu v nabídce Servis → Deník.\n")
          << QStringLiteral("Stanice, které mají pracovat v novém roce, ho zvolí v nabídce Servis → Školní rok, nebo do obedars.ini "
                            "zapište:\n[TFrok]\nsuiComboBox1_ItemIndex=%1\nSkolniRok=%2\n")
                 .arg(core::indexSkolnihoRokuDne(QDate(r.rok.skolniRokOd, 9, 1)))
                 .arg(rok);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("obedar-db"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Založení databáze školy (create), kontrola (check) a úprava (upgrade) existující databáze školy, založení\n"
        "nového školního roku (newyear).\n"
        "Hesla se čtou z terminálu bez zobrazení, nebo po řádcích ze standardního vstupu."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("příkaz"), QStringLiteral("create | check | upgrade | newyear"));
    p.addOptions({
        {QStringLiteral("host"), QStringLiteral("server databáze"), QStringLiteral("host"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("port"), QStringLiteral("port serveru (0: 3306)"), QStringLiteral("port"), QStringLiteral("0")},
        {QStringLiteral("socket"), QStringLiteral("místní socket serveru místo TCP"), QStringLiteral("cesta")},
        {QStringLiteral("admin"), QStringLiteral("create: správce serveru"), QStringLiteral("uživatel"), QStringLiteral("root")},
        {QStringLiteral("school"), QStringLiteral("create: databáze školy, zároveň její uživatel"), QStringLiteral("název")},
        {QStringLiteral("charset"), QStringLiteral("create: znaková sada textů (cp1250, latin2, utf8mb4)"),
         QStringLiteral("sada"), QStringLiteral("cp1250")},
        {QStringLiteral("client-host"), QStringLiteral("create: odkud se uživatelé připojují"), QStringLiteral("host"),
         QStringLiteral("%")},
        {QStringLiteral("online"), QStringLiteral("create: založí i online databázi tohoto názvu"), QStringLiteral("název")},
        {QStringLiteral("online-user"), QStringLiteral("create: uživatel online databáze"), QStringLiteral("uživatel"),
         QStringLiteral("obedarPRG")},
        {QStringLiteral("database"), QStringLiteral("check/upgrade/newyear: databáze školy (bez ní podle ./obedars.ini, kde server "
                                                    "a uživatele mění --host, --port, --socket a --user)"),
         QStringLiteral("název")},
        {QStringLiteral("user"), QStringLiteral("check/upgrade/newyear: uživatel (výchozí: název databáze)"), QStringLiteral("uživatel")},
        {QStringLiteral("yes"), QStringLiteral("upgrade: bez otázky potvrdí zaokrouhlení hodnot (pro skripty)")},
        {QStringLiteral("template"), QStringLiteral("newyear: vzorový školní rok, např. 2025-2026 (výchozí: poslední)"),
         QStringLiteral("rok")},
        {QStringLiteral("map"), QStringLiteral("newyear: soubor s mapou tříd, řádky jako 1A=2A, 9A= pro odcházející třídu"),
         QStringLiteral("soubor")},
    });
    p.process(app);
    const QString command = p.positionalArguments().value(0);
    try {
        if (command == QLatin1String("create"))
            return create(p);
        if (command == QLatin1String("check") || command == QLatin1String("upgrade"))
            return checkOrUpgrade(p, command == QLatin1String("upgrade"));
        if (command == QLatin1String("newyear"))
            return newYear(p);
        err() << QStringLiteral("Neznámý příkaz; použijte create, check, upgrade nebo newyear (--help).\n");
        return 2;
    } catch (const db::DbError &e) {
        err() << e.message() << "\n";
        if (!e.detail().isEmpty())
            err() << QStringLiteral("(server: %1)\n").arg(e.detail());
        return 2;
    } catch (const std::exception &e) {
        err() << QString::fromUtf8(e.what()) << "\n";   // obedars.ini unreadable or with a wrong value
        return 2;
    }
}
