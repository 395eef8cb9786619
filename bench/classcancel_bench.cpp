// Class cancellation and permanent cancellations of a month for a school of 3000 diners with two
// meal kinds, against the test server (scripts/db start; scripts/db env). Prints one line per case.
#include "bench/benchschool.h"
#include "billing/zamek.h"
#include "diners/odhlaskatridy.h"
#include "diners/trvaleodhlasky.h"
#include "platform/db/connection.h"
#include "tests/support/testdb.h"

#include <QDate>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kZaku = 3000;
constexpr int kTrid = 30;
const QString kSrok = QStringLiteral("20252026");

QString trida(int id) { return QStringLiteral("%1%2").arg(1 + id % 10).arg(QChar(u'A' + (id / 10) % (kTrid / 10))); }

// Diners, a meal month of each kind for each month of the school year, and 28 October a holiday.
void naplnSkolu(testsupport::TestDatabase &db)
{
    db::Connection &c = db.admin();
    QStringList zaci;
    for (int id = 1; id <= kZaku; ++id)
        zaci << db::sql(c, QStringLiteral("(?,?,?,?)"), kSrok, id, QStringLiteral("Žák %1").arg(id), trida(id));
    bench::vlozMesice(c, kSrok, kZaku);
    c.exec(QStringLiteral("insert into zaci (srok, id, jmeno, trida) values ") + zaci.join(QLatin1Char(',')));
    c.exec(QStringLiteral("insert into svatky (srok, mesic, den) values ('20252026',10,28)"));
}

template <class F>
qint64 ms(F f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

bool classcancel(testsupport::TestDatabase &db)
{
    db::Connection conn(db.settings());
    QStringList tridy;
    for (int id = 0; id < kTrid; ++id)
        tridy << trida(id);
    tridy.removeDuplicates();
    const diners::OdhlaskaTridy o{kSrok, tridy, {1, 2}, QDate(2025, 10, 1), QDate(2025, 10, 31)};
    const qint64 t = ms([&] { diners::odhlasTridy(conn, o); });
    // October 2025 has 23 weekdays, less the holiday.
    const qint64 x = bench::cislo(db.admin(), QStringLiteral("select count(*) from jidlo where mesic=10 and den1='X' and den2='X'"
                                                      " and den28='' and den4='' and den31='X'"));
    const bool ok = x == 2 * kZaku;
    std::printf("classcancel diners=%d ms=%lld%s\n", kZaku, static_cast<long long>(t), ok ? "" : " WRONG");
    return ok;
}

// Every diner has a Monday pattern for kind 1 and an odd-week pattern for kind 2; November 2025
// has 4 Mondays and 10 weekdays in the odd ISO weeks 45 and 47.
bool permanent(testsupport::TestDatabase &db)
{
    db::Connection &c = db.admin();
    c.exec(QStringLiteral("insert into neprit (srok, id, jidlo, neprit1) select srok, id, 1, 'T' from zaci"));
    c.exec(QStringLiteral("insert into neprit (srok, id, jidlo, neprit8) select srok, id, 2, 'T' from zaci"));
    db::Connection conn(db.settings());
    billing::ZamekVypoctu zamek(conn);
    int radku = 0;
    const qint64 t = ms([&] { radku = diners::zapisTrvaleOdhlasky(conn, zamek, {kSrok, 11, 2025, false}); });
    const bool ok = radku == 2 * kZaku
                    && bench::cislo(c, QStringLiteral("select cast(sum(cena1+cena2+cena3+cena4+cena5+cena6+cena7) as signed) from disketa")) == kZaku * (4 + 10)
                    && bench::cislo(c, QStringLiteral("select count(*) from jidlo where mesic=11 and jidlo=1 and den3='S' and jidlo3='0'"
                                               " and den4='' and den24='S'")) == kZaku;
    std::printf("permanent diners=%d ms=%lld%s\n", kZaku, static_cast<long long>(t), ok ? "" : " WRONG");
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    return bench::naSkole(argc, argv, "classcancel_bench", naplnSkolu, [](testsupport::TestDatabase &db) {
        const bool ok = classcancel(db);
        return permanent(db) && ok;
    });
}
