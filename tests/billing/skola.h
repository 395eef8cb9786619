#pragma once

// A small school for the billing tests: school year 2018/2019, its calendar, classes and
// helpers to add diners and meal months and to read what a run left in disketa.

#include "billing/disketadbf.h"
#include "billing/vypocet.h"
#include "billing/zamek.h"
#include "common/context.h"
#include "common/core/datamodel.h"
#include "common/core/schoolyear.h"
#include "dbf/dataset.h"
#include "platform/db/query.h"
#include "platform/dbffiles/dbftable.h"
#include "platform/base/money.h"
#include "platform/base/paths.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"
#include "tests/support/workingfolder.h"

#include <QMap>
#include <QTemporaryDir>

#include <memory>

namespace billingtest {

inline const QString kSrok = QStringLiteral("20182019");

class SkolaTest : public testsupport::SchoolDbTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(slozka.isValid());
        pracovni = std::make_unique<testsupport::WorkingFolder>(slozka.path());   // "a.txt" lands here
        ctx.srok = kSrok;
        ctx.skolniRokOd = 2018;
        ctx.skolniRokDo = 2019;
        ctx.pocetjidel = 2;
        ctx.ZConnection1 = &conn;
        conn.exec(QStringLiteral("INSERT INTO dni (srok, pocetjidel, m1, m2, m3, m4, m5, m6, m9, m10, m11, m12)"
                                 " VALUES (?, 2, 21, 20, 20, 20, 21, 20, 19, 22, 20, 15)"),
                  kSrok);
        conn.exec(QStringLiteral("INSERT INTO ceny (srok, trida, sazba, vars, dph) VALUES"
                                 " (?, '5A', 25.00, '105', 15), (?, '6B', 32.50, '106', 21),"
                                 " (?, '1', 20.00, '001', 15), (?, '11', 20.00, '011', 15),"
                                 " (?, '12', 20.00, '012', 15), (?, '13', 20.00, '013', 15)"),
                  kSrok, kSrok, kSrok, kSrok, kSrok, kSrok);
        p.mesicVypoctu = 3;
        p.rokVypoctu = 2019;
    }
    void TearDown() override { pracovni.reset(); }

    // The context's DBF folder component on the working folder: a dialog made after it keeps its
    // own "DISKETA.DBF" there.
    void slozkaDbf(dbf::TDsDatabase &dbfSlozka)
    {
        platform::useProgramFolders(dbfSlozka);
        dbfSlozka.SetDatabaseName(slozka.path().toStdString());
        dbfSlozka.SetConnected(true);
        ctx.DsDatabase1 = &dbfSlozka;
    }
    // The billing dialog made after slozkaDbf set for a run of kind 6 over March 2019, and jinde
    // bound to its work file as another holder opens it.
    template <class Dialog>
    static void behBrezna(Dialog &fdisketa, dbf::TDsDbfTable &jinde, dbf::TDsDatabase &dbfSlozka)
    {
        fdisketa.rezim = 6;
        fdisketa.mesicVypoctu = 3;
        fdisketa.rokVypoctu = 2019;
        billing::bindDisketaDbf(jinde, dbfSlozka);
    }

    void zak(int id, const QString &jmeno, const QString &trida, int cislo = 1, const QString &ucet = QStringLiteral("H"),
             const QString &kodBanky = {}, int dph = 15, const QString &pzal = QStringLiteral("0"),
             const QString &jrZaloha = QStringLiteral("0"), int jrzMesic = 0)
    {
        conn.exec(QStringLiteral("INSERT INTO zaci (id, srok, jmeno, ulice, mesto, psc, trida, cislo_zaka, skupina, ucet,"
                                 " kod_banky, spec_symb, dph, pzal, jr_zaloha, jrz_mesic, cena1, karta)"
                                 " VALUES (?, ?, ?, 'Dlouhá 1', 'Brno', '60200', ?, ?, '2', ?, ?, '77', ?, ?, ?, ?, 4.50, '0A1B')"),
                  id, kSrok, jmeno, trida, cislo, ucet, kodBanky, dph, platform::Money::parse(pzal).value(),
                  platform::Money::parse(jrZaloha).value(), jrzMesic);
    }

    // A meal month; odhlasky and objednavky map days to their codes.
    void mesic(int id, int mesic, int druh, const QString &sazba = QStringLiteral("25.00"),
               const QMap<int, QString> &odhlasky = {}, const QMap<int, QString> &objednavky = {},
               const QString &zrusen = {}, const QString &pzal = QStringLiteral("0"),
               const QString &castka = QStringLiteral("0"))
    {
        QString set;
        for (auto it = odhlasky.begin(); it != odhlasky.end(); ++it)
            set += db::sql(conn, QStringLiteral(",?=?"), db::Name(core::sloupecOdhlasky(it.key())), it.value());
        for (auto it = objednavky.begin(); it != objednavky.end(); ++it)
            set += db::sql(conn, QStringLiteral(",?=?"), db::Name(core::sloupecObjednavky(it.key())), it.value());
        conn.exec(db::sql(conn,
                          QStringLiteral("INSERT INTO jidlo SET id=?, srok=?, mesic=?, rok=?, jidlo=?, sazba=?, zrusen=?,"
                                         " pzal=?, castka=?"),
                          id, kSrok, mesic, core::kalendarniRok(mesic, 2018, 2019), druh,
                          platform::Money::parse(sazba).value(), zrusen.isEmpty() ? QStringLiteral(" ") : zrusen,
                          platform::Money::parse(pzal).value(), platform::Money::parse(castka).value())
                  + set);
    }

    // The run with the jobs given; warnings go to varovaniTexty.
    void spust(const billing::Ulohy &ulohy = {}, billing::PracovniSoubor *dbf = nullptr)
    {
        billing::ZamekVypoctu zamek(conn);
        billing::Vypocet v(ctx, p, ulohy, {}, [this](const QString &text) { varovaniTexty << text; }, dbf);
        v.spust(zamek);
        prikazu = v.pocetPrikazu();
    }

    // Rows of a query as field name (lower case) -> text.
    QList<QMap<QString, QString>> radky(const QString &sql) { return testsupport::namedRows(conn, sql); }
    QList<QMap<QString, QString>> disketa()
    {
        return radky(QStringLiteral("select * from disketa order by id, jidlo, mesic"));
    }
    // The values in the order the school's server sorts a column's text: its collation
    // decides (latin2_czech_cs puts digits after letters).
    QStringList poradiServeru(const QString &tabulka, const QString &sloupec, const QStringList &hodnoty)
    {
        conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS poradi"));
        conn.exec(db::sql(conn, QStringLiteral("CREATE TEMPORARY TABLE poradi SELECT ? AS v FROM ? LIMIT 0"), db::Name(sloupec),
                          db::Name(tabulka)));
        for (const QString &h : hodnoty)
            conn.exec(QStringLiteral("INSERT INTO poradi (v) VALUES (?)"), h);
        QStringList out;
        for (const auto &r : radky(QStringLiteral("select v from poradi order by v")))
            out << r.value(QStringLiteral("v"));
        conn.exec(QStringLiteral("DROP TEMPORARY TABLE poradi"));
        return out;
    }
    QString hodnota(const QString &sql) { return testsupport::firstValue(conn, sql, QString()); }

    QTemporaryDir slozka;
    std::unique_ptr<testsupport::WorkingFolder> pracovni;
    common::ProgramContext ctx;
    billing::ParametryVypoctu p;
    QStringList varovaniTexty;
    int prikazu = 0;
};

}  // namespace billingtest
