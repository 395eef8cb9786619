/*
 * Checks that class screens sort by Czech collation, in which "ch" comes after "h" and "ř" after
 * "r". The fixture adds classes H and CH and five diners with one meal of October each. The class
 * grid is read directly through nactiMrizku, while the class overview and the portion counts are
 * driven through ModalDriver, with their one print caught by ReportLog. The class list and work
 * table forms sit in the context, and the driver leaves the work table dialog as it is.
 */
#include "billing/tfdisketa.h"
#include "classes_fixture.h"
#include "common/dateedit.h"
#include "common/tridy.h"
#include "diners/mrizkatridy.h"
#include "diners/tfpocporci.h"
#include "diners/tfprehledtr.h"
#include "platform/widgets/modal.h"
#include "tests/support/reportdata.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

// The class grid, the class overview print and the portion counts by class list names and
// classes in Czech alphabetical order: Ch after H, Ř after R.
class CzechOrderTest : public ClassesTest {
protected:
    CzechOrderTest()
    {
        // Registers classes H and CH for the year; plain byte order would put CH first.
        school.run(QStringLiteral("insert into ceny (srok, trida, vars) values ('20252026','H','105'),('20252026','CH','106')"));
        zak(1, QStringLiteral("Řezníček Jan"), QStringLiteral("H"), {10}, 1);
        zak(2, QStringLiteral("Růžička Petr"), QStringLiteral("H"), {10}, 1);
        zak(3, QStringLiteral("Chalupa Ivo"), QStringLiteral("H"), {10}, 1);
        zak(4, QStringLiteral("Hrubý Aleš"), QStringLiteral("H"), {10}, 1);
        zak(5, QStringLiteral("Cibulka Eva"), QStringLiteral("CH"), {10}, 1);
        ctx.tridy = &tridy;
        ctx.disketa = &disketa;
    }

    TFtridy tridy{ctx};
    TFdisketa disketa{ctx};
};

TEST_F(CzechOrderTest, ClassGridListsNamesInCzechOrder)
{
    QStringList jmena;
    // Class H, month 10, meal 1: Hrubý, then Chalupa (Ch after H), then Růžička and Řezníček (Ř
    // after R).
    for (const diners::RadekMrizky &r : diners::nactiMrizku(conn, ctx.srok, QStringLiteral("H"), 10, 1))
        jmena << r.jmeno;
    EXPECT_EQ(jmena, QStringList({"Hrubý Aleš", "Chalupa Ivo", "Růžička Petr", "Řezníček Jan"}));
}

TEST_F(CzechOrderTest, ClassOverviewPrintListsClassesAndNamesInCzechOrder)
{
    platform::ReportLog tisky;
    platform::ModalDriver driver([&](QDialog &d) {
        if (&d == &disketa)
            return;
        // The classes are typed as "CH,H", the reverse of Czech order, so the print's order must
        // come from its sort, not from the input.
        platform::setLineEdit(d, QStringLiteral("suiEdit1"), QStringLiteral("CH,H"));
        ASSERT_TRUE(platform::clickButton(d, QStringLiteral("Tisk")));
    });
    TFprehledTR form(ctx);
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Přehled třídy", "Probíhá výpočet"}));
    ASSERT_EQ(tisky.entries().size(), 1);
    const platform::ReportData &data = tisky.entries().at(0).data;
    EXPECT_EQ(sloupec(data, "trida"), QStringList({"H", "H", "H", "H", "CH"}));
    EXPECT_EQ(sloupec(data, "jmeno"),
              QStringList({"Hrubý Aleš", "Chalupa Ivo", "Růžička Petr", "Řezníček Jan", "Cibulka Eva"}));
}

TEST_F(CzechOrderTest, PortionsByClassComeInCzechOrder)
{
    platform::ReportLog tisky;
    platform::ModalDriver driver([&](QDialog &d) {
        if (&d == &disketa)
            return;
        // One day, Thursday 16 October 2025, inside the month the diners have.
        platform::child<common::DateEdit>(d, "DateEdit1").setDate(QDate(2025, 10, 16));
        platform::child<common::DateEdit>(d, "DateEdit2").setDate(QDate(2025, 10, 16));
        platform::child<QRadioButton>(d, QStringLiteral("suiRadioGroup1_1")).setChecked(true);   // "Třídy"
        ASSERT_TRUE(platform::clickButton(d, QStringLiteral("OK")));
    });
    TFpocporci form(ctx);
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"   Počet porcí", "Probíhá výpočet"}));
    ASSERT_EQ(tisky.entries().size(), 1);
    EXPECT_EQ(sloupec(tisky.entries().at(0).data, "trida"), QStringList({"H", "CH"}));
}

}  // namespace
