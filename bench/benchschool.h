#pragma once

// What the benchmarks over a generated school share.

#include "platform/db/connection.h"
#include "tests/support/testdb.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <functional>

namespace bench {

// Meal months of kinds 1 and 2 at 30.00 for every month of the school year, for diners 1..zaku,
// inserted in batches.
inline void vlozMesice(db::Connection &c, const QString &srok, int zaku)
{
    QStringList jidla;
    for (int id = 1; id <= zaku; ++id) {
        for (int mesic = 1; mesic <= 12; ++mesic)
            for (int k = 1; k <= 2; ++k)
                jidla << db::sql(c, QStringLiteral("(?,?,?,?,?,30)"), srok, id, mesic,
                                 mesic >= 9 ? srok.left(4).toInt() : srok.right(4).toInt(), k);
        if (jidla.size() >= 4800 || id == zaku) {
            c.exec(QStringLiteral("insert into jidlo (srok, id, mesic, rok, jidlo, sazba) values ") + jidla.join(QLatin1Char(',')));
            jidla.clear();
        }
    }
}

// The first value of a query as a number.
inline qint64 cislo(db::Connection &c, const QString &sql) { return c.selectTexts(sql).value(0).value(0).toLongLong(); }

// The main of a benchmark over one school: a fresh test database filled by napln, then mer on
// it. Exit code 1 when a check failed; 2, the error named after the benchmark, when a step threw.
inline int naSkole(int argc, char **argv, const char *nazev, const std::function<void(testsupport::TestDatabase &)> &napln,
                   const std::function<bool(testsupport::TestDatabase &)> &mer)
{
    QCoreApplication app(argc, argv);
    try {
        testsupport::TestDatabase db;
        napln(db);
        return mer(db) ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", nazev, e.what());
        return 2;
    }
}

}  // namespace bench
