/*
 * Tests TFodhlzaka, the screen for cancelling one diner's days. Hledej F3 fills the diner fields
 * from a search dialog. Načti F5 loads a grid of two header rows plus rows per meal kind and
 * enlarges the screen; double clicks toggle days, and Zapsat writes and shrinks the screen to 160
 * pixels high. The terminal folder in obedars.ini, ctx.pocetjidel and the c/regina/_kdy.slo marker
 * choose between month mode, which has the month spinner, and live terminal mode. In live mode the
 * grid spans the marker's window, the card is read from and sent back to a terminal object, and
 * changes are journaled in zmeny.
 */
#include "diners/tfodhlzaka.h"

#include "app/tform1.h"
#include "app/wiring.h"

#include "common/searchform.h"
#include "platform/base/clock.h"
#include "platform/base/files.h"
#include "platform/base/inifile.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "tests/diners/odhlaska_skola.h"
#include "tests/exchange/terminal_standin.h"
#include "tests/support/hledani.h"
#include "tests/support/modelcheck.h"
#include "exchange/cardrecord.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

// The screen in a folder of its own (settings file, "c:\" for the window marker), on
// Wednesday 23 September 2026.
class OdhlzakaTest : public OdhlaskaSkola {
protected:
    // cas fixes the time at 10:30:05 on Wednesday 23 September 2026, and the screen then opens on
    // month 9 of 2026. Being declared first, cas is built before slozka and stara.
    OdhlzakaTest() : cas(QDateTime(QDate(2026, 9, 23), QTime(10, 30, 5)))
    {
        stara = QDir::currentPath();
        QDir::setCurrent(slozka.path());
        platform::setProgramDir(slozka.path());
        qputenv("OBEDAR_C_ROOT", slozka.filePath(QStringLiteral("c")).toUtf8());
    }
    // Undoes the three settings in reverse order; slozka, a member, then removes the folder after
    // this body.
    ~OdhlzakaTest() override
    {
        qunsetenv("OBEDAR_C_ROOT");
        platform::setProgramDir(QString());
        QDir::setCurrent(stara);
    }

    void nastavCestu(const QString &cesta)
    {
        // Regina/cesta is the terminal folder; an empty value leaves the screen without a
        // terminal.
        platform::IniFile(slozka.filePath(QStringLiteral("obedars.ini"))).writeString("Regina", "cesta", cesta);
    }
    // The marker has three lines: the send day as yyyyMMdd, a time, and the Monday that opens the
    // window. The live tests show that the first line must be today for a card to be read.
    void zalozZnacku(const QDate &odeslano, const QDate &pondeli)
    {
        QDir(slozka.path()).mkpath(QStringLiteral("c/regina"));
        platform::writeTextLines(slozka.filePath(QStringLiteral("c/regina/_kdy.slo")),
                                 {odeslano.toString("yyyyMMdd"), QStringLiteral("7:15:00"), pondeli.toString("yyyyMMdd")});
    }

    // Picks the diner whose name holds part in the search dialog.
    static void vyber(QDialog &dialog, const QString &cast)
    {
        // A dynamic_cast to a reference throws std::bad_cast if the dialog is not a TSearchForm2.
        hledej(dynamic_cast<TSearchForm2 &>(dialog), cast);
    }
    // Key clicks go to the active window, so the widget is activated and waited for first.
    static void klavesa(QWidget &w, Qt::Key key)
    {
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, key);
    }
    // A single click comes before the double click, as a user's double click produces both.
    static void dvojklik(TFodhlzaka &f, int radek, int sloupec)
    {
        QTableView *g = f.JvgStringGrid1();
        const QRect r = g->visualRect(g->model()->index(radek, sloupec));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
    static void klik(TFodhlzaka &f, int radek, int sloupec)
    {
        QTableView *g = f.JvgStringGrid1();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(radek, sloupec)).center());
    }
    // Reads the display text of one model cell.
    static QString bunka(TFodhlzaka &f, int radek, int sloupec)
    {
        const QAbstractItemModel *m = f.JvgStringGrid1()->model();
        return m->data(m->index(radek, sloupec)).toString();
    }
    template <class T>
    static T &w(TFodhlzaka &f, const char *jmeno)
    {
        return platform::child<T>(f, QLatin1String(jmeno));
    }
    // F3 and F5 are QShortcut objects named LMDGlobalHotKey1 and LMDGlobalHotKey2, and these
    // helpers report whether each is enabled.
    static bool f3(TFodhlzaka &f) { return f.findChild<QShortcut *>(QStringLiteral("LMDGlobalHotKey1"))->isEnabled(); }
    static bool f5(TFodhlzaka &f) { return f.findChild<QShortcut *>(QStringLiteral("LMDGlobalHotKey2"))->isEnabled(); }

    platform::FakeTime cas;
    QTemporaryDir slozka;
    QString stara;
};

using Obrazovka = std::function<void(TFodhlzaka &)>;

// Shows the screen and runs the clerk's part in it; search dialogs go to hledani.
QStringList ukaz(common::ProgramContext &ctx, const Obrazovka &prace, const std::function<void(QDialog &)> &hledani = {})
{
    // The grid's model is wrapped in a ModelCheck for as long as the screen lives. Dialogs other
    // than the screen go to hledani; without hledani, any other dialog fails the test. The titles
    // are returned in the order shown.
    TFodhlzaka form(ctx);
    testsupport::ModelCheck mrizka(form.JvgStringGrid1()->model());
    platform::ModalDriver driver([&](QDialog &d) {
        if (&d == &form)
            prace(form);
        else if (hledani)
            hledani(d);
        else
            ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
    });
    platform::showModal(form);
    return driver.shown();
}

// On opening the screen is 900 by 160, with no terminal path and the second-meal box hidden. Only
// the search button and F3 are active: Button17 and F5 wait for a found diner, and Button15 waits
// for a loaded grid. The year follows the month within 2026–2027. The failing callback makes any
// message box fail the test.
TEST_F(OdhlzakaTest, OpensSmallWithOnlyTheSearchActive)
{
    platform::ScriptedAnswers nic([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    const QStringList shown = ukaz(ctx, [&](TFodhlzaka &f) {
        EXPECT_EQ(f.size(), QSize(900, 160));
        EXPECT_EQ(f.cestaTerminalu, QString());
        EXPECT_FALSE(f.terminalZive);
        EXPECT_FALSE(w<QCheckBox>(f, "suiCheckBox1").isVisible()) << "no terminal folder";
        EXPECT_EQ(w<QSpinBox>(f, "suiSpinEdit1").value(), 9);
        EXPECT_EQ(w<QLineEdit>(f, "suiNumberEdit2").text(), "2026");
        EXPECT_TRUE(w<QPushButton>(f, "suiButton1").isEnabled());
        EXPECT_TRUE(f3(f));
        EXPECT_FALSE(w<QPushButton>(f, "Button17").isEnabled());
        EXPECT_FALSE(f5(f));
        EXPECT_FALSE(w<QPushButton>(f, "Button15").isEnabled());
        EXPECT_EQ(w<QFrame>(f, "suiImagePanel2").height(), 1);

        // The year follows the month.
        w<QSpinBox>(f, "suiSpinEdit1").setValue(1);
        EXPECT_EQ(w<QLineEdit>(f, "suiNumberEdit2").text(), "2027");
        w<QSpinBox>(f, "suiSpinEdit1").setValue(12);
        EXPECT_EQ(w<QLineEdit>(f, "suiNumberEdit2").text(), "2026");
        platform::clickButton(f, QStringLiteral("Konec"));
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(shown, QStringList({"Odhláška strávníka"}));
}

// Live mode needs a terminal folder, two meal kinds rather than three, and the marker; with no
// folder the marker alone does nothing. The second-meal box shows when there is a folder and two
// kinds, and always reads svačina. Live mode hides the month spinner, the year field and Label6.
TEST_F(OdhlzakaTest, TheTerminalFolderTheMealKindsAndTheMarkerChooseTheMode)
{
    platform::ScriptedAnswers nic([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    struct Pripad {
        const char *nazev;
        const char *cesta;
        qint16 jidel;
        bool znacka;
        bool zaskrtavatko;   // the second-meal box shows
        bool zive;
    };
    const Pripad pripady[] = {
        {"no folder", "", 2, true, false, false},
        {"folder, two meal kinds", "c:\\regina\\", 2, false, true, false},
        {"folder, three meal kinds", "c:\\regina\\", 3, false, false, false},
        {"folder and marker", "c:\\regina\\", 2, true, true, true},
    };
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.nazev);
        nastavCestu(QLatin1String(p.cesta));
        // The marker is removed before each case, so one left by an earlier case cannot choose the
        // mode.
        QFile::remove(slozka.filePath(QStringLiteral("c/regina/_kdy.slo")));
        if (p.znacka)
            zalozZnacku(QDate(2026, 9, 21), QDate(2026, 9, 21));
        ctx.pocetjidel = p.jidel;
        ukaz(ctx, [&](TFodhlzaka &f) {
            QCheckBox &druhe = w<QCheckBox>(f, "suiCheckBox1");
            EXPECT_EQ(druhe.isVisible(), p.zaskrtavatko);
            EXPECT_EQ(druhe.text(), "svačina");
            EXPECT_EQ(f.terminalZive, p.zive);
            EXPECT_EQ(w<QSpinBox>(f, "suiSpinEdit1").isVisible(), !p.zive);
            EXPECT_EQ(w<QLineEdit>(f, "suiNumberEdit2").isVisible(), !p.zive);
            EXPECT_EQ(w<QLabel>(f, "Label6").isVisible(), !p.zive);
            if (!p.zive)
                return;
            // Ticking the second meal leaves the terminal; clearing it comes back while the marker is there.
            druhe.click();
            EXPECT_FALSE(f.terminalZive);
            EXPECT_TRUE(w<QSpinBox>(f, "suiSpinEdit1").isVisible());
            druhe.click();
            EXPECT_TRUE(f.terminalZive);
            EXPECT_FALSE(w<QSpinBox>(f, "suiSpinEdit1").isVisible());
        });
    }
}

// October has 31 days and two kinds here. So the grid has a label column plus 31 day columns, with
// day d in column d, and two header rows plus two kind rows. Its size, 32 × 22 + 65 by 2 × 22 +
// 33, grows the screen by 35 and 215. Weekend cells in the kind rows are red, and blank cells read
// as a single space.
TEST_F(OdhlzakaTest, TheClerkCancelsDaysOfAMonthForEveryMealKind)
{
    platform::ScriptedAnswers nic([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    den(eva, 10, 1, 2, "S", "0");
    den(eva, 10, 2, 5, "X");
    int hledani = 0;
    const QStringList shown = ukaz(
        ctx,
        [&](TFodhlzaka &f) {
            // F3 opens Hledat once. The found diner's name, class 5A and suiEdit4 are filled in,
            // and Button17 becomes enabled.
            klavesa(f, Qt::Key_F3);
            ASSERT_EQ(hledani, 1);
            EXPECT_EQ(w<QLineEdit>(f, "suiEdit2").text().trimmed(), "Nováková Eva");
            EXPECT_EQ(w<QLineEdit>(f, "suiEdit1").text().trimmed(), "5A");
            EXPECT_EQ(w<QLineEdit>(f, "suiEdit4").text(), "7");
            EXPECT_TRUE(w<QPushButton>(f, "Button17").isEnabled());

            // The month is chosen before F5, since the load then disables the spinner and the
            // second-meal box.
            w<QSpinBox>(f, "suiSpinEdit1").setValue(10);
            klavesa(f, Qt::Key_F5);
            EXPECT_EQ(w<QLineEdit>(f, "suiEdit3").text(), "70EB9A0A");
            EXPECT_EQ(w<QLabel>(f, "LabelMesic").text(), "10");
            // October: 31 days, two meal kinds.
            EXPECT_EQ(f.JvgStringGrid1()->model()->columnCount(), 32);
            EXPECT_EQ(f.JvgStringGrid1()->model()->rowCount(), 4);
            EXPECT_EQ(f.JvgStringGrid1()->size(), QSize(32 * 22 + 65, 2 * 22 + 33));
            EXPECT_EQ(f.JvgStringGrid1()->columnWidth(0), 60);
            EXPECT_EQ(f.JvgStringGrid1()->columnWidth(30), 22);
            EXPECT_EQ(f.JvgStringGrid1()->columnWidth(31), 20);
            EXPECT_EQ(f.size(), QSize(32 * 22 + 65 + 35, 2 * 22 + 33 + 215));
            EXPECT_EQ(w<QFrame>(f, "suiImagePanel2").height(), 46);
            EXPECT_TRUE(w<QPushButton>(f, "Button15").isEnabled());
            EXPECT_FALSE(w<QCheckBox>(f, "suiCheckBox1").isEnabled());
            EXPECT_FALSE(w<QSpinBox>(f, "suiSpinEdit1").isEnabled());
            EXPECT_FALSE(f5(f));
            EXPECT_EQ(bunka(f, 0, 3), "So");
            EXPECT_EQ(bunka(f, 1, 1), ".10");
            EXPECT_EQ(bunka(f, 2, 0), "oběd");
            EXPECT_EQ(bunka(f, 3, 0), "svačina");
            EXPECT_EQ(bunka(f, 2, 2), "S");
            EXPECT_EQ(bunka(f, 3, 5), "X");
            const QAbstractItemModel *m = f.JvgStringGrid1()->model();
            EXPECT_EQ(m->data(m->index(2, 3), Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
            EXPECT_EQ(m->data(m->index(3, 4), Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
            EXPECT_FALSE(m->data(m->index(2, 5), Qt::BackgroundRole).isValid());

            dvojklik(f, 2, 2);   // S -> X
            dvojklik(f, 2, 6);
            dvojklik(f, 3, 5);   // X -> blank
            dvojklik(f, 2, 3);   // Saturday: nothing
            EXPECT_EQ(bunka(f, 2, 2), "X");
            EXPECT_EQ(bunka(f, 2, 6), "X");
            EXPECT_EQ(bunka(f, 3, 5), " ");
            EXPECT_EQ(bunka(f, 2, 3), " ");
            // Zapsat stores X on days 2 and 6 of kind 1, keeping the order 0 on day 2, and clears
            // kind 2. It shrinks the screen to 160 and re-enables the month controls and Button17,
            // while F5 stays off until the next search.
            platform::clickButton(f, QStringLiteral("Zapsat"));
            EXPECT_EQ(f.height(), 160);
            EXPECT_FALSE(w<QPushButton>(f, "Button15").isEnabled());
            EXPECT_TRUE(w<QCheckBox>(f, "suiCheckBox1").isEnabled());
            EXPECT_TRUE(w<QSpinBox>(f, "suiSpinEdit1").isEnabled());
            EXPECT_TRUE(w<QPushButton>(f, "Button17").isEnabled()) << "the same diner can be loaded again";
            EXPECT_FALSE(f5(f)) << "F5 waits for the next search";
        },
        [&](QDialog &d) {
            ++hledani;
            vyber(d, QStringLiteral("Nováková"));
        });
    EXPECT_EQ(shown, QStringList({"Odhláška strávníka", "Hledat"}));
    // As the expected strings show, kody gives one character per day of a month's den or jidlo
    // columns, with a dot for blank.
    EXPECT_EQ(kody(eva, 10, 1, "den"), ".X...X" + QString(25, u'.'));
    EXPECT_EQ(kody(eva, 10, 1, "jidlo"), ".0" + QString(29, u'.'));
    EXPECT_EQ(kody(eva, 10, 2, "den"), QString(31, u'.'));
}

// With Ivo's September kind 2 row deleted, F5 reports nenašel 1m j2 in a Stop box captioned Obedar
// with OK only. The screen stays small, with Button15 off and suiButton2 on.
TEST_F(OdhlzakaTest, AMissingMonthIsReportedAndTheScreenStaysSmall)
{
    platform::ScriptedAnswers odpovedi([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    odpovedi.expect(QStringLiteral("nenašel 1m j2"));
    conn.exec(QStringLiteral("DELETE FROM jidlo WHERE id=? AND mesic=9 AND jidlo=2"), ivo);
    ukaz(
        ctx,
        [&](TFodhlzaka &f) {
            platform::clickButton(f, QStringLiteral("Hledej F3"));
            platform::clickButton(f, QStringLiteral("Načti F5"));
            EXPECT_EQ(f.height(), 160);
            EXPECT_FALSE(w<QPushButton>(f, "Button15").isEnabled());
            EXPECT_TRUE(w<QPushButton>(f, "suiButton2").isEnabled());
        },
        [&](QDialog &d) { vyber(d, QStringLiteral("Černý")); });
    ASSERT_EQ(odpovedi.pending(), 0);
    const platform::ShownBox &box = odpovedi.shown().first();
    EXPECT_EQ(box.caption, "Obedar");
    EXPECT_EQ(box.buttons, QStringList({"OK"}));
    EXPECT_EQ(box.icon, platform::DotazIcon::Stop);
}

// A folder with three meal kinds hides the box; without a marker, the screen works on the chosen
// month and adds a terminál order row under oběd, both labels padded on the left. A single click
// on the order row opens cb over the cell, twice its width and set to the cell's code. Choosing B
// stores it and hides cb, while clicks on other rows leave cb hidden.
TEST_F(OdhlzakaTest, TerminalModeWithoutTheMarkerWorksOnTheChosenMonthWithTheOrderBox)
{
    platform::ScriptedAnswers nic([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    nastavCestu(QStringLiteral("c:\\regina\\"));
    ctx.pocetjidel = 3;   // the second-meal box stays hidden: always terminal mode
    den(eva, 10, 1, 1, "", "1");
    ukaz(
        ctx,
        [&](TFodhlzaka &f) {
            EXPECT_FALSE(w<QCheckBox>(f, "suiCheckBox1").isVisible());
            platform::clickButton(f, QStringLiteral("Hledej F3"));
            w<QSpinBox>(f, "suiSpinEdit1").setValue(10);
            platform::clickButton(f, QStringLiteral("Načti F5"));
            EXPECT_EQ(f.JvgStringGrid1()->model()->rowCount(), 4);
            EXPECT_EQ(bunka(f, 2, 0), "     oběd");
            EXPECT_EQ(bunka(f, 3, 0), " terminál");
            EXPECT_EQ(f.JvgStringGrid1()->height(), 77);
            EXPECT_EQ(f.height(), 77 + 215);

            QComboBox &cb = w<QComboBox>(f, "cb");
            klik(f, 3, 1);
            ASSERT_TRUE(cb.isVisible());
            EXPECT_EQ(cb.currentText(), "1");
            const QRect r = f.JvgStringGrid1()->visualRect(f.JvgStringGrid1()->model()->index(3, 1));
            EXPECT_EQ(cb.geometry(), QRect(r.x(), r.y(), r.width() * 2, r.height()));
            cb.setCurrentIndex(cb.findText("B"));
            emit cb.activated(cb.currentIndex());
            EXPECT_FALSE(cb.isVisible());
            EXPECT_EQ(bunka(f, 3, 1), "B");
            klik(f, 2, 2);
            EXPECT_FALSE(cb.isVisible()) << "only the order row opens it";
            dvojklik(f, 2, 2);
            dvojklik(f, 3, 5);   // the order row does not toggle
            EXPECT_EQ(bunka(f, 2, 2), "X");
            EXPECT_EQ(bunka(f, 3, 5), "1");
            platform::clickButton(f, QStringLiteral("Zapsat"));
            EXPECT_EQ(f.height(), 160);
        },
        [&](QDialog &d) { vyber(d, QStringLiteral("Nováková")); });
    // The order change on 1 October is journaled as 1>B from x, one of the two zmeny rows.
    EXPECT_EQ(kody(eva, 10, 1, "den").left(3), ".X.");
    EXPECT_EQ(kody(eva, 10, 1, "jidlo").left(5), "B0..1");
    EXPECT_EQ(hodnota("select concat(datum, ' ', obj_p, '>', obj_n, ' ', odkud) from zmeny where datum='2026-10-01'"),
              "2026-10-01 1>B x");
    EXPECT_EQ(hodnota("select count(*) from zmeny"), "2");
}

// obedars.ini gets the test database, its port and a school-year index, and a banka row is added.
// app::wireMenu connects Strvnka1, whose trigger opens the screen with JvgStringGrid1. form1 lives
// in an inner block, so it is destroyed before the fixture.
TEST_F(OdhlzakaTest, MenuItemStravnikaOpensTheScreen)
{
    platform::IniFile ini(slozka.filePath(QStringLiteral("obedars.ini")));
    ini.writeString("LogON", "database", school.name());
    ini.writeString("LogON", "port", QString::number(school.settings().port));
    ini.writeString("TFrok", "suiComboBox1_ItemIndex", "19");   // 2026-2027
    school.run(QStringLiteral("INSERT INTO banka (nazev) VALUES ('ZŠ');"));
    platform::ScriptedAnswers nic([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    {
        TForm1 form1;
        app::wireMenu(form1);
        form1.FormShow();
        QAction *polozka = form1.menuItem(QStringLiteral("Strvnka1"));
        ASSERT_TRUE(polozka->isEnabled());
        platform::ModalDriver driver([](QDialog &d) { EXPECT_TRUE(d.findChild<QTableView *>("JvgStringGrid1")); });
        polozka->trigger();
        EXPECT_EQ(driver.shown(), QStringList({"Odhláška strávníka"}));
    }
}

// ---- Live terminal mode: the marker exists, the terminal system answers in c:\regina ----

class ZivyTerminalTest : public OdhlzakaTest {
protected:
    // Sets live mode: a folder, and a marker sent today whose window opens on Monday 21 September
    // 2026. The card's day pattern has 14 characters, one for each day of the two weeks from that
    // Monday, so position 3 is Wednesday 23 September.
    void SetUp() override
    {
        OdhlzakaTest::SetUp();
        nastavCestu(QStringLiteral("c:\\regina\\"));
        zalozZnacku(QDate(2026, 9, 23), QDate(2026, 9, 21));
        // What the terminals hold for Eva: everything ordered.
        terminal.cards[karta] = terminal::zaznamKarty(karta, "2", "11111**11111**", terminal::jmenoJedneKarty("Nováková Eva"));
    }

    // Finds Eva and loads her window; gives the screen to prace.
    QStringList nacti(const Obrazovka &prace, const char *kdo = "Nováková")
    {
        // Checks live mode, then searches for kdo and loads; prace then runs on the loaded screen.
        return ukaz(
            ctx,
            [&](TFodhlzaka &f) {
                EXPECT_TRUE(f.terminalZive);
                platform::clickButton(f, QStringLiteral("Hledej F3"));
                platform::clickButton(f, QStringLiteral("Načti F5"));
                prace(f);
            },
            [&](QDialog &d) { vyber(d, QString::fromUtf8(kdo)); });
    }

    const QString karta = QStringLiteral("70EB9A0A");
    TerminalStandIn terminal{slozka.filePath(QStringLiteral("c/regina"))};
};

// The window from Monday 21 September to Sunday 26 October is 36 days plus the label column, with
// the 21st in column 1. What the terminal holds wins on screen: the 23rd shows T over 0, and the
// 22nd shows blank over 1 even though the database has X and 0. The database takes these codes
// only on Zapsat.
TEST_F(ZivyTerminalTest, ADayCancelledAtTheTerminalIsStoredJournaledAndSentBack)
{
    terminal.setDay(karta, 3, u'0');   // Wednesday 23 September
    den(eva, 9, 1, 22, "X", "0");
    nacti([&](TFodhlzaka &f) {
        EXPECT_FALSE(w<QSpinBox>(f, "suiSpinEdit1").isVisible());
        EXPECT_EQ(w<QLabel>(f, "LabelMesic").text(), "9 , 10");
        EXPECT_EQ(f.JvgStringGrid1()->model()->columnCount(), 37) << "from Monday 21 September to 26 October";
        EXPECT_EQ(f.size(), QSize(37 * 22 + 65 + 35, 77 + 215));
        EXPECT_EQ(bunka(f, 2, 3), "T");
        EXPECT_EQ(bunka(f, 3, 3), "0");
        EXPECT_EQ(bunka(f, 2, 2), " ") << "the terminal has the 22nd ordered";
        EXPECT_EQ(bunka(f, 3, 2), "1");
        EXPECT_EQ(kody(eva, 9, 1, "den").mid(20, 3), ".X.") << "the merge waits for Zapsat";
        platform::clickButton(f, QStringLiteral("Zapsat"));
        EXPECT_EQ(f.height(), 160);
    });
    // The load sends P0001 with the card, and Zapsat sends Q0001 with the card, the 2 from the
    // card record, the new pattern, 28 filler stars and the name without diacritics padded to 14
    // characters. Both changed days are journaled, and c/terminal.log is written.
    ASSERT_EQ(terminal.requests.size(), 2);
    EXPECT_EQ(terminal.requests[0], QStringList({"P0001" + karta}));
    EXPECT_EQ(terminal.requests[1],
              QStringList({"Q0001" + karta + "2" + "11011***1111**" + QString(28, u'*') + "NovakovaEva   "}));
    EXPECT_EQ(kody(eva, 9, 1, "den").mid(20, 3), "..T");
    EXPECT_EQ(kody(eva, 9, 1, "jidlo").mid(20, 3), "110");
    EXPECT_EQ(hodnota("select group_concat(concat(datum, ' ', obj_p, '>', obj_n, ' ', odkud) order by datum) from zmeny"),
              "2026-09-22 0>1 x,2026-09-23 1>0 x");
    EXPECT_TRUE(QFile::exists(slozka.filePath(QStringLiteral("c/terminal.log"))));
}

// A marker whose send date is 21 September, not today, stops the load and names that date. A
// marker removed between the search and the load also stops it, without a date, and no request
// reaches the terminal. Each ScriptedAnswers is scoped to its own part.
TEST_F(ZivyTerminalTest, TheMarkerMustBeTodaysToReadTheCard)
{
    {
        zalozZnacku(QDate(2026, 9, 21), QDate(2026, 9, 21));
        platform::ScriptedAnswers odpovedi;
        odpovedi.expect(QStringLiteral("Nebylo provedeno odeslání do terminalu- poslední 21.09.2026"));
        nacti([&](TFodhlzaka &f) {
            EXPECT_EQ(f.height(), 160);
            EXPECT_FALSE(w<QPushButton>(f, "Button15").isEnabled());
        });
        EXPECT_EQ(odpovedi.pending(), 0);
    }
    // Received between opening the screen and loading.
    zalozZnacku(QDate(2026, 9, 23), QDate(2026, 9, 21));
    platform::ScriptedAnswers odpovedi;
    odpovedi.expect(QStringLiteral("Nebylo provedeno odeslání do terminalu"));
    ukaz(
        ctx,
        [&](TFodhlzaka &f) {
            EXPECT_TRUE(f.terminalZive);
            platform::clickButton(f, QStringLiteral("Hledej F3"));
            QFile::remove(slozka.filePath(QStringLiteral("c/regina/_kdy.slo")));
            platform::clickButton(f, QStringLiteral("Načti F5"));
            EXPECT_EQ(f.height(), 160);
        },
        [&](QDialog &d) { vyber(d, QStringLiteral("Nováková")); });
    EXPECT_EQ(odpovedi.pending(), 0);
    EXPECT_TRUE(terminal.requests.isEmpty());
}

// With the terminal silent, the send fails after the rows are written, so Zapsat stays enabled and
// the screen stays large. The repeat sends Thursday the 24th as 0 and journals nothing new,
// leaving one zmeny row.
TEST_F(ZivyTerminalTest, AFailedSendKeepsZapsatForARepeat)
{
    platform::ScriptedAnswers odpovedi;
    odpovedi.expect(QStringLiteral("Přenos 1 (odeslání) se nezdařil. Opakujte! Není kontrola z terminálu."));
    nacti([&](TFodhlzaka &f) {
        dvojklik(f, 2, 4);   // Thursday 24th cancelled
        terminal.silent = true;
        platform::clickButton(f, QStringLiteral("Zapsat"));
        EXPECT_EQ(odpovedi.pending(), 0);
        EXPECT_EQ(kody(eva, 9, 1, "den").mid(23, 1), "X") << "the rows are written before the send";
        EXPECT_TRUE(w<QPushButton>(f, "Button15").isEnabled());
        EXPECT_EQ(f.height(), 77 + 215);

        terminal.silent = false;
        platform::clickButton(f, QStringLiteral("Zapsat"));
        EXPECT_EQ(f.height(), 160);
    });
    EXPECT_EQ(terminal.days(karta), "11101***1111**");
    EXPECT_EQ(hodnota("select count(*) from zmeny"), "1") << "the repeat journals nothing new";
}

// When the terminal knows no card, the read on load fails after one request, and the screen stays
// small with Button17 enabled. Ivo has no card, so his day 24 is written without any request, and
// the request count stays at one.
TEST_F(ZivyTerminalTest, AReadThatFailsStopsTheLoadAndADinerWithoutChipIsNotExchanged)
{
    terminal.cards.clear();   // the terminals do not know the chip
    {
        platform::ScriptedAnswers odpovedi;
        odpovedi.expect(QStringLiteral("Přenos (příjem) se nezdařil. Opakujte! Chyba počtu."));
        nacti([&](TFodhlzaka &f) {
            EXPECT_EQ(f.height(), 160);
            EXPECT_FALSE(w<QPushButton>(f, "Button15").isEnabled());
            EXPECT_TRUE(w<QPushButton>(f, "Button17").isEnabled()) << "enabled again after the exchange";
        });
        EXPECT_EQ(odpovedi.pending(), 0);
    }
    ASSERT_EQ(terminal.requests.size(), 1);

    nacti(
        [&](TFodhlzaka &f) {
            EXPECT_EQ(w<QLineEdit>(f, "suiEdit3").text(), "");
            dvojklik(f, 2, 4);
            platform::clickButton(f, QStringLiteral("Zapsat"));
            EXPECT_EQ(f.height(), 160);
        },
        "Černý");
    EXPECT_EQ(terminal.requests.size(), 1);
    EXPECT_EQ(kody(ivo, 9, 1, "den").mid(23, 1), "X");
}

// Column 3 is 1 September 2027, the next school year's day. Its kind cell is empty and grey and
// ignores double clicks, and its order cell opens no combo. Cancelling 31 August gives the August
// row orders 1 and 0 on its last two days and sends the 31st as 0. The September 2026 row keeps S
// and 0 on the 1st.
TEST_F(ZivyTerminalTest, AWindowAcross31AugustLeavesTheNextSchoolYearToTheTerminal)
{
    // Wednesday 1 September 2027, still in school year 2026-2027: the window opens on Monday 30 August.
    platform::FakeTime zari(QDateTime(QDate(2027, 9, 1), QTime(8, 0)));
    zalozZnacku(QDate(2027, 9, 1), QDate(2027, 8, 30));
    terminal.cards[karta] = terminal::zaznamKarty(karta, "2", "1101N**11111**", terminal::jmenoJedneKarty("Nováková Eva"));
    den(eva, 9, 1, 1, "S", "0");   // 1 September 2026
    nacti([&](TFodhlzaka &f) {
        EXPECT_EQ(w<QLabel>(f, "LabelMesic").text(), "8 , 9");
        EXPECT_EQ(f.JvgStringGrid1()->model()->columnCount(), 33);
        EXPECT_EQ(bunka(f, 0, 3), "1");
        EXPECT_EQ(bunka(f, 1, 3), ".9");
        EXPECT_EQ(bunka(f, 2, 3), "") << "1 September 2027 is the next school year's";
        const QAbstractItemModel *m = f.JvgStringGrid1()->model();
        EXPECT_EQ(m->data(m->index(2, 3), Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));
        dvojklik(f, 2, 3);
        EXPECT_EQ(bunka(f, 2, 3), "");
        klik(f, 3, 3);
        EXPECT_FALSE(w<QComboBox>(f, "cb").isVisible());
        dvojklik(f, 2, 2);   // 31 August
        platform::clickButton(f, QStringLiteral("Zapsat"));
        EXPECT_EQ(f.height(), 160);
    });
    EXPECT_EQ(terminal.days(karta), "1001N**11111**");
    EXPECT_EQ(kody(eva, 8, 1, "den").right(2), ".X");
    EXPECT_EQ(kody(eva, 8, 1, "jidlo").right(2), "10");
    EXPECT_EQ(kody(eva, 9, 1, "den").left(2), "S.") << "the old September row";
    EXPECT_EQ(kody(eva, 9, 1, "jidlo").left(2), "0.");
}

}  // namespace
