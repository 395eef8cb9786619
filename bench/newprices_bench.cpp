// New prices of a price group from September for a school of 3000 diners with two meal kinds,
// against the test server (scripts/db start; scripts/db env). Prints one line.
#include "admin/noveceny.h"
#include "bench/benchschool.h"
#include "platform/db/connection.h"
#include "tests/support/testdb.h"


#include <chrono>
#include <cstdio>

namespace {

constexpr int kZaku = 3000;
const QString kSrok = QStringLiteral("20252026");

// Diners of 30 classes in groups "1" to "3", a meal month of each kind for each month.
void naplnSkolu(testsupport::TestDatabase &db)
{
    db::Connection &c = db.admin();
    QStringList tridy, zaci;
    for (int t = 0; t < 30; ++t)
        tridy << db::sql(c, QStringLiteral("(?,?,?,30,20)"), kSrok, QStringLiteral("T%1").arg(t), QString::number(1 + t % 3));
    c.exec(QStringLiteral("insert into ceny (srok, trida, skupina, sazba, sazba2) values ") + tridy.join(QLatin1Char(',')));
    for (int id = 1; id <= kZaku; ++id)
        zaci << db::sql(c, QStringLiteral("(?,?,?,?,30)"), kSrok, id, QStringLiteral("T%1").arg(id % 30), QString::number(1 + id % 3));
    bench::vlozMesice(c, kSrok, kZaku);
    c.exec(QStringLiteral("insert into zaci (srok, id, trida, skupina, sazba) values ") + zaci.join(QLatin1Char(',')));
}

// Statements this connection has sent so far, the asking one included.
qint64 prikazu(db::Connection &c) { return c.selectTexts(QStringLiteral("show session status like 'Questions'")).value(0).value(1).toLongLong(); }

// New prices of group "2" from September: the diners, months and classes changed, their rates,
// and the statements sent.
bool noveCeny(testsupport::TestDatabase &db)
{
    db::Connection conn(db.settings());
    admin::NoveCeny nove;
    nove.srok = kSrok;
    nove.skupina = QStringLiteral("2");
    nove.mesic = 9;
    nove.rok = 2025;
    nove.sazby = {platform::Money(3550), platform::Money(2250)};
    nove.pzal = platform::Money(70000);

    const qint64 pred = prikazu(conn);
    const auto start = std::chrono::steady_clock::now();
    const admin::ZmeneneCeny z = admin::zmenCeny(conn, nove);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    const qint64 statements = prikazu(conn) - pred - 1;

    const qint64 skupiny = kZaku / 3;   // ids with id % 3 == 1
    const bool ok = z.zaci == skupiny && z.mesice == skupiny * 24 && z.tridy == 10
                    && bench::cislo(db.admin(), QStringLiteral("select count(*) from jidlo j join zaci z on z.srok=j.srok and z.id=j.id"
                                                        " where z.skupina='2' and j.sazba=if(j.jidlo=1, 35.50, 22.50)"))
                           == skupiny * 24
                    && bench::cislo(db.admin(), QStringLiteral("select count(*) from jidlo where sazba=30")) == (kZaku - skupiny) * 24;
    std::printf("newprices diners=%d ms=%lld statements=%lld%s\n", kZaku, static_cast<long long>(ms),
                static_cast<long long>(statements), ok ? "" : " WRONG");
    return ok;
}

}  // namespace

int main(int argc, char **argv) { return bench::naSkole(argc, argv, "newprices_bench", naplnSkolu, noveCeny); }
