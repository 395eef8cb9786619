// Portions per day benchmark: generated schools of 1000 and 3000 diners with two meal kinds and
// twelve months each, in fresh databases on the test server (run with the environment that
// `scripts/db env` prints). Times mode 301 over the whole school year (the fastest of three runs,
// as the server is shared) and checks the totals against its own count of the generated codes.
//   portions_bench [DINERS...]      default: 1000 3000
#include "bench/benchmain.h"
#include "billing/porce.h"
#include "billing/ulohy.h"
#include "billing/vypocet.h"
#include "billing/zamek.h"
#include "common/context.h"
#include "common/core/datamodel.h"
#include "common/core/daycodes.h"
#include "common/core/schoolyear.h"
#include "platform/db/query.h"
#include "platform/base/money.h"
#include "tests/support/testdb.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cstdio>

using platform::Money;

namespace {

const QString kSrok = QStringLiteral("20252026");
constexpr int kDruhu = 2;
const QDate kOd(2025, 9, 1);
const QDate kDo(2026, 8, 31);
const QList<QDate> kSvatky = {{2025, 10, 28}, {2025, 11, 17}, {2025, 12, 24}, {2025, 12, 25}, {2025, 12, 26},
                              {2026, 1, 1},   {2026, 4, 6},   {2026, 5, 1},   {2026, 5, 8}};
// Each diner draws one of the three groups. Totals are kept per kind and group.
const QStringList kSkupiny = {"1", "2", "3"};
// Order codes of a day that is not cancelled, and how often each comes.
const QStringList kObjednavky = {"1", "1", "1", "1", "2", "3", "A", "B", "D", "E", "F", "4", ""};

// Totals of one meal kind and group: celkem, odhlasek, obj1..3, vyd1..3, and the price sum.
struct Soucet {
    // Indices 0 and 1 hold celkem and odhlasek, 2 to 4 hold obj1 to obj3, and 5 to 7 hold vyd1 to
    // vyd3. mer reads them in the same order.
    int pocty[8] = {};
    Money kccelkem;
};

// A day counts only if it is not a weekend and is not in kSvatky, which naplnSkolu also stores in
// svatky.
bool pracovni(const QDate &d) { return !core::jeVikend(d) && !kSvatky.contains(d); }

// Fills the school and gives the totals mode 301 must leave, by "kind|group".
QMap<QString, Soucet> naplnSkolu(db::Connection &conn, int stravniku)
{
    // Records the number of meal kinds for the school year.
    conn.exec(QStringLiteral("INSERT INTO dni (srok, pocetjidel) VALUES (?, ?)"), kSrok, kDruhu);
    QStringList svatky;
    for (const QDate &d : kSvatky)
        svatky << db::sql(conn, QStringLiteral("(?, ?, ?)"), kSrok, d.month(), d.day());
    conn.exec(QStringLiteral("INSERT INTO svatky (srok, mesic, den) VALUES ") + svatky.join(QLatin1Char(',')));

    // Created with the fixed argument 7. Every value drawn from it, for groups, cancelled months,
    // cancelled days and order codes, feeds both the data written and the expected totals.
    bench::Nahoda n(7);
    QMap<QString, Soucet> soucty;
    bench::ZapisSkoly zapis(conn, QStringLiteral("id, srok, jmeno, trida, skupina, ucet"),
                            QStringLiteral("id, srok, mesic, rok, jidlo, sazba, zrusen"));

    for (int id = 1; id <= stravniku; ++id) {
        const QString skupina = kSkupiny[n.dalsi(kSkupiny.size())];
        zapis.zak(db::sql(conn, QStringLiteral("(?, ?, ?, '5A', ?, 'H')"), id, kSrok, QStringLiteral("Stravník %1").arg(id), skupina));
        for (const core::MesicRoku &mr : core::mesiceSkolnihoRoku(2025, 2026)) {
            for (int druh = 1; druh <= kDruhu; ++druh) {
                const Money sazba = druh == 1 ? Money(3150) : Money(1200);
                // A month drawn as cancelled is still written with its days, but it adds nothing
                // to the totals.
                const bool zrusen = n.dalsi(40) == 0;
                Soucet &s = soucty[QStringLiteral("%1|%2").arg(druh).arg(skupina)];
                // The row is left open here. Each of the 31 days appends its cancel flag and order
                // code, and the closing parenthesis is added when the row is passed to
                // zapis.jidlo.
                QString radek = db::sql(conn, QStringLiteral("(?, ?, ?, ?, ?, ?, ?"), id, kSrok, mr.mesic, mr.rok, druh, sazba,
                                        zrusen ? QStringLiteral("Z") : QStringLiteral(" "));
                for (int d = 1; d <= 31; ++d) {
                    // A cancelled day is written as "X" with order "0".
                    const bool odhlaska = n.dalsi(8) == 0;
                    const QString objednavka = odhlaska ? QStringLiteral("0") : kObjednavky[n.dalsi(kObjednavky.size())];
                    // All 31 day pairs are written and drawn even for dates that do not exist,
                    // such as 30 February. This keeps the row width fixed and the random sequence
                    // independent of the calendar.
                    radek += db::sql(conn, QStringLiteral(",?,?"), odhlaska ? QStringLiteral("X") : QString(), objednavka);
                    const QDate den(mr.rok, mr.mesic, d);
                    if (zrusen || !den.isValid() || !pracovni(den))
                        continue;
                    // A counted day adds one to celkem and adds the month's rate to the price sum,
                    // whether or not it was cancelled.
                    ++s.pocty[0];
                    s.kccelkem += sazba;
                    s.pocty[1] += odhlaska;
                    const core::Porce p = core::porceZObjednavky(objednavka);
                    // Menu m adds to index 1+m for objm unless the code does not count. Only
                    // VydanoAObjednano also adds to index 4+m for vydm.
                    if (p.druh != core::Porce::Druh::Nepocita)
                        ++s.pocty[1 + p.menu];
                    if (p.druh == core::Porce::Druh::VydanoAObjednano)
                        ++s.pocty[4 + p.menu];
                }
                zapis.jidlo(radek + QLatin1Char(')'));
            }
        }
        zapis.dalsi();
    }
    zapis.dokonci();
    return soucty;
}

bool mer(int stravniku)
{
    testsupport::TestDatabase skola;
    db::Connection conn(skola.settings());
    const QMap<QString, Soucet> ocekavano = naplnSkolu(conn, stravniku);

    // Builds a context for a school year starting in 2025 with two meal kinds.
    common::ProgramContext ctx = bench::kontextSkoly(conn, 2025, kDruhu);
    bool ok = true;
    double nejlepsi = 0;
    int prikazu = 0;
    // Each of the three runs gets a new lock and calculation, and its output is checked. The time
    // kept is the fastest run and the statement count is from the last run.
    for (int pokus = 0; pokus < 3; ++pokus) {
        billing::ParametryVypoctu p;
        // Runs the per-group portions mode over the whole school year from kOd to kDo.
        p.rezim = billing::rvPorceSkupiny;
        p.datumOd = QDateTime(kOd, QTime(0, 0));
        p.datumDo = QDateTime(kDo, QTime(0, 0));
        billing::ZamekVypoctu zamek(conn);
        billing::Vypocet v(ctx, p, billing::vychoziUlohy());
        const auto t0 = std::chrono::steady_clock::now();
        v.spust(zamek);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        nejlepsi = pokus == 0 ? ms : std::min(nejlepsi, ms);
        prikazu = v.pocetPrikazu();

        db::Query q(conn);
        q.setSql(QStringLiteral("select * from disketa order by ids"));
        q.open();
        QStringList klice;
        for (q.first(); !q.eof(); q.next()) {
            // The key is built as "kind|group", the same shape naplnSkolu uses.
            const QString klic = q.field(QStringLiteral("jidlo")).asString() + QLatin1Char('|') + q.field(QStringLiteral("skupina")).asString();
            klice << klic;
            // A key that was never expected gives a zeroed Soucet, so an unexpected row fails on
            // every nonzero count.
            const Soucet &s = ocekavano.value(klic);
            int i = 0;
            for (const char *pole : {"celkem", "odhlasek", "obj1", "obj2", "obj3", "vyd1", "vyd2", "vyd3"}) {
                if (q.field(QString::fromLatin1(pole)).asInteger() != s.pocty[i++]) {
                    // i has already been incremented at this point, so the expected value is at
                    // i-1.
                    std::fprintf(stderr, "%s %s: %lld, expected %d\n", qPrintable(klic), pole,
                                 q.field(QString::fromLatin1(pole)).asInteger(), s.pocty[i - 1]);
                    ok = false;
                }
            }
            if (q.field(QStringLiteral("kccelkem")).asMoney() != s.kccelkem) {
                std::fprintf(stderr, "%s kccelkem: %s, expected %s\n", qPrintable(klic),
                             qPrintable(q.field(QStringLiteral("kccelkem")).asMoney().toSql()), qPrintable(s.kccelkem.toSql()));
                ok = false;
            }
        }
        // The comparison includes order. Rows read by ids must come out in the sorted key order of
        // QMap, and missing or extra rows also fail here.
        if (klice != ocekavano.keys()) {
            std::fprintf(stderr, "rows %s, expected %s\n", qPrintable(klice.join(' ')), qPrintable(ocekavano.keys().join(' ')));
            ok = false;
        }
    }
    std::printf("portions diners=%d ms=%.0f statements=%d\n", stravniku, nejlepsi, prikazu);
    // Flushed so that each size's line appears before the next, larger school is filled.
    std::fflush(stdout);
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    return bench::spustMereni(argc, argv, mer);
}
