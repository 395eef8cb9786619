/*
 * Tests the repricing of meals. The functions cover admin::zmenCeny, which writes new prices into
 * class rows (ceny), diner rows (zaci) and diners' meal months (jidlo) from a given month on, and
 * the TFnceny dialog, which gathers those prices with the help of the class picker TFtridy. The
 * fixture seeds one school year with three classes and five diners, each with 24 meal months, and
 * fixes today at 15 October 2018 so the dialog's default month is known. Helpers read columns back
 * as text in the school-year order, so whole months can be compared at once. The cases cover class
 * versus group choice, the regular-payment overwrite, rows outside the chosen scope, the clerk's
 * use of the dialog, an empty choice and a failure part way through.
 */
#include "admin/tfnceny.h"

#include "admin/noveceny.h"
#include "common/context.h"
#include "common/dbgrid.h"
#include "common/tridy.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

using namespace testsupport;
using platform::Money;

namespace {

// The school-year code: its first four digits are the year of months 9 to 12 and its last four the
// year of months 1 to 8, as mesiceZaka and nove use them.
const QString kSrok = QStringLiteral("20182019");
// Months in school-year order. mesicu returns rows ordered by year and month, which gives the same
// order for one year's months.
const QList<int> kMesice = {9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8};

// School year 2018-2019. Classes "1A", "1B" of group 2 and "3C" of group 3. Diners: 1 in 1A,
// 2 in 1B, 3 in 3C but of group 2, 4 in 3C, 5 in "1a" (typed so on the card: not class 1A); each
// with meal months of kinds 1 and 2 for the whole year at 20.00 and 10.00, regular payment 300.00.
class NoveCenyTest : public SchoolDbTest {
protected:
    // Today is 15 October 2018, so the dialog's month defaults to 10 and its year to 2018.
    NoveCenyTest() : time(QDateTime(QDate(2018, 10, 15), QTime(9, 0)))
    {
        ctx.skolniRokOd = 2018;
        ctx.skolniRokDo = 2019;
        ctx.srok = kSrok;
        ctx.pocetjidel = 2;
        ctx.ZConnection1 = &conn;
        ctx.tridy = &tridy;
        // Class rows: 1A and 1B in group 2 at rates 20 and 10, price 4 and 150. 3C in group 3 at
        // 22, 11, price 5 and 150. Group 3 is what a group pick of 3C shows.
        school.run(QStringLiteral(
            "insert into dni (srok, pocetjidel, cena1, cena2, cena7) values ('20182019', 2, 'Svačina', 'Pitný režim', 'Výlet');"
            "insert into ceny (srok, trida, skupina, sazba, sazba2, cena1, cena7) values"
            " ('20182019','1A','2',20,10,4,150), ('20182019','1B','2',20,10,4,150),"
            " ('20182019','3C','3',22,11,5,150);"));
        naplnZaky();
    }

    void naplnZaky()
    {
        zak(1, QStringLiteral("1A"), QStringLiteral("2"));
        zak(2, QStringLiteral("1B"), QStringLiteral("2"));
        zak(3, QStringLiteral("3C"), QStringLiteral("2"));
        zak(4, QStringLiteral("3C"), QStringLiteral("3"));
        zak(5, QStringLiteral("1a"), QStringLiteral("3"));
    }

    // Inserts a diner with rate 20, price 4 and payment 300, then his 24 meal months. srok can
    // name another year for a diner who belongs only there.
    void zak(int id, const QString &trida, const QString &skupina, const QList<int> &mesice = kMesice,
             const QString &srok = kSrok)
    {
        db::Connection &a = school.admin();
        a.exec(QStringLiteral("insert into zaci (srok, id, trida, skupina, sazba, cena1, pzal) values (?,?,?,?,20,4,300)"), srok, id,
               trida, skupina);
        mesiceZaka(id, mesice, srok);
    }

    // Builds one bound VALUES tuple per month and meal kind and inserts them all at once: kind 1
    // at 20, kind 2 at 10, payment 300. For example month 3 of 20182019 gets year 2019. No diner
    // row is added, so months can exist without their diner.
    void mesiceZaka(int id, const QList<int> &mesice, const QString &srok = kSrok)
    {
        QStringList radky;
        for (int mesic : mesice) {
            for (int k = 1; k <= 2; ++k)
                radky << db::sql(school.admin(), QStringLiteral("(?,?,?,?,?,?,300)"), srok, id, mesic,
                                 mesic >= 9 ? srok.left(4).toInt() : srok.right(4).toInt(), k, k == 1 ? 20 : 10);
        }
        school.admin().exec(QStringLiteral("insert into jidlo (srok, id, mesic, rok, jidlo, sazba, pzal) values ")
                            + radky.join(QLatin1Char(',')));
    }

    // A column of the diner's meal months of one kind, September to August.
    QStringList mesicu(int id, int jidlo, const QString &sloupec = QStringLiteral("sazba"), const QString &srok = kSrok)
    {
        QStringList hodnoty;
        // db::Name binds the column name as an identifier rather than as a value. Only the first
        // cell of each row is kept.
        for (const QStringList &r : conn.selectTexts(db::sql(conn, QStringLiteral("select ? from jidlo where srok=? and id=? and jidlo=?"
                                                                                  " order by rok, mesic"),
                                                             db::Name(sloupec), srok, id, jidlo)))
            hodnoty << r.value(0);
        return hodnoty;
    }

    // September to August: pred before the first month, po from it on.
    static QStringList odMesice(int prvni, const QString &pred, const QString &po)
    {
        QStringList hodnoty;
        // nove latches once the first month is reached, so odMesice(11, a, b) gives a, a and then
        // ten times b. With 9 every entry is b.
        bool nove = false;
        for (int mesic : kMesice) {
            nove = nove || mesic == prvni;
            hodnoty << (nove ? po : pred);
        }
        return hodnoty;
    }

    // Gives the first cell of the query's result as text.
    QString radek(const QString &sql) { return firstValue(conn, sql); }
    QString zakCeny(int id, const QString &srok = kSrok)
    {
        // A diner's prices as "sazba/cena1/cena7/pzal". An untouched diner reads
        // "20.00/4.00/0.00/300.00", since zak never sets cena7.
        return radek(db::sql(conn, QStringLiteral("select concat(sazba,'/',cena1,'/',cena7,'/',pzal) from zaci where srok=? and id=?"),
                             srok, id));
    }
    QString tridaCeny(const QString &trida)
    {
        // binary makes the class match exact, so case counts in the comparison.
        return radek(db::sql(conn, QStringLiteral("select concat(sazba,'/',sazba2,'/',sazba3,'/',cena1,'/',cena7) from ceny"
                                                  " where srok=? and binary trida=?"),
                             kSrok, trida));
    }

    // The change used by most tests. Amounts are Money in hundredths: 2550 reads back as 25.50 and
    // 17500 as 175.00. The year follows the month: month 9 or later gives 2018, earlier months
    // 2019.
    admin::NoveCeny nove(const QString &trida, const QString &skupina, int mesic)
    {
        admin::NoveCeny n;
        n.srok = kSrok;
        n.trida = trida;
        n.skupina = skupina;
        n.mesic = mesic;
        n.rok = mesic >= 9 ? 2018 : 2019;
        n.sazby = {Money(2550), Money(1250), Money(900), Money(), Money(), Money()};
        n.ceny = {Money(600), Money(), Money(), Money(), Money(), Money(), Money(17500)};
        return n;
    }

    // Declared first, so the fake time is in place before the context and the class picker are
    // built.
    platform::FakeTime time;
    common::ProgramContext ctx;
    TFtridy tridy{ctx};
};

TEST_F(NoveCenyTest, TheChosenClassOrGroupTakesTheNewPricesFromTheMonthOn)
{
    const QString stare1 = QStringLiteral("20.00"), stare2 = QStringLiteral("10.00");
    const QString nove1 = QStringLiteral("25.50"), nove2 = QStringLiteral("12.50");
    const struct {
        const char *name;
        QString trida, skupina;
        int mesic;
        QList<int> zaci;        // diners repriced
        QStringList tridy;      // class rows repriced
    } cases[] = {
        {"class 1A from November 2018", QStringLiteral("1A"), QStringLiteral("2"), 11, {1}, {QStringLiteral("1A")}},
        {"class 1A from March 2019", QStringLiteral("1A"), QStringLiteral("2"), 3, {1}, {QStringLiteral("1A")}},
        {"group 2, whatever the class", QString(), QStringLiteral("2"), 9, {1, 2, 3}, {QStringLiteral("1A"), QStringLiteral("1B")}},
        {"neither class nor group", QString(), QString(), 9, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the seeded state again, because the previous case may have
        // repriced rows.
        school.run(QStringLiteral("delete from jidlo; delete from zaci; update ceny set sazba=20, sazba2=10, sazba3=0, cena1=4, cena7=150;"));
        naplnZaky();

        // The result counts the class rows, diners and meal months that were changed.
        const admin::ZmeneneCeny z = admin::zmenCeny(conn, nove(c.trida, c.skupina, c.mesic));

        EXPECT_EQ(z.tridy, c.tridy.size());
        EXPECT_EQ(z.zaci, c.zaci.size());
        // Months changed are diners × 2 kinds × months from the start month on. Starting in March
        // gives 1 × 2 × 6 = 12.
        EXPECT_EQ(z.mesice, c.zaci.size() * 2 * odMesice(c.mesic, "", "x").count("x"));
        for (int id = 1; id <= 5; ++id) {
            const bool vybran = c.zaci.contains(id);
            // Diner 3 sits in 3C but belongs to group 2, so only a group pick reprices him. Diner
            // 5's class "1a" is never class 1A.
            EXPECT_EQ(mesicu(id, 1), odMesice(c.mesic, stare1, vybran ? nove1 : stare1)) << "diner " << id;
            EXPECT_EQ(mesicu(id, 2), odMesice(c.mesic, stare2, vybran ? nove2 : stare2)) << "diner " << id;
            // The new rate, first price and last price reach the diner row, while the payment
            // stays 300.00 because pzal is not set.
            EXPECT_EQ(zakCeny(id), vybran ? "25.50/6.00/175.00/300.00" : "20.00/4.00/0.00/300.00") << "diner " << id;
        }
        for (const QString &t : {QStringLiteral("1A"), QStringLiteral("1B"), QStringLiteral("3C")})
            EXPECT_EQ(tridaCeny(t), c.tridy.contains(t) ? "25.50/12.50/9.00/6.00/175.00" : "20.00/10.00/0.00/4.00/150.00") << t.toStdString();
    }
}

// Without pzal the payment stays everywhere. With 350.00 set it reaches only kind-1 months from
// January on and the diner row, and diner 2 of 1B keeps his.
TEST_F(NoveCenyTest, RegularPaymentChangesOnlyWhenOverwrittenAndOnlyInKindOne)
{
    admin::NoveCeny n = nove(QStringLiteral("1A"), QStringLiteral("2"), 1);
    admin::zmenCeny(conn, n);
    EXPECT_EQ(mesicu(1, 1, "pzal"), odMesice(1, "300.00", "300.00"));
    EXPECT_EQ(zakCeny(1), "25.50/6.00/175.00/300.00");

    n.pzal = Money(35000);
    admin::zmenCeny(conn, n);
    EXPECT_EQ(mesicu(1, 1, "pzal"), odMesice(1, "300.00", "350.00"));
    EXPECT_EQ(mesicu(1, 2, "pzal"), odMesice(1, "300.00", "300.00")) << "kind 2 keeps its payment";
    EXPECT_EQ(zakCeny(1), "25.50/6.00/175.00/350.00");
    EXPECT_EQ(zakCeny(2), "20.00/4.00/0.00/300.00");
}

// Three rows the 1A change must pass over: months whose diner row is missing, a diner of 1A only
// in last year who still has months this year, and a 1A diner whose months end in October.
TEST_F(NoveCenyTest, MonthsWithoutTheirDinerAndDinersWithoutLaterMonthsKeepTheirPrices)
{
    mesiceZaka(99, kMesice);                                            // no diner row at all
    zak(6, QStringLiteral("1A"), QStringLiteral("2"), kMesice, QStringLiteral("20172018"));   // last year's 1A only
    mesiceZaka(6, kMesice);
    zak(7, QStringLiteral("1A"), QStringLiteral("2"), {9, 10});         // left in October

    const admin::ZmeneneCeny z = admin::zmenCeny(conn, nove(QStringLiteral("1A"), QStringLiteral("2"), 11));

    // Only diner 1 is counted. Diner 7 has no months from November on, and his diner row keeps its
    // prices too.
    EXPECT_EQ(z.zaci, 1);
    EXPECT_EQ(mesicu(99, 1), odMesice(11, "20.00", "20.00"));
    EXPECT_EQ(mesicu(6, 1), odMesice(11, "20.00", "20.00")) << "a diner of another year is not this year's 1A";
    EXPECT_EQ(mesicu(6, 1, "sazba", QStringLiteral("20172018")), odMesice(11, "20.00", "20.00"));
    EXPECT_EQ(zakCeny(6, QStringLiteral("20172018")), "20.00/4.00/0.00/300.00");
    EXPECT_EQ(zakCeny(7), "20.00/4.00/0.00/300.00");
    EXPECT_EQ(mesicu(1, 1), odMesice(11, "20.00", "25.50"));
}

// The dialog as the clerk uses it.
class TFncenyTest : public NoveCenyTest {
protected:
    // Finds the named line edit among the dialog's children.
    static QLineEdit &edit(QDialog &d, const QString &name) { return platform::child<QLineEdit>(d, name); }

    // Makes the picker's row of that class current; the picker is then closed by its close box.
    void naTride(const QString &trida)
    {
        // Scans the first column for the class and makes that row current. If the class is absent,
        // the current row is left as it was.
        QAbstractItemModel *m = tridy.DBGrid1()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            if (m->index(r, 0).data().toString() == trida)
                tridy.DBGrid1()->setCurrentIndex(m->index(r, 0));
        }
    }

    // Reads one column of kCen amount edits, named by the letter P (current prices) or N (new
    // prices) and an index from 1.
    QStringList sloupec(QDialog &d, QChar ktery)
    {
        QStringList texty;
        for (int i = 1; i <= TFnceny::kCen; ++i)
            texty << edit(d, QStringLiteral("suiNumberEdit%1%2").arg(ktery).arg(i)).text();
        return texty;
    }

    // 1A's prices as the dialog shows them, with a decimal comma: six rates, then seven prices.
    // The column comparisons therefore need kCen to be 13.
    const QStringList kCeny1A = {"20,00", "10,00", "0,00", "0,00", "0,00", "0,00", "4,00", "0,00", "0,00", "0,00", "0,00", "0,00", "150,00"};
};

// The clerk picks 1A, moves the start to March, changes the first rate and the first price, and
// overwrites the payment.
TEST_F(TFncenyTest, ClerkRepricesAClassFromMarchAndOverwritesThePayment)
{
    platform::ScriptedAnswers answers;
    // Answer 1 stands for "Změnit", the first of the two buttons checked below.
    answers.expect(QStringLiteral("Změnit ceny u třídy 1A ?\nOd měsíce 3 ?"), 1);
    platform::ModalDriver driver([&](QDialog &d) {
        // The class picker is answered by choosing 1A and returning. Every other dialog here is
        // the price dialog.
        if (&d == &tridy) {
            naTride(QStringLiteral("1A"));
            return;
        }
        // Gathers the text of every label so the meal names and captions can be looked up.
        const QStringList popisky = [&] {
            QStringList p;
            for (QLabel *l : d.findChildren<QLabel *>())
                p << l->text();
            return p;
        }();
        for (const char *p : {"Svačina", "Pitný režim", "Výlet", "Sazba 1", "Sazba 6", "Pravidelná platba", "Platí od"})
            EXPECT_TRUE(popisky.contains(QString::fromUtf8(p))) << p;
        EXPECT_FALSE(platform::child<QProgressBar>(d, "suiProgressBar1").isVisible());
        auto &mesic = platform::child<QSpinBox>(d, "suiSpinEdit1");
        EXPECT_EQ(mesic.value(), 10) << "today's month";
        EXPECT_EQ(edit(d, "suiNumberEdit2").text(), "2018");
        mesic.setValue(3);
        // Setting month 3 moves the year from 2018 to 2019.
        EXPECT_EQ(edit(d, "suiNumberEdit2").text(), "2019") << "the year follows the month";

        // The picker opens; after it closes, the class, its group and both price columns are
        // filled from 1A's row.
        platform::child<QPushButton>(d, "suiButton3").click();   // "?" beside "Třída"
        EXPECT_EQ(edit(d, "suiEdit1").text(), "1A");
        EXPECT_EQ(edit(d, "suiEdit2").text(), "2");
        EXPECT_EQ(sloupec(d, 'P'), kCeny1A);
        EXPECT_EQ(sloupec(d, 'N'), kCeny1A) << "new prices start as copies";
        EXPECT_TRUE(edit(d, "suiNumberEditP1").isReadOnly());

        // Finishing the edit reformats "25.5" as "25,50".
        platform::setLineEdit(d, "suiNumberEditN1", "25.5");
        emit edit(d, "suiNumberEditN1").editingFinished();
        EXPECT_EQ(edit(d, "suiNumberEditN1").text(), "25,50");
        // Edit N7 is the first price. Emptied, it becomes 0,00, which is why the diner's cena1
        // ends as 0.00.
        platform::setLineEdit(d, "suiNumberEditN7", "");
        emit edit(d, "suiNumberEditN7").editingFinished();
        EXPECT_EQ(edit(d, "suiNumberEditN7").text(), "0,00") << "an emptied amount is nought";
        platform::setLineEdit(d, "suiNumberEditPzal", "350");
        // With the box ticked, the typed payment of 350 is written into kind-1 months and into the
        // diner row.
        platform::child<QCheckBox>(d, "suiCheckBox1").setChecked(true);
        platform::clickButton(d, "Změnit ceny");
        EXPECT_FALSE(d.isVisible()) << "done: the dialog closes";
    });
    common::ukazDialog<TFnceny>(ctx);
    EXPECT_EQ(driver.shown(), QStringList({"Nové ceny jídel", "Seznam tříd"}));
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.shown()[0].caption, "Pozor");
    EXPECT_EQ(answers.shown()[0].buttons, QStringList({"Změnit", "Zpět"}));
    EXPECT_EQ(answers.shown()[0].icon, platform::DotazIcon::Question);

    EXPECT_EQ(mesicu(1, 1), odMesice(3, "20.00", "25.50"));
    // Kind-2 months keep 10.00 because the second rate was left at its old value.
    EXPECT_EQ(mesicu(1, 2), odMesice(3, "10.00", "10.00"));
    EXPECT_EQ(mesicu(1, 1, "pzal"), odMesice(3, "300.00", "350.00"));
    EXPECT_EQ(zakCeny(1), "25.50/0.00/150.00/350.00");
    EXPECT_EQ(tridaCeny(QStringLiteral("1A")), "25.50/10.00/0.00/0.00/150.00");
    EXPECT_EQ(zakCeny(2), "20.00/4.00/0.00/300.00");
    // After the dialog the picker's query is closed and no longer read-only.
    EXPECT_FALSE(tridy.ZQueryTr().isActive());
    EXPECT_FALSE(tridy.ZQueryTr().isReadOnly()) << "the picker's list is editable again";
}

// The first pick fills class 1A. A group pick of 3C clears the class and shows 3C's group and
// prices. A pick from an emptied list leaves everything as it was, and the question answered
// "Zpět" writes nothing.
TEST_F(TFncenyTest, GroupPickEmptiesTheClassAndAnEmptyListChangesNothing)
{
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Změnit ceny u skupiny 3 ?\nOd měsíce 10 ?"), 2);
    int picks = 0;
    platform::ModalDriver driver([&](QDialog &d) {
        if (&d == &tridy) {
            ++picks;
            // The first picker answer chooses 1A and every later one chooses 3C.
            naTride(picks == 1 ? QStringLiteral("1A") : QStringLiteral("3C"));
            return;
        }
        platform::child<QPushButton>(d, "suiButton3").click();
        EXPECT_EQ(edit(d, "suiEdit1").text(), "1A");
        platform::child<QPushButton>(d, "suiButton4").click();   // "?" beside "Skupina"
        EXPECT_EQ(edit(d, "suiEdit1").text(), QString()) << "a group pick drops the class";
        EXPECT_EQ(edit(d, "suiEdit2").text(), "3");
        EXPECT_EQ(edit(d, "suiNumberEditP1").text(), "22,00");

        // The school's classes are gone: the list is empty and nothing is taken from it.
        school.run(QStringLiteral("delete from ceny"));
        platform::child<QPushButton>(d, "suiButton4").click();
        EXPECT_EQ(edit(d, "suiEdit2").text(), "3");
        EXPECT_EQ(edit(d, "suiNumberEditP1").text(), "22,00");
        EXPECT_EQ(edit(d, "suiNumberEditN1").text(), "22,00");

        platform::clickButton(d, "Změnit ceny");   // answered "Zpět"
        EXPECT_TRUE(d.isVisible());
    });
    common::ukazDialog<TFnceny>(ctx);
    // The price dialog opens once and the picker three times.
    EXPECT_EQ(driver.shown(), QStringList({"Nové ceny jídel", "Seznam tříd", "Seznam tříd", "Seznam tříd"}));
    EXPECT_EQ(answers.pending(), 0);
    // Diner 4 of group 3 keeps his prices, since "Zpět" stopped the change.
    EXPECT_EQ(mesicu(4, 1), odMesice(10, "20.00", "20.00"));
}

// With nothing picked, the question names an empty group. Although diner 1 and class 1A are given
// an empty group and the clerk answers "Změnit", nothing is repriced.
TEST_F(TFncenyTest, WithNothingChosenTheQuestionNamesAnEmptyGroupAndNothingChanges)
{
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Změnit ceny u skupiny  ?\nOd měsíce 10 ?"), 1);
    school.run(QStringLiteral("update zaci set skupina='' where id=1; update ceny set skupina='' where trida='1A';"));
    platform::ModalDriver driver([&](QDialog &d) {
        platform::setLineEdit(d, "suiNumberEditN1", "99");
        platform::clickButton(d, "Změnit ceny");
    });
    common::ukazDialog<TFnceny>(ctx);
    EXPECT_EQ(driver.shown(), QStringList({"Nové ceny jídel"}));
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(mesicu(1, 1), odMesice(10, "20.00", "20.00")) << "an empty group is no choice";
    EXPECT_EQ(tridaCeny(QStringLiteral("1A")), "20.00/10.00/0.00/4.00/150.00");
}

// A trigger refuses updates of diner 3's months. The class rows and diners written before that
// point are undone as well, as the checks after the run show, and the dialog stays open for
// another try.
TEST_F(TFncenyTest, AFailureMidwayLeavesEveryPriceAsBefore)
{
    // The server refuses diner 3's months, after the class rows and the diners were written.
    school.admin().exec(QStringLiteral(
        "create trigger stop_update before update on jidlo for each row"
        " if new.id = 3 then signal sqlstate '45000' set message_text = 'stop'; end if"));
    platform::ScriptedAnswers answers;
    // The answers are expected in order: the question, answered "Změnit", then a message
    // containing the trigger's text.
    answers.expect(QStringLiteral("Změnit ceny u skupiny 2 ?\nOd měsíce 10 ?"), 1).expectContains(QStringLiteral("stop"));
    platform::ModalDriver driver([&](QDialog &d) {
        if (&d == &tridy) {
            naTride(QStringLiteral("1B"));
            return;
        }
        // A group pick of 1B means group 2, which reaches diners 1, 2 and 3, the last of them
        // refused.
        platform::child<QPushButton>(d, "suiButton4").click();
        platform::setLineEdit(d, "suiNumberEditN1", "30");
        platform::clickButton(d, "Změnit ceny");
        EXPECT_TRUE(d.isVisible()) << "the clerk may try again";
        // suiButton1 is expected to be enabled after the failure.
        EXPECT_TRUE(platform::child<QPushButton>(d, "suiButton1").isEnabled());
    });
    common::ukazDialog<TFnceny>(ctx);
    EXPECT_EQ(driver.shown(), QStringList({"Nové ceny jídel", "Seznam tříd"}));
    EXPECT_EQ(answers.pending(), 0);
    for (int id : {1, 2, 3}) {
        EXPECT_EQ(mesicu(id, 1), odMesice(10, "20.00", "20.00")) << id;
        EXPECT_EQ(zakCeny(id), "20.00/4.00/0.00/300.00") << id;
    }
    EXPECT_EQ(tridaCeny(QStringLiteral("1A")), "20.00/10.00/0.00/4.00/150.00");
}

}  // namespace
