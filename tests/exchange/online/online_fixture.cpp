/*
 * Sets up each online test: a temporary folder whose "prog" subfolder becomes the working
 * directory, a "c" path published through OBEDAR_C_ROOT, the school year 20262027 in the school
 * database, the school in both databases, and a ProgramContext pointing at the two connections.
 * The destructor puts the working directory and the variable back. The helpers add diners with
 * their meal months, seed a small school, run one unattended pass whose online scripts go to
 * onlineConn, and read or write day codes through column names derived from the day of the month.
 */
#include "tests/exchange/online/online_fixture.h"

#include "common/core/datamodel.h"
#include "exchange/unattendedpass.h"
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "platform/base/zpravy.h"

#include <QDir>

namespace testsupport {

OnlineTest::OnlineTest()
    : conn(school.settings()), onlineConn(online.settings()), time(QDateTime(QDate(2026, 10, 26), QTime(10, 15, 30)))
{
    // The old directory and variable are saved before anything changes them, so the destructor can
    // restore both.
    m_oldDir = QDir::currentPath();
    m_oldRoot = qgetenv("OBEDAR_C_ROOT");
    QDir(dir.path()).mkpath(QStringLiteral("prog"));
    // Files the program writes by relative name land in prog, where tests look for izmeny.txt and
    // a.txt.
    QDir::setCurrent(path(QStringLiteral("prog")));
    // Only the variable is set here; the "c" folder itself is not created, which tests rely on
    // when they make or replace it.
    qputenv("OBEDAR_C_ROOT", path(QStringLiteral("c")).toUtf8());
    // pocetjidel 2 and vikend 0 match the ctx values set below.
    school.run(QStringLiteral("INSERT INTO dni (srok, pocetjidel, vikend) VALUES ('20262027', 2, 0);"
                              "INSERT INTO banka (nazev, ico) VALUES ('ZŠ Lipová', '70985103');"));
    // A second school lets tests check that only the row of 70985103 is marked.
    online.run(QStringLiteral("INSERT INTO skola (ICO, NAZEV) VALUES ('70985103', 'ZŠ Lipová'), ('11111111', 'jiná');"));
    ctx.skolniRokOd = 2026;
    ctx.skolniRokDo = 2027;
    ctx.srok = kSrok;
    ctx.pocetjidel = 2;
    ctx.vikend = false;
    ctx.ico = kIco;
    ctx.ZConnection1 = &conn;
    ctx.ZConnectionO = &onlineConn;
}

OnlineTest::~OnlineTest()
{
    QDir::setCurrent(m_oldDir);
    // An old value that was empty, set or not, ends unset.
    if (m_oldRoot.isEmpty())
        qunsetenv("OBEDAR_C_ROOT");
    else
        qputenv("OBEDAR_C_ROOT", m_oldRoot);
}

void OnlineTest::addDiner(int id, int kinds, const QString &srok)
{
    // The first four characters give the starting year: for "20262027" months 9 to 12 get 2026 and
    // months 1 to 8 get 2027.
    const int od = srok.left(4).toInt();
    conn.exec(QStringLiteral("INSERT INTO zaci (id, srok, jmeno) VALUES (?, ?, ?)"), id, srok,
              QStringLiteral("Strávník %1").arg(id));
    // Each kind gets twelve rows, so a diner with kinds 2 has 24 meal months.
    for (int k = 1; k <= kinds; ++k) {
        for (int m = 1; m <= 12; ++m)
            conn.exec(QStringLiteral("INSERT INTO jidlo (id, srok, mesic, rok, jidlo) VALUES (?, ?, ?, ?, ?)"), id, srok, m,
                      m >= 9 ? od : od + 1, k);
    }
}

void OnlineTest::smallSchool()
{
    school.run(QStringLiteral("INSERT INTO svatky (srok, mesic, den) VALUES ('20262027',10,2), ('20262027',10,28),"
                              " ('20262027',10,31), ('20252026',10,29);"));
    addDiner(1, 2);
    addDiner(2, 2);
    addDiner(3, 2, QStringLiteral("20252026"));
    setCodes(1, 1, QDate(2026, 10, 27), QStringLiteral("X"), QStringLiteral("1"));
    setCodes(1, 1, QDate(2026, 10, 30), QString(), QStringLiteral("2"));
    setCodes(1, 1, QDate(2026, 11, 2), QStringLiteral("S"), QStringLiteral("0"));
    setCodes(1, 1, QDate(2026, 10, 26), QStringLiteral("X"), QStringLiteral("1"));
    setCodes(1, 1, QDate(2026, 10, 23), QString(), QStringLiteral("3"));
    setCodes(1, 1, QDate(2026, 10, 22), QString(), QStringLiteral("0"));
    setCodes(2, 1, QDate(2026, 10, 27), QStringLiteral(" "), QStringLiteral("0"));
    // Diner 2's November of kind 2 is marked zrusen 'Z'.
    conn.exec(QStringLiteral("UPDATE jidlo SET zrusen='Z' WHERE srok=? AND id=2 AND jidlo=2 AND mesic=11"), kSrok);
    conn.exec(QStringLiteral("UPDATE jidlo SET castka=440.00, uhrazeno=550.50, dat_uhrady='2026-10-05'"
                             " WHERE srok=? AND id=1 AND jidlo=1 AND mesic=9"),
              kSrok);
    conn.exec(QStringLiteral("UPDATE jidlo SET castka=110.50 WHERE srok=? AND id=1 AND jidlo=2 AND mesic=9"), kSrok);
    // This month's bill is not sent yet.
    conn.exec(QStringLiteral("UPDATE jidlo SET castka=99.00 WHERE srok=? AND id=1 AND jidlo=1 AND mesic=10"), kSrok);
}

QStringList OnlineTest::pruchodAutomatu()
{
    // The pass gets the terminal folder as "c:\regina\"; each script it produces is fed line by
    // line to a ScriptRunner on onlineConn and run with execute(true).
    exchange::PruchodAutomatu p(conn, onlineConn, kSrok, kIco, QStringLiteral("c:\\regina\\"),
                                [this](const QStringList &radky) {
                                    db::ScriptRunner runner(onlineConn);
                                    for (const QString &r : radky)
                                        runner.addLine(r);
                                    runner.execute(true);
                                });
    platform::Zpravy zpravy;
    p.probehni(zpravy);
    // The texts of every message the pass reported, in order.
    return zpravy.texty();
}

void OnlineTest::setCodes(int id, int kind, const QDate &day, const QString &den, const QString &jidlo)
{
    // Column names are bound through db::Name from the day of the month, and the row is chosen by
    // its month: for 27 October, den goes to the cancellation column and jidlo to the order column
    // of day 27 in month 10 of the given kind.
    conn.exec(QStringLiteral("UPDATE jidlo SET ?=?, ?=? WHERE srok=? AND id=? AND jidlo=? AND mesic=?"),
              db::Name(core::sloupecOdhlasky(day.day())), den, db::Name(core::sloupecObjednavky(day.day())), jidlo,
              kSrok, id, kind, day.month());
}

QString OnlineTest::storedCode(int id, int kind, const QDate &day, bool cancellation)
{
    // The same column choice as setCodes, so a value written there reads back here.
    const QString column = cancellation ? core::sloupecOdhlasky(day.day()) : core::sloupecObjednavky(day.day());
    db::Query q(conn);
    q.addSql(QStringLiteral("SELECT ? FROM jidlo WHERE srok=? AND id=? AND jidlo=? AND mesic=?"), db::Name(column), kSrok,
             id, kind, day.month());
    q.open();
    return q.field(0).asString();
}

QStringList OnlineTest::rows(db::Connection &c, const QString &sql)
{
    // Each row's fields are joined with '|' and a NULL reads as "NULL".
    return joinedRows(c, sql, u'|', QStringLiteral("NULL"));
}

qint64 OnlineTest::number(db::Connection &c, const QString &sql)
{
    return firstNumber(c, sql);
}

}  // namespace testsupport
