#pragma once

// A school database for school year 2025-2026, a drive root "c:\" of its own for the terminal
// marker, the clock on Wednesday 15 October 2025 and a program context over them.

#include "common/context.h"
#include "common/core/datamodel.h"
#include "common/core/daycodes.h"
#include "exchange/terminalfiles.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/print/report.h"
#include "tests/support/qstring_print.h"
#include "tests/support/napapire.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <QTemporaryDir>

class ClassesTest : public testsupport::SchoolDbTest {
protected:
    ClassesTest()
    {
        qputenv("OBEDAR_C_ROOT", cRoot.path().toUtf8());
        QDir(cRoot.path()).mkpath(QStringLiteral("regina"));
        ctx.skolniRokOd = 2025;
        ctx.skolniRokDo = 2026;
        ctx.srok = QStringLiteral("20252026");
        ctx.pocetjidel = 2;
        ctx.ZConnection1 = &conn;
        school.run(QStringLiteral("insert into dni (srok, pocetjidel, jidlo1, jidlo2) values ('20252026', 2, 'Oběd', 'Večeře')"));
    }
    ~ClassesTest() override { qunsetenv("OBEDAR_C_ROOT"); }

    // The window marker of a send on pondeli's Friday before.
    void znacka(const QDate &pondeli) { terminal::zapisZnackuOkna(QDateTime(pondeli.addDays(-3), QTime(7, 0)), pondeli); }

    // A diner of the school year with a meal month of each kind for each month given.
    void zak(int id, const QString &jmeno, const QString &trida, const QList<int> &mesice, int druhu = 2,
             const QString &srok = QStringLiteral("20252026"))
    {
        school.admin().exec(QStringLiteral("insert into zaci (srok, id, jmeno, trida) values (?,?,?,?)"), srok, id, jmeno, trida);
        for (int mesic : mesice) {
            for (int k = 1; k <= druhu; ++k)
                school.admin().exec(QStringLiteral("insert into jidlo (srok, id, mesic, rok, jidlo, sazba) values (?,?,?,?,?,30)"), srok,
                                    id, mesic, mesic >= 9 ? srok.left(4).toInt() : srok.right(4).toInt(), k);
        }
    }

    // Codes of one day as stored (blank as "").
    core::KodyDne kody(int id, int mesic, int jidlo, int den, const QString &srok = QStringLiteral("20252026"))
    {
        db::Query q(school.admin());
        q.addSql(QStringLiteral("select ?, ? from jidlo where srok=? and id=? and mesic=? and jidlo=?"),
                 db::Name(core::sloupecOdhlasky(den)), db::Name(core::sloupecObjednavky(den)), srok, id, mesic, jidlo);
        q.open();
        if (q.isEmpty())
            return {QStringLiteral("<none>"), QStringLiteral("<none>")};
        return {core::prectenyText(q.field(0).asString()), core::prectenyText(q.field(1).asString())};
    }
    QString kod(int id, int mesic, int jidlo, int den) { return kody(id, mesic, jidlo, den).odhlaska; }

    // Days 1..31 of a meal month whose cancellation code is not blank.
    QList<int> odhlaseneDny(int id, int mesic, int jidlo, const QString &srok = QStringLiteral("20252026"))
    {
        QList<int> dny;
        for (int d = 1; d <= 31; ++d) {
            const QString k = kody(id, mesic, jidlo, d, srok).odhlaska;
            if (!k.isEmpty())
                dny << d;
        }
        return dny;
    }

    // Sets day codes of a meal month: "den5='S', jidlo5='1'".
    void nastav(int id, int mesic, int jidlo, const QString &prirazeni)
    {
        school.run(QStringLiteral("update jidlo set %1 where srok='20252026' and id=%2 and mesic=%3 and jidlo=%4")
                       .arg(prirazeni)
                       .arg(id)
                       .arg(mesic)
                       .arg(jidlo));
    }

    QTemporaryDir cRoot;
    common::ProgramContext ctx;
    platform::FakeTime time{QDateTime(QDate(2025, 10, 15), QTime(9, 30))};
};

namespace core {
inline void PrintTo(const KodyDne &k, std::ostream *os)
{
    *os << '{' << '"' << k.odhlaska.toStdString() << "\", \"" << k.objednavka.toStdString() << "\"}";
}
}  // namespace core
