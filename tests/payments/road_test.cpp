// The road of a month's bills to their payments: the billing run of kind "Banky" and
// "Složenky", the bank files and the postal orders with their archives, then a bank
// statement and a postal payment file paying them.

#include "billing/vypocet.h"
#include "billing/zamek.h"
#include "payments/tfbanka.h"
#include "payments/tfslozen.h"
#include "payments/tftisksl.h"
#include "payments/tfzbanky.h"
#include "platform/base/files.h"
#include "import_fixture.h"

using namespace importtest;

namespace {

// Four pupils of class 5A are billed for March 2019 at 25.00 a day: two pay through bank accounts
// and two are marked "*". banka is the temporary folder that receives the bank file.
class RoadTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        ASSERT_TRUE(banka.isValid());
        conn.exec(QStringLiteral("update banka set den_platby=15, max_radku=50"));
        // m3=20 gives the 20 serving days: 20 × 25.00 = 500.00 for a pupil with no cancelled days.
        conn.exec(QStringLiteral("insert into dni (srok, pocetjidel, m3) values (?, 1, 20)"), ctx.srok);
        conn.exec(QStringLiteral("insert into ceny (srok, trida, sazba, vars) values (?, '5A', 25.00, '105')"), ctx.srok);
        // 20 serving days at 25.00, less the cancelled ones.
        zak(1, QStringLiteral("Banková Anna"), 1, QStringLiteral("1111111111"), QStringLiteral("0100"), 0);
        // Boris has two days cancelled, so his month comes to 18 × 25.00 = 450.00. Cecílie, with
        // four, comes to 16 × 25.00 = 400.00.
        zak(2, QStringLiteral("Bankový Boris"), 2, QStringLiteral("2222222222"), QStringLiteral("0300"), 2);
        // An account of "*" with an empty bank code is what puts these two into the postal run
        // rather than the bank run.
        zak(3, QStringLiteral("Poštová Cecílie"), 3, QStringLiteral("*"), {}, 4);
        zak(4, QStringLiteral("Poštový Dan"), 4, QStringLiteral("*"), {}, 0);
    }

    void zak(int id, const QString &jmeno, int cislo, const QString &ucet, const QString &kod, int odhlaseno)
    {
        conn.exec(QStringLiteral("insert into zaci (id, srok, jmeno, ulice, mesto, psc, trida, cislo_zaka, ucet, kod_banky)"
                                 " values (?, ?, ?, 'Lipová 1', 'Louňovice', '25706', '5A', ?, ?, ?)"),
                  id, ctx.srok, jmeno, cislo, ucet, kod);
        mesic(id, 3, 2019);
        // Days 1 through odhlaseno of the March row are each marked 'X'. The expected amounts show
        // that each X takes 25.00 off the bill.
        for (int den = 1; den <= odhlaseno; ++den)
            conn.exec(QStringLiteral("update jidlo set ?='X' where id=? and mesic=3"), db::Name(QStringLiteral("den%1").arg(den)), id);
        conn.exec(QStringLiteral("update jidlo set sazba=25 where id=?"), id);
    }

    // The settlement run of one kind; the payment-type filter stands in for the settlement's own.
    void vyuctovani(billing::Rezim rezim, const char *typ)
    {
        billing::ParametryVypoctu p;
        p.mesicVypoctu = 3;
        p.rokVypoctu = 2019;
        p.rezim = rezim;
        billing::Ulohy ulohy;
        const QString jen = QString::fromLatin1(typ);
        // The task deletes every disketa row whose typplatby is not typ, so the run of one kind
        // keeps only its own payers.
        const billing::Uloha filtr = [jen](billing::Vypocet &v) {
            v.prikaz(db::sql(v.conn(), QStringLiteral("delete from disketa where typplatby<>?"), jen));
        };
        (rezim == billing::rvBanky ? ulohy.Banky : ulohy.Slozenky) = filtr;
        // The billing lock is taken before the run and given to spust.
        billing::ZamekVypoctu zamek(conn);
        billing::Vypocet(ctx, p, ulohy).spust(zamek);
    }

    // Diners whose month is billed but not paid.
    QStringList neplatici()
    {
        // Each row comes out as "id castka uhrazeno" joined by spaces. Only months where the
        // billed amount differs from the paid one are listed.
        return testsupport::joinedRows(
            conn, QStringLiteral("select id, castka, uhrazeno from jidlo where jidlo=1 and mesic=3 and castka<>uhrazeno order by id"),
            u' ');
    }

    // SetUp asserts that this folder is valid before anything is written into it.
    QTemporaryDir banka;
};

TEST_F(RoadTest, BillsOfBothKindsArePaidByAStatementAndAPostalFile)
{
    // The bank bills: files for the bank and the month's archive.
    vyuctovani(billing::rvBanky, "B");
    // After the bank run all four months carry their amounts, the postal pupils included: 500.00,
    // 450.00, 400.00 and 500.00, none of them paid.
    EXPECT_EQ(neplatici(), QStringList({"1 500.00 0.00", "2 450.00 0.00", "3 400.00 0.00", "4 500.00 0.00"}));
    {
        platform::ScriptedAnswers answers;
        // The batch total 950,00 is Anna's 500.00 plus Boris's 450.00; the postal pupils are left
        // out.
        answers.expect(QStringLiteral("Součet dávky č. 1 je 950,00 Kč")).expect(QStringLiteral("Soubor vytvořen."));
        TFbanka form(ctx);
        form.rokSouboru = QStringLiteral("2019");
        form.mesicSouboru = QStringLiteral("3");
        platform::ModalDriver driver([&](QDialog &) {
            platform::setLineEdit(form, QStringLiteral("DirectoryEdit1"), banka.path());
            platform::clickButton(form, QStringLiteral("Vytvoř soubor"));
        });
        EXPECT_EQ(platform::showModal(form), QDialog::Accepted);
        EXPECT_EQ(answers.pending(), 0);
    }

    // The bank collects the file's items; its statement comes back.
    QStringList vypis = {QStringLiteral("074") + QStringLiteral("0000192000145399").leftJustified(125)};
    for (const QString &radek : platform::readTextLines(banka.filePath(QStringLiteral("abo0320.kpc")))) {
        const QStringList p = radek.split(u' ');
        // Only lines of five space-separated fields whose fourth field has eight characters become
        // statement items. The first four characters of that field are passed on to gpcItem.
        if (p.size() == 5 && p[3].size() == 8)
            vypis << gpcItem(QStringLiteral("192000145399"), p[0], p[1].toLongLong(), QStringLiteral("2"), p[2],
                             p[3].left(4), QStringLiteral("250319"));
    }
    // The header plus one item for each bank pupil.
    ASSERT_EQ(vypis.size(), 3);
    platform::writeTextLines(zdroj.filePath(QStringLiteral("BREZEN.GPC")), vypis);
    {
        TFzbanky form(ctx);
        EXPECT_EQ(protokol(importuj(form, QStringLiteral("BREZEN.GPC")), {"VS", "SLOVY"}),
                  QStringList({"0190310501|ok", "0190310502|ok"}));
    }
    // Once both items are booked, only the two postal pupils still owe.
    EXPECT_EQ(neplatici(), QStringList({"3 400.00 0.00", "4 500.00 0.00"}));

    // The postal bills: the orders printed and archived.
    vyuctovani(billing::rvSlozenky, "*");
    {
        TFtisksl form(ctx);
        form.rokSouboru = QStringLiteral("2019");
        form.mesicSouboru = QStringLiteral("3");
        platform::ReportLog log;
        platform::ModalDriver driver([&](QDialog &) {
            platform::clickButton(form, QStringLiteral("Tisk všech"));
            platform::clickButton(form, QStringLiteral("Konec"));
        });
        platform::showModal(form);
        EXPECT_EQ(driver.shown(), QStringList({"Tisk složenek"}));
        // "Tisk všech" produces a single report, and the log holds that one entry.
        EXPECT_EQ(log.entries().size(), 1);
    }
    // Cecílie pays her order at the post office; Dan does not.
    const QStringList slozenky = dbfread(program.filePath(QStringLiteral("slo/SLO1903.dbf")), {"ID", "VS", "KC"});
    EXPECT_EQ(slozenky, QStringList({"3\t190310503\t400.00", "4\t190310504\t500.00"}));
    // Cecílie's variable symbol is taken from the first archive row and put into the postal line,
    // so the payment matches her order.
    const QString vs = slozenky.value(0).section(u'\t', 1, 1);
    platform::writeTextLines(zdroj.filePath(QStringLiteral("SL0001.019")),
                             {QStringLiteral("225706 26.03.2019          400.00    ") + vs +
                              QStringLiteral("          Poštová Cecílie")});
    {
        TFslozen form(ctx);
        EXPECT_EQ(protokol(importuj(form, QStringLiteral("SL0001.019")), {"VS", "SLOVY"}),
                  QStringList({"190310503|ok"}));
    }
    EXPECT_EQ(neplatici(), QStringList({"4 500.00 0.00"}));
    // Bank payments carry 2019-03-25, the statement's date, and Cecílie's payment carries
    // 2019-03-26 from her postal line. Dan's month stays at 0.00 with no date, shown as "-".
    EXPECT_EQ(mesice(), QStringList({"1/3/1 500.00 2019-03-25", "2/3/1 450.00 2019-03-25", "3/3/1 400.00 2019-03-26",
                                     "4/3/1 0.00 -"}));
}

}  // namespace
