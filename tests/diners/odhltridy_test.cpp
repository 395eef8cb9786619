/*
 * Exercises class-wide cancellation at three levels. The first is diners::odhlasTridy, which
 * writes X into the day columns of every matching diner, class and meal kind over a date range.
 * The second is the pure checks rozsahZasahujeOkno and datumVeSkolnimRoce, whose cases the dialog
 * refusals repeat. The third is the TFodhltridy dialog, driven as a clerk would. ClassesTest
 * supplies the school database, conn, ctx and the helpers zak, nastav, kody, odhlaseneDny and
 * znacka. Each modal dialog goes to a ModalDriver callback, which tells the class picker apart by
 * address. ScriptedAnswers records and checks every message box shown.
 */
#include "diners/tfodhltridy.h"

#include "classes_fixture.h"
#include "common/dateedit.h"
#include "common/dbgrid.h"
#include "common/tridy.h"
#include "diners/odhlaskatridy.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace {

using Dny = QList<int>;

class OdhlaskaTridyTest : public ClassesTest {
protected:
    // Builds the request for the fixture's school year ctx.srok. Rows of another school year are
    // left alone, as the second test checks with a 20242025 row.
    diners::OdhlaskaTridy odhlaska(QStringList tridy, QList<int> druhy, QDate od, QDate do_)
    {
        return {ctx.srok, std::move(tridy), std::move(druhy), od, do_};
    }
};

// Weekend cooking is on, yet 25–26 October and 1–2 November get nothing and the holiday is
// skipped, which leaves 24, 27, 29, 30, 31 and 3. Whatever day code stood there (S, T, i, X or
// blank) becomes X, while the order codes in the jidloNN columns are kept.
TEST_F(OdhlaskaTridyTest, WeekdaysOfTheRangeGetXWhateverTheyHeldAndOrdersStay)
{
    // The canteen cooks on weekends; 28 October is a holiday.
    school.run(QStringLiteral("update dni set vikend=1; insert into svatky (srok, mesic, den) values ('20252026',10,28);"));
    // ctx.vikend is set to match the dni.vikend update, so skipping the weekend days cannot come
    // from weekend cooking being off.
    ctx.vikend = true;
    zak(1, QStringLiteral("Adam"), QStringLiteral("1.A"), {10, 11});
    // Only kind 1 gets earlier codes and kind 2 starts blank. Both kinds end with the same
    // cancelled days, so filled and blank days are treated alike.
    nastav(1, 10, 1, QStringLiteral("den24='S', jidlo24='0', den27='T', jidlo27='5', den29='i', den30='X', jidlo30='1'"));

    // Friday 24 October to Monday 3 November.
    diners::odhlasTridy(conn, odhlaska({QStringLiteral("1.A")}, {1, 2}, QDate(2025, 10, 24), QDate(2025, 11, 3)));

    for (int k : {1, 2}) {
        EXPECT_EQ(odhlaseneDny(1, 10, k), Dny({24, 27, 29, 30, 31})) << "kind " << k;
        EXPECT_EQ(odhlaseneDny(1, 11, k), Dny({3})) << "kind " << k;
    }
    // Each entry pairs a day with its expected KodyDne, the cancellation code first and the order
    // code second. Day 29 had no order code and gains none, and the holiday keeps both halves
    // empty.
    const struct {
        int den;
        core::KodyDne kody;
    } cases[] = {
        {24, {QStringLiteral("X"), QStringLiteral("0")}},
        {27, {QStringLiteral("X"), QStringLiteral("5")}},
        {29, {QStringLiteral("X"), QString()}},
        {30, {QStringLiteral("X"), QStringLiteral("1")}},
        {28, {QString(), QString()}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kody(1, 10, 1, c.den), c.kody) << "day " << c.den;
}

// Class names are compared whole and case-sensitively. Choosing 1A leaves 11A alone, 1.A leaves
// 1.a alone, and the empty name in the list does not pick up diner 6, who has no class. Only the
// ticked kind 2 changes, and the 1.B month flagged zrusen='Z' keeps its T on the 16th.
TEST_F(OdhlaskaTridyTest, OnlyWholeClassNamesAndTickedKindsOfOpenMonthsAreCancelled)
{
    zak(1, QStringLiteral("Adam"), QStringLiteral("1.A"), {10});
    zak(2, QStringLiteral("Běla"), QStringLiteral("1.B"), {10});
    zak(3, QStringLiteral("Cyril"), QStringLiteral("2.A"), {10});
    zak(4, QStringLiteral("Dan"), QStringLiteral("11A"), {10});
    zak(5, QStringLiteral("Eva"), QStringLiteral("1A"), {10});
    zak(6, QStringLiteral("Filip"), QString(), {10});
    zak(7, QStringLiteral("Gita"), QStringLiteral("1.a"), {10});
    // The same diner id also gets a 20242025 row, whose 16 October must stay empty.
    zak(1, QStringLiteral("Adam"), QStringLiteral("1.A"), {10}, 2, QStringLiteral("20242025"));
    nastav(2, 10, 2, QStringLiteral("zrusen='Z', den16='T'"));

    // Thursday 16 October, meal kind 2 only.
    diners::odhlasTridy(conn, odhlaska({QStringLiteral("1.A"), QStringLiteral("1.B"), QStringLiteral("1A"), QString()}, {2},
                                       QDate(2025, 10, 16), QDate(2025, 10, 16)));

    const struct {
        const char *kdo;
        int id;
        int jidlo;
        QString kod;
    } cases[] = {
        {"1.A kind 2", 1, 2, QStringLiteral("X")},
        {"1.A kind 1 not ticked", 1, 1, QString()},
        {"1.B month cancelled as a whole", 2, 2, QStringLiteral("T")},
        {"2.A not chosen", 3, 2, QString()},
        {"11A holds 1A but is another class", 4, 2, QString()},
        {"1A", 5, 2, QStringLiteral("X")},
        {"no class", 6, 2, QString()},
        {"1.a is not 1.A", 7, 2, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kod(c.id, 10, c.jidlo, 16), c.kod) << c.kdo;
    // odhlaska is the cancellation half of KodyDne.
    EXPECT_EQ(kody(1, 10, 2, 16, QStringLiteral("20242025")).odhlaska, QString()) << "another school year";
}

// rozsahZasahujeOkno refuses any range that shares a day with w through w + 14, both ends
// included. So 10–12 November touches 10 November and is refused, while 11–14 November is not.
// Likewise 20–27 October touches w itself, and 20–24 October stops short of it.
TEST(OdhlaskaTridyRules, RangesTouchingTheTerminalWindowAndDatesOfTheSchoolYear)
{
    const QDate w(2025, 10, 27);   // Monday; the terminal holds 27 October .. 10 November
    const struct {
        const char *name;
        QDate od, do_;
        bool refused;
    } ranges[] = {
        {"starts on W + 14", {2025, 11, 10}, {2025, 11, 12}, true},
        {"after W + 14", {2025, 11, 11}, {2025, 11, 14}, false},
        {"ends on W", {2025, 10, 20}, {2025, 10, 27}, true},
        {"before W", {2025, 10, 20}, {2025, 10, 24}, false},
        {"encloses the window", {2025, 10, 20}, {2025, 11, 30}, true},
        {"inside the window", {2025, 10, 29}, {2025, 10, 30}, true},
    };
    for (const auto &r : ranges)
        EXPECT_EQ(diners::rozsahZasahujeOkno(r.od, r.do_, w), r.refused) << r.name;

    // School year 2025–2026 runs from 1 September 2025 to 31 August 2026 inclusive. One day on
    // either side, or a date a whole year earlier, falls outside.
    const struct {
        QDate datum;
        bool ok;
    } dates[] = {{{2025, 9, 1}, true}, {{2026, 8, 31}, true}, {{2025, 8, 31}, false}, {{2026, 9, 1}, false}, {{2024, 10, 15}, false}};
    for (const auto &d : dates)
        EXPECT_EQ(diners::datumVeSkolnimRoce(d.datum, 2025, 2026), d.ok) << d.datum.toString(Qt::ISODate).toStdString();
}

// The dialog as the clerk uses it.
class TFodhltridyTest : public ClassesTest {
protected:
    // The ceny rows give the three classes that vyber later looks up by name in the picker. 2.A is
    // never chosen, so its diner shows what must stay untouched.
    TFodhltridyTest()
    {
        school.run(QStringLiteral("insert into ceny (srok, trida) values ('20252026','1.A'),('20252026','1.B'),('20252026','2.A')"));
        zak(1, QStringLiteral("Adam"), QStringLiteral("1.A"), {10, 11});
        zak(2, QStringLiteral("Běla"), QStringLiteral("1.B"), {10, 11});
        zak(3, QStringLiteral("Cyril"), QStringLiteral("2.A"), {10, 11});
        // Pointing ctx.tridy at the fixture's picker makes the dialog's S button open this
        // instance, which the driver callbacks recognise by its address.
        ctx.tridy = &tridy;
    }

    // Selects the classes in the picker's list.
    void vyber(const QStringList &vybrane)
    {
        // Each row whose first column equals a wanted name is added to the selection as a whole
        // row. Rows already selected stay selected.
        QAbstractItemModel *m = tridy.DBGrid1()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            if (vybrane.contains(m->index(r, 0).data().toString()))
                tridy.DBGrid1()->selectionModel()->select(m->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    static common::DateEdit &datum(QDialog &d, const char *name) { return platform::child<common::DateEdit>(d, QString::fromLatin1(name)); }

    // Counts jidlo rows with an X in any day column. The refusal test expects zero after each
    // case, which proves nothing was written.
    int pocetX()
    {
        const QList<QStringList> r = conn.selectTexts(QStringLiteral(
            "select count(*) from jidlo where concat(den1,den2,den3,den4,den5,den6,den7,den8,den9,den10,den11,den12,den13,den14,"
            "den15,den16,den17,den18,den19,den20,den21,den22,den23,den24,den25,den26,den27,den28,den29,den30,den31) like '%X%'"));
        return r.value(0).value(0).toInt();
    }

    TFtridy tridy{ctx};
};

// With ctx.pocetjidel = 2, only the first two kind boxes are captioned, shown and ticked. The
// clerk picks 1.A and 1.B, the start date is copied to the end date, and then the end date is
// moved to the 7th. Unticking Oběd leaves kind 2 alone, so only kind 2 of those classes gets 6 and
// 7 November.
TEST_F(TFodhltridyTest, ClerkCancelsTwoClassesForTheTickedMeal)
{
    ctx.pocetjidel = 2;
    platform::ModalDriver driver([&](QDialog &d) {
        if (&d == &tridy) {
            vyber({QStringLiteral("1.A"), QStringLiteral("1.B")});
            return;
        }
        EXPECT_EQ(d.size(), QSize(350, 230));
        const struct {
            const char *name;
            QString caption;
            bool shown;
        } boxes[] = {{"suiCheckBox1", QStringLiteral("Oběd"), true},
                     {"suiCheckBox2", QStringLiteral("Večeře"), true},
                     {"suiCheckBox3", QString(), false},
                     {"suiCheckBox6", QString(), false}};
        for (const auto &b : boxes) {
            const auto &box = platform::child<QCheckBox>(d, QString::fromLatin1(b.name));
            EXPECT_EQ(box.text(), b.caption) << b.name;
            EXPECT_EQ(box.isVisible(), b.shown) << b.name;
            EXPECT_EQ(box.isChecked(), b.shown) << b.name;
        }
        EXPECT_EQ(datum(d, "DateEdit1").text().trimmed(), QString()) << "dates start empty";
        // S opens the picker, and its selection comes back as the class names joined by commas.
        platform::clickButton(d, "S");
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiEdit1").text(), "1.A,1.B");
        datum(d, "DateEdit1").setDate(QDate(2025, 11, 6));
        // Emitting exited is how the test leaves the field; after it, DateEdit2 holds the start
        // date.
        emit datum(d, "DateEdit1").exited();
        EXPECT_EQ(datum(d, "DateEdit2").date(), QDate(2025, 11, 6)) << "the start date is copied";
        datum(d, "DateEdit2").setDate(QDate(2025, 11, 7));
        emit datum(d, "DateEdit2").exited();
        platform::child<QCheckBox>(d, "suiCheckBox1").setChecked(false);
        platform::clickButton(d, "Odhlásit");
        EXPECT_FALSE(d.isVisible()) << "a successful cancellation closes the dialog";
    });
    TFodhltridy form(ctx);
    EXPECT_EQ(platform::showModal(form), QDialog::Accepted);
    // The titles come in the order shown: the main dialog first, then the picker opened from it.
    EXPECT_EQ(driver.shown(), QStringList({"Odhláška třídy", "Seznam tříd"}));

    for (int id : {1, 2}) {
        EXPECT_EQ(odhlaseneDny(id, 11, 2), Dny({6, 7})) << id;
        EXPECT_EQ(odhlaseneDny(id, 11, 1), Dny()) << id;
    }
    EXPECT_EQ(odhlaseneDny(3, 11, 2), Dny());
}

// Each refusal shows exactly one OK box captioned Odhláška třídy, keeps the dialog open and writes
// no X. znacka puts the terminal window at 27 October 2025, so the window message ends with that
// date. The two window cases reuse ranges already refused in the rule test.
TEST_F(TFodhltridyTest, RefusalsKeepTheDialogOpenAndWriteNothing)
{
    const QString okno = QStringLiteral("Nelze! Datumy jsou v rozsahu terminálu.   Proveďte příjem z terminálu. 27.10.2025");
    const struct {
        const char *name;
        QDate od, do_;
        bool classes;
        QString message;
    } cases[] = {
        {"end before start", {2025, 11, 12}, {2025, 11, 11}, true, QStringLiteral("Interval datumů není správný!")},
        {"past 31 August", {2026, 8, 28}, {2026, 9, 1}, true, QStringLiteral("Rok neodpovídá období!")},
        {"a year early", {2024, 11, 11}, {2024, 11, 12}, true, QStringLiteral("Rok neodpovídá období!")},
        {"starts on W + 14", {2025, 11, 10}, {2025, 11, 12}, true, okno},
        {"encloses the window", {2025, 10, 20}, {2025, 11, 30}, true, okno},
        {"no class chosen", {2025, 11, 11}, {2025, 11, 12}, false, QStringLiteral("Vyberte třídy tlačítkem \"S\".")},
        {"no date", {}, {}, true, QStringLiteral("Vyplňte Datum od a Datum do.")},
    };
    znacka(QDate(2025, 10, 27));
    for (const auto &c : cases) {
        // A fresh ScriptedAnswers per case expects only that case's text, and pending() being zero
        // afterwards proves the text appeared.
        platform::ScriptedAnswers answers;
        answers.expect(c.message);
        platform::ModalDriver driver([&](QDialog &d) {
            if (&d == &tridy) {
                vyber({QStringLiteral("1.A")});
                return;
            }
            // Without S, the class field stays empty, which makes up the no-class case; its dates
            // lie after the window, so the class is the only thing missing.
            if (c.classes)
                platform::clickButton(d, "S");
            // The dates are set without emitting exited, so no leave check runs and DateEdit2
            // takes c.do_ as given. The no-date case leaves both fields empty.
            if (c.od.isValid()) {
                datum(d, "DateEdit1").setDate(c.od);
                datum(d, "DateEdit2").setDate(c.do_);
            }
            platform::clickButton(d, "Odhlásit");
            EXPECT_TRUE(d.isVisible()) << c.name;
        });
        TFodhltridy form(ctx);
        platform::showModal(form);
        EXPECT_TRUE(driver.shown().contains(QStringLiteral("Odhláška třídy"))) << c.name;
        EXPECT_EQ(answers.pending(), 0) << c.name;
        ASSERT_EQ(answers.shown().size(), 1) << c.name;
        EXPECT_EQ(answers.shown().at(0).caption, QStringLiteral("Odhláška třídy")) << c.name;
        EXPECT_EQ(answers.shown().at(0).buttons, QStringList({"OK"})) << c.name;
        EXPECT_EQ(pocetX(), 0) << c.name;
    }
}

// Leaving a field with a date outside 2025–2026 warns once per leave but still copies the date: 15
// October 2024 reaches DateEdit2. The second warning comes from leaving DateEdit2 with 15 October
// 2026.
TEST_F(TFodhltridyTest, LeavingADateOfAnotherSchoolYearWarnsAndStillCopiesIt)
{
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Rok neodpovídá období!")).expect(QStringLiteral("Rok neodpovídá období!"));
    platform::ModalDriver driver([&](QDialog &d) {
        datum(d, "DateEdit1").setDate(QDate(2024, 10, 15));
        emit datum(d, "DateEdit1").exited();
        EXPECT_EQ(datum(d, "DateEdit2").date(), QDate(2024, 10, 15));
        datum(d, "DateEdit1").setDate(QDate(2025, 10, 15));
        emit datum(d, "DateEdit1").exited();   // this year's date: no message
        EXPECT_EQ(datum(d, "DateEdit2").date(), QDate(2025, 10, 15));
        datum(d, "DateEdit2").setDate(QDate(2026, 10, 15));
        emit datum(d, "DateEdit2").exited();
    });
    TFodhltridy form(ctx);
    platform::showModal(form);
    // Only the main dialog appears, since S is never pressed.
    EXPECT_EQ(driver.shown(), QStringList({"Odhláška třídy"}));
    EXPECT_EQ(answers.pending(), 0);
}

}  // namespace
