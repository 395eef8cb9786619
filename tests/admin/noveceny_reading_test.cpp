// "Nové ceny" as the clerk of a two-meal school reads it and types into it.
#include "admin/tfnceny.h"

#include "common/context.h"
#include "common/tridy.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/common/skolni_rok.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace testsupport;

namespace {

// Two meal kinds named by the school year, three of the seven other prices named.
class NoveCenyCteniTest : public SchoolDbTest {
protected:
    // 15 October 2026 falls in school year 2026/2027. Its dni row gives two meal kinds with their
    // names and names for the first three other prices.
    NoveCenyCteniTest() : time(QDateTime(QDate(2026, 10, 15), QTime(9, 0)))
    {
        school.run(QStringLiteral(
            "INSERT INTO dni (srok, pocetjidel, jidlo1, jidlo2, cena1, cena2, cena3)"
            " VALUES ('20262027', 2, 'oběd', 'svačina', 'Mléko', 'Pitný režim', 'Ovoce');"));
        testsupport::skolniRok(ctx, conn, 2026, 2);
        ctx.tridy = &tridy;
    }

    platform::FakeTime time;
    common::ProgramContext ctx;
    TFtridy tridy{ctx};
};

TEST_F(NoveCenyCteniTest, ShowsTheYearsMealKindsAndNamesEveryOtherPrice)
{
    TFnceny form(ctx);
    platform::ModalDriver driver([&](QDialog &d) {
        QStringList viditelne;
        QStringList skryte;
        // Six meal rates come first, and only as many as the year has meal kinds are shown, each
        // with its name appended. The other prices follow, named from the year's row or "Cena N".
        // The two lists add up to every label.
        for (int i = 1; i <= TFnceny::kCen; ++i) {
            const QLabel &popis = platform::child<QLabel>(d, QStringLiteral("suiLabelCena%1").arg(i));
            const bool ukazana = popis.isVisible();
            (ukazana ? viditelne : skryte) << popis.text();
            // The old-price (P) and new-price (N) edits of a row are visible exactly when its
            // label is.
            for (const QChar sloupec : {u'P', u'N'})
                EXPECT_EQ(platform::child<QLineEdit>(d, QStringLiteral("suiNumberEdit%1%2").arg(sloupec).arg(i)).isVisible(),
                          ukazana)
                    << popis.text().toStdString();
        }
        EXPECT_EQ(viditelne, QStringList({"Sazba 1 – oběd", "Sazba 2 – svačina", "Mléko", "Pitný režim", "Ovoce", "Cena 4",
                                          "Cena 5", "Cena 6", "Cena 7"}));
        EXPECT_EQ(skryte, QStringList({"Sazba 3", "Sazba 4", "Sazba 5", "Sazba 6"}));

        // "570" typed into a new price reads as an amount once the clerk goes on.
        d.activateWindow();
        // Leaving the field reformats it only while the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto &nova = platform::child<QLineEdit>(d, QStringLiteral("suiNumberEditN1"));
        nova.setFocus();
        nova.selectAll();
        QTest::keyClicks(&nova, QStringLiteral("570"));
        QTest::keyClick(&nova, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), &nova);
        // The value gets two decimals with a decimal comma.
        EXPECT_EQ(nova.text(), "570,00");
    });
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Nové ceny jídel"}));
}

}  // namespace
