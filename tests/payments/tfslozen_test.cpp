/*
 * Exercises TFslozen, which imports a postal-order payment file against the monthly archives under
 * slo and the diners' month rows, on top of the ImportTest fixture. brezen seeds March 2019 with
 * orders sharing one symbol, orders already paid and a September archive. importuj then runs the
 * form on a named file and returns rows that protokol turns into text. The checks cover the
 * protocol text for each payment, the month rows booked, the file moved into pslo, a bad date that
 * stops everything, and the file list built from the school's postal file number.
 */
#include "payments/tfslozen.h"

#include "import_fixture.h"

#include <QFileInfo>

using namespace importtest;

namespace {

class TFslozenTest : public ImportTest {
protected:
    // The postal-order archive and meal rows the file SL0001.001 pays (March 2019).
    void brezen()
    {
        archiv(QStringLiteral("slo/SLO1903.dbf"),
               {
                   {"190310521", "123.50", 21, 0, QStringLiteral("Nováková Eliška"), "5A", 3, "2019"},
                   // One symbol on two diners' orders.
                   {"190310522", "100.00", 22, 0, QStringLiteral("Malý Adam"), "5A", 3, "2019"},
                   {"190310522", "150.00", 23, 0, QStringLiteral("Malá Bára"), "6B", 3, "2019"},
                   {"190310518", "300.00", 18, 0, QStringLiteral("Bílá Eva"), "5A", 3, "2019"},
                   {"190310523", "280.00", 24, 0, QStringLiteral("Černý Ota"), "5A", 3, "2019"},
                   {"190310524", "20.00", 25, 0, QStringLiteral("Dvořák Jan"), "5A", 3, "2019"},
               });
        archiv(QStringLiteral("slo/slo1909.dbf"), {{"190910521", "99.00", 21, 0, QStringLiteral("Nováková Eliška"), "5A", 9, "2019"}});
        // 21, 22, 23 and 25 get unpaid March rows; 18 and 24 were already paid on 10 March, 18
        // with the same 300.00 and 24 with 200.00 against the 280.00 now arriving.
        for (qint64 id : {21, 22, 23, 25})
            mesic(id, 3, 2019);
        mesic(18, 3, 2019, "300.00", QDate(2019, 3, 10));
        mesic(24, 3, 2019, "200.00", QDate(2019, 3, 10));
    }
};

TEST_F(TFslozenTest, APostalFilePaysItsOrdersAndLeavesTheProtocol)
{
    brezen();
    soubor(QStringLiteral("SL0001.001"));
    TFslozen form(ctx);
    QSize velikost;
    const auto rows = importuj(form, QStringLiteral("SL0001.001"), [&] {
        velikost = form.size();
        form.grab().save(QStringLiteral("/tmp/tfslozen.png"));
    });
    // The dialog must open at 415 by 235.
    EXPECT_EQ(velikost, QSize(415, 235));
    // Exactly one preview, using template zsloz.pts.
    EXPECT_EQ(m_nahledu, 1);
    EXPECT_EQ(m_sablona, "zsloz.pts");
    EXPECT_EQ(protokol(rows, kPoleProtokolu),
              QStringList({
                  "190310521|123.50|ok|21|Nováková Eliška|3|2019|123.50|123.50|2019-03-14",
                  // One symbol, two diners' orders: whose payment it is the clerk decides; nothing booked.
                  "190310522|250.00|VS maji stravnici id 22, 23||Malý Adam / Malá Bára|3|2019|||2019-03-14",
                  "190310518|300.00|jiz UHRAZENO 10.03.2019|18|Bílá Eva|3|2019|300.00|300.00|2019-03-15",
                  // Paid before with another amount: that payment stays.
                  "190310523|280.00|10.03.19 uhr. 200,00|24|Černý Ota|3|2019|280.00|280.00|2019-03-15",
                  "190910521|99.00|neni soubor SLO||Příští Rok|||||2019-03-15",
                  // The payer's name stays; the month of the order is filled in.
                  "190310524|10.00|rozdil Kc v souctu||Málo Peněz|3|2019|||2019-03-16",
              }));
    EXPECT_EQ(protokol(rows, {"SPEC_SYMB", "ULICE"}).first(), "21|Lipová 12");
    // 22 and 23 stay unpaid because their shared symbol is left to the clerk; 18 and 24 keep their
    // earlier amounts and date; only 21 is booked on the 14th.
    EXPECT_EQ(mesice(), QStringList({
                            "18/3/1 300.00 2019-03-10",
                            "21/3/1 123.50 2019-03-14",
                            "22/3/1 0.00 -",
                            "23/3/1 0.00 -",
                            "24/3/1 200.00 2019-03-10",
                            "25/3/1 0.00 -",
                        }));
    // The imported file leaves the source folder, and an identical copy lands in pslo.
    EXPECT_FALSE(QFileInfo::exists(zdroj.filePath("SL0001.001")));
    EXPECT_EQ(obsah(program.filePath("pslo/SL0001.001")), obsah(fixture("SL0001.001")));
}

TEST_F(TFslozenTest, AnOrderWhoseMonthRowIsGoneIsNotCalledOk)
{
    brezen();
    // Without a month row, 21 is reported as not found instead of ok; the shared symbol is still
    // refused for both diners, and 22 stays unpaid.
    conn.exec(QStringLiteral("delete from jidlo where id in (21, 23)"));
    soubor(QStringLiteral("SL0001.001"));
    TFslozen form(ctx);
    const QStringList stavy = protokol(importuj(form, QStringLiteral("SL0001.001")), {"SLOVY"});
    EXPECT_EQ(stavy.value(0), "nenasel mesic");
    EXPECT_EQ(stavy.value(1), "VS maji stravnici id 22, 23");
    EXPECT_EQ(mesice().value(1), "22/3/1 0.00 -");
}

TEST_F(TFslozenTest, AnInvalidDateStopsItBeforeAnythingIsWritten)
{
    brezen();
    // The fixture spatne_datum.txt is placed under the name SL0001.txt.
    soubor(QStringLiteral("spatne_datum.txt"), QStringLiteral("SL0001.txt"));
    const QStringList pred = mesice();
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Soubor SL0001.txt nelze zpracovat, nic nebylo zapsáno.\nŘádek 2: datum "
                                          "„31.02.2019“"));
    TFslozen form(ctx);
    importuj(form, QStringLiteral("SL0001.txt"));
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(m_nahledu, 0);
    // Month rows, the source file and pslo are all as before, and no preview was opened.
    EXPECT_EQ(mesice(), pred);
    EXPECT_TRUE(QFileInfo::exists(zdroj.filePath("SL0001.txt")));
    EXPECT_TRUE(QDir(program.filePath("pslo")).isEmpty());
}

TEST_F(TFslozenTest, NactiListsTheFilesNamedAfterThePostalFileNumber)
{
    // Six copies under different names; only SL0001, with no extension or any extension and in any
    // letter case, should be listed.
    for (const char *name : {"SL0001.001", "sl0001.TXT", "SL0001", "SL00011.001", "XSL0001.001", "jine.001"})
        soubor(QStringLiteral("SL0001.001"), QString::fromLatin1(name));
    auto seznam = [&] {
        QStringList out;
        TFslozen form(ctx);
        platform::ModalDriver driver([&](QDialog &) {
            platform::setLineEdit(form, QStringLiteral("DirectoryEdit1"), zdroj.path());
            platform::clickButton(form, QStringLiteral("Načíst"));
            for (int i = 0; i < form.LMDListBox1->count(); ++i)
                out << form.LMDListBox1->item(i)->text();
        });
        platform::showModal(form);
        EXPECT_EQ(driver.shown(), QStringList({"Úhrada složenky"}));
        return out;
    };
    EXPECT_EQ(seznam(), QStringList({"SL0001", "SL0001.001", "sl0001.TXT"}));

    // A postal file number that is not plain letters and digits is no mask.
    for (const char *cislo : {"SL*", "", "..\\SL"}) {
        SCOPED_TRACE(cislo);
        // A postal file number with a wildcard, an empty one, or one holding a path is rejected
        // with a message, and the list stays empty.
        conn.exec(QStringLiteral("update banka set soubor_sloze=?"), QString::fromLatin1(cislo));
        platform::ScriptedAnswers answers;
        answers.expectContains(QStringLiteral("“ musí být z písmen a číslic. Opravte ho v nabídce Servis → Škola."));
        EXPECT_TRUE(seznam().isEmpty());
        EXPECT_EQ(answers.pending(), 0);
    }
}

TEST_F(TFslozenTest, NoFileFoundAndNoFileChosenAreSaid)
{
    // Only jine.001 exists, so nothing is found, and importing without a chosen file brings the
    // two messages in this order.
    soubor(QStringLiteral("SL0001.001"), QStringLiteral("jine.001"));
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Soubor úhrad složenek nebyl nalezen!"))
        .expect(QStringLiteral("Nebyl označen soubor úhrad složenek!"));
    TFslozen form(ctx);
    importuj(form, QStringLiteral("jine.001"));
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.shown().value(1).caption, "Úhrady z banky");
}

}  // namespace
