// Two workstations of one school on the payments' shared state: the work file "DISKETA.DBF"
// with its month archives, and a month's payment. Each workstation has its own connection.

#include "billing/zamek.h"
#include "common/dateedit.h"
#include "payments/tfzapla.h"
#include "payments/tfzbanky.h"
#include "payments/zapisuhrady.h"
#include "platform/base/zamky.h"

#include "import_fixture.h"
#include "tests/billing/vypocet_jinde.h"
#include "tests/billing/vyuctovani.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

namespace {

using importtest::ImportTest;
using importtest::obsah;

class ImportSoubehTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        vypisBrezna();
    }
    // The variable symbols of a DBF file of the program folder.
    QStringList symboly(const QString &name)
    {
        payments::ArchiveTable t(program.filePath(name), false);
        QStringList vs;
        for (t.table.First(); !t.table.Eof(); t.table.Next())
            vs << QString::fromStdString(t.table.FieldByName("VS").AsString()).trimmed();
        return vs;
    }
};

// Workstation B writes the April bank files: it holds the billing lock and has closed the
// filled work file to copy it to the month's archive when workstation A starts an import.
TEST_F(ImportSoubehTest, AnImportWaitsForTheWorkFileOfABillingRunElsewhere)
{
    billingtest::VypocetJinde staniceB(school.settings());
    ASSERT_TRUE(staniceB.ziskej());
    dbf::TDsDatabase slozkaB("DsDatabase1");
    slozkaB.SetDatabaseName(program.path().toLocal8Bit().toStdString() + "/");
    dbf::TDsDbfTable disketaB("Dbf1");
    billing::bindDisketaDbf(disketaB, slozkaB);
    billing::emptyDisketaDbf(disketaB);
    for (const char *vs : {"190410507", "190410508"})
        billing::appendDisketaRow(disketaB, {"VS", "KC", "ID", "OBJ3"}, {vs, "400.00", "7", "7"});
    disketaB.Close();

    const QStringList mesicePred = mesice();
    {
        platform::ScriptedAnswers boxy;
        boxy.expect(billing::ZamekVypoctu::zpravaObsazeno());
        TFzbanky form(ctx);
        const auto rows = importuj(form, QStringLiteral("vypis.gpc"));
        EXPECT_EQ(boxy.pending(), 0);
        EXPECT_TRUE(rows.isEmpty()) << "no protocol";
    }
    EXPECT_EQ(mesice(), mesicePred) << "nothing booked";
    EXPECT_EQ(obsah(zdroj.filePath("vypis.gpc")), obsah(importtest::fixture("vypis.gpc"))) << "the statement stays";
    EXPECT_FALSE(QFileInfo::exists(program.filePath("gpc/vypis.gpc")));

    // B's archive gets its own bills, not A's protocol.
    payments::BankExportArchive::write(disketaB, payments::BankExportArchive::path(QStringLiteral("2019"), QStringLiteral("4")),
                                       std::nullopt);
    EXPECT_EQ(symboly(QStringLiteral("kb/KB1904.dbf")), QStringList({"190410507", "190410508"}));
    staniceB.zamek.uvolni();

    // Once B is done, A's import books and gives the lock back.
    TFzbanky form(ctx);
    const auto rows = importuj(form, QStringLiteral("vypis.gpc"));
    EXPECT_EQ(protokol(rows, {"VS", "SLOVY"}).value(0), "0190310507|ok");
    EXPECT_EQ(mesice(), QStringList({"7/3/1 425.00 2019-03-14"}));
    EXPECT_TRUE(QFileInfo::exists(program.filePath("gpc/vypis.gpc")));
    EXPECT_TRUE(staniceB.zamek.ziskej()) << "the import released the lock";
}

// The payment of one diner's month as two workstations write it.
class UhradaSoubehTest : public billingtest::VyuctovaniTest {
protected:
    QString ulozena()
    {
        return hodnota("select concat(uhrazeno, ' ', ifnull(dat_uhrady, '-')) from jidlo where id=1 and mesic=3 and jidlo=1");
    }
};

TEST_F(UhradaSoubehTest, APaymentWrittenOnlyOverTheMonthAsItWasLoaded)
{
    const payments::SkolniRokUhrad rok{ctx.srok, ctx.skolniRokOd, ctx.skolniRokDo, ctx.pocetjidel};
    struct Pripad {
        const char *jinde;   // what the other workstation does between loading and writing
        payments::ZapisUhrady vysledek;
        const char *ulozeno;
    };
    const Pripad pripady[] = {
        {"", payments::ZapisUhrady::Zapsano, "525.00 2019-04-10"},
        {"update jidlo set uhrazeno=425, dat_uhrady='2019-04-02'", payments::ZapisUhrady::Zmeneno, "425.00 2019-04-02"},
        {"update jidlo set dat_uhrady='2019-04-02'", payments::ZapisUhrady::Zmeneno, "0.00 2019-04-02"},
        {"delete from jidlo", payments::ZapisUhrady::ChybiRadek, ""},
    };
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.jinde);
        conn.exec(QStringLiteral("delete from jidlo where id=1 and mesic=3"));
        mesic(1, 3, 1, "25.00");
        const payments::MesicUhrady nacteny = payments::nactiMesic(conn, rok, 1, 3);
        if (*p.jinde) {
            db::Connection jinde(school.settings());
            jinde.exec(QString::fromLatin1(p.jinde) + QStringLiteral(" where id=1 and mesic=3 and jidlo=1"));
        }
        EXPECT_EQ(payments::zapisUhradu(conn, ctx.srok, 1, 3, nacteny, *platform::Money::parse("525.00"), QDate(2019, 4, 10)),
                  p.vysledek);
        EXPECT_EQ(ulozena(), p.ulozeno);
    }
}

// The clerk of workstation A has the month on screen when workstation B books a payment of it.
TEST_F(UhradaSoubehTest, TheClerkIsToldOfAPaymentBookedElsewhereAndKeepsIt)
{
    platform::ScriptedAnswers boxy;
    boxy.expectContains("Platba za období 3/2019 se mezitím změnila");
    platform::ModalDriver driver([&](QDialog &d) {
        auto &f = static_cast<TFzapla &>(d);
        QTest::keyClicks(f.suiEditVS, "190310507");
        QTest::keyClick(f.suiEditVS, Qt::Key_Return);
        ASSERT_EQ(f.Tag, 1);
        ASSERT_EQ(f.suiNumberEditUhrazeno->text(), "0,00");

        db::Connection stanice(school.settings());
        const payments::SkolniRokUhrad rok{ctx.srok, ctx.skolniRokOd, ctx.skolniRokDo, ctx.pocetjidel};
        ASSERT_EQ(payments::zapisUhradu(stanice, ctx.srok, 1, 3, payments::nactiMesic(stanice, rok, 1, 3),
                                        *platform::Money::parse("525.00"), QDate(2019, 4, 2)),
                  payments::ZapisUhrady::Zapsano);

        f.suiNumberEditUhrazeno->setText("525,00");
        f.DateEdit1->setDate(QDate(2019, 4, 10));
        platform::clickButton(f, "Zapsat");
        EXPECT_EQ(ulozena(), "525.00 2019-04-02") << "B's payment stays";
        EXPECT_EQ(f.Tag, 1) << "the diner stays loaded";
        EXPECT_EQ(f.suiNumberEditUhrazeno->text(), "525,00");
        EXPECT_EQ(f.DateEdit1->date(), QDate(2019, 4, 2)) << "the payment as stored now";

        // Seen and confirmed, the clerk's correction is written.
        f.DateEdit1->setDate(QDate(2019, 4, 10));
        platform::clickButton(f, "Zapsat");
        EXPECT_EQ(f.Tag, 0);
    });
    TFzapla form(ctx);
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Zápis zaplacení"}));
    EXPECT_EQ(boxy.pending(), 0);
    EXPECT_EQ(ulozena(), "525.00 2019-04-10");
}

}  // namespace
