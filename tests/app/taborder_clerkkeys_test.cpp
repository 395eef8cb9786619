// Tab in every dialog of the menu visits its controls in reading order and passes shown values.
#include "tests/app/taborder.h"
#include "tests/support/hledani.h"

#include <QAction>
#include <gtest/gtest.h>

using namespace testsupport;
using taborder::TabOrderTest;

namespace {

TEST_F(TabOrderTest, EveryDialogOfTheMenuTabsInReadingOrderPastShownValues)
{
    HlavniOkno okno;
    TForm1 &f = okno.f;
    f.show();
    platform::ScriptedAnswers boxes([](const QString &) {});
    platform::ModalDriver driver([&](QDialog &d) {
        checkTabOrder(d);
        // The search finds the diner, so the dialog it was opened for comes next.
        if (d.windowTitle() == QStringLiteral("Hledat")) {
            hledej(d, QStringLiteral("Novák Jan"));
        }
    });
    const char *items[] = {"Zaloen1", "Oprava1", "Tisk2", "iskseznamu1", "Hledatip1", "Strvnka1", "dy2",
                           "Odhlaskatridystravnika1", "rvalodhlky1", "Poetporc1", "Pehledtdy1", "Vytovn1", "VkazDPH1",
                           "Ostatnceny1", "Vpisneplati1", "Zpishrady1", "Uhradazbanky1", "Uhradafaktur1",
                           "Uhradasporoiro1", "Uhradaslozenky1", "Zlohovn1", "Skola1", "Svtky1", "Denk1", "dy1",
                           "Novceny1", "Skupiny1", "kolnrok1", "Terminl1", "Internet1", "Jidelnicek1"};
    for (const char *item : items) {
        SCOPED_TRACE(item);
        QAction *a = f.menuItem(QLatin1String(item));
        ASSERT_TRUE(a->isEnabled() && a->isVisible());
        const qsizetype before = checked.size();
        a->trigger();
        EXPECT_GT(checked.size(), before) << "a dialog was shown";
    }
    EXPECT_EQ(checked.join(u'|'),
              "Karta strávníka|Hledat|Karta strávníka|Hledat|Strávník|Seznam třídy|Čtečka|Odhláška strávníka|"
              "Odhláška třídy|Odhlášení žáků třídy|Trvalé odhlášky|Počet porcí|Přehled třídy|Vyúčtování|Výkaz DPH|"
              "Ostatní ceny|Výpis neplatičů|Zápis zaplacení|Úhrada z banky|Zápis zaplacení faktury|"
              "Zápis zaplacení sporožiro|Úhrada složenky|Záloha dat|Škola|Svátky|Deník|Seznam tříd|Nové ceny jídel|"
              "Skupiny|Školní rok|Terminál|Internet|Jídelníček");
}

}  // namespace
