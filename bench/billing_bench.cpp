// Billing run benchmark: generated schools of 1000 and 3000 diners with three meal kinds and
// twelve months each, in fresh databases on the test server (run with the environment that
// `scripts/db env` prints). Times a month's settlement in mode 4 and in mode 0 (the fastest of
// three runs, as the server is shared) and checks the amounts written back against its own sums;
// then once more without the indexes disketa(id, jidlo) and zaci(srok, trida), and once without
// jidlo(srok, mesic) as well, as an older school database may lack them.
//   billing_bench [DINERS...]      default: 1000 3000
#include "bench/benchmain.h"
#include "billing/ulohy.h"
#include "billing/vypocet.h"
#include "billing/zamek.h"
#include "common/context.h"
#include "common/core/datamodel.h"
#include "common/core/schoolyear.h"
#include "platform/db/query.h"
#include "platform/base/money.h"
#include "tests/support/testdb.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>

using platform::Money;

namespace {

const QString kSrok = QStringLiteral("20252026");
constexpr int kMesic = 3;
constexpr int kDruhu = 3;

// Serving days of each month in the calendar row (index 1..12).
constexpr int kDnu[13] = {0, 21, 19, 21, 20, 20, 21, 0, 0, 21, 22, 19, 16};

// Fills the school and gives the month's total the run must write back.
Money naplnSkolu(db::Connection &conn, int stravniku)
{
    conn.exec(QStringLiteral("INSERT INTO dni (srok, pocetjidel, m1, m2, m3, m4, m5, m6, m9, m10, m11, m12)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              kSrok, kDruhu, kDnu[1], kDnu[2], kDnu[3], kDnu[4], kDnu[5], kDnu[6], kDnu[9], kDnu[10], kDnu[11], kDnu[12]);
    const QStringList tridy = {"1A", "1B", "2A", "2B", "3A", "3B", "4A", "4B", "5A", "5B", "6A", "6B", "7A", "7B",
                               "8A", "8B", "9A", "9B", "SS1", "SS2"};
    QStringList ceny;
    for (int i = 0; i < tridy.size(); ++i)
        ceny << db::sql(conn, QStringLiteral("(?, ?, 28.00, ?, ?, 15)"), kSrok, tridy[i], QString::number(i % 4 + 1),
                        QStringLiteral("%1").arg(100 + i));
    conn.exec(QStringLiteral("INSERT INTO ceny (srok, trida, sazba, skupina, vars, dph) VALUES ") + ceny.join(QLatin1Char(',')));

    bench::Nahoda n;
    Money celkem;
    bench::ZapisSkoly zapis(conn, QStringLiteral("id, srok, jmeno, ulice, mesto, psc, cislo_zaka, trida, skupina, ucet, kod_banky, dph, pzal, jr_zaloha, jrz_mesic"),
                            QStringLiteral("id, srok, mesic, rok, jidlo, sazba, zrusen, pzal"));

    for (int id = 1; id <= stravniku; ++id) {
        const int t = n.dalsi(tridy.size());
        const bool banka = n.dalsi(3) == 0;
        const Money pzal = n.dalsi(4) == 0 ? Money::crowns(300) : Money();
        const Money jr = n.dalsi(10) == 0 ? Money::crowns(500) : Money();
        const int jrzMesic = jr.isZero() ? 0 : 1 + n.dalsi(12);
        zapis.zak(db::sql(conn, QStringLiteral("(?, ?, ?, 'Školní 12', 'Olomouc', '77900', ?, ?, ?, ?, ?, 15, ?, ?, ?)"), id, kSrok,
                        QStringLiteral("Stravník Příjmení %1").arg(id), id % 30 + 1, tridy[t], QString::number(t % 4 + 1),
                        banka ? QStringLiteral("1234567890") : QStringLiteral("*"), banka ? QStringLiteral("0100") : QString(),
                        pzal, jr, jrzMesic));
        for (const core::MesicRoku &mr : core::mesiceSkolnihoRoku(2025, 2026)) {
            for (int druh = 1; druh <= kDruhu; ++druh) {
                const Money sazba = druh == 1 ? Money(2800) : druh == 2 ? Money(1150) : Money(900);
                const bool zrusen = n.dalsi(40) == 0;
                QString radek = db::sql(conn, QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?"), id, kSrok, mr.mesic, mr.rok, druh, sazba,
                                        zrusen ? QStringLiteral("Z") : QStringLiteral(" "), Money::crowns(250));
                int odhlaseno = 0;
                for (int d = 1; d <= 31; ++d) {
                    const bool odhlaska = n.dalsi(8) == 0;
                    odhlaseno += odhlaska;
                    radek += odhlaska ? QStringLiteral(",'X','0'") : QStringLiteral(",' ','1'");
                }
                zapis.jidlo(radek + QLatin1Char(')'));
                if (mr.mesic != kMesic)
                    continue;
                // What the settlement must bill for this row.
                Money kc = zrusen ? Money() : sazba * (kDnu[kMesic] - odhlaseno);
                if (druh == 1)
                    kc += pzal - (jrzMesic == kMesic ? jr : Money());
                celkem += kc;
            }
        }
        zapis.dalsi();
    }
    zapis.dokonci();
    return celkem;
}

QString hodnota(db::Connection &conn, const QString &sql)
{
    db::Query q(conn);
    q.setSql(sql);
    q.open();
    return q.field(0).asString();
}

bool mer(int stravniku)
{
    testsupport::TestDatabase skola;
    db::Connection conn(skola.settings());
    const Money celkem = naplnSkolu(conn, stravniku);

    common::ProgramContext ctx = bench::kontextSkoly(conn, 2025, kDruhu);
    const billing::Ulohy ulohy = billing::vychoziUlohy();
    bool ok = true;
    // All indexes; without disketa(id, jidlo) and zaci(srok, trida); without jidlo(srok, mesic) too.
    for (const char *indexy : {"yes", "no", "no-month"}) {
        if (indexy == std::string_view("no")) {
            conn.exec(QStringLiteral("ALTER TABLE disketa DROP KEY disketa_id"));
            conn.exec(QStringLiteral("ALTER TABLE zaci DROP KEY zaci_trida"));
        }
        if (indexy == std::string_view("no-month"))
            conn.exec(QStringLiteral("ALTER TABLE jidlo DROP KEY jidlo_mesic"));
        for (int rezim : {int(billing::rvBanky), int(billing::rvSumarne)}) {
            double nejlepsi = 0;
            int prikazu = 0;
            for (int pokus = 0; pokus < 3; ++pokus) {
                conn.exec(QStringLiteral("UPDATE jidlo SET castka=0"));
                billing::ParametryVypoctu p;
                p.rezim = qint16(rezim);
                p.mesicVypoctu = kMesic;
                p.rokVypoctu = qint16(core::kalendarniRok(kMesic, 2025, 2026));
                billing::ZamekVypoctu zamek(conn);
                billing::Vypocet v(ctx, p, ulohy);
                const auto t0 = std::chrono::steady_clock::now();
                v.spust(zamek);
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                nejlepsi = pokus == 0 ? ms : std::min(nejlepsi, ms);
                prikazu = v.pocetPrikazu();

                const QString zapsano = hodnota(
                    conn, db::sql(conn, QStringLiteral("select sum(castka) from jidlo where srok=? and mesic=?"), kSrok, kMesic));
                if (zapsano != celkem.toSql()) {
                    std::fprintf(stderr, "mode %d: written back %s, expected %s\n", rezim, qPrintable(zapsano),
                                 qPrintable(celkem.toSql()));
                    ok = false;
                }
            }
            std::printf("billing diners=%d kinds=%d mode=%d indexes=%s ms=%.0f statements=%d\n", stravniku, kDruhu, rezim,
                        indexy, nejlepsi, prikazu);
            std::fflush(stdout);
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    return bench::spustMereni(argc, argv, mer);
}
