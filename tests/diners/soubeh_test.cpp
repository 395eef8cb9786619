// Three workstations on the day codes of one diner's month: two clerks in the cancellation
// grid and a class cancellation, with their own connections.

#include "diners/mrizkatridy.h"
#include "diners/odhlaska.h"
#include "diners/odhlaskatridy.h"
#include "platform/base/clock.h"
#include "tests/diners/odhlaska_skola.h"

using namespace testsupport;
using diners::MrizkaOdhlasky;

namespace {

class DenniKodySoubehTest : public OdhlaskaSkola {
protected:
    // A clerk's workstation: its connection and the grid of eva's September as loaded there.
    struct Stanice {
        Stanice(const TestDatabase &school, common::ProgramContext c) : conn(school.settings()), ctx(c)
        {
            ctx.ZConnection1 = &conn;
            data = std::make_unique<diners::DataOdhlasky>(conn, ctx);
            data->otevri();
            mrizka.priprav(diners::Rezim::Databaze,
                           diners::dnyMrizky(QDate(2026, 9, 1), false, data->rok(),
                                             [this](const QDate &d) { return data->jeSvatek(d); }),
                           data->nazvyJidel());
            EXPECT_EQ(data->cti2(eva, mrizka), QString());
        }
        db::Connection conn;
        common::ProgramContext ctx;
        std::unique_ptr<diners::DataOdhlasky> data;
        MrizkaOdhlasky mrizka;
    };

    platform::FakeTime cas{QDateTime(QDate(2026, 9, 1), QTime(10, 0))};
};

TEST_F(DenniKodySoubehTest, EachWorkstationKeepsTheDaysTheOthersWrote)
{
    Stanice a(school, ctx);
    Stanice b(school, ctx);
    db::Connection trida(school.settings());
    const QList<diners::RadekMrizky> mrizkaTridy = diners::nactiMrizku(trida, ctx.srok, QStringLiteral("5A"), 9, 1);
    ASSERT_EQ(mrizkaTridy.size(), 1);

    // Thursday the 3rd on A, Thursday the 10th on B, the class off on Tuesday the 15th.
    ASSERT_TRUE(a.mrizka.prepni(MrizkaOdhlasky::prvniRadekJidel, 3, false));
    ASSERT_TRUE(b.mrizka.prepni(MrizkaOdhlasky::prvniRadekJidel, 10, false));
    EXPECT_EQ(diners::odhlasTridy(trida, {ctx.srok, {QStringLiteral("5A")}, {1}, QDate(2026, 9, 15), QDate(2026, 9, 15)}), 1);
    EXPECT_EQ(a.data->zapis2(eva, a.mrizka), QString());
    EXPECT_EQ(b.data->zapis2(eva, b.mrizka), QString());
    EXPECT_EQ(kody(eva, 9, 1, "den"), "..X......X....X" + QString(16, u'.'));

    // The class month grid loaded before all that writes nothing over it.
    diners::ZapisRadku radek{eva, 1, mrizkaTridy.first().kody, mrizkaTridy.first().kody};
    radek.bunky[19] = QStringLiteral("X");
    EXPECT_FALSE(diners::zapisMrizku(trida, ctx.srok, 9, {radek}));
    EXPECT_EQ(kody(eva, 9, 1, "den"), "..X......X....X" + QString(16, u'.'));
}

}  // namespace
