/*
 * Tests the class month overview grid and its print, the portion count dialog and its five summing
 * modes, and the pure rules behind them: the month's day pattern and the building of overview
 * rows. The fixtures insert diners through zak and set their monthly codes through nastav. Each
 * form is shown modally while a ModalDriver callback operates it. Printing passes through the
 * billing form's run before a report is recorded by ReportLog, where templates, parameters, data
 * columns and the rendered page are checked.
 */
#include "billing/tfdisketa.h"
#include "classes_fixture.h"
#include "common/dateedit.h"
#include "common/tridy.h"
#include "diners/prehled.h"
#include "diners/tfpocporci.h"
#include "diners/tfprehledtr.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/print/reportlayout.h"
#include "tests/support/reportdata.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {

// Each day is one character: the day number's last digit, "s" for a Saturday, "n" for a Sunday.
// October 2025 starts on a Wednesday, so days 1–3 give "123", 4 and 5 give "sn", and 6 gives "6".
TEST(PrehledRules, DayPatternOfTheMonth)
{
    const struct {
        int rok, mesic;
        QString vzor;
    } cases[] = {
        {2025, 10, "123sn67890sn34567sn01234sn78901"},   // starts on a Wednesday
        {2026, 2, "n23456sn90123sn67890sn34567s"},         // 28 days, starts on a Sunday
        {2028, 2, "1234sn78901sn45678sn12345sn89"},      // leap year: 29 days
        {2025, 11, "sn34567sn01234sn78901sn45678sn"},     // 30 days, starts on a Saturday
    };
    for (const auto &c : cases)
        EXPECT_EQ(diners::vzorDni(c.rok, c.mesic), c.vzor) << c.rok << "/" << c.mesic;
}

TEST(PrehledRules, RowNamesAndDayCells)
{
    // The row sets day 1 to code "X" with order "0", day 2 to order "A" alone, day 3 to code "i"
    // with order "1", and leaves day 4 empty. Codes and orders hold 31 entries whatever the month
    // length.
    const auto radek = [](int jidlo, bool blokace, bool zrusen) {
        diners::RadekMrizky r;
        r.jmeno = QStringLiteral("Adam");
        r.jidlo = jidlo;
        r.blokace = blokace;
        r.zrusen = zrusen;
        r.kody = QStringList(31, QString());
        r.objednavky = QStringList(31, QString());
        r.kody[0] = QStringLiteral("X");
        r.objednavky[0] = QStringLiteral("0");
        r.objednavky[1] = QStringLiteral("A");
        r.kody[2] = QStringLiteral("i");
        r.objednavky[2] = QStringLiteral("1");
        return r;
    };
    const struct {
        const char *jak;
        diners::RadekMrizky r;
        bool sObjednavkou;
        QString jmeno;
        QStringList bunky;   // days 1..4
    } cases[] = {
        {"cancellation codes", radek(1, false, false), false, "Adam", {"X", "", "i", ""}},
        {"order code where nothing is cancelled", radek(1, false, false), true, "Adam", {"X", "A", "i", ""}},
        {"blocked diner's first kind", radek(1, true, false), false, "Adam BLOKACE", {"X", "", "i", ""}},
        {"second kind", radek(2, true, false), false, "Adam 2", {"X", "", "i", ""}},
        {"month cancelled as a whole", radek(1, false, true), true, "Adam", {"-z-", "-z-", "-z-", "-z-"}},
    };
    // A month length of 30 cuts the cells to 30. The cases show that a cancellation code beats the
    // order code on days 1 and 3, that orders only fill cells when requested, and that a cancelled
    // month overrides everything with "-z-".
    for (const auto &c : cases) {
        const QList<diners::RadekPrehledu> p = diners::radkyPrehledu({c.r}, 30, c.sObjednavkou);
        ASSERT_EQ(p.size(), 1) << c.jak;
        EXPECT_EQ(p[0].jmeno, c.jmeno) << c.jak;
        EXPECT_EQ(p[0].bunky.size(), 30) << c.jak;
        EXPECT_EQ(p[0].bunky.mid(0, 4), c.bunky) << c.jak;
    }
}

// Class 5.A in October 2025 (28 October a holiday) with the resident class list and billing run.
class PrehledTest : public ClassesTest {
protected:
    // The holiday and the prices are keyed by the school year 20252026. Wiring the class list and
    // billing forms into ctx is what lets the overview reach them.
    PrehledTest()
    {
        school.run(QStringLiteral("insert into svatky (srok, mesic, den) values ('20252026',10,28);"
                                  "insert into ceny (srok, trida, vars) values ('20252026','5.A','105'),('20252026','6.B','106')"));
        ctx.tridy = &tridy;
        ctx.disketa = &disketa;
    }

    static QTableWidget &grid(QDialog &d) { return platform::child<QTableWidget>(d, QStringLiteral("JvgStringGrid1")); }
    static QStringList radek(QDialog &d, int row, int odSloupce, int doSloupce)
    {
        QStringList r;
        for (int c = odSloupce; c <= doSloupce; ++c)
            r << (grid(d).item(row, c) ? grid(d).item(row, c)->text() : QStringLiteral("<none>"));
        return r;
    }
    static QStringList jmena(QDialog &d)
    {
        QStringList r;
        for (int row = 0; row < grid(d).rowCount(); ++row)
            r << grid(d).item(row, 0)->text();
        return r;
    }
    // Because the helper returns void, a failing ASSERT_TRUE only leaves the helper, and the
    // caller's test continues.
    static void zobraz(QDialog &d, const QString &trida)
    {
        platform::setLineEdit(d, QStringLiteral("suiEdit1"), trida);
        ASSERT_TRUE(platform::clickButton(d, QStringLiteral("Zobrazit")));
    }

    // Adam (blocked, two kinds), Běla (kind 2 cancelled at price 0, kind 1 cancelled at its price),
    // Cyril (no meal month of kind 2), and Dana of class 6.B.
    void tridaPetA()
    {
        zak(1, QStringLiteral("Adam"), QStringLiteral("5.A"), {10});
        zak(2, QStringLiteral("Běla"), QStringLiteral("5.A"), {10});
        zak(3, QStringLiteral("Cyril"), QStringLiteral("5.A"), {10}, 1);
        zak(4, QStringLiteral("Dana"), QStringLiteral("6.B"), {10});
        school.run(QStringLiteral("update zaci set blokace='B' where id=1"));
        // nastav takes the diner id, the month and the meal kind, then the column assignments.
        nastav(1, 10, 1, QStringLiteral("den1='X', jidlo1='0', jidlo2='1', den3='i', jidlo6='A'"));
        nastav(1, 10, 2, QStringLiteral("den2='S', jidlo3='2'"));
        nastav(2, 10, 2, QStringLiteral("zrusen='Z', sazba=0"));
        nastav(2, 10, 1, QStringLiteral("zrusen='Z', den1='X'"));
        nastav(3, 10, 1, QStringLiteral("jidlo1='1', jidlo2='1', den3='X'"));
    }

    TFtridy tridy{ctx};
    TFdisketa disketa{ctx};
};

TEST_F(PrehledTest, TheGridShowsOneClassMonthWithWeekendsAndHolidays)
{
    tridaPetA();
    platform::ModalDriver driver([&](QDialog &d) {
        EXPECT_EQ(platform::child<QSpinBox>(d, "suiSpinEdit1").value(), 10);
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiNumberEdit2").text(), "2025");
        EXPECT_FALSE(platform::child<QPushButton>(d, "suiButton5").isVisible()) << "\"S\" stays hidden";
        EXPECT_EQ(grid(d).rowCount(), 0) << "empty until Zobrazit";
        zobraz(d, QStringLiteral("5.A"));
        QTableWidget &g = grid(d);
        // 32 columns are the name column plus the 31 days of October, and the form's Tag carries
        // the same count.
        EXPECT_EQ(g.columnCount(), 32);
        EXPECT_EQ(static_cast<TFprehledTR &>(d).Tag, 32);
        // Adam has two rows, because he has two kinds and is blocked. Běla keeps one row, and Dana
        // of 6.B is absent.
        EXPECT_EQ(jmena(d), QStringList({"Adam BLOKACE", "Adam 2", "Běla", "Cyril"}));
        EXPECT_EQ(radek(d, 0, 1, 6), QStringList({"X", "", "i", "", "", ""}));
        EXPECT_EQ(radek(d, 1, 1, 3), QStringList({"", "S", ""}));
        // Běla's remaining row is a cancelled month, so every one of the 31 days reads "-z-".
        EXPECT_EQ(radek(d, 2, 1, 31), QStringList(31, QStringLiteral("-z-")));

        // With the meals taken: the order code where nothing is cancelled.
        platform::child<QCheckBox>(d, "suiCheckBox1").setChecked(true);
        platform::clickButton(d, QStringLiteral("Zobrazit"));
        // Adam's day 1 stays "X" over its order "0", while the empty days 2 and 6 now show orders
        // "1" and "A".
        EXPECT_EQ(radek(d, 0, 1, 6), QStringList({"X", "1", "i", "", "", "A"}));
        EXPECT_EQ(radek(d, 1, 1, 3), QStringList({"", "S", "2"}));
        EXPECT_EQ(radek(d, 3, 1, 3), QStringList({"1", "1", "X"}));

        // Weekend headers carry the day abbreviation with an empty second line and are painted
        // red. The holiday keeps its date header but turns light green. An ordinary day has no
        // brush.
        const struct {
            int den;
            QString zahlavi;
            QColor barva;   // invalid: not painted
        } dny[] = {{1, "1\n.10", {}}, {4, "So\n", QColor(255, 0, 0)}, {5, "Ne\n", QColor(255, 0, 0)},
                   {28, "28\n.10", QColor(0x81, 0xF8, 0x89)}, {31, "31\n.10", {}}};
        for (const auto &den : dny) {
            EXPECT_EQ(g.horizontalHeaderItem(den.den)->text(), den.zahlavi) << den.den;
            if (den.barva.isValid())
                EXPECT_EQ(g.item(0, den.den)->background().color(), den.barva) << den.den;
            else
                EXPECT_EQ(g.item(0, den.den)->background().style(), Qt::NoBrush) << den.den;
        }
        EXPECT_EQ(g.columnWidth(0), 150);
        EXPECT_EQ(g.columnWidth(31), 20);

        // What the clerk sees: Saturday red, the holiday light green, an ordinary day white.
        d.resize(1000, 400);
        g.scrollToItem(g.item(3, 28));
        QCoreApplication::processEvents();
        const QImage obraz = g.viewport()->grab().toImage();
        const auto barvaBunky = [&](int row, int col) {
            const QRect r = g.visualItemRect(g.item(row, col));
            return obraz.pixelColor(r.left() + 2, r.bottom() - 2);
        };
        EXPECT_EQ(barvaBunky(3, 25), QColor(255, 0, 0)) << "Saturday 25 October";
        EXPECT_EQ(barvaBunky(3, 28), QColor(0x81, 0xF8, 0x89)) << "holiday 28 October";
        EXPECT_EQ(barvaBunky(3, 27), g.palette().color(QPalette::Base)) << "Monday 27 October";

        // A comma list is no class of the grid.
        zobraz(d, QStringLiteral("5.A,6.B"));
        EXPECT_EQ(g.rowCount(), 0);

        // February of a year that is not a leap year.
        platform::child<QSpinBox>(d, "suiSpinEdit1").setValue(2);
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiNumberEdit2").text(), "2026");
        zobraz(d, QStringLiteral("5.A"));
        EXPECT_EQ(g.columnCount(), 29);
        EXPECT_EQ(g.rowCount(), 0) << "no meal months in February";
    });
    TFprehledTR form(ctx);
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Přehled třídy"}));
}

// Tisk starts the billing run in class overview mode for October 2025 over both classes. The
// template receives the same day pattern the rule test checks.
TEST_F(PrehledTest, ThePrintRunsTheMonthOfTheClassesWithTheDayPattern)
{
    tridaPetA();
    platform::ReportLog tisky;
    platform::ModalDriver driver([&](QDialog &d) {
        if (&d == &disketa)
            return;
        platform::setLineEdit(d, QStringLiteral("suiEdit1"), QStringLiteral("5.A,6.B"));
        platform::child<QCheckBox>(d, "suiCheckBox1").setChecked(true);
        ASSERT_TRUE(platform::clickButton(d, QStringLiteral("Tisk")));
    });
    TFprehledTR form(ctx);
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Přehled třídy", "Probíhá výpočet"}));
    EXPECT_EQ(disketa.rezim, billing::rvPrehledTridy);
    EXPECT_EQ(disketa.filtrTrid, "5.A,6.B");
    EXPECT_EQ(disketa.rozdelit, 2);
    EXPECT_EQ(disketa.mesicVypoctu, 10);
    EXPECT_EQ(disketa.rokVypoctu, 2025);

    ASSERT_EQ(tisky.entries().size(), 1);
    const platform::ReportRecord &tisk = tisky.entries().at(0);
    EXPECT_EQ(tisk.templateName, "prehled.pts");
    EXPECT_EQ(tisk.parameters, QStringList({"123sn67890sn34567sn01234sn78901"}));
    // Both classes; Běla's second kind (cancelled at price 0) left out, her first one kept.
    EXPECT_EQ(sloupec(tisk.data, "jmeno"), QStringList({"Adam", "Adam", "Běla", "Cyril", "Dana", "Dana"}));
    const QString adam = sloupec(tisk.data, "dni").value(0);
    // The print uses 31 characters with "-" for empty days: "X1i--A" covers days 1 to 6 and 25
    // dashes cover the rest.
    EXPECT_EQ(adam, "X1i--A" + QString(25, QLatin1Char('-')));

    // chybiNaPapire returns the expected texts absent from the rendered page, so an empty list
    // means all of them were found.
    const QString papir = naPapire(tisk);
    EXPECT_EQ(chybiNaPapire(papir, {"Přehled třídy", "Třída 5.A", "Třída 6.B", "123sn67890sn34567sn01234sn78901", adam}),
              QStringList())
        << papir.toStdString();
}

// The portion counts print over the real run: two diners of different groups.
class PocetPorciTest : public PrehledTest {
protected:
    // The two diners are in different classes and groups, and Běla has payment type "F". Adam
    // cancels the 20th and Běla the 17th.
    PocetPorciTest()
    {
        zak(1, QStringLiteral("Adam"), QStringLiteral("5.A"), {10}, 1);
        zak(2, QStringLiteral("Běla"), QStringLiteral("6.B"), {10}, 1);
        school.run(QStringLiteral("update zaci set skupina='1' where id=1; update zaci set skupina='2', ucet='F' where id=2"));
        nastav(1, 10, 1, QStringLiteral("jidlo16='1', jidlo17='A', den20='X', jidlo20='0'"));
        nastav(2, 10, 1, QStringLiteral("jidlo16='2', den17='T', jidlo17='0'"));
    }

    // Drives the dialog: the dates typed, the summing key chosen, "OK".
    void spust(const QDate &od, const QDate &do_, int index)
    {
        // The old driver is destroyed before the new one is created, so at most one driver hooks
        // the dialogs at a time. Keeping it in the member lets the test read shown() after the
        // form has closed.
        driver.reset();
        driver = std::make_unique<platform::ModalDriver>([=, this](QDialog &d) {
            if (&d == &disketa)
                return;
            // Both date fields open on 16 October 2025 before the test overwrites them.
            EXPECT_EQ(platform::child<common::DateEdit>(d, "DateEdit1").date(), QDate(2025, 10, 16)) << "tomorrow";
            EXPECT_EQ(platform::child<common::DateEdit>(d, "DateEdit2").date(), QDate(2025, 10, 16)) << "tomorrow";
            platform::child<common::DateEdit>(d, "DateEdit1").setDate(od);
            platform::child<common::DateEdit>(d, "DateEdit2").setDate(do_);
            // The summing key is chosen by the radio button whose name ends in the case index,
            // here 0 to 4.
            platform::child<QRadioButton>(d, QStringLiteral("suiRadioGroup1_%1").arg(index)).setChecked(true);
            ASSERT_TRUE(platform::clickButton(d, QStringLiteral("OK")));
        });
        TFpocporci form(ctx);
        platform::showModal(form);
    }

    std::unique_ptr<platform::ModalDriver> driver;
};

TEST_F(PocetPorciTest, EachSummingKeyRunsItsModeAndPrintsItsTemplate)
{
    const struct {
        int index;
        QString sablona;
        QString pole;
        QStringList klice;
    } cases[] = {
        {0, "pocp1.pts", "skupina", {"1", "2"}},     {1, "pocp1t.pts", "trida", {"5.A", "6.B"}},
        {2, "pocp2.pts", "sazba", {"30.00"}},        {3, "pocp3.pts", "typplatby", {"", "F"}},
        {4, "pocp4.pts", "skupina", {"1", "2", "1", "2"}},
    };
    // Each case should start billing mode 301 plus the index, e.g. 304 for payment type, with no
    // diner or class filter. It should print the index's template with both dates as parameters.
    for (const auto &c : cases) {
        platform::ReportLog tisky;
        spust(QDate(2025, 10, 16), QDate(2025, 10, 17), c.index);
        EXPECT_EQ(driver->shown(), QStringList({"   Počet porcí", "Probíhá výpočet"})) << c.index;
        EXPECT_EQ(disketa.rezim, 301 + c.index);
        EXPECT_EQ(disketa.datumOd, QDateTime(QDate(2025, 10, 16), QTime(0, 0)));
        EXPECT_EQ(disketa.datumDo, QDateTime(QDate(2025, 10, 17), QTime(0, 0)));
        EXPECT_EQ(disketa.idZaka, 0);
        EXPECT_TRUE(disketa.filtrTrid.isEmpty());
        ASSERT_EQ(tisky.entries().size(), 1) << c.index;
        const platform::ReportRecord &tisk = tisky.entries().at(0);
        EXPECT_EQ(tisk.templateName, c.sablona);
        EXPECT_EQ(tisk.parameters, QStringList({"16.10.2025", "17.10.2025"}));
        // The key column holds one row per distinct key: both diners share the rate 30.00, payment
        // type gives "" and "F", and key 4 gives four group rows.
        EXPECT_EQ(sloupec(tisk.data, c.pole), c.klice) << c.index;
    }
}

TEST_F(PocetPorciTest, ThePrintShowsThePeriodAndTheTotalsOfEachGroup)
{
    platform::ReportLog tisky;
    spust(QDate(2025, 10, 16), QDate(2025, 10, 20), 0);
    ASSERT_EQ(tisky.entries().size(), 1);
    // Thursday 16th to Monday 20th: three working days per diner.
    EXPECT_EQ(sloupec(tisky.entries().at(0).data, "celkem"), QStringList({"3", "3"}));
    const QString papir = naPapire(tisky.entries().at(0));
    // Group 1 has 3 diner-days, Adam's cancellation on the 20th and 2 portions. The prices are 3 ×
    // 30,00 = 90,00, less 30,00, giving 60,00. The total row adds both groups.
    EXPECT_EQ(chybiNaPapire(papir, {"Počet porcí podle skupin", "od 16.10.2025 do 20.10.2025", "Jídlo 1",
                                    // group, diner-days, cancelled, portions, their prices, ordered 1-3, issued 1-3
                                    "1 3 1 2 90,00 30,00 60,00 2 0 0 1 0 0", "2 3 1 2 90,00 30,00 60,00 0 1 0 0 0 0",
                                    "Celkem 6 2 4 180,00 60,00 120,00 2 1 0 1 0 0"}),
              QStringList())
        << papir.toStdString();
}

TEST_F(PocetPorciTest, RangesTheDialogRefuses)
{
    const struct {
        const char *jak;
        QDate od, do_;
        QStringList boxy;
        bool tiskne;
    } cases[] = {
        {"the same day", {2025, 10, 16}, {2025, 10, 16}, {}, true},
        {"last day before the first", {2025, 10, 17}, {2025, 10, 16}, {"Interval datumů není správný!"}, false},
        // October belongs to 2025 in this school year.
        {"a date of another school year", {2026, 10, 10}, {2026, 10, 12}, {"Datum 10.10.2026 neodpovídá období!"}, false},
        {"the end in the next school year", {2026, 8, 31}, {2026, 9, 1}, {"Datum 01.09.2026 neodpovídá období!"}, false},
    };
    // Each refusal shows its message in a box captioned "Pozor" and produces no print. The same
    // day for both dates is accepted.
    for (const auto &c : cases) {
        platform::ReportLog tisky;
        platform::ScriptedAnswers boxy;
        for (const QString &b : c.boxy)
            boxy.expect(b);
        spust(c.od, c.do_, 0);
        EXPECT_EQ(boxy.pending(), 0) << c.jak;
        EXPECT_EQ(tisky.entries().size(), c.tiskne ? 1 : 0) << c.jak;
        for (const platform::ShownBox &b : boxy.shown())
            EXPECT_EQ(b.caption, "Pozor") << c.jak;
    }
}

// Leaving the first field with a date outside the school year warns once and keeps the focus in
// that field. The March 2026 date in the second field fits and raises no box.
TEST_F(PocetPorciTest, LeavingADateOfAnotherYearWarnsAndKeepsTheFocus)
{
    platform::ScriptedAnswers boxy;
    boxy.expect(QStringLiteral("Datum 10.10.2026 neodpovídá období!"));
    platform::ModalDriver d([&](QDialog &dialog) {
        auto &od = platform::child<common::DateEdit>(dialog, "DateEdit1");
        od.setDate(QDate(2026, 10, 10));
        emit od.exited();
        EXPECT_EQ(dialog.focusWidget(), &od);
        auto &do_ = platform::child<common::DateEdit>(dialog, "DateEdit2");
        do_.setDate(QDate(2026, 3, 10));   // March belongs to 2026
        emit do_.exited();
    });
    TFpocporci form(ctx);
    platform::showModal(form);
    EXPECT_EQ(boxy.pending(), 0);
    EXPECT_EQ(d.shown(), QStringList({"   Počet porcí"}));
}

// Each template must be found even though the given file path does not exist, and its text must
// parse without throwing.
TEST(PrintTemplates, EveryClassOverviewAndPortionTemplateReads)
{
    for (const char *name : {"prehled.pts", "pocp1.pts", "pocp1t.pts", "pocp2.pts", "pocp3.pts", "pocp4.pts"}) {
        const auto text = platform::reportTemplateText(QString::fromLatin1(name), QStringLiteral("/nonexistent/") + name);
        ASSERT_TRUE(text) << name;
        EXPECT_NO_THROW(platform::parseReportTemplate(*text)) << name;
    }
}

}  // namespace
