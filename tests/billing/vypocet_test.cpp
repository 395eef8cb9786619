#include "billing/pravidla.h"
#include "billing/vypocet.h"
#include "platform/base/files.h"
#include "tests/billing/skola.h"

using namespace billingtest;
using billing::ParametryVypoctu;

namespace {

using Radky = QList<QMap<QString, QString>>;

// The work file as a stand-in: counts what the run asks of it, or fails.
class FalesnySoubor : public billing::PracovniSoubor {
public:
    void vyprazdni() override
    {
        if (selze)
            throw std::runtime_error("DISKETA.DBF: file is in use");
        ++vyprazdneno;
    }
    void zavri() override { ++zavreno; }
    bool selze = false;
    int vyprazdneno = 0;
    int zavreno = 0;
};

class VypocetTest : public SkolaTest {
protected:
    // Diners of March 2019 (20 serving days) with the cases of the month bills.
    void skolaBrezen()
    {
        // Cancellations on three serving days; a second kind without any.
        zak(1, "Novák", "5A", 7, "*", "", 15);
        mesic(1, 3, 1, "25.00", {{4, "X"}, {5, "X"}, {6, "X"}});
        mesic(1, 3, 2, "10.00");
        // Whole month of kind 1 cancelled (its codes count nothing); a cancellation on a
        // Saturday; a bank account; the advance deducted in March.
        zak(2, "Dvořák", "5A", 11, "123456789", "0100", 15, "300.00", "500.00", 3);
        mesic(2, 3, 1, "25.00", {{1, "X"}, {4, "X"}}, {}, "Z", "200.00");
        mesic(2, 3, 2, "10.00", {{30, "i"}});
        // Permanent pattern on the Wednesdays; the savings bank's code.
        zak(3, "Svoboda", "6B", 3, "1234567890", "0800", 21);
        mesic(3, 3, 1, "32.50", {{6, "S"}, {13, "S"}, {20, "S"}, {27, "S"}});
        // A class without a price row, two kinds; an empty payment type.
        zak(4, "Černý", "7C", 1, "", "");
        mesic(4, 3, 1, "20.00");
        mesic(4, 3, 2, "5.00");
        // An account number without a bank code.
        zak(5, "Beneš", "5A", 2, "987654", "");
        mesic(5, 3, 1, "25.00");
        // Meal rows of a diner who has no row in zaci.
        mesic(9, 3, 1, "25.00");
        // Rows the March run must not take or change.
        mesic(1, 4, 1, "25.00", {}, {}, "", "0", "99.00");
        conn.exec(QStringLiteral("INSERT INTO jidlo (id, srok, mesic, rok, jidlo, sazba, castka)"
                                 " VALUES (1, '20172018', 3, 2018, 1, 20.00, 99.00)"));
    }
};

TEST_F(VypocetTest, MonthBillsOfEveryDinerAndKind)
{
    skolaBrezen();
    p.rezim = 6;
    spust();

    struct Ocekavany {
        int id, jidlo;
        QString celkem, odhlasek, pocet, kccelkem, kcodhlasek, kcpocet, pzal, jrZaloha, kc, typplatby, vs, trida;
    };
    const QList<Ocekavany> ocekavane = {
        {1, 1, "20", "3", "17", "500.00", "75.00", "425.00", "0.00", "0.00", "425.00", "*", "190310507", "5A"},
        {1, 2, "20", "0", "20", "200.00", "0.00", "200.00", "0.00", "0.00", "200.00", "*", "190310507", "5A"},
        {2, 1, "0", "0", "0", "0.00", "0.00", "0.00", "300.00", "500.00", "-200.00", "B", "190310511", "5A"},
        {2, 2, "20", "1", "19", "200.00", "10.00", "190.00", "0.00", "0.00", "190.00", "B", "190310511", "5A"},
        {3, 1, "20", "4", "16", "650.00", "130.00", "520.00", "0.00", "0.00", "520.00", "B", "190310603", "6B"},
        {4, 1, "20", "0", "20", "400.00", "0.00", "400.00", "0.00", "0.00", "400.00", "", "", "7C"},
        {4, 2, "20", "0", "20", "100.00", "0.00", "100.00", "0.00", "0.00", "100.00", "", "", "7C"},
        {5, 1, "20", "0", "20", "500.00", "0.00", "500.00", "0.00", "0.00", "500.00", "9", "190310502", "5A"},
        {9, 1, "20", "0", "20", "500.00", "0.00", "500.00", "0.00", "0.00", "500.00", "", "", ""},
    };
    const Radky rows = disketa();
    ASSERT_EQ(rows.size(), ocekavane.size());
    for (int i = 0; i < rows.size(); ++i) {
        const auto &r = rows[i];
        const Ocekavany &o = ocekavane[i];
        const std::string kde = QStringLiteral("id %1 kind %2").arg(o.id).arg(o.jidlo).toStdString();
        EXPECT_EQ(r["id"].toInt(), o.id) << kde;
        EXPECT_EQ(r["jidlo"].toInt(), o.jidlo) << kde;
        EXPECT_EQ(r["mesic"], "3") << kde;
        EXPECT_EQ(r["rok"], "2019") << kde;
        EXPECT_EQ(r["celkem"], o.celkem) << kde;
        EXPECT_EQ(r["odhlasek"], o.odhlasek) << kde;
        EXPECT_EQ(r["pocet"], o.pocet) << kde;
        EXPECT_EQ(r["kccelkem"], o.kccelkem) << kde;
        EXPECT_EQ(r["kcodhlasek"], o.kcodhlasek) << kde;
        EXPECT_EQ(r["kcpocet"], o.kcpocet) << kde;
        EXPECT_EQ(r["pzal"], o.pzal) << kde;
        EXPECT_EQ(r["jr_zaloha"], o.jrZaloha) << kde;
        EXPECT_EQ(r["kc"], o.kc) << kde;
        EXPECT_EQ(r["typplatby"], o.typplatby) << kde;
        EXPECT_EQ(r["vs"], o.vs) << kde;
        EXPECT_EQ(r["trida"], o.trida) << kde;
        EXPECT_EQ(r["dni"], "") << kde;
    }
    // The diner's data as copied from zaci; the row without a diner keeps it empty.
    EXPECT_EQ(rows[0]["jmeno"], "Novák");
    EXPECT_EQ(rows[0]["ulice"], "Dlouhá 1");
    EXPECT_EQ(rows[0]["psc"], "60200");
    EXPECT_EQ(rows[0]["spec_symb"], "77");
    EXPECT_EQ(rows[0]["karta"], "0A1B");
    EXPECT_EQ(rows[0]["cena1"], "4.50");
    EXPECT_EQ(rows[0]["dph"], "15");
    EXPECT_EQ(rows[0]["cislo_zaka"], "7");
    EXPECT_EQ(rows[2]["ucet"], "123456789");
    EXPECT_EQ(rows[2]["kod_banky"], "0100");
    EXPECT_EQ(rows[2]["zrusen"], "Z");
    EXPECT_EQ(rows[8]["jmeno"], "");
    // One warning per class without a price row, the empty class of the unknown diner too.
    EXPECT_EQ(varovaniTexty, QStringList({"neni trida ", "neni trida 7C"}));

    // The write-back: amount due and regular payment into each row of the month.
    const Radky jidlo = radky(QStringLiteral("select id, jidlo, mesic, srok, castka, pzal from jidlo order by srok, id, mesic, jidlo"));
    QStringList zapsano;
    for (const auto &r : jidlo)
        zapsano << QStringLiteral("%1/%2/%3/%4: %5 %6").arg(r["srok"], r["id"], r["mesic"], r["jidlo"], r["castka"], r["pzal"]);
    EXPECT_EQ(zapsano, QStringList({"20172018/1/3/1: 99.00 0.00", "20182019/1/3/1: 425.00 0.00", "20182019/1/3/2: 200.00 0.00",
                                    "20182019/1/4/1: 99.00 0.00", "20182019/2/3/1: -200.00 300.00",
                                    "20182019/2/3/2: 190.00 0.00", "20182019/3/3/1: 520.00 0.00",
                                    "20182019/4/3/1: 400.00 0.00", "20182019/4/3/2: 100.00 0.00",
                                    "20182019/5/3/1: 500.00 0.00", "20182019/9/3/1: 500.00 0.00"}));

    // The symbol step's script, as the scratch file keeps it.
    const QStringList a = platform::readTextLines(platform::WinPath(QStringLiteral("a.txt")));
    ASSERT_GE(a.size(), 3);
    EXPECT_EQ(a.first(), "START TRANSACTION;");
    EXPECT_EQ(a.last(), "commit;");
    EXPECT_TRUE(a[a.size() - 2].startsWith("UPDATE disketa d, pomD c SET d.vs=")) << a[a.size() - 2].toStdString();
}

// Read through the month index, without it while the server keeps it ignored, through the same
// index under another name, or without one: the same rows in the same order (ids), the same
// amounts written back.
TEST_F(VypocetTest, SameBillsWhateverIndexTheMealMonthsHave)
{
    skolaBrezen();
    p.rezim = 6;
    const auto vysledek = [this] {
        spust();
        auto rows = radky(QStringLiteral("select * from disketa order by ids"));
        for (auto &r : rows)
            r.remove(QStringLiteral("datum"));   // the moment of the run
        return rows + radky(QStringLiteral("select id, jidlo, mesic, srok, castka, pzal from jidlo order by srok, id, mesic, jidlo"));
    };
    const auto prvni = vysledek();
    ASSERT_EQ(prvni.first()["id"], "1");
    for (const char *zmena : {"ALTER TABLE jidlo ALTER INDEX jidlo_mesic IGNORED",
                              "ALTER TABLE jidlo ALTER INDEX jidlo_mesic NOT IGNORED",
                              "ALTER TABLE jidlo RENAME INDEX jidlo_mesic TO mesice_roku",
                              "ALTER TABLE jidlo DROP INDEX mesice_roku"}) {
        conn.exec(QString::fromLatin1(zmena));
        EXPECT_EQ(vysledek(), prvni) << zmena;
    }
}

TEST_F(VypocetTest, HandCheckedBillsFromPricesAndDays)
{
    // The calendar of March 2019: weekdays less the holiday on Monday 18th.
    const QDate svatek(2019, 3, 18);
    int dnu = 0;
    QList<int> streda;
    for (QDate d(2019, 3, 1); d.month() == 3; d = d.addDays(1)) {
        if (d.dayOfWeek() <= 5 && d != svatek)
            ++dnu;
        if (d.dayOfWeek() == 3)
            streda << d.day();
    }
    ASSERT_EQ(dnu, 20);
    conn.exec(QStringLiteral("UPDATE dni SET m3=? where srok=?"), dnu, kSrok);
    conn.exec(QStringLiteral("INSERT INTO svatky (srok, mesic, den) VALUES (?, 3, 18)"), kSrok);

    // Cancelled on Monday to Wednesday of the first full week.
    zak(1, "Novák", "5A", 7, "H", "", 15, "0.00");
    mesic(1, 3, 1, "25.00", {{4, "X"}, {5, "T"}, {6, "i"}});
    // The whole month cancelled: the regular payment less the advance deducted in March.
    zak(2, "Dvořák", "5A", 11, "H", "", 15, "250.00", "100.00", 3);
    mesic(2, 3, 1, "25.00", {}, {}, "Z");
    // The weekly pattern on every Wednesday; a second kind without cancellations.
    zak(3, "Svoboda", "6B", 3, "H", "", 21, "0.00");
    QMap<int, QString> vzor;
    for (int den : streda)
        vzor.insert(den, "S");
    mesic(3, 3, 1, "32.50", vzor);
    mesic(3, 3, 2, "12.00");

    p.rezim = 3 + 3;   // settlement without a final filter
    spust();

    const QMap<int, platform::Money> ocekavano = {
        {1, platform::Money(2500) * (dnu - 3)},
        {2, platform::Money::crowns(250) - platform::Money::crowns(100)},
        {3, platform::Money(3250) * (dnu - streda.size()) + platform::Money(1200) * dnu},
    };
    ASSERT_EQ(ocekavano[1], platform::Money::crowns(425));
    ASSERT_EQ(ocekavano[3], platform::Money::crowns(520 + 240));
    for (auto it = ocekavano.begin(); it != ocekavano.end(); ++it) {
        db::Query q(conn);
        q.addSql(QStringLiteral("select sum(kc) from disketa where id=?"), it.key());
        q.open();
        EXPECT_EQ(q.field(0).asMoney(), it.value()) << "diner " << it.key();
        q.close();
        q.clearSql();
        q.addSql(QStringLiteral("select sum(castka) from jidlo where srok=? and mesic=3 and id=?"), kSrok, it.key());
        q.open();
        EXPECT_EQ(q.field(0).asMoney(), it.value()) << "written back, diner " << it.key();
    }
}

TEST_F(VypocetTest, PaymentTypeRulesWithAndWithoutSavingsBank)
{
    struct Pripad {
        QString ucet, kodBanky;
        bool maSporoziro;
        QString typ;
    };
    const QList<Pripad> pripady = {
        {"*", "", false, "*"},          {"H", "", true, "H"},          {"F", "", false, "F"},
        {"", "", false, ""},            {"2345678", "", false, "2"},   {"2345678", "0300", false, "B"},
        {"1234567890", "0800", false, "B"}, {"1234567890", "0800", true, "S"}, {"H", "0800", true, "S"},
        {"*", "0100", true, "B"},
    };
    p.rezim = 6;
    for (const Pripad &c : pripady) {
        const QString kde = c.ucet + "/" + c.kodBanky + (c.maSporoziro ? " with" : " without") + " savings bank";
        conn.exec(QStringLiteral("DELETE FROM zaci"));
        conn.exec(QStringLiteral("DELETE FROM jidlo"));
        zak(1, "Novák", "5A", 7, c.ucet, c.kodBanky);
        mesic(1, 3, 1);
        ctx.maSporoziro = c.maSporoziro;
        spust();
        EXPECT_EQ(hodnota("select typplatby from disketa"), c.typ) << kde.toStdString();
        EXPECT_EQ(billing::typPlatbyZaka(c.ucet, c.kodBanky, c.maSporoziro), c.typ) << kde.toStdString();
    }
}

TEST_F(VypocetTest, ClassFilterKeepsExactlyTheListedClasses)
{
    const QStringList tridy = {"1", "11", "12", "13", "5A", "6B"};
    for (int i = 0; i < tridy.size(); ++i) {
        zak(i + 1, "Žák " + tridy[i], tridy[i], i + 1);
        mesic(i + 1, 3, 1);
    }
    // The non-payer job reads every diner; the symbol step filters them.
    billing::Ulohy ulohy;
    ulohy.Neplatici = [](billing::Vypocet &v) {
        v.prikaz(QStringLiteral("INSERT INTO disketa (id, jidlo, mesic, rok) select id, 1, 3, 2019 from zaci"));
    };
    ulohy.SmazTypPlatby = [](billing::Vypocet &) {};

    struct Pripad {
        QString filtr;
        QStringList zustanou;
    };
    const QList<Pripad> pripady = {
        {"", tridy},
        {"11,12", {"11", "12"}},                // class 1 occurs in the text but is not an item
        {"'5A','6B'", {"5A", "6B"}},            // as the list prints quote them
        {" 11 , 13", {"11", "13"}},
        {"1", {"1"}},
        {"'1'", {"1"}},
        // the server's comparison, as for every class: case counts only in a case-exact collation
        {"6b", testsupport::schoolCollation().contains(QLatin1String("_ci"))
                       || testsupport::schoolCollation().isEmpty()
                   ? QStringList{"6B"}
                   : QStringList{}},
        {"9Z", {}},
        {",", {}},
    };
    for (int rezim : {6, int(billing::rvNeplatici)}) {
        for (const Pripad &c : pripady) {
            p.rezim = qint16(rezim);
            p.filtrTrid = c.filtr;
            spust(ulohy);
            QStringList zustalo;
            for (const auto &r : disketa())
                zustalo << r["trida"];
            EXPECT_EQ(zustalo, c.zustanou) << "mode " << rezim << " filter " << c.filtr.toStdString();
        }
    }
    EXPECT_TRUE(varovaniTexty.isEmpty());
}

TEST_F(VypocetTest, DinerFilterLeavesOneDinerButWritesBackTheFilteredClasses)
{
    skolaBrezen();
    p.rezim = 6;
    p.idZaka = 1;
    p.filtrTrid = "5A";
    spust();
    const Radky rows = disketa();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["id"], "1");
    EXPECT_EQ(rows[1]["id"], "1");
    EXPECT_TRUE(varovaniTexty.isEmpty()) << "the rows of class 7C were filtered out first";
    // Every diner of 5A got the month's amounts, the other classes none.
    EXPECT_EQ(hodnota("select group_concat(distinct id order by id) from jidlo where srok='20182019' and mesic=3 and castka<>0"),
              "1,2,5");
}

TEST_F(VypocetTest, VariableSymbolPadsMonthAndPupilAndMarksAdvances)
{
    zak(1, "Novák", "5A", 7, "H", "", 15, "0", "150.00", 11);
    zak(2, "Dvořák", "6B", 123);
    mesic(1, 11, 1);
    mesic(2, 11, 1);
    mesic(1, 3, 1);
    struct Pripad {
        int mesic, rok, jenJRZ, id;
        QString vs;
    };
    const QList<Pripad> pripady = {
        {11, 2018, 0, 1, "181110507"},
        {11, 2018, 0, 2, "181110623"},
        {3, 2019, 0, 1, "190310507"},
        {11, 2018, 1, 1, "9181110507"},
    };
    billing::Ulohy ulohy;
    // The advance bill's rows as the one-time-advance job appends them: without a period.
    ulohy.VyberJrZ = [](billing::Vypocet &v) {
        v.prikaz(db::sql(v.conn(),
                         QStringLiteral("INSERT INTO disketa (id, jmeno, cislo_zaka, trida, jr_zaloha, kc)"
                                        " select id, jmeno, cislo_zaka, trida, jr_zaloha, jr_zaloha from zaci"
                                        " where srok=? and jr_zaloha<>0"),
                         v.ctx().srok));
    };
    for (const Pripad &c : pripady) {
        p.rezim = c.jenJRZ ? 6 : billing::rvSeznam;
        p.jenJRZ = qint16(c.jenJRZ);
        p.mesicVypoctu = qint16(c.mesic);
        p.rokVypoctu = qint16(c.rok);
        spust(ulohy);
        const QString vs = hodnota(QStringLiteral("select vs from disketa where id=%1 and jidlo<2").arg(c.id));
        EXPECT_EQ(vs, c.vs) << c.mesic << "/" << c.id << " advance " << c.jenJRZ;
        const QString vars = c.id == 1 ? "105" : "106";
        const billing::VariabilniSymbol s{c.jenJRZ == 1, c.rok, c.mesic, vars, c.id == 1 ? 7 : 123};
        EXPECT_EQ(s.text(), c.vs);
    }
    // The advance bill carries the request's period and writes nothing back.
    const Radky rows = disketa();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["mesic"], "11");
    EXPECT_EQ(rows[0]["rok"], "2018");
    EXPECT_EQ(rows[0]["kc"], "150.00");
    EXPECT_EQ(hodnota("select count(*) from jidlo where castka<>0"), "0");
}

TEST_F(VypocetTest, ListModesShowTheAdvanceAndWriteNothingBack)
{
    zak(1, "Novák", "5A", 7, "H", "", 15, "400.00", "300.00", 3);
    mesic(1, 3, 1, "25.00", {}, {}, "", "200.00");
    mesic(1, 3, 2, "10.00");
    mesic(1, 10, 1, "25.00");

    // Mode 100: the advance on every kind-1 row, the month's own regular payment.
    p.rezim = billing::rvSeznam;
    p.mesicVypoctu = 10;
    p.rokVypoctu = 2018;
    spust();
    Radky rows = disketa();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["jr_zaloha"], "300.00");
    EXPECT_EQ(rows[0]["kc"], "250.00");   // 22 serving days x 25.00 - 300.00
    p.mesicVypoctu = 3;
    p.rokVypoctu = 2019;
    spust();
    rows = disketa();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["pzal"], "200.00") << "the month's regular payment, not the diner's";
    EXPECT_EQ(rows[0]["kc"], "400.00");   // 500 + 200 - 300
    EXPECT_EQ(rows[1]["jr_zaloha"], "0.00");
    EXPECT_EQ(hodnota("select count(*) from jidlo where castka<>0"), "0");

    // Mode 101: kind 1 only; the advance while its deduction month is still ahead in
    // school-year order.
    struct Pripad {
        int mesic, jrzMesic;
        bool ukaze;
    };
    const QList<Pripad> pripady = {{10, 3, true}, {3, 3, false}, {5, 3, false}, {11, 12, true}, {12, 11, false},
                                   {9, 10, true}, {10, 9, false}, {2, 6, true},  {4, 0, true}};
    p.rezim = billing::rvSeznamJRZ;
    for (const Pripad &c : pripady) {
        conn.exec(QStringLiteral("DELETE FROM jidlo"));
        mesic(1, c.mesic, 1);
        mesic(1, c.mesic, 2);
        conn.exec(QStringLiteral("UPDATE zaci SET jrz_mesic=?"), c.jrzMesic);
        p.mesicVypoctu = qint16(c.mesic);
        p.rokVypoctu = qint16(core::kalendarniRok(c.mesic, 2018, 2019));
        spust();
        rows = disketa();
        ASSERT_EQ(rows.size(), 1) << "kind 1 only";
        EXPECT_EQ(rows[0]["jr_zaloha"], c.ukaze ? "300.00" : "0.00") << "month " << c.mesic << " deduction " << c.jrzMesic;
    }
}

TEST_F(VypocetTest, VatSplitByRateBasisAndYear)
{
    // Price 25.00, 20 serving days; days 1-3 cancelled (day 1 also issued "A"); issued "A"
    // on days 4-10 and "D" on days 11-13: 8 at the standard rate, 3 at the reduced, 17 eaten.
    zak(1, "Novák", "5A", 7);
    QMap<int, QString> vydano = {{1, "A"}, {11, "D"}, {12, "D"}, {13, "D"}, {14, "a"}};
    for (int d = 4; d <= 10; ++d)
        vydano.insert(d, "A");
    mesic(1, 3, 1, "25.00", {{1, "X"}, {2, "X"}, {3, "X"}}, vydano);

    struct Pripad {
        int dph, jakdph, rok, rezim;
        QString dni0, dni9, dni19, zakl0, zakl9, zakl19, dan9, dan19;
    };
    const int vykaz = billing::rvVykazDPH;
    const QList<Pripad> pripady = {
        {0, 0, 2019, vykaz, "17", "0", "0", "425.0000", "0.0000", "0.0000", "0.0000", "0.0000"},
        {15, 0, 2019, vykaz, "0", "17", "0", "0.0000", "369.5652", "0.0000", "55.4348", "0.0000"},
        {14, 0, 2012, vykaz, "0", "17", "0", "0.0000", "372.8070", "0.0000", "52.1930", "0.0000"},
        {21, 0, 2019, vykaz, "0", "0", "17", "0.0000", "0.0000", "351.2397", "0.0000", "73.7603"},
        {20, 0, 2012, vykaz, "0", "0", "17", "0.0000", "0.0000", "354.1667", "0.0000", "70.8333"},
        {21, 1, 2019, vykaz, "0", "3", "8", "0.0000", "65.2174", "165.2893", "9.7826", "34.7108"},
        {21, 2, 2019, vykaz, "0", "3", "14", "0.0000", "65.2174", "289.2562", "9.7826", "60.7438"},
        {5, 0, 2019, vykaz, "0", "3", "8", "0.0000", "65.2174", "165.2893", "9.7826", "34.7108"},
        {5, 0, 2019, billing::rvSeznam, "0", "0", "0", "0.0000", "0.0000", "0.0000", "0.0000", "0.0000"},
        {21, 1, 2019, billing::rvSeznam, "0", "0", "0", "0.0000", "0.0000", "0.0000", "0.0000", "0.0000"},
    };
    for (const Pripad &c : pripady) {
        conn.exec(QStringLiteral("UPDATE zaci SET dph=?"), c.dph);
        conn.exec(QStringLiteral("UPDATE dni SET jakdph=?"), c.jakdph);
        p.rezim = qint16(c.rezim);
        p.rokVypoctu = qint16(c.rok);
        spust();
        const Radky rows = disketa();
        ASSERT_EQ(rows.size(), 1);
        const auto &r = rows[0];
        const std::string kde = QStringLiteral("dph %1 basis %2 year %3 mode %4").arg(c.dph).arg(c.jakdph).arg(c.rok).arg(c.rezim).toStdString();
        EXPECT_EQ(r["pocet"], "17") << kde;
        EXPECT_EQ(QStringList({r["dni0"], r["dni9"], r["dni19"]}), QStringList({c.dni0, c.dni9, c.dni19})) << kde;
        EXPECT_EQ(QStringList({r["zakl0"], r["zakl9"], r["zakl19"], r["dan9"], r["dan19"]}),
                  QStringList({c.zakl0, c.zakl9, c.zakl19, c.dan9, c.dan19}))
            << kde;
    }

    // Base and tax of all eaten days add up to the amount (as the 4 decimals keep them).
    conn.exec(QStringLiteral("UPDATE zaci SET dph=15"));
    p.rezim = vykaz;
    spust();
    EXPECT_EQ(hodnota("select zakl9+dan9 from disketa"), "425.0000");
    EXPECT_EQ(hodnota("select kcpocet from disketa"), "425.00");
    for (int dph : {0, 9, 10, 12, 14, 15, 19, 20, 21, 5, 29, 30})
        EXPECT_EQ(billing::skupinaDph(dph) == billing::SkupinaDph::Mimo, dph == 5 || dph == 29 || dph == 30) << dph;
}

TEST_F(VypocetTest, ClassOverviewDayString)
{
    zak(1, "Novák", "5A", 7);
    mesic(1, 3, 1, "25.00", {{4, "X"}, {5, "i"}, {30, "T"}}, {{1, "1"}, {4, "0"}, {6, "A"}, {7, "2"}});
    mesic(1, 3, 2, "10.00", {{4, "X"}}, {}, "Z");
    billing::Ulohy ulohy;
    QStringList volano;
    ulohy.smazZaNula = [&volano](billing::Vypocet &) { volano << "smazZaNula"; };
    p.rezim = billing::rvPrehledTridy;

    struct Pripad {
        int rozdelit;
        QString dni;
    };
    const QList<Pripad> pripady = {
        {0, "---Xi" + QString(24, '-') + "T-"},
        {2, "1--XiA2" + QString(22, '-') + "T-"},
    };
    for (const Pripad &c : pripady) {
        p.rozdelit = qint16(c.rozdelit);
        spust(ulohy);
        const Radky rows = disketa();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0]["dni"], c.dni) << c.rozdelit;
        EXPECT_EQ(rows[0]["dni"].size(), 31);
        // No serving days in this mode: what was cancelled counts against nothing.
        EXPECT_EQ(rows[0]["celkem"], "0");
        EXPECT_EQ(rows[0]["odhlasek"], "3");
        EXPECT_EQ(rows[0]["pocet"], "-3");
        EXPECT_EQ(rows[0]["kcpocet"], "-75.00");
        // A month cancelled as a whole gets neither counts nor day string.
        EXPECT_EQ(rows[1]["dni"], "");
        EXPECT_EQ(rows[1]["odhlasek"], "0");
        EXPECT_EQ(rows[1]["vs"], "190310507");
    }
    EXPECT_EQ(volano, QStringList({"smazZaNula", "smazZaNula"}));
}

// Every step hook of a run, each naming itself in volano and then calling poKroku; the diner
// card's step copies the diner's meal months into disketa.
billing::Ulohy zaznamoveUlohy(QStringList &volano, const std::function<void()> &poKroku)
{
    const auto zaznam = [&volano, poKroku](const char *jmeno) {
        return [&volano, poKroku, jmeno](billing::Vypocet &) {
            volano << QLatin1String(jmeno);
            poKroku();
        };
    };
    billing::Ulohy ulohy;
    ulohy.Neplatici = zaznam("Neplatici");
    ulohy.SmazTypPlatby = zaznam("SmazTypPlatby");
    ulohy.Karta = [&volano](billing::Vypocet &v) {
        volano << "Karta";
        v.prikaz(db::sql(v.conn(),
                         QStringLiteral("INSERT INTO disketa (id, mesic, rok, sazba, jidlo, pzal)"
                                        " select id, mesic, rok, sazba, jidlo, pzal from jidlo where srok=? and id=?"),
                         v.ctx().srok, v.p().idZaka));
    };
    ulohy.VyberJrZ = zaznam("VyberJrZ");
    ulohy.Sumarne = zaznam("Sumarne");
    ulohy.Sporoziro = zaznam("Sporoziro");
    ulohy.Slozenky = zaznam("Slozenky");
    ulohy.Hotove = zaznam("Hotove");
    ulohy.Banky = zaznam("Banky");
    ulohy.Faktury = zaznam("Faktury");
    ulohy.smazZaNula = zaznam("smazZaNula");
    ulohy.smazOstaCen = zaznam("smazOstaCen");
    ulohy.pravPlatby = zaznam("pravPlatby");
    ulohy.PocetPorciDni = zaznam("PocetPorciDni");
    return ulohy;
}

// A mode with the steps it runs and what it leaves.
struct KrokyRezimu {
    int rezim, jenJRZ;
    QStringList ulohy;
    int radku;       // rows in disketa afterwards, -1: not checked
    bool zapisuje;   // amounts written back into jidlo
};

const QList<KrokyRezimu> &krokyRezimu()
{
    static const QList<KrokyRezimu> pripady = {
        {0, 0, {"Sumarne"}, 9, true},
        {1, 0, {"Sporoziro"}, 9, true},
        {2, 0, {"Slozenky"}, 9, true},
        {3, 0, {"Hotove"}, 9, true},
        {4, 0, {"Banky"}, 9, true},
        {5, 0, {"Faktury"}, 9, true},
        {7, 0, {}, 9, true},
        {9, 0, {}, 9, true},
        {1, 1, {"VyberJrZ", "Sporoziro"}, 0, false},
        {8, 1, {"VyberJrZ"}, 0, false},
        {100, 0, {}, 9, false},
        {150, 0, {}, 9, false},
        {199, 0, {}, 9, false},
        {200, 0, {"Neplatici", "SmazTypPlatby"}, 0, false},
        {201, 0, {"Neplatici", "SmazTypPlatby"}, 0, false},
        {290, 0, {"smazOstaCen"}, 9, false},
        {300, 0, {"smazZaNula"}, 9, false},
        {301, 0, {"PocetPorciDni"}, 0, false},
        {305, 0, {"PocetPorciDni"}, 0, false},
        {309, 0, {"PocetPorciDni"}, 0, false},
        {401, 0, {"Karta"}, 2, false},
        {402, 0, {"pravPlatby"}, 0, false},
        {-1, 0, {}, 0, false},
        {10, 0, {}, 0, false},
        {50, 0, {}, 0, false},
        {250, 0, {}, 0, false},
        {310, 0, {}, 0, false},
        {403, 0, {}, 0, false},
    };
    return pripady;
}

TEST_F(VypocetTest, EveryModeRunsItsStepsInOrder)
{
    skolaBrezen();
    FalesnySoubor dbf;
    QStringList volano;
    int radkuSVs = 0;
    const billing::Ulohy ulohy = zaznamoveUlohy(volano, [&] {
        radkuSVs = hodnota("select count(*) from disketa where vs<>''").toInt();
    });
    const QList<KrokyRezimu> &pripady = krokyRezimu();
    p.idZaka = 0;
    for (const KrokyRezimu &c : pripady) {
        const std::string kde = QStringLiteral("mode %1 advance %2").arg(c.rezim).arg(c.jenJRZ).toStdString();
        conn.exec(QStringLiteral("UPDATE jidlo SET castka=0"));
        conn.exec(QStringLiteral("INSERT INTO disketa (id, jmeno) VALUES (77, 'before the run')"));
        volano.clear();
        radkuSVs = 0;
        p.rezim = qint16(c.rezim);
        p.jenJRZ = qint16(c.jenJRZ);
        p.idZaka = c.rezim == billing::rvKartaZaka ? 2 : 0;
        const int predtim = dbf.vyprazdneno;
        spust(ulohy, &dbf);
        EXPECT_EQ(volano, c.ulohy) << kde;
        EXPECT_EQ(dbf.vyprazdneno, predtim + 1) << kde;
        EXPECT_EQ(hodnota("select count(*) from disketa where id=77"), "0") << kde;
        if (c.radku >= 0) {
            EXPECT_EQ(hodnota("select count(*) from disketa").toInt(), c.radku) << kde;
        }
        EXPECT_EQ(hodnota("select count(*) from jidlo where castka<>0").toInt() > 0, c.zapisuje) << kde;
        // The settlement's final jobs see the symbols written.
        if (c.rezim >= 0 && c.rezim <= 5 && c.jenJRZ == 0) {
            EXPECT_EQ(radkuSVs, 6) << kde;
        }
    }

    // The diner card's rows: the diner's data, the advance in its deduction month only.
    mesic(2, 4, 1, "25.00", {}, {}, "", "200.00");
    p.rezim = billing::rvKartaZaka;
    p.idZaka = 2;
    spust(ulohy);
    const Radky karta = disketa();
    ASSERT_EQ(karta.size(), 3);
    EXPECT_EQ(karta[0]["jmeno"], "Dvořák");
    EXPECT_EQ(karta[0]["jr_zaloha"], "500.00");
    // The settlements above wrote the diner's regular payment (300.00) into March.
    EXPECT_EQ(karta[0]["kc"], "-200.00") << "the month's regular payment less the advance";
    EXPECT_EQ(karta[0]["vs"], "190310511");
    EXPECT_EQ(karta[1]["mesic"], "4");
    EXPECT_EQ(karta[1]["jr_zaloha"], "0.00") << "April is no deduction month";
    EXPECT_EQ(karta[1]["kc"], "200.00");
    EXPECT_EQ(karta[1]["vs"], "190410511");
}

TEST_F(VypocetTest, RefusalsAndFailuresBeforeTheTableIsEmptied)
{
    skolaBrezen();
    conn.exec(QStringLiteral("INSERT INTO disketa (id, jmeno) VALUES (77, 'the last result')"));
    FalesnySoubor dbf;

    struct Pripad {
        int rezim, mesic;
        bool dbfSelze;
        QString zprava;
    };
    const QList<Pripad> pripady = {
        {1, 3, false, "chybí krok Sporoziro"},
        {200, 3, false, "chybí krok Neplatici"},
        {402, 3, false, "chybí krok pravPlatby"},
        {6, 13, false, "Měsíc výpočtu musí být 1 až 12"},
        {100, 0, false, "Měsíc výpočtu musí být 1 až 12"},
        {6, 3, true, "DISKETA.DBF"},
    };
    for (const Pripad &c : pripady) {
        p.rezim = qint16(c.rezim);
        p.mesicVypoctu = qint16(c.mesic);
        dbf.selze = c.dbfSelze;
        try {
            spust({}, &dbf);
            ADD_FAILURE() << "mode " << c.rezim << " ran";
        } catch (const std::exception &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.zprava)) << e.what();
        }
        EXPECT_EQ(hodnota("select group_concat(jmeno) from disketa"), "the last result") << c.rezim;
        EXPECT_EQ(hodnota("select count(*) from jidlo where castka<>0 and srok='20182019' and mesic=3"), "0");
    }
    EXPECT_EQ(dbf.vyprazdneno, 0);

    // A school year without its calendar row fails in the month step.
    conn.exec(QStringLiteral("DELETE FROM dni"));
    p.rezim = 6;
    p.mesicVypoctu = 3;
    EXPECT_THROW(spust(), billing::ChybaVypoctu);
}

}  // namespace
