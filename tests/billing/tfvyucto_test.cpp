/*
 * Drives the TFvyucto billing window through the VyuctovaniTest fixture, whose ukaz shows the
 * window, runs a callback on it and returns the dialog titles shown. The choice of kind
 * (suiRadioGroup1) enables or checks the other groups, and Generuj fills disketa through the
 * billing dialog, whose settings stay readable in disketa. After a run, the print and hand-over
 * buttons are enabled until a choice that affects the run changes. Other tests map choices to
 * report templates, check the row order and the text of the printed reports, and run the xls
 * export program.
 */
#include "billing/pravidla.h"
#include "common/ovladace.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/base/zamky.h"
#include "platform/print/reportlayout.h"
#include "tests/billing/vyuctovani.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>

using namespace billingtest;

namespace {

// Checked item and whether the group can be used, for the three groups under the kind.
QString skupiny(TFvyucto &f)
{
    // Describes the window as one string. For each of groups 2 to 4 it gives the checked id, with
    // an x when the group box is disabled, then JRZ or - and Generuj or -. For example, "-1x 0 0
    // JRZ Generuj" means group 2 has nothing checked and is disabled, groups 3 and 4 are enabled
    // on item 0, and the JRZ box and Generuj are enabled.
    QStringList out;
    const QList<QPair<QButtonGroup *, const char *>> g = {
        {f.suiRadioGroup2, "suiRadioGroup2"}, {f.suiRadioGroup3, "suiRadioGroup3"}, {f.suiRadioGroup4, "suiRadioGroup4"}};
    for (const auto &[grp, name] : g)
        out << QStringLiteral("%1%2").arg(grp->checkedId()).arg(platform::child<QGroupBox>(f, name).isEnabled() ? "" : "x");
    out << (f.suiCheckBoxJRZ->isEnabled() ? QStringLiteral("JRZ") : QStringLiteral("-"));
    out << (f.suiButton1->isEnabled() ? QStringLiteral("Generuj") : QStringLiteral("-"));
    return out.join(QLatin1Char(' '));
}

// Kind 0 is Sumárně. Kind 1 (savings bank) without maSporoziro disables every group and Generuj,
// while kind 4 behaves the same with or without it.
TEST_F(VyuctovaniTest, TheKindSetsTheOtherChoicesAndNothingIsPrintableBeforeARun)
{
    struct Pripad {
        int druh;
        bool sporoziro;
        QString stav;   // " Rozdělit podle ", " Výběr ", " Setřídit podle " (x: disabled), JRZ, Generuj
    };
    const QList<Pripad> pripady = {
        {1, true, "-1x 0 0 JRZ Generuj"},     {2, true, "-1x 0 0x JRZ Generuj"},  {3, true, "-1x 0 0x JRZ Generuj"},
        {4, true, "-1x 0 0 JRZ Generuj"},     {5, true, "-1x 0 0x JRZ Generuj"},  {0, true, "0 -1x -1x - Generuj"},
        {1, false, "-1x -1x -1x JRZ -"},      {4, false, "-1x 0 0 JRZ Generuj"},
    };
    // The window opens on the clock's month, 7/2019; choosing month 9 turns the year to 2018
    // because the school year 2018/2019 starts in September.
    platform::FakeTime cervenec(QDateTime(QDate(2019, 7, 10), QTime(8, 0)));
    for (const bool sporoziro : {true, false}) {
        ctx.maSporoziro = sporoziro;
        const QStringList shown = ukaz([&](TFvyucto &f) {
            EXPECT_EQ(f.obdobi->suiSpinEdit1->value(), 7);
            EXPECT_EQ(f.obdobi->suiNumberEdit2->text(), "2019");
            EXPECT_EQ(skupiny(f), "0 -1x -1x - Generuj") << "Sumárně on show";
            EXPECT_FALSE(f.suiCheckBoxJRZ->isChecked());
            EXPECT_FALSE(f.suiCheckBoxSoucty->isHidden());
            EXPECT_TRUE(f.suiButton7->isHidden()) << "no export program in the current folder";
            EXPECT_EQ(tiskova(f), QStringList());
            f.obdobi->suiSpinEdit1->setValue(9);
            EXPECT_EQ(f.obdobi->suiNumberEdit2->text(), "2018");
            for (const Pripad &c : pripady) {
                if (c.sporoziro != sporoziro)
                    continue;
                // JRZ is ticked before each click so the check shows that kind 0 unticks it and
                // every other kind keeps it.
                f.suiCheckBoxJRZ->setChecked(true);
                klikni(f, QStringLiteral("suiRadioGroup1_%1").arg(c.druh));
                EXPECT_EQ(skupiny(f), c.stav) << "kind " << c.druh << (sporoziro ? "" : " without savings bank");
                EXPECT_EQ(f.suiCheckBoxJRZ->isChecked(), c.druh != 0);
            }
        });
        EXPECT_EQ(shown, QStringList({"Vyúčtování"}));
    }

    // One meal kind: no "součty".
    ctx.pocetjidel = 1;
    ukaz([](TFvyucto &f) {
        EXPECT_TRUE(f.suiCheckBoxSoucty->isHidden());
        EXPECT_FALSE(f.suiCheckBoxSoucty->isChecked());
    });
}

// The hand-overs of a billing run, each noting what it opened in predano.
billing::PredaniVyuctovani zaznamPredani(QStringList &predano)
{
    // The lambdas keep a reference to predano, so the list must outlive the returned hand-overs.
    billing::PredaniVyuctovani predani;
    predani.tiskSlozenek = [&predano](QWidget *v, const QString &m, const QString &r) {
        EXPECT_NE(v, nullptr);
        predano << "složenky " + m + "/" + r;
    };
    predani.souborDoSporitelny = [&predano](QWidget *) { predano << "spořitelna"; };
    predani.souborDoBanky = [&predano](QWidget *, const QString &m, const QString &r) { predano << "banka " + m + "/" + r; };
    return predani;
}

// A kind of billing run with what it leaves in disketa and offers afterwards.
struct GenerujPripad {
    int druh;
    bool jrz;
    QStringList radky;       // id|jidlo|kc|vs
    QStringList tlacitka;    // enabled after the run
    QString predani;         // what the hand-over button opened
};

const QList<GenerujPripad> &generujPripady()
{
    // One row per run, given as id|jidlo|kc|vs. Kind 5 with JRZ bills only the advance, so jidlo
    // is 0 and the symbol gains a leading 9. Kind 0 gives one sum per meal kind with no symbol.
    static const QList<GenerujPripad> pripady = {
        {1, false, {"4|1|585.00|190310604"}, {"Tisk", "Soubor do spořitelny", "xls"}, "spořitelna"},
        {2, false, {"2|1|800.00|190310511"}, {"Tisk", "Tisk složenek", "xls"}, "složenky 3/2019"},
        {3, false, {"1|1|475.00|190310507", "1|2|200.00|190310507", "6|1|400.00|190301101", "7|1|650.00|190310605"},
         {"Tisk", "xls"}, ""},
        {4, false, {"3|1|650.00|190310603"}, {"Tisk", "Soubor do banky", "xls"}, "banka 3/2019"},
        {5, false, {"5|1|400.00|190310502"}, {"Tisk", "xls"}, ""},
        {5, true, {"5|0|100.00|9190310502"}, {"Tisk", "xls"}, ""},
        {0, false, {"0|1|4060.00|", "0|2|200.00|"}, {"Tisk", "xls"}, ""},
    };
    return pripady;
}

TEST_F(VyuctovaniTest, GenerujBillsTheKindAndOffersItsHandOverUntilTheChoiceChanges)
{
    QStringList predano;
    billing::PredaniVyuctovani predani = zaznamPredani(predano);
    const QList<GenerujPripad> &pripady = generujPripady();
    const QStringList shown = ukaz(
        [&](TFvyucto &f) {
            f.obdobi->suiSpinEdit1->setValue(3);
            for (const GenerujPripad &c : pripady) {
                const std::string kde = QStringLiteral("kind %1%2").arg(c.druh).arg(c.jrz ? " JRZ" : "").toStdString();
                predano.clear();
                klikni(f, QStringLiteral("suiRadioGroup1_%1").arg(c.druh));
                f.suiCheckBoxJRZ->setChecked(c.jrz);
                ASSERT_TRUE(platform::clickButton(f, "Generuj")) << kde;
                EXPECT_EQ(disketa.rezim, c.druh) << kde;
                EXPECT_EQ(disketa.mesicVypoctu, 3);
                EXPECT_EQ(disketa.rokVypoctu, 2019);
                EXPECT_EQ(disketa.rozdelit, c.druh == 0 ? 0 : -1) << kde;
                EXPECT_EQ(disketa.setridit, c.druh == 0 ? -1 : 0) << kde;
                EXPECT_EQ(disketa.idZaka, 0);
                EXPECT_EQ(disketa.filtrTrid, "");
                EXPECT_EQ(disketa.jenJRZ, 0) << "cleared when the run closed";
                EXPECT_EQ(radkyDisketa("id,jidlo,kc,vs"), c.radky) << kde;
                EXPECT_EQ(tiskova(f), c.tlacitka) << kde;
                // click() does nothing on a disabled button, so only the hand-over of the kind
                // just run is recorded.
                for (QPushButton *b : {f.suiButton4, f.suiButton5, f.suiButton2})
                    b->click();
                EXPECT_EQ(predano.join(","), c.predani) << kde;
            }

            // Any other choice, the month too, needs a new run first.
            const QList<std::function<void()>> zmeny = {
                [&] { klikni(f, "suiRadioGroup4_1"); }, [&] { klikni(f, "suiRadioGroup3_2"); },
                [&] { f.obdobi->suiSpinEdit1->setValue(4); }, [&] { klikni(f, "suiRadioGroup1_4"); }};
            // Each case first runs kind 4 for month 3, which enables three buttons, then makes one
            // change, after which nothing may be printable.
            for (int i = 0; i < zmeny.size(); ++i) {
                klikni(f, "suiRadioGroup1_4");
                f.obdobi->suiSpinEdit1->setValue(3);
                platform::clickButton(f, "Generuj");
                ASSERT_EQ(tiskova(f).size(), 3);
                zmeny[i]();
                EXPECT_EQ(tiskova(f), QStringList()) << "change " << i;
            }
            // Ticking "JRZ" or "součty" changes nothing.
            platform::clickButton(f, "Generuj");
            f.suiCheckBoxSoucty->click();
            f.suiCheckBoxJRZ->click();
            EXPECT_EQ(tiskova(f).size(), 3);
        },
        predani);
    // The count is the seven table runs, plus the four runs of the change loop, plus the last one.
    EXPECT_EQ(shown.count("Probíhá výpočet"), pripady.size() + 5);

    // Without the postal-order print its button stays off.
    predani.tiskSlozenek = nullptr;
    ukaz(
        [&](TFvyucto &f) {
            f.obdobi->suiSpinEdit1->setValue(3);
            klikni(f, "suiRadioGroup1_2");
            platform::clickButton(f, "Generuj");
            EXPECT_EQ(tiskova(f), QStringList({"Tisk", "xls"}));
        },
        predani);
}

TEST_F(VyuctovaniTest, ClassesOrOneDinerChooseWhoIsBilled)
{
    struct Pripad {
        int vyber;
        QStringList tridy;
        QList<int> hledani;
        QStringList radky;
        QString filtr;
        int idZaka;
        QString zapsano;   // diners whose month got its amounts
    };
    // The last result keeps its lock while the window shows it, by design (a picker closed
    // without a choice leaves it printable): the next run's picker opens under it.
    const platform::BoxyPodZamkem vysledekPodZamkem;
    const QStringList vse = {"1|1", "1|2", "6|1", "7|1"};
    const QList<Pripad> pripady = {
        {TFvyucto::Vse, {}, {}, vse, "", 0, "1,2,3,4,5,6,7"},
        {TFvyucto::Trida, {"5A", "6B"}, {}, {"1|1", "1|2", "7|1"}, "5A,6B", 0, "1,2,3,4,5,7"},
        {TFvyucto::Trida, {"11"}, {}, {"6|1"}, "11", 0, "6"},
        {TFvyucto::Trida, {}, {}, vse, "", 0, "1,2,3,4,5,6,7"},   // nothing selected: every class
        {TFvyucto::Zak, {}, {7}, {"7|1"}, "", 7, "1,2,3,4,5,6,7"},
    };
    for (const Pripad &c : pripady) {
        const std::string kde = QStringLiteral("choice %1 classes %2").arg(c.vyber).arg(c.tridy.join(",")).toStdString();
        // Zeroes every castka so that zapsano shows only what this case's run wrote.
        conn.exec(QStringLiteral("UPDATE jidlo SET castka=0"));
        tridyVyberu = c.tridy;
        hledani.ids = c.hledani;
        const QStringList shown = ukaz([&](TFvyucto &f) {
            f.obdobi->suiSpinEdit1->setValue(3);
            klikni(f, "suiRadioGroup1_3");
            klikni(f, QStringLiteral("suiRadioGroup3_%1").arg(c.vyber));
            platform::clickButton(f, "Generuj");
            EXPECT_EQ(tiskova(f), QStringList({"Tisk", "xls"})) << kde;
        });
        EXPECT_EQ(shown.count("Probíhá výpočet"), 1) << kde;
        EXPECT_EQ(radkyDisketa("id,jidlo"), c.radky) << kde;
        EXPECT_EQ(disketa.filtrTrid, c.filtr) << kde;
        EXPECT_EQ(disketa.idZaka, c.idZaka) << kde;
        // With a class filter, only those classes' diners get amounts written; choosing one diner
        // still writes every diner's month, while disketa holds only that diner.
        EXPECT_EQ(hodnota("select group_concat(distinct id order by id) from jidlo where castka<>0"), c.zapsano) << kde;
    }

    // A picker or search closed without a choice runs nothing; the last run stays printable.
    const QStringList shown = ukaz([&](TFvyucto &f) {
        f.obdobi->suiSpinEdit1->setValue(3);
        klikni(f, "suiRadioGroup1_3");
        klikni(f, "suiRadioGroup3_1");
        // The first run bills 5A; the second picker is cancelled, so the 5A rows stay in disketa
        // and stay printable.
        tridyVyberu = {"5A"};
        zrusitVyber = false;
        platform::clickButton(f, "Generuj");
        zrusitVyber = true;
        tridyVyberu = {"6B"};
        platform::clickButton(f, "Generuj");
        EXPECT_EQ(tiskova(f), QStringList({"Tisk", "xls"}));
        EXPECT_EQ(radkyDisketa("id,jidlo"), QStringList({"1|1", "1|2"}));

        klikni(f, "suiRadioGroup3_2");
        hledani.hledano = 0;
        hledani.ids = {7};
        platform::clickButton(f, "Generuj");
        platform::clickButton(f, "Generuj");
        // The search ran for both clicks, yet the titles record only one run after it.
        EXPECT_EQ(hledani.hledano, 2);
        EXPECT_EQ(tiskova(f), QStringList({"Tisk", "xls"}));
        EXPECT_EQ(radkyDisketa("id,jidlo"), QStringList({"7|1"}));
    });
    EXPECT_EQ(shown, QStringList({"Vyúčtování", "Seznam tříd", "Probíhá výpočet", "Seznam tříd", "Probíhá výpočet"}));
}

TEST(SablonaVyuctovaniTest, EveryChoiceHasItsTemplate)
{
    struct Pripad {
        int druh, rozdelit, setridit;
        bool zobrazeny, soucty, pzal;
        const char *sablona;
    };
    const Pripad pripady[] = {
        {0, 0, -1, true, false, true, "vysumsk2.pts"},      {0, 1, -1, true, true, true, "vysumty2.pts"},
        {0, 0, -1, true, true, false, "vysumskup.pts"},     {0, 1, -1, true, false, false, "vysumtypp.pts"},
        {1, -1, 0, true, true, false, "vysporotr2.pts"},    {1, -1, 0, true, false, false, "vysporotr.pts"},
        {1, -1, 1, true, true, false, "vysporoucet2.pts"},  {1, -1, 1, true, false, false, "vysporoucet.pts"},
        {2, -1, 0, true, true, false, "vyslozenky2.pts"},   {2, -1, 0, true, false, false, "vyslozenky.pts"},
        {3, -1, 0, false, false, false, "vyhotove.pts"},    {3, -1, 0, true, true, false, "vyhotove2.pts"},
        {3, -1, 0, true, false, false, "vyhotove3.pts"},    {4, -1, 0, true, true, false, "vybankytr2.pts"},
        {4, -1, 0, true, false, false, "vybankytr.pts"},    {4, -1, 1, true, true, false, "vybankyuc2.pts"},
        {4, -1, 1, true, false, false, "vybankyuc.pts"},    {5, -1, 0, true, true, false, "vyfaktura2.pts"},
        {5, -1, 0, true, false, false, "vyfaktura.pts"},    {1, -1, 0, false, false, false, "vysporotr.pts"},
        {6, -1, 0, true, false, false, ""},
    };
    for (const Pripad &c : pripady) {
        // sablonaVyuctovani chooses the template from kind, rozdelit, setridit, whether meals are
        // shown, součty and pzal; kind 6 has none.
        billing::TiskVyuctovani t{c.druh, c.rozdelit, c.setridit, c.zobrazeny, c.soucty, c.pzal};
        const QString sablona = billing::sablonaVyuctovani(t);
        EXPECT_EQ(sablona, QString::fromLatin1(c.sablona)) << c.druh << "/" << c.rozdelit << "/" << c.setridit << "/" << c.soucty;
        if (!sablona.isEmpty()) {
            // The path given does not exist, so the text must come from the templates that ship
            // with the program, and it must parse.
            const auto text = platform::reportTemplateText(sablona, QStringLiteral("/nonexistent/") + sablona);
            ASSERT_TRUE(text) << c.sablona << " comes with the program";
            EXPECT_NO_THROW(platform::parseReportTemplate(*text)) << c.sablona;
        }
    }
}

TEST_F(VyuctovaniTest, TiskTakesTheTemplateOfTheChoiceAndTheRowsInTheirOrder)
{
    struct Pripad {
        int druh;
        QString radio;   // a further choice before the run
        bool soucty;
        QString sablona;
        QString sloupec;
        QStringList poradi;
    };
    const QList<Pripad> pripady = {
        {0, "", false, "vysumsk2.pts", "jidlo", {"1", "2"}},
        // the payment types in the server's order
        {0, "suiRadioGroup2_1", false, "vysumty2.pts", "typplatby",
         poradiServeru(QStringLiteral("disketa"), QStringLiteral("typplatby"), {"*", "1", "B", "F", "H", "H", "S"})},
        {3, "", false, "vyhotove3.pts", "jmeno", {"Malý Tomáš", "Novák Jan", "Novák Jan", "Veselá Jana"}},
        {3, "", true, "vyhotove2.pts", "jmeno", {"Malý Tomáš", "Novák Jan", "Novák Jan", "Veselá Jana"}},
        {4, "suiRadioGroup4_1", true, "vybankyuc2.pts", "id", {"3"}},
        {1, "", false, "vysporotr.pts", "id", {"8", "4", "9"}},
    };
    // A savings-bank and a bank payer more, for the order by account.
    zak(8, "Adámek Aleš", "5A", 8, "1111111111", "0800");
    mesic(8, 3, 1);
    zak(9, "Zedník Zdeněk", "6B", 9, "0000000001", "0800");
    mesic(9, 3, 1);
    // Diner 10 has an account but no bank code.
    zak(10, "Bílý Bohumil", "1", 1, "123", "");   // account without a bank code
    mesic(10, 3, 1);
    ukaz([&](TFvyucto &f) {
        f.obdobi->suiSpinEdit1->setValue(3);
        for (const Pripad &c : pripady) {
            klikni(f, QStringLiteral("suiRadioGroup1_%1").arg(c.druh));
            if (!c.radio.isEmpty())
                klikni(f, c.radio);
            f.suiCheckBoxSoucty->setChecked(c.soucty);
            platform::ReportLog log;
            platform::clickButton(f, "Generuj");
            ASSERT_TRUE(platform::clickButton(f, "Tisk"));
            ASSERT_EQ(log.entries().size(), 1);
            const platform::ReportRecord &r = log.entries().at(0);
            EXPECT_EQ(r.templateName, c.sablona);
            EXPECT_EQ(r.parameters, QStringList());
            EXPECT_FALSE(r.currentRowOnly);
            // Values are taken from the column found by name in the report data.
            const int i = r.data.fieldNames.indexOf(c.sloupec);
            QStringList hodnoty;
            for (const QStringList &row : r.data.rows)
                hodnoty << row.value(i);
            EXPECT_EQ(hodnoty, c.poradi) << c.sablona.toStdString();
        }
        // Savings-bank payers by account, then by class and name.
        platform::ReportLog log;
        klikni(f, "suiRadioGroup1_1");
        klikni(f, "suiRadioGroup4_1");
        platform::clickButton(f, "Generuj");
        platform::clickButton(f, "Tisk");
        klikni(f, "suiRadioGroup4_0");
        platform::clickButton(f, "Generuj");
        platform::clickButton(f, "Tisk");
        ASSERT_EQ(log.entries().size(), 2);
        QStringList poradi;
        for (const platform::ReportRecord &r : log.entries()) {
            const int i = r.data.fieldNames.indexOf("jmeno");
            QStringList jmena;
            for (const QStringList &row : r.data.rows)
                jmena << row.value(i);
            poradi << jmena.join(",");
        }
        // Sorted by account, the savings-bank payers run 0000000001, 1111111111, 2345678901;
        // sorted by class and name they run 5A Adámek, then 6B Černá and Zedník.
        EXPECT_EQ(poradi, QStringList({"Zedník Zdeněk,Adámek Aleš,Černá Eva", "Adámek Aleš,Černá Eva,Zedník Zdeněk"}));
    });
}

TEST_F(VyuctovaniTest, EveryKindPrintsToPdfWithTheDinersAmountsAndSums)
{
    struct Pripad {
        int druh;
        bool soucty;
        QStringList naPapire;
    };
    const QList<Pripad> pripady = {
        {0, false, {"Vyúčtování stravného – souhrn", "Skupina 2, období 3/2019", "3 850,00", "3 760,00", "4 060,00", "Celkem",
                    "4 260,00"}},
        {1, false, {"sporožiro", "Třída 6B, období 3/2019", "Černá Eva", "2345678901", "585,00", "190310604"}},
        {1, true, {"Černá Eva (6B), účet 2345678901/0800, období 3/2019, VS 190310604", "585,00"}},
        {2, false, {"složenky", "Dvořák Petr", "Dlouhá 1", "60200", "Brno", "500,00", "300,00", "800,00"}},
        {2, true, {"5A Dvořák Petr, Dlouhá 1, 60200 Brno, období 3/2019, VS 190310511", "800,00"}},
        {3, false, {"hotově", "Třída 5A", "Novák Jan", "475,00", "200,00", "Třída 11", "Malý Tomáš", "400,00", "Veselá Jana",
                    "650,00", "1 725,00", "Podpis"}},
        {3, true, {"5A Novák Jan, období 3/2019, VS 190310507", "675,00", "1 725,00"}},
        {4, false, {"banky", "Svoboda Karel", "1234567890", "0100", "650,00"}},
        {4, true, {"Svoboda Karel (6B), účet 1234567890/0100", "650,00"}},
        {5, false, {"faktury", "Beneš Ivan", "500,00", "100,00", "400,00"}},
        {5, true, {"5A Beneš Ivan, Dlouhá 1, 60200 Brno, období 3/2019, VS 190310502", "400,00"}},
    };
    QList<platform::ReportRecord> tisky;
    ukaz([&](TFvyucto &f) {
        f.obdobi->suiSpinEdit1->setValue(3);
        for (const Pripad &c : pripady) {
            klikni(f, QStringLiteral("suiRadioGroup1_%1").arg(c.druh));
            f.suiCheckBoxSoucty->setChecked(c.soucty);
            platform::ReportLog log;
            platform::clickButton(f, "Generuj");
            platform::clickButton(f, "Tisk");
            ASSERT_EQ(log.entries().size(), 1);
            tisky << log.entries().at(0);
        }
    });
    ASSERT_EQ(tisky.size(), pripady.size());
    for (int i = 0; i < pripady.size(); ++i) {
        // Amounts print with no-break spaces as thousands separators, which become plain spaces so
        // that "3 850,00" matches.
        const QString papir = naPapire(tisky[i]).replace(QChar(0xA0), QLatin1Char(' '));
        for (const QString &cast : pripady[i].naPapire)
            EXPECT_TRUE(papir.contains(cast)) << tisky[i].templateName.toStdString() << ": " << cast.toStdString() << "\n" << papir.toStdString();
        EXPECT_TRUE(papir.contains("Celkem")) << tisky[i].templateName.toStdString();
    }

    // One meal kind: the cash list with a column to sign.
    ctx.pocetjidel = 1;
    platform::ReportLog log;
    ukaz([&](TFvyucto &f) {
        f.obdobi->suiSpinEdit1->setValue(3);
        klikni(f, "suiRadioGroup1_3");
        platform::clickButton(f, "Generuj");
        platform::clickButton(f, "Tisk");
    });
    ASSERT_EQ(log.entries().size(), 1);
    EXPECT_EQ(log.entries().at(0).templateName, "vyhotove.pts");
    const QString papir = naPapire(log.entries().at(0));
    EXPECT_TRUE(papir.contains("Veselá Jana") && papir.contains("Podpis")) << papir.toStdString();
}

TEST_F(VyuctovaniTest, XlsRunsTheExportProgramOfTheCurrentFolderForTheMonth)
{
    // Writes a shell script under the exe name in the current folder; it appends its arguments to
    // xls.txt.
    QFile program(platform::WinPath("project16.exe"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\necho \"$@\" >> xls.txt\n");
    program.close();
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner);

    ukaz([&](TFvyucto &f) {
        // The button is shown because the program exists, but it stays disabled until a run.
        EXPECT_FALSE(f.suiButton7->isHidden());
        EXPECT_FALSE(f.suiButton7->isEnabled());
        for (int mesic : {3, 11}) {
            f.obdobi->suiSpinEdit1->setValue(mesic);
            platform::clickButton(f, "Generuj");
            ASSERT_TRUE(platform::clickButton(f, "xls"));
            EXPECT_TRUE(f.suiButton7->isEnabled());
        }
    });
    // Each call gets /g, the calendar year and the month: month 3 gives 2019 and 3, so "20193";
    // month 11 gives 2018 and 11, so "201811".
    EXPECT_EQ(platform::readTextLines(platform::WinPath("xls.txt")), QStringList({"/g 20193", "/g 201811"}));
}

}  // namespace
