#include "exchange/windowmonths.h"

#include "common/core/datamodel.h"
#include "exchange/cardrecord.h"
#include "exchange/terminalexchange.h"
#include "platform/db/query.h"
#include "terminal_fixture.h"
#include "terminal_standin.h"
#include "tests/support/testdb.h"

#include <map>

namespace {

using namespace terminal;
using core::KodyDne;

const QString srok = QStringLiteral("20252026");
// The window from Monday 30 March to Sunday 12 April 2026; Good Friday (3 April,
// position 5) and Easter Monday (6 April, position 8) are holidays.
const QDate pondeli(2026, 3, 30);

struct Diner {
    int id;
    QString karta;
    QString skupina;
    QString jmeno;
};
const Diner novakova{1, QStringLiteral("0A1B2C3D"), QStringLiteral("2"), QStringLiteral("Nováková Jana")};
const Diner kriz{2, QStringLiteral("11112222"), QStringLiteral("7"), QStringLiteral("Kříž Petr Pavel")};

class WindowMonthsTest : public testsupport::SchoolDbTest, public CRoot {
protected:
    void SetUp() override
    {
        school.run(QStringLiteral(
            "insert into zaci (srok, id, jmeno, karta, skupina) values"
            " ('20252026',1,'Nováková Jana','0A1B2C3D','2'), ('20252026',2,'Kříž Petr Pavel','11112222','7'),"
            " ('20252026',3,'Bez Dubna','33334444','1');"
            "insert into svatky (srok, mesic, den) values ('20252026',4,3), ('20252026',4,6), ('20242025',3,31);"
            "insert into jidlo (srok, id, mesic, rok, jidlo, zrusen) values"
            " ('20252026',1,3,2026,1,''), ('20252026',1,4,2026,1,''), ('20252026',1,4,2026,2,''),"
            " ('20252026',2,3,2026,1,''), ('20252026',2,4,2026,1,'Z'), ('20252026',3,3,2026,1,''),"
            " ('20242025',1,4,2025,1,'');"
            "update jidlo set den30='X', jidlo30='1' where srok='20252026' and id=1 and mesic=3 and jidlo=1;"
            "update jidlo set den1='S', jidlo1='0', jidlo2='2', jidlo3='1', jidlo4='0', den7='i', jidlo7='1',"
            " jidlo8='A', den9='T', jidlo9='0', jidlo10='0' where srok='20252026' and id=1 and mesic=4 and jidlo=1;"
            "update jidlo set jidlo2='1' where srok='20252026' and id=2 and mesic=4;"
            "update jidlo set jidlo1='3' where srok='20242025';"));
    }

    KodyDne kody(int id, const QDate& datum, int jidlo = 1)
    {
        db::Query q(conn);
        q.addSql(QStringLiteral("select ?, ? from jidlo where srok=? and id=? and mesic=? and jidlo=?"),
                 db::Name(core::sloupecOdhlasky(datum.day())), db::Name(core::sloupecObjednavky(datum.day())),
                 srok, id, datum.month(), jidlo);
        q.open();
        return {q.field(0).asString(), q.field(1).asString()};
    }

    // The codes of the diner's 14 window days.
    QList<KodyDne> okno(int id)
    {
        QList<KodyDne> dny;
        for (int p = 1; p <= dnuOkna; ++p)
            dny << kody(id, datumPozice(pondeli, p));
        return dny;
    }

    QString zaznam(MesiceOkna& mesice, const Diner& d)
    {
        const OdeslaneDny dny = mesice.dnyProTerminal(d.id);
        EXPECT_EQ(dny.chybejiciMesic, 0);
        return zaznamKarty(d.karta, znakSkupiny(d.skupina), dny.dny, jmenoOdeslani(d.jmeno));
    }

    // The full receive's walk over the answer: each card record merged into its diner.
    std::map<int, PrijateDny> prijmi(const QStringList& odpoved)
    {
        const std::map<QString, int> podleKarty{{novakova.karta, novakova.id}, {kriz.karta, kriz.id}};
        MesiceOkna mesice(conn, srok, pondeli);
        std::map<int, PrijateDny> prijato;
        for (const QString& radek : odpoved) {
            const auto karta = prectiZaznamKarty(radek);
            if (karta && podleKarty.contains(karta->karta))
                prijato[podleKarty.at(karta->karta)] = mesice.nactiDny(podleKarty.at(karta->karta), karta->dny);
        }
        return prijato;
    }

    platform::FakeTime time{QDateTime(QDate(2026, 3, 31), QTime(6, 45))};
    TerminalStandIn terminal{local("regina")};
};

TEST_F(WindowMonthsTest, ZaznamZMesicuNormalizujeAZapise)
{
    MesiceOkna mesice(conn, srok, pondeli);
    EXPECT_EQ(zaznam(mesice, novakova),
              QStringLiteral("Q00010A1B2C3D2") + QStringLiteral("0102****0A01**") + QString(28, u'*')
                  + QStringLiteral("NovakovaJana  "));
    // Group 7 goes as "4"; a month cancelled as a whole is "*" even where "1" is ordered.
    EXPECT_EQ(zaznam(mesice, kriz),
              QStringLiteral("Q0001111122224") + QStringLiteral("11************") + QString(28, u'*')
                  + QStringLiteral("KrizPetr      "));

    // The normalised order codes are in the rows; rule 2 is skipped on weekend positions
    // but not on a holiday.
    const QList<KodyDne> ocekavane{
        {"X", "0"}, {"", "1"}, {"S", "0"}, {"", "2"}, {"", "1"}, {"", "0"}, {"", ""},
        {"", "1"},  {"i", "0"}, {"", "A"}, {"T", "0"}, {"", "1"}, {"", ""}, {"", ""}};
    EXPECT_EQ(okno(novakova.id), ocekavane);
    // Other meal kinds and other school years stay as they were.
    EXPECT_EQ(kody(1, QDate(2026, 4, 10), 2), (KodyDne{"", ""}));
    db::Query q(conn);
    q.addSql(QStringLiteral("select jidlo1, jidlo2 from jidlo where srok='20242025'"));
    q.open();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("3"));
    EXPECT_EQ(q.field(1).asString(), QString());
}

TEST_F(WindowMonthsTest, ChybejiciMesic)
{
    MesiceOkna mesice(conn, srok, pondeli);
    const OdeslaneDny odeslano = mesice.dnyProTerminal(3);
    EXPECT_EQ(odeslano.chybejiciMesic, 4);
    EXPECT_TRUE(odeslano.dny.isEmpty());
    // The March days before the missing month are normalised and stay written.
    EXPECT_EQ(kody(3, QDate(2026, 3, 31)), (KodyDne{"", "1"}));

    const PrijateDny prijato = mesice.nactiDny(3, QStringLiteral("N0000**00000**"));
    EXPECT_EQ(prijato.chybejiciMesic, 4);
    ASSERT_EQ(prijato.dny.size(), 2);
    EXPECT_EQ(kody(3, QDate(2026, 3, 30)), (KodyDne{"T", "0"}));

    // A window read for one diner knows that diner's rows only.
    MesiceOkna jeden(conn, srok, pondeli, novakova.id);
    EXPECT_EQ(jeden.dnyProTerminal(novakova.id).dny, QStringLiteral("0102****0A01**"));
    EXPECT_EQ(jeden.dnyProTerminal(kriz.id).chybejiciMesic, 3);
}

// A card record built from the meal months goes through the stand-in and comes back into
// the same day codes; weekend and holiday days come back blank. Then the terminal changes
// some days and the receive brings them in.
TEST_F(WindowMonthsTest, TamAZpetPresTerminal)
{
    MesiceOkna mesice(conn, srok, pondeli);
    const QStringList zaznamy{zaznam(mesice, novakova), zaznam(mesice, kriz)};
    const QList<KodyDne> poOdeslani = okno(novakova.id);

    ASSERT_TRUE(vymenaSTerminalem(spojeniVymeny(), cesta, Volajici::PlneOdeslani, pozadavekOdeslani(pondeli, zaznamy)).hotovo());
    EXPECT_EQ(terminal.cards.value(novakova.karta), zaznamy.first());

    VysledekVymeny prijem = vymenaSTerminalem(spojeniVymeny(), cesta, Volajici::Prijem, pozadavekPrijmu());
    ASSERT_TRUE(prijem.hotovo());
    ASSERT_EQ(prijem.pocetOdpovedi(), 2);
    std::map<int, PrijateDny> prijato = prijmi(prijem.odpoved);
    ASSERT_EQ(prijato.count(novakova.id), 1u);
    EXPECT_EQ(prijato[novakova.id].chybejiciMesic, 0);
    ASSERT_EQ(prijato[novakova.id].dny.size(), dnuOkna);

    const QList<KodyDne> poPrijmu = okno(novakova.id);
    for (int p = 1; p <= dnuOkna; ++p) {
        const QDate datum = datumPozice(pondeli, p);
        const bool volno = core::jeVikendovaPozice(p) || datum == QDate(2026, 4, 3) || datum == QDate(2026, 4, 6);
        EXPECT_EQ(poPrijmu.at(p - 1), volno ? KodyDne() : poOdeslani.at(p - 1)) << p;
        EXPECT_EQ(prijato[novakova.id].dny.at(p - 1).datum, datum);
    }

    // At the terminals: 30 March issued as "B", 31 March menu 2, 10 April cancelled.
    terminal.setDay(novakova.karta, 1, u'B');
    terminal.setDay(novakova.karta, 2, u'2');
    terminal.setDay(novakova.karta, 12, u'N');
    prijem = vymenaSTerminalem(spojeniVymeny(), cesta, Volajici::Prijem, pozadavekPrijmu());
    ASSERT_TRUE(prijem.hotovo());
    prijato = prijmi(prijem.odpoved);
    EXPECT_EQ(kody(1, QDate(2026, 3, 30)), (KodyDne{"", "B"}));
    EXPECT_EQ(kody(1, QDate(2026, 3, 31)), (KodyDne{"", "2"}));
    EXPECT_EQ(kody(1, QDate(2026, 4, 10)), (KodyDne{"T", "0"}));
    // What the receive journals: the old and the new codes of each day.
    const DenOkna& druhy = prijato[novakova.id].dny.at(1);
    EXPECT_EQ(druhy.stare, (KodyDne{"", "1"}));
    EXPECT_EQ(druhy.nove, (KodyDne{" ", "2"}));
}

} // namespace

namespace {

// A window from Monday 24 August 2026 runs into the next school year: its September days are
// not the old September row (September 2025) of this year.
TEST_F(WindowMonthsTest, DaysOfTheNextSchoolYearAreNotThisYearsRows)
{
    school.run(QStringLiteral(
        "insert into jidlo (srok, id, mesic, rok, jidlo) values ('20252026',1,8,2026,1), ('20252026',1,9,2025,1);"
        "update jidlo set jidlo24='1', jidlo25='1' where srok='20252026' and id=1 and mesic=8;"
        "update jidlo set den1='X', jidlo1='1', jidlo2='1' where srok='20252026' and id=1 and mesic=9;"));
    const QDate konecSrpna(2026, 8, 24);
    MesiceOkna mesice(conn, srok, konecSrpna);
    const OdeslaneDny odeslano = mesice.dnyProTerminal(novakova.id);
    EXPECT_EQ(odeslano.chybejiciMesic, 0);
    EXPECT_EQ(odeslano.dny.mid(8), QStringLiteral("******")) << "1 to 6 September 2026 belong to another year";

    const PrijateDny prijato = mesice.nactiDny(novakova.id, QStringLiteral("N0000**N0000**"));
    EXPECT_EQ(prijato.dny.size(), 8);
    db::Query q(conn);
    q.addSql(QStringLiteral("select den1, jidlo1, den2, jidlo2 from jidlo where srok=? and id=1 and mesic=9"), srok);
    q.open();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("X"));
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("1"));
    EXPECT_EQ(q.field(2).asString(), QString());
    EXPECT_EQ(q.field(3).asString(), QStringLiteral("1"));
}

}  // namespace
