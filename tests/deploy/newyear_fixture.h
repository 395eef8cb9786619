/*
 * Fixtures for the obedar-db newyear tests. NovyRokTest's constructor fills the school database
 * with calendar, prices, diners, meal months and absences for 2024-2025 and 2025-2026. Its helpers
 * snapshot the older years, count or delete the rows of 2026-2027, and run the command with a map
 * in a temporary file. OnlineNovyRokTest adds the school's bank row and an online database of
 * diners under two ICO values. kOnlinePoRoce is what radkyOnline should return after the year.
 */
#pragma once

// A school with two years of history for obedar-db newyear, run as a school's IT person runs it.

#include "tests/deploy/schooldb_fixture.h"
#include "tests/support/qstring_print.h"

#include <QTemporaryFile>

namespace deploytest {

// A school with two years behind it: 2024-2025 and 2025-2026, two meal kinds, classes 1A, 2A,
// 3A and the staff's ZAM, money billed and paid in both years.
class NovyRokTest : public ::testing::Test {
protected:
    // conn is built from skola.settings(), which works because skola is declared before conn and
    // so is constructed first.
    NovyRokTest() : conn(skola.settings())
    {
        // Both years get the same calendar row, so the calendar the new year takes matches
        // whichever year is the template.
        for (const char *srok : {"20242025", "20252026"}) {
            skola.run(QStringLiteral("INSERT INTO dni (srok, pocetjidel, vikend, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12,"
                                     " TYDEN, cena1, jidlo1, jidlo2, vyber1, cislojidla, jakdph, barva1, barva2)"
                                     " VALUES ('%1', 2, 0, 19, 20, 21, 18, 20, 19, 0, 0, 20, 21, 19, 15,"
                                     " 38, 'Pitný režim', 'Oběd', 'Svačina', 3, 2, 1, 16744576, 65280)")
                          .arg(QLatin1String(srok)));
        }
        // Only 2025-2026 prices every class, including 2A and 3A, so a diner mapped into one of
        // those finds its prices only in that year.
        skola.run(QStringLiteral(
            "INSERT INTO ceny (srok, trida, OZNACENI, sazba, sazba2, skupina, vars, dph, cena1) VALUES"
            " ('20242025', '1A', 'první', 29.00, 9.00, '1', '101', 15, 5.00),"
            " ('20252026', '1A', 'první', 30.00, 10.00, '1', '101', 15, 5.00),"
            " ('20252026', '2A', 'druhá', 31.50, 11.00, '2', '102', 15, 5.50),"
            " ('20252026', '3A', 'třetí', 33.00, 12.50, '3', '103', 15, 6.00),"
            " ('20252026', 'ZAM', 'zaměstnanci', 60.00, 20.00, '9', '900', 21, 0)"));
        // An id can recur across years, as Adam's id 1 does. cislo is the pupil number: Cyril in
        // 1A and Adam in 2A both have 1, so mapping 1A and 2A into the same class gives a clash.
        struct Stravnik {
            int id;
            const char *srok, *jmeno, *trida;
            int cislo;
        } const stravnici[] = {
            {1, "20242025", "Adam Ácha", "1A", 1}, {6, "20242025", "Filip Fiala", "1A", 2},
            {1, "20252026", "Adam Ácha", "2A", 1}, {2, "20252026", "Bára Bílá", "1A", 2},  {3, "20252026", "Cyril Čech", "1A", 1},
            {4, "20252026", "Dana Dušková", "3A", 1}, {5, "20252026", "Eva Erbenová", "ZAM", 0},
        };
        for (const Stravnik &s : stravnici) {
            // Every diner gets the same address, bank account and deposit amounts; the card is
            // "CH" plus the id, so id 3 gets CH3.
            skola.admin().exec(db::sql(skola.admin(),
                                       "INSERT INTO zaci (id, srok, jmeno, ulice, mesto, psc, cislo_zaka, trida, skupina, sazba, dph,"
                                       " pzal, jr_zaloha, jrz_mesic, ucet, kod_banky, karta, heslo)"
                                       " VALUES (?, ?, ?, 'Školní 5', 'Louny', '44001', ?, ?, '1', 30.00, 15, 500.00, 200.00, 3,"
                                       " '123456789', '0800', ?, '4711')",
                                       s.id, s.srok, s.jmeno, s.cislo, s.trida, QStringLiteral("CH%1").arg(s.id)));
            // Two meal kinds times twelve months give 24 jidlo rows per diner.
            for (int k = 1; k <= 2; ++k) {
                for (int m = 1; m <= 12; ++m) {
                    // Cyril takes no snack all year; every month is billed and paid.
                    const bool zrusen = s.id == 3 && k == 2;
                    // The calendar year is the first four digits of srok, plus one for months
                    // before September: srok 20252026 with month 1 gives 2026, and with month 9
                    // gives 2025.
                    skola.admin().exec(db::sql(skola.admin(),
                                               "INSERT INTO jidlo (id, srok, mesic, rok, jidlo, trida, sazba, zrusen, pzal, castka,"
                                               " uhrazeno, dat_uhrady, den3) VALUES (?, ?, ?, ?, ?, ?, 30.00, ?, 500.00, 612.37,"
                                               " 600.00, '2025-10-05', 'X')",
                                               s.id, s.srok, m, QString::fromLatin1(s.srok).left(4).toInt() + (m < 9 ? 1 : 0), k,
                                               s.trida, zrusen ? "Z" : " "));
                }
                // One neprit row per diner and meal kind; only diner 2's second kind has "T" in
                // neprit5.
                skola.admin().exec(db::sql(skola.admin(),
                                           "INSERT INTO neprit (srok, id, trida, jidlo, neprit5) VALUES (?, ?, ?, ?, ?)", s.srok,
                                           s.id, s.trida, k, s.id == 2 && k == 2 ? "T" : " "));
            }
        }
    }

    // Everything of the years before, as text, to the heller.
    QList<QList<QStringList>> staraLeta()
    {
        QList<QList<QStringList>> radky;
        // Rows are ordered by their leading columns, so two snapshots compare equal whatever order
        // the server returns them in.
        for (const char *tabulka : {"dni", "ceny", "zaci", "jidlo", "neprit"})
            radky << conn.selectTexts(QStringLiteral("select * from %1 where srok<'20262027' order by 1, 2, 3, 4")
                                          .arg(QLatin1String(tabulka)));
        radky << conn.selectTexts(QStringLiteral("select * from svatky where srok<'20262027' order by 1, 2, 3"));
        return radky;
    }
    // Sums the 2026-2027 rows over all six tables; 0 means nothing of the new year was written.
    int radkuNovehoRoku()
    {
        int n = 0;
        for (const char *tabulka : {"dni", "ceny", "zaci", "jidlo", "neprit", "svatky"})
            n += testsupport::firstValue(conn, QStringLiteral("select count(*) from %1 where srok='20262027'").arg(QLatin1String(tabulka))).toInt();
        return n;
    }
    // The rows of 2026-2027, for the next case to make it again.
    void smazNovyRok()
    {
        for (const char *tabulka : {"dni", "ceny", "zaci", "jidlo", "neprit", "svatky"})
            skola.run(QStringLiteral("DELETE FROM %1 WHERE srok='20262027'").arg(QLatin1String(tabulka)));
    }
    // obedar-db newyear with the map's text; dalsiHesla follow the school's password.
    Vysledek novyRok(const QString &mapa, const QStringList &dalsi = {}, const QStringList &dalsiHesla = {})
    {
        QStringList argumenty = QStringList{"newyear", "--host", "127.0.0.1", "--port", QString::number(skola.settings().port),
                                            "--database", skola.name()}
                                + dalsi;
        // A null map leaves out --map, while an empty non-null string still writes an empty file.
        if (!mapa.isNull()) {
            // The file is kept in soubor so it outlives the run; each call replaces the previous
            // one.
            soubor = std::make_unique<QTemporaryFile>();
            EXPECT_TRUE(soubor->open());
            soubor->write(mapa.toUtf8());
            soubor->flush();
            argumenty << QStringLiteral("--map") << soubor->fileName();
        }
        // The school's password is answered first, then dalsiHesla in their order.
        return obedarDb(argumenty, QStringList{skola.settings().password} + dalsiHesla);
    }

    testsupport::TestDatabase skola;
    db::Connection conn;
    std::unique_ptr<QTemporaryFile> soubor;
};

// A school on the ordering site: the online database with last year's classes of its diners,
// a leaver's row and another school's diner of the same id.
class OnlineNovyRokTest : public NovyRokTest {
protected:
    OnlineNovyRokTest()
    {
        // The bank row carries the same ICO as the school's online rows. The apostrophe is doubled
        // for SQL, and kOnlinePoRoce expects the name O'Bílá to reach the online row.
        skola.run(QStringLiteral("INSERT INTO banka (nazev, ico) VALUES ('ZŠ Louny', '70985103');"
                                 " UPDATE zaci SET jmeno='Bára O''Bílá' WHERE id=2"));
        // Another school's diner shares id 1 with Adam; kOnlinePoRoce keeps that row unchanged.
        online.run(QStringLiteral("INSERT INTO zaci (ICO, ID, JMENO, TRIDA, SKUPINA, HESLO) VALUES"
                                  " ('70985103', 1, 'Adam Ácha', '2A', '2', '1111'), ('70985103', 2, 'Bára Bílá', '1A', '1', '2222'),"
                                  " ('70985103', 3, 'Cyril Čech', '1A', '1', '3333'), ('70985103', 4, 'Dana Dušková', '3A', '3', '4444'),"
                                  " ('70985103', 5, 'Eva Erbenová', 'ZAM', '1', '5555'), ('11111111', 1, 'Jiný Žák', '5B', '5', '9')"));
    }
    QStringList volbyOnline(const QString &port) const
    {
        // The online database's name also serves as its user name; the caller chooses the port.
        return {"--online", online.name(), "--online-user", online.name(), "--online-port", port};
    }
    // Each row is joined with "|" in the form used by kOnlinePoRoce, ordered by ICO and then ID.
    QStringList radkyOnline() { return testsupport::joinedRows(online.admin(), QStringLiteral("select ICO, ID, JMENO, TRIDA, SKUPINA, HESLO from zaci order by ICO, ID")); }

    testsupport::TestDatabase online{testsupport::TestDatabase::Online, QStringLiteral("QXTvolbaka")};
};

// The online rows after the year made with the map 1A=2A, 2A=3A, 3A=.
inline const QStringList kOnlinePoRoce{
    "11111111|1|Jiný Žák|5B|5|9",          "70985103|1|Adam Ácha|3A|3|1111",     "70985103|2|Bára O'Bílá|2A|2|2222",
    "70985103|3|Cyril Čech|2A|2|3333",     "70985103|4|Dana Dušková|3A|3|4444", "70985103|5|Eva Erbenová|ZAM|9|5555",
};

}  // namespace deploytest
