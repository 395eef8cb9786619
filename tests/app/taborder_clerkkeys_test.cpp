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
    openEachMenuItem(f, kMenuDialogItems + QStringList{"Terminl1", "Internet1", "Jidelnicek1"}, [&] { return checked.size(); });
    EXPECT_EQ(checked.join(u'|'),
              "Karta strávníka|Hledat|Karta strávníka|Hledat|Strávník|Seznam třídy|Čtečka|Odhláška strávníka|"
              "Odhláška třídy|Odhlášení žáků třídy|Trvalé odhlášky|Počet porcí|Přehled třídy|Vyúčtování|Výkaz DPH|"
              "Ostatní ceny|Výpis neplatičů|Zápis zaplacení|Úhrada z banky|Zápis zaplacení faktury|"
              "Zápis zaplacení sporožiro|Úhrada složenky|Záloha dat|Škola|Svátky|Deník|Seznam tříd|Nové ceny jídel|"
              "Skupiny|Školní rok|Terminál|Internet|Jídelníček");
}

}  // namespace
