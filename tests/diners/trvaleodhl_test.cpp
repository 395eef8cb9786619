/*
 * Tests the permanent cancellations: the rule that decides what a weekly pattern does to one date,
 * the batch write that applies each diner's pattern to a month's day codes and refills disketa
 * with per-weekday counts, and the dialog that confirms, writes and prints. The fixture seeds
 * October 2025 with a holiday, five diners and neprit rows for every pattern shape, plus rows that
 * must be passed over. Results are read back through odhlaseneDny, kody and the disketa helper,
 * whose rows are sorted by class, name and meal kind.
 */
#include "diners/tftrvaleodhl.h"

#include "classes_fixture.h"
#include "billing/zamek.h"
#include "diners/trvaleodhlasky.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/print/report.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

using Dny = QList<int>;

TEST(TrvaleOdhlaskyRules, WhichDaysAPatternCancels)
{
    // Day flags are 1-based from Monday, so day d lands in v.den[d - 1]; the two flags pick odd or
    // even ISO weeks.
    const auto vzor = [](std::initializer_list<int> dny, bool lichy = false, bool sudy = false) {
        diners::VzorNepritomnosti v;
        for (int d : dny)
            v.den[d - 1] = true;
        v.lichyTyden = lichy;
        v.sudyTyden = sudy;
        return v;
    };
    using D = diners::DenVzoru;
    const QDate pondeli41(2025, 10, 6), utery42(2025, 10, 14), sobota41(2025, 10, 11);
    // A holiday, or a Saturday without weekend cooking, gives Vynechan even when the pattern flags
    // that day, while a day the pattern does not cover gives Ponechan. 1 January 2021 is in ISO
    // week 53 and 4 January in week 1, so with the odd-week flag both weeks are cancelled back to
    // back.
    const struct {
        const char *name;
        diners::VzorNepritomnosti vzor;
        QDate den;
        bool vikend, svatek;
        D vysledek;
    } cases[] = {
        {"Monday flag on a Monday", vzor({1}), pondeli41, false, false, D::Odhlasen},
        {"Monday flag on a Tuesday", vzor({1}), utery42, false, false, D::Ponechan},
        {"holiday", vzor({1}), pondeli41, false, true, D::Vynechan},
        {"odd week, ISO week 41", vzor({}, true), pondeli41, false, false, D::Odhlasen},
        {"odd week, ISO week 42", vzor({}, true), utery42, false, false, D::Ponechan},
        {"even week, ISO week 42", vzor({}, false, true), utery42, false, false, D::Odhlasen},
        {"Saturday flag, no weekend cooking", vzor({6}), sobota41, false, false, D::Vynechan},
        {"Saturday flag, weekend cooking", vzor({6}), sobota41, true, false, D::Odhlasen},
        {"weekend cooking, Saturday of an odd week", vzor({}, true), sobota41, true, false, D::Odhlasen},
        {"ISO week 53 counts as odd", vzor({}, true), QDate(2021, 1, 1), false, false, D::Odhlasen},
        {"ISO week 1 after it", vzor({}, true), QDate(2021, 1, 4), false, false, D::Odhlasen},
    };
    for (const auto &c : cases)
        EXPECT_EQ(diners::denPodleVzoru(c.vzor, c.den, c.vikend, c.svatek), c.vysledek) << c.name;

    // The expectations show the window reaching from w's month to the month of w plus 14 days, so
    // October and November count but December does not.
    const QDate w(2025, 10, 25);   // + 14 days is 8 November
    EXPECT_TRUE(diners::mesicVOknuTrvalych(10, w));
    EXPECT_TRUE(diners::mesicVOknuTrvalych(11, w));
    EXPECT_FALSE(diners::mesicVOknuTrvalych(12, w));
}

// October 2025: 20 October (a Monday) is a holiday; odd ISO weeks are 6..12 and 20..26 October.
class TrvaleOdhlaskyTest : public ClassesTest {
protected:
    // Each neprit row below pairs with a case the tests check: plain patterns for diners 1 to 3,
    // and rows that must produce no row in disketa (a month cancelled as a whole, a meal kind with
    // no month, a missing diner, a blank pattern, another school year).
    TrvaleOdhlaskyTest()
    {
        school.run(QStringLiteral("insert into svatky (srok, mesic, den) values ('20252026',10,20)"));
        zak(1, QStringLiteral("Adam"), QStringLiteral("5.A"), {10, 11});
        zak(2, QStringLiteral("Běla"), QStringLiteral("5.A"), {10});
        zak(3, QStringLiteral("Cyril"), QStringLiteral("4.B"), {10});
        zak(4, QStringLiteral("Dana"), QStringLiteral("4.B"), {10});
        zak(7, QStringLiteral("Gita"), QStringLiteral("4.B"), {10});
        // Diner 6 gets a month row for meal 1 but no diner record, so its pattern row has nothing
        // to attach to.
        school.admin().exec(QStringLiteral("insert into jidlo (srok, id, mesic, rok, jidlo) values ('20252026', 6, 10, 2025, 1)"));
        school.run(QStringLiteral(
            "insert into neprit (srok, id, jidlo, neprit1, neprit6, neprit8) values"
            " ('20252026',1,1,'T','',''),"     // Mondays
            " ('20252026',2,1,'','','T'),"     // odd weeks
            " ('20252026',3,1,'','T',''),"     // Saturdays
            " ('20252026',4,2,'T','',''),"     // month cancelled as a whole
            " ('20252026',4,3,'T','',''),"     // no meal month of kind 3
            " ('20252026',6,1,'T','',''),"     // no diner
            " ('20252026',7,1,' ','',''),"     // empty pattern
            " ('20242025',1,1,'T','T','T');"   // last year
            "insert into disketa (id, jmeno) values (99, 'Zbytek minulého výpočtu')"));
        // Preset codes for diner 1: Monday 13 holds X, which the write must turn into S; Tuesday
        // 14 holds S, which must stay; Tuesday 7 holds T, a day the Monday pattern does not
        // select.
        nastav(1, 10, 1, QStringLiteral("den13='X', jidlo13='1', den14='S', jidlo14='0', den7='T', jidlo7='1'"));
        // Diner 4's meal 2 is marked zrusen, so its Monday pattern must leave the month alone and
        // only the preset day 6 remains.
        nastav(4, 10, 2, QStringLiteral("zrusen='Z', den6='X'"));
    }

    // One disketa row: pocty holds cena1 to cena7, the cancelled days counted per weekday from
    // Monday to Sunday.
    struct Vysledek {
        int id, jidlo;
        QString jmeno, trida;
        QList<int> pocty;   // cena1 .. cena7

        // Defaulted equality lets EXPECT_EQ compare whole lists, and PrintTo makes gtest print a
        // differing row readably.
        friend bool operator==(const Vysledek &, const Vysledek &) = default;
        friend void PrintTo(const Vysledek &v, std::ostream *os)
        {
            *os << v.id << "/" << v.jidlo << " " << v.jmeno.toStdString() << " " << v.trida.toStdString() << " [";
            for (int p : v.pocty)
                *os << p << " ";
            *os << "]";
        }
    };
    // Every row must carry month 10 and year 2025; the counts are read as text and go through
    // double, so a decimal form such as 3.00 still gives 3.
    QList<Vysledek> disketa()
    {
        QList<Vysledek> v;
        for (const QStringList &r : conn.selectTexts(QStringLiteral(
                 "select id, jidlo, jmeno, trida, mesic, rok, cena1, cena2, cena3, cena4, cena5, cena6, cena7 from disketa order by trida, jmeno, jidlo"))) {
            EXPECT_EQ(r.value(4), "10");
            EXPECT_EQ(r.value(5), "2025");
            Vysledek x{r.value(0).toInt(), r.value(1).toInt(), r.value(2), r.value(3), {}};
            for (int i = 6; i < 13; ++i)
                x.pocty << int(r.value(i).toDouble());
            v << x;
        }
        return v;
    }
    // vikend stands for weekend cooking, which decides whether Saturdays and Sundays can be
    // cancelled.
    diners::TrvaleOdhlasky rijen(bool vikend = false) { return {ctx.srok, 10, 2025, vikend}; }

    billing::ZamekVypoctu zamek{conn};
};

TEST_F(TrvaleOdhlaskyTest, PatternsCancelTheirDaysAndCountThemPerWeekday)
{
    // Three rows are written: diners 1, 2 and 3; diner 7's blank pattern and every row the fixture
    // marks as ignored add none.
    EXPECT_EQ(diners::zapisTrvaleOdhlasky(conn, zamek, rijen()), 3);

    EXPECT_EQ(odhlaseneDny(1, 10, 1), Dny({6, 7, 13, 14, 27})) << "Mondays less the holiday; 7 and 14 kept theirs";
    EXPECT_EQ(kody(1, 10, 1, 13), (core::KodyDne{QStringLiteral("S"), QStringLiteral("0")})) << "an X becomes S";
    EXPECT_EQ(kody(1, 10, 1, 7), (core::KodyDne{QStringLiteral("T"), QStringLiteral("1")})) << "a day not selected keeps its codes";
    EXPECT_EQ(kody(1, 10, 1, 14).odhlaska, "S") << "an S is never removed";
    EXPECT_EQ(kody(1, 10, 1, 20), (core::KodyDne{QString(), QString()})) << "the holiday";
    EXPECT_EQ(odhlaseneDny(1, 11, 1), Dny()) << "another month";
    // Běla's count traced: odd weeks give 6 to 10 and 20 to 24 October; the holiday removes Monday
    // 20, leaving one Monday and two each of Tuesday to Friday, which is her row 1, 2, 2, 2, 2, 0,
    // 0.
    EXPECT_EQ(odhlaseneDny(2, 10, 1), Dny({6, 7, 8, 9, 10, 21, 22, 23, 24})) << "odd weeks, weekdays, less the holiday";
    // A day the pattern cancels also gets order code 0.
    EXPECT_EQ(kody(2, 10, 1, 21).objednavka, "0");
    EXPECT_EQ(odhlaseneDny(3, 10, 1), Dny()) << "Saturdays without weekend cooking";
    EXPECT_EQ(odhlaseneDny(4, 10, 2), Dny({6})) << "a month cancelled as a whole keeps its codes";

    // Cyril still gets a row, all zeros, because his Saturday pattern applies to a month in which
    // no Saturday is cooked.
    EXPECT_EQ(disketa(), (QList<Vysledek>{
                             {3, 1, QStringLiteral("Cyril"), QStringLiteral("4.B"), {0, 0, 0, 0, 0, 0, 0}},
                             {1, 1, QStringLiteral("Adam"), QStringLiteral("5.A"), {3, 0, 0, 0, 0, 0, 0}},
                             {2, 1, QStringLiteral("Běla"), QStringLiteral("5.A"), {1, 2, 2, 2, 2, 0, 0}},
                         }));

    // The same month again: the same codes and the same result.
    const QList<Vysledek> poprve = disketa();
    // Running the same month twice must give the same counts and must not add days.
    diners::zapisTrvaleOdhlasky(conn, zamek, rijen());
    EXPECT_EQ(disketa(), poprve);
    EXPECT_EQ(odhlaseneDny(1, 10, 1), Dny({6, 7, 13, 14, 27}));
}

TEST_F(TrvaleOdhlaskyTest, WithWeekendCookingSaturdaysAreCancelled)
{
    diners::zapisTrvaleOdhlasky(conn, zamek, rijen(true));
    // With weekend cooking, Cyril's four Saturdays are cancelled, and he comes first in disketa
    // because class 4.B sorts before 5.A.
    EXPECT_EQ(odhlaseneDny(3, 10, 1), Dny({4, 11, 18, 25}));
    EXPECT_EQ(odhlaseneDny(2, 10, 1), Dny({6, 7, 8, 9, 10, 11, 12, 21, 22, 23, 24, 25, 26})) << "odd weeks' weekends too";
    EXPECT_EQ(disketa().value(0).pocty, QList<int>({0, 0, 0, 0, 0, 4, 0}));
}

TEST_F(TrvaleOdhlaskyTest, OddWeeksRunOnFromWeek53IntoWeek1)
{
    zak(5, QStringLiteral("Emil"), QStringLiteral("1.A"), {1}, 1, QStringLiteral("20202021"));
    school.run(QStringLiteral("insert into neprit (srok, id, jidlo, neprit8) values ('20202021',5,1,'T')"));
    diners::zapisTrvaleOdhlasky(conn, zamek, {QStringLiteral("20202021"), 1, 2021, false});
    // 1 January 2021 is a Friday in week 53 and 4 to 8 January make up week 1, both odd; week 2 is
    // even and week 3 (18 to 22) odd again, and the weekend between is not cooked.
    EXPECT_EQ(odhlaseneDny(5, 1, 1, QStringLiteral("20202021")), Dny({1, 4, 5, 6, 7, 8, 18, 19, 20, 21, 22}));
}

TEST_F(TrvaleOdhlaskyTest, AFailureMidwayLeavesNothing)
{
    // The day codes are written after disketa was refilled; the server refuses diner 2's row.
    school.admin().exec(QStringLiteral(
        "create trigger stop_update before update on jidlo for each row"
        " if new.id = 2 then signal sqlstate '45000' set message_text = 'stop'; end if"));
    EXPECT_THROW(diners::zapisTrvaleOdhlasky(conn, zamek, rijen()), db::DbError);
    // Diner 1's days are as before and the leftover disketa row is still there, so the writes done
    // before the refused row are undone too.
    EXPECT_EQ(odhlaseneDny(1, 10, 1), Dny({7, 13, 14}));
    EXPECT_EQ(conn.selectTexts(QStringLiteral("select jmeno from disketa")), QList<QStringList>({{"Zbytek minulého výpočtu"}}));
}

// The dialog.
class TFtrvaleodhlTest : public TrvaleOdhlaskyTest {};

TEST_F(TFtrvaleodhlTest, ClerkConfirmsAndGetsThePrintOfTheMonth)
{
    platform::ReportLog prints;
    platform::ScriptedAnswers answers;
    // The first question is answered Ne (button 2) and the second Odhlásit (button 1), so the
    // dialog has to ask again on the second click.
    answers.expect(QStringLiteral("Opravdu odhlásit na období: říjen 2025 ?"), 2)   // "Ne"
        .expect(QStringLiteral("Opravdu odhlásit na období: říjen 2025 ?"), 1);
    platform::ModalDriver driver([&](QDialog &d) {
        // The month spin box opens on October.
        EXPECT_EQ(platform::child<QSpinBox>(d, "suiSpinEdit1").value(), 10);
        platform::clickButton(d, "Zapsat");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(odhlaseneDny(1, 10, 1), Dny({7, 13, 14})) << "Ne changes nothing";
        platform::clickButton(d, "Zapsat");
        EXPECT_FALSE(d.isVisible()) << "closes after the print";
    });
    TFtrvaleodhl form(ctx);
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Trvalé odhlášky"}));
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(answers.shown().size(), 2);
    EXPECT_EQ(answers.shown().at(0).caption, "Odhláška třídy");
    EXPECT_EQ(answers.shown().at(0).buttons, QStringList({"Odhlásit", "Ne"}));
    EXPECT_EQ(answers.shown().at(0).icon, platform::DotazIcon::Warning);
    EXPECT_EQ(odhlaseneDny(1, 10, 1), Dny({6, 7, 13, 14, 27}));

    ASSERT_EQ(prints.entries().size(), 1);
    const platform::ReportRecord &tisk = prints.entries().at(0);
    // The print is a preview of trvaleo.pts for month 10 of 2025, built from the three rows the
    // write produced.
    EXPECT_EQ(tisk.templateName, "trvaleo.pts");
    EXPECT_EQ(tisk.parameters, QStringList({"10", "2025"}));
    EXPECT_EQ(tisk.mode, platform::ReportMode::Preview);
    ASSERT_EQ(tisk.data.rows.size(), 3);

    const QString text = naPapire(tisk);
    // Name, meal kind and the days of Monday .. Sunday on one line.
    for (const char *radek : {"Adam\\s+1\\s+3\\s+0\\s+0\\s+0\\s+0\\s+0\\s+0\\n", "Běla\\s+1\\s+1\\s+2\\s+2\\s+2\\s+2\\s+0\\s+0\\n",
                              "Cyril\\s+1\\s+0\\s+0\\s+0\\s+0\\s+0\\s+0\\s+0\\n", "Třída 5.A"})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(radek)))) << radek << "\n" << text.toStdString();
}

TEST_F(TFtrvaleodhlTest, TheTerminalWindowRefusesItsMonths)
{
    // With a mark dated 27 October 2025, November falls in the window the rule test checks, so the
    // write is refused with the message below and the dialog stays open.
    znacka(QDate(2025, 10, 27));
    platform::ReportLog prints;
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("listopad 2025 ?"))
        .expect(QStringLiteral("Nelze! Období je v rozsahu terminálu.   Proveďte příjem z terminálu. 27.10.2025"));
    platform::ModalDriver driver([&](QDialog &d) {
        platform::child<QSpinBox>(d, "suiSpinEdit1").setValue(11);
        platform::clickButton(d, "Zapsat");
        EXPECT_TRUE(d.isVisible());
    });
    TFtrvaleodhl form(ctx);
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Trvalé odhlášky"}));
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_TRUE(prints.entries().isEmpty());
    // Nothing is printed and November's days stay untouched.
    EXPECT_EQ(odhlaseneDny(1, 11, 1), Dny());
}

}  // namespace
