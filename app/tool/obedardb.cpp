// obedar-db: creates a school's database (and its online database) on the school's server, and
// checks or upgrades an existing school database. Passwords are read from the terminal without
// echo, or one a line from standard input when it is no terminal; they are never printed.

#include "app/tool/settings.h"
#include "app/tool/newyear.h"
#include "app/tool/schoolcreate.h"
#include "common/core/schoolyear.h"
#include "app/tool/schoolschema.h"
#include "platform/base/cp1250.h"
#include "platform/base/czech.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace {

// Created on the first call and shared by every report line, so all of stdout goes through one
// buffered stream; callers flush it before a question is asked on stderr.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// Prompts and errors go to stderr, so stdout carries only the report and can be redirected without
// swallowing a question.
QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

// With no terminal on stdin, exactly one line is consumed and no prompt is printed, so a script
// supplies each password as its own line in the order the prompts would come. At end of input
// std::getline leaves the line empty, so the result is an empty string.
QString readPassword(const QString &prompt)
{
    std::string line;
    if (!::isatty(STDIN_FILENO)) {
        std::getline(std::cin, line);
        return QString::fromStdString(line);
    }
    // Flushed so the prompt is visible before the read blocks.
    err() << prompt << Qt::flush;
    termios old{};
    ::tcgetattr(STDIN_FILENO, &old);
    termios quiet = old;
    // Only ECHO is cleared; canonical mode stays, so getline still waits for Enter and line
    // editing works.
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
    // On a terminal the password is read twice; from a pipe only once, so scripted input gives
    // each new password a single line.
    const QString first = readPassword(QStringLiteral("Nové heslo %1: ").arg(whose));
    // The short-circuit means the repeat prompt is read only on a terminal; a mismatch throws
    // before createSchool runs.
    if (::isatty(STDIN_FILENO) && readPassword(QStringLiteral("Heslo znovu: ")) != first)
        throw db::DbError(QStringLiteral("Hesla se neshodují; nic nebylo změněno."));
    // The empty check comes after the match check, so two empty entries on a terminal are refused
    // here rather than as a mismatch.
    if (first.isEmpty())
        throw db::DbError(QStringLiteral("Heslo %1 nesmí být prázdné; nic nebylo změněno.").arg(whose));
    return first;
}

// An empty host counts as local, and any address beginning with "127." covers the whole IPv4
// loopback range.
bool isLocal(const QString &host)
{
    return host.isEmpty() || host == QLatin1String("localhost") || host.startsWith(QLatin1String("127."))
           || host == QLatin1String("::1");
}

// The port an option gives: 0 (the server's default) when not given, else a number 1-65535.
unsigned portOption(const QCommandLineParser &p, const QString &option)
{
    // An option left unset yields 0 without looking at its value.
    if (!p.isSet(option))
        return 0;
    bool ok = false;
    const QString text = p.value(option);
    // Leading and trailing spaces are allowed; toUInt fails on a sign or other text, so "-1" and
    // "abc" both give ok == false. "0" and "70000" parse but fail the range test.
    const unsigned port = text.trimmed().toUInt(&ok);
    if (!ok || port < 1 || port > 65535)
        throw db::DbError(QStringLiteral("Port „%1“ (volba --%2) není číslo od 1 do 65535. Nic nebylo změněno.").arg(text, option));
    return port;
}

db::ConnectionSettings serverSettings(const QCommandLineParser &p)
{
    db::ConnectionSettings s;
    s.host = p.value(QStringLiteral("host"));
    s.port = portOption(p, QStringLiteral("port"));
    s.unixSocket = p.value(QStringLiteral("socket"));
    s.compress = false;
    return s;
}

// Options are gathered and a missing --school is refused before any password is asked. The prompts
// then come in a fixed order: admin, school, and the online user only when --online names a
// database; a script must feed passwords in that order.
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
    // Everything printed afterwards describes what createSchool reported; a DbError thrown here
    // reaches main and is printed there.
    const tool::CreatedSchool made = tool::createSchool(n);
    const core::SkolniRok &rok = made.rok;
    out() << QStringLiteral("Databáze školy %1 je založena (uživatel %1, znaková sada %2).\n").arg(n.school, n.charset);
    if (!n.online.isEmpty())
        out() << QStringLiteral("Online databáze %1 je založena (uživatel %2).\n").arg(n.online, n.onlineUser);
    // The workstations reach the server by its name in the network, which a local address is not.
    const QString host = n.server.unixSocket.isEmpty() && !isLocal(n.server.host) ? n.server.host
                                                                                   : QStringLiteral("<název serveru v síti>");
    // The two-argument arg fills %1 and %2 with the database and host, and the next arg fills %3
    // with the port createSchool reports.
    out() << QStringLiteral("Do obedars.ini každé stanice zapište:\n[LogON]\ndatabase=%1\nhost=%2\nport=%3\n"
                            "password=<heslo databáze školy>\n")
                 .arg(n.school, host)
                 .arg(made.port);
    // Chained the same way: host to %1, port to %2, then database and user to %3 and %4.
    if (!n.online.isEmpty())
        out() << QStringLiteral("[Online]\nhost=%1\nport=%2\ndatabase=%3\nuser=%4\npassword=<heslo online uživatele>\n")
                     .arg(host)
                     .arg(made.port)
                     .arg(n.online, n.onlineUser);
    // The school year the calendar row was made for, which the program opens.
    out() << QStringLiteral("[TFrok]\nsuiComboBox1_ItemIndex=%1\nSkolniRok=%2\n")
                 .arg(core::indexSkolnihoRokuDne(QDate(rok.skolniRokOd, 9, 1)))
                 .arg(core::textSkolnihoRoku(rok.skolniRokOd, rok.skolniRokDo));
    // Differs from the server host only when the placeholder was chosen above.
    if (host != n.server.host)
        out() << QStringLiteral("Místo <název serveru v síti> zapište název nebo adresu tohoto serveru, jak ji vidí stanice.\n");
    return 0;
}

// The school database: from the options, else from obedars.ini of the current folder as the
// program reads it, with the server or user the options name instead of its own.
db::ConnectionSettings schoolSettings(const QCommandLineParser &p)
{
    // Only --database switches away from obedars.ini; --host, --port, --socket or --user alone
    // keep the rest of the ini's settings.
    const bool fromIni = !p.isSet(QStringLiteral("database"));
    db::ConnectionSettings s = fromIni ? app::schoolConnectionSettings() : serverSettings(p);
    if (fromIni) {
        if (p.isSet(QStringLiteral("host")))
            s.host = p.value(QStringLiteral("host"));
        if (p.isSet(QStringLiteral("port")))
            s.port = portOption(p, QStringLiteral("port"));
        if (p.isSet(QStringLiteral("socket")))
            s.unixSocket = p.value(QStringLiteral("socket"));
    } else {
        // With --database the user defaults to the database's own name, matching create, where the
        // school's database and user share a name.
        s.database = p.value(QStringLiteral("database"));
        s.user = s.database;
    }
    // A password is asked only when the connection is not purely from the ini; otherwise the
    // password in the ini's settings is left as it is.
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
    // --user is not in this list: a different user on the ini's server still counts as the ini's
    // server.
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
        // A failure on the ini's server, or one with code 0 (no reply from any server), is passed
        // on unchanged.
        if (!serverFromOptions(p) || e.code() == 0)
            throw;   // the server of obedars.ini, as its message says, or no server's word at all
        // The message is rebuilt to name the database, the server (its socket path when one is
        // used, else host:port) and the user; the server's code is kept and its detail, or the
        // message when there is none, is passed along as the detail.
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
    // The answer is trimmed and lowered, so "A", " ano " and "ANO" count as yes; anything else,
    // including an empty line or end of input, is a no.
    err() << question << Qt::flush;
    std::string line;
    std::getline(std::cin, line);
    const QString answer = QString::fromStdString(line).trimmed().toLower();
    return answer == QLatin1String("a") || answer == QLatin1String("ano");
}

// Exit codes: 0 when the database already matches or was upgraded, 1 when check finds differences
// or the rounding is declined; a DbError reaches main, which returns 2.
int checkOrUpgrade(const QCommandLineParser &p, bool upgrade)
{
    const std::unique_ptr<db::Connection> connection = schoolConnection(p);
    db::Connection &conn = *connection;
    const QList<schoolschema::Difference> d = schoolschema::check(conn);
    if (d.isEmpty()) {
        out() << QStringLiteral("Databáze školy %1 je aktuální.\n").arg(conn.settings().database);
        return 0;
    }
    // Flushed so the list of differences appears before the question written to stderr.
    out() << QStringLiteral("Databáze školy %1 se liší:\n").arg(conn.settings().database) << schoolschema::report(d)
          << "\n" << Qt::flush;
    if (!upgrade)
        return 1;
    // A confirmation is needed only when the upgrade would round stored values; --yes skips it for
    // scripts. An upgrade without rounding runs without asking.
    const bool rounds = schoolschema::rounds(d);
    if (rounds && !p.isSet(QStringLiteral("yes"))
        && !confirmed(QStringLiteral("Úprava zaokrouhlí hodnoty uvedené výše. Pokračovat? (a/n): "))) {
        out() << QStringLiteral("Nic nebylo změněno. (Ve skriptu potvrdí zaokrouhlení volba --yes.)\n");
        return 1;
    }
    // The count of changes made is printed; the rounds flag tells the upgrade that the rounding
    // was allowed.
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
    const QFileInfo info(path);
    // Existence and directory are tested before opening, so each case gets its own message; any
    // other open failure is reported as missing read permission.
    if (!info.exists())
        throw db::DbError(QStringLiteral("Soubor %1 neexistuje (zkontrolujte cestu a název). Nic nebylo zapsáno.").arg(path));
    if (info.isDir())
        throw db::DbError(QStringLiteral("%1 je složka, ne soubor. Nic nebylo zapsáno.").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("Soubor %1 nelze přečíst: uživatel nemá právo ho číst. Nic nebylo zapsáno.").arg(path));
    const QByteArray bytes = f.readAll();
    // The whole file is decoded as UTF-8 first; if any byte sequence is invalid, all of it is
    // decoded again as Windows-1250. Plain ASCII reads the same either way.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? platform::fromCp1250(bytes) : text;
}

// Czech plural of the word: 1 gives "1 strávník", 2 to 4 give "strávníci", and 0, 5 and more, and
// negatives give "strávníků", so 3 prints "3 strávníci" and 0 prints "0 strávníků".
QString diners(int n)
{
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("strávník") : n < 5 && n > 0 ? QStringLiteral("strávníci")
                                                                                                  : QStringLiteral("strávníků"));
}

QString yearText(const core::SkolniRok &r) { return core::textSkolnihoRoku(r.skolniRokOd, r.skolniRokDo); }

// The online ordering database: from the options (--online names it, on the school's server
// unless --online-host says otherwise; its password is read now), else the [Online] keys of
// obedars.ini in the current folder; none without either.
std::optional<db::ConnectionSettings> onlineSettings(const QCommandLineParser &p)
{
    if (p.isSet(QStringLiteral("online"))) {
        db::ConnectionSettings s = serverSettings(p);
        // A separate online host also clears any socket, so the online database is then reached
        // over TCP.
        if (p.isSet(QStringLiteral("online-host"))) {
            s.host = p.value(QStringLiteral("online-host"));
            s.unixSocket.clear();
        }
        if (p.isSet(QStringLiteral("online-port")))
            s.port = portOption(p, QStringLiteral("online-port"));
        s.database = p.value(QStringLiteral("online"));
        s.user = p.value(QStringLiteral("online-user"));
        // Read here, before newyear takes its lock, as the comment in newYear requires.
        s.password = readPassword(QStringLiteral("Heslo uživatele %1 online databáze: ").arg(s.user));
        return s;
    }
    // A workstation's file without [Online] names no online database.
    if (QFileInfo::exists(app::settingsPath())
        && !app::settingsFile().readString(QStringLiteral("Online"), QStringLiteral("database"), QString()).trimmed().isEmpty())
        return app::onlineConnectionSettings();
    return std::nullopt;
}

// The diners' classes and groups written to the online database as the card writes them; 0
// when done or when the school takes no part in online ordering, 3 when it could not be done
// (what to do is printed).
int moveOnline(db::Connection &school, const std::optional<db::ConnectionSettings> &settings, const core::SkolniRok &rok)
{
    // An empty identification number ends the step with 0 before the settings are looked at, so no
    // online password is used.
    const QString ico = tool::icoSkoly(school);
    if (ico.isEmpty()) {
        out() << QStringLiteral("Škola nemá v nabídce Servis → Škola vyplněné IČO, online objednávky tedy nepoužívá; "
                                "online databáze se neměnila.\n");
        return 0;
    }
    // The command to run later, printed after either failure below.
    const QString later = QStringLiteral("Třídy a skupiny strávníků roku %1 zapíšete do online databáze později příkazem\n"
                                         "  obedar-db newyear-online --year %1 (s volbami databáze školy jako u newyear a s --online "
                                         "<online databáze>, --online-user, --online-host, nebo ve složce s obedars.ini stanice),\n"
                                         "nejpozději do prvního dne školního roku; do té doby vidí rodiče na objednávkách staré třídy.\n")
                              .arg(yearText(rok));
    // No settings while the school has an identification number is a failure (3), not a skip.
    if (!settings) {
        out() << QStringLiteral("Online databáze nebyla zadána (volba --online, nebo sekce [Online] v obedars.ini stanice v této "
                                "složce): třídy a skupiny v ní zůstaly staré.\n")
              << later;
        return 3;
    }
    // Only DbError is caught here; the year is already founded, so this step can only leave the
    // online rows old. Any other exception reaches main.
    try {
        db::Connection online(*settings);
        online.connect();
        // n is the count of rows found and written in the online database, which is what diners(n)
        // prints.
        const int n = tool::zapisStravnikyOnline(school, online, rok, ico);
        out() << QStringLiteral("Online databáze %1: třída, skupina a jméno zapsány u %2 (jako při „Zapsat“ na kartě; "
                                "řádky odcházejících zůstaly).\n")
                     .arg(settings->database, diners(n));
        return 0;
    } catch (const db::DbError &e) {
        out() << QStringLiteral("K online databázi %1 na serveru %2 se nepodařilo připojit nebo do ní zapsat: %3\n")
                     .arg(settings->database,
                          settings->unixSocket.isEmpty() ? QStringLiteral("%1:%2").arg(settings->host).arg(settings->port)
                                                         : settings->unixSocket,
                          e.message());
        if (!e.detail().isEmpty())
            out() << QStringLiteral("(server: %1)\n").arg(e.detail());
        out() << QStringLiteral("Třídy a skupiny v online databázi zůstaly staré.\n") << later;
        return 3;
    }
}

// A list for the clerk: name, class and what to mend.
void printList(const QString &title, const QList<tool::StravnikKOprave> &list, const std::function<QString(const tool::StravnikKOprave &)> &what)
{
    // An empty list prints nothing, not even its title.
    if (list.isEmpty())
        return;
    out() << title << "\n";
    for (const tool::StravnikKOprave &s : list)
        out() << QStringLiteral("  %1 (id %2), třída %3: %4\n").arg(s.jmeno).arg(s.id).arg(s.trida, what(s));
}

int newYear(const QCommandLineParser &p)
{
    // The map file is read and parsed before connecting, so a missing or malformed map is refused
    // before any password prompt. Without --map the map is empty and every class keeps its name.
    const tool::MapaTrid map =
        p.isSet(QStringLiteral("map")) ? tool::ctiMapuTrid(readTextFile(p.value(QStringLiteral("map")))) : tool::MapaTrid{};
    const std::unique_ptr<db::Connection> conn = schoolConnection(p);
    // Every password is asked before the year is made: no input while the lock is held.
    const std::optional<db::ConnectionSettings> online = onlineSettings(p);
    tool::VolbyRoku volby;
    volby.precislovat = p.isSet(QStringLiteral("renumber"));
    // Without --template the value is empty, which the header documents as the latest year. The
    // wait time keeps its default of 10000 ms.
    const tool::ZalozenyRok r = tool::zalozSkolniRok(*conn, p.value(QStringLiteral("template")), map, volby);
    const QString rok = yearText(r.rok);
    out() << QStringLiteral("Školní rok %1 je založen podle roku %2.\nTřídy:\n").arg(rok, yearText(r.vzor));
    // One line per template class that has diners; an empty target means the class leaves.
    for (const tool::PrechodTridy &t : r.tridy)
        out() << QStringLiteral("  %1 → %2: %3\n").arg(t.z, t.na.isEmpty() ? QStringLiteral("odchází") : t.na, diners(t.stravniku));
    out() << QStringLiteral("Převedeno: %1, odchází (nepřevedeni): %2. Platby, zálohy a zůstatky zůstaly v roce %3.\n")
                 .arg(diners(r.prevedeno), diners(r.odchazi), yearText(r.vzor));
    for (const tool::NoveCislo &c : r.precislovani)
        out() << QStringLiteral("Nové číslo žáka: %1 (id %2, ze třídy %3) má ve třídě %4 číslo %5 místo %6.\n")
                     .arg(c.jmeno)
                     .arg(c.id)
                     .arg(c.z, c.na)
                     .arg(c.nove)
                     .arg(c.stare);
    QStringList holidays;
    for (const QDate &d : r.svatky)
        holidays << d.toString(QStringLiteral("d.M.yyyy"));
    QStringList days;
    // dnyVydeje is indexed by calendar month minus one, so September reads index 8 and January
    // index 0.
    for (const core::MesicRoku &m : core::mesiceSkolnihoRoku(r.rok.skolniRokOd, r.rok.skolniRokDo))
        days << QStringLiteral("%1/%2: %3").arg(m.mesic).arg(m.rok).arg(r.dnyVydeje[size_t(m.mesic - 1)]);
    out() << QStringLiteral("Státní svátky zapsány do svátků roku: %1.\n").arg(holidays.join(QStringLiteral(", ")))
          << QStringLiteral("Dny výdeje (%1 bez státních svátků): %2.\n")
                 .arg(r.vikend ? QStringLiteral("všechny dny včetně víkendů") : QStringLiteral("pondělí až pátek"),
                      days.join(QStringLiteral(", ")))
          << QStringLiteral("Prázdniny a ředitelská volna zapište v programu v nabídce Servis → Svátky a počty dnů výdeje "
                            "v měsících opravte v nabídce Servis → Deník.\n");
    // The title tells the clerk what to do; the lambda adds the month from which all meal kinds
    // were cancelled.
    printList(QStringLiteral("Převedeni jako strávníci, ač ve vzorovém roce odhlásili všechna jídla až do konce výdeje; od září "
                             "by jim jídla byla znovu účtována. Na kartě jim odhlaste měsíce, nebo je smažte:"),
              r.prestaliJist, [](const tool::StravnikKOprave &s) {
                  return QStringLiteral("všechna jídla odhlášena od %1/%2").arg(s.odhlasenOd.mesic).arg(s.odhlasenOd.rok);
              });
    printList(QStringLiteral("Pravidelná platba se do nového roku nepřevádí; na kartě ji zapište znovu (Pravidelná platba, platí od):"),
              r.pravidelnePlatby, [](const tool::StravnikKOprave &s) {
                  return QStringLiteral("pravidelná platba %1 Kč").arg(s.pzal.toText());
              });
    // The online step runs only after the year is founded and reported; its result (0 or 3)
    // becomes the exit code, so 3 means the year exists but the online rows are old.
    const int code = moveOnline(*conn, online, r.rok);
    // What the old year gets from now on is not carried, and the command makes the year once.
    out() << QStringLiteral("Strávníci založení, přeřazení do jiné třídy nebo odhlášení v roce %1 po tomto příkazu se do roku %2 "
                            "nepřenesou a příkaz znovu spustit nejde (rok %2 už je): nového strávníka založte na kartě i v roce %2 "
                            "(Servis → Školní rok), změnu třídy nebo odhlášku zapište i na jeho kartě v roce %2.\n")
                 .arg(yearText(r.vzor), rok)
          << QStringLiteral("Stanice, které mají pracovat v novém roce, ho zvolí v nabídce Servis → Školní rok, nebo do obedars.ini "
                            "zapište:\n[TFrok]\nsuiComboBox1_ItemIndex=%1\nSkolniRok=%2\n")
                 .arg(core::indexSkolnihoRokuDne(QDate(r.rok.skolniRokOd, 9, 1)))
                 .arg(rok);
    return code;
}

// The online rows of a year's diners, later than newyear (the online database was unreachable).
int newYearOnline(const QCommandLineParser &p)
{
    // The year is checked by rokSkoly only after both connections' passwords are asked; an empty
    // --year means the latest year.
    const std::unique_ptr<db::Connection> conn = schoolConnection(p);
    const std::optional<db::ConnectionSettings> online = onlineSettings(p);
    return moveOnline(*conn, online, tool::rokSkoly(*conn, p.value(QStringLiteral("year"))));
}

// The parser's refusal in Czech: an unknown option, or one whose value is missing (it came last).
QString optionError(const QCommandLineParser &p, const QList<QCommandLineOption> &options)
{
    // One-letter names get a single dash, longer ones two, as the parser takes them.
    const auto dashed = [](const QString &name) { return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name; };
    QString text;
    // An unknown option is reported first; only the first of several is named.
    if (const QStringList unknown = p.unknownOptionNames(); !unknown.isEmpty()) {
        text = QStringLiteral("Neznámá volba %1.").arg(dashed(unknown.first()));
    } else {
        // Otherwise the error is taken to be a value missing after the last argument: its leading
        // dashes are stripped and it is matched against option names that take a value. For
        // "obedar-db newyear --map" this gives "Volbě --map chybí hodnota (soubor)."; any other
        // error keeps the parser's own text.
        QString last = QCoreApplication::arguments().value(QCoreApplication::arguments().size() - 1);
        while (last.startsWith(QLatin1Char('-')))
            last.remove(0, 1);
        text = QStringLiteral("Chybná volba (%1).").arg(p.errorText());
        for (const QCommandLineOption &o : options) {
            if (!o.valueName().isEmpty() && o.names().contains(last))
                text = QStringLiteral("Volbě %1 chybí hodnota (%2).").arg(dashed(last), o.valueName());
        }
    }
    return text + QStringLiteral(" Nic nebylo změněno; volby vypíše obedar-db --help.");
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("obedar-db"));
    platform::useCzech(app);   // the option parser's own messages
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Založení databáze školy (create), kontrola (check) a úprava (upgrade) existující databáze školy, založení\n"
        "nového školního roku (newyear) a zápis tříd jeho strávníků do online databáze (newyear-online).\n"
        "Hesla se čtou z terminálu bez zobrazení, nebo po řádcích ze standardního vstupu."));
    // Qt's own help option would describe itself in English.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("vypíše tuto nápovědu"));
    p.addOption(help);
    p.addPositionalArgument(QStringLiteral("příkaz"), QStringLiteral("create | check | upgrade | newyear | newyear-online"));
    // Each entry is name, description, value name and default; entries with a value name take a
    // value, and those with a default, such as host, admin and charset, return it from value()
    // when unset.
    const QList<QCommandLineOption> options{
        {QStringLiteral("host"), QStringLiteral("server databáze"), QStringLiteral("host"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("port"), QStringLiteral("port serveru (výchozí 3306)"), QStringLiteral("port")},
        {QStringLiteral("socket"), QStringLiteral("místní socket serveru místo TCP"), QStringLiteral("cesta")},
        {QStringLiteral("admin"), QStringLiteral("create: správce serveru"), QStringLiteral("uživatel"), QStringLiteral("root")},
        {QStringLiteral("school"), QStringLiteral("create: databáze školy, zároveň její uživatel"), QStringLiteral("název")},
        {QStringLiteral("charset"), QStringLiteral("create: znaková sada textů (cp1250, latin2, utf8mb4)"),
         QStringLiteral("sada"), QStringLiteral("cp1250")},
        {QStringLiteral("client-host"), QStringLiteral("create: odkud se uživatelé připojují"), QStringLiteral("host"),
         QStringLiteral("%")},
        {QStringLiteral("online"), QStringLiteral("create: založí i online databázi tohoto názvu; newyear/newyear-online: "
                                                  "online databáze, do které zapíše třídy strávníků (bez ní podle ./obedars.ini)"),
         QStringLiteral("název")},
        {QStringLiteral("online-user"), QStringLiteral("create, newyear/newyear-online: uživatel online databáze"), QStringLiteral("uživatel"),
         QStringLiteral("obedarPRG")},
        {QStringLiteral("database"), QStringLiteral("check/upgrade/newyear/newyear-online: databáze školy (bez ní podle ./obedars.ini, kde server "
                                                    "a uživatele mění --host, --port, --socket a --user)"),
         QStringLiteral("název")},
        {QStringLiteral("user"), QStringLiteral("check/upgrade/newyear/newyear-online: uživatel (výchozí: název databáze)"), QStringLiteral("uživatel")},
        {QStringLiteral("yes"), QStringLiteral("upgrade: bez otázky potvrdí zaokrouhlení hodnot (pro skripty)")},
        {QStringLiteral("template"), QStringLiteral("newyear: vzorový školní rok, např. 2025-2026 (výchozí: poslední)"),
         QStringLiteral("rok")},
        {QStringLiteral("map"), QStringLiteral("newyear: soubor s mapou tříd, řádky jako 1A=2A, 9A= pro odcházející třídu"),
         QStringLiteral("soubor")},
        {QStringLiteral("renumber"), QStringLiteral("newyear: strávníci sloučené třídy, kteří by měli stejné číslo žáka jako "
                                                    "strávník třídy dřívější v mapě, dostanou další volná čísla")},
        {QStringLiteral("online-host"), QStringLiteral("newyear/newyear-online: server online databáze (výchozí: server databáze školy)"),
         QStringLiteral("host")},
        {QStringLiteral("online-port"), QStringLiteral("newyear/newyear-online: port serveru online databáze"), QStringLiteral("port")},
        {QStringLiteral("year"), QStringLiteral("newyear-online: školní rok, např. 2026-2027 (výchozí: poslední)"),
         QStringLiteral("rok")},
    };
    p.addOptions(options);
    // parse rather than process, so the refusal is printed in Czech here and the exit code is 2.
    if (!p.parse(QCoreApplication::arguments())) {
        err() << optionError(p, options) << "\n";
        return 2;
    }
    // showHelp prints the help and ends the process with code 0.
    if (p.isSet(help))
        p.showHelp(0);
    // A missing command gives an empty string and falls through to the unknown-command message;
    // arguments after the first positional are ignored.
    const QString command = p.positionalArguments().value(0);
    // Exit codes across the commands: 0 done, 1 check found differences or rounding declined, 2
    // refused or failed, 3 newyear done but the online database not written.
    try {
        if (command == QLatin1String("create"))
            return create(p);
        if (command == QLatin1String("check") || command == QLatin1String("upgrade"))
            return checkOrUpgrade(p, command == QLatin1String("upgrade"));
        if (command == QLatin1String("newyear"))
            return newYear(p);
        if (command == QLatin1String("newyear-online"))
            return newYearOnline(p);
        err() << QStringLiteral("Neznámý příkaz; použijte create, check, upgrade, newyear nebo newyear-online (--help).\n");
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
