#include "diners/tfodhlzaka.h"
#include "diners/tfodhltrsez.h"

#include "classes_fixture.h"
#include "platform/widgets/keyboard.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "tests/diners/odhlaska_skola.h"
#include "tests/support/hledani.h"
#include "tests/support/workingfolder.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

void aktivni(QWidget &w)
{
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// A real double click on a cell of the grid.
void dvojklik(QAbstractItemView &g, int radek, int sloupec)
{
    const QModelIndex i = g.model()->index(radek, sloupec);
    g.scrollTo(i);
    const QPoint p = g.visualRect(i).center();
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, p);
}

// A key on a cell of the grid, the grid holding the keyboard's focus.
void klavesa(QAbstractItemView &g, int radek, int sloupec, Qt::Key key)
{
    g.setFocus();
    g.setCurrentIndex(g.model()->index(radek, sloupec));
    QTest::keyClick(&g, key);
}

// Tab out of the grid, then Enter on the button it reached.
void tabAEnter(QAbstractItemView &g, QDialog &d, const QString &zapsat)
{
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_Tab);
    QWidget *focus = QApplication::focusWidget();
    ASSERT_EQ(focus, &platform::buttonByText(d, zapsat)) << (focus ? focus->objectName().toStdString() : "none");
    QTest::keyClick(focus, Qt::Key_Return);
}

// One diner's month on Wednesday 23 September 2026, in a program folder of its own without a
// terminal.
class OdhlzakaKlavesyTest : public testsupport::OdhlaskaSkola {
protected:
    OdhlzakaKlavesyTest()
    {
        platform::enterPressesFocusedButton(*qApp);
        platform::setProgramDir(slozka.path());
        qputenv("OBEDAR_C_ROOT", slozka.filePath(QStringLiteral("c")).toUtf8());
    }
    ~OdhlzakaKlavesyTest() override
    {
        qunsetenv("OBEDAR_C_ROOT");
        platform::setProgramDir(QString());
    }

    platform::FakeTime cas{QDateTime(QDate(2026, 9, 23), QTime(10, 30, 5))};
    QTemporaryDir slozka;
    testsupport::WorkingFolder pracovni{slozka.path()};
};

TEST_F(OdhlzakaKlavesyTest, SpaceAndEnterToggleDaysAsADoubleClickAndTabReachesZapsat)
{
    TFodhlzaka form(ctx);
    platform::ModalDriver driver([&](QDialog &d) {
        if (&d != &form) {
            testsupport::hledej(d, QStringLiteral("Nováková"));
            return;
        }
        aktivni(form);
        QTest::keyClick(&form, Qt::Key_F3);
        platform::child<QSpinBox>(form, "suiSpinEdit1").setValue(10);
        aktivni(form);
        QTest::keyClick(&form, Qt::Key_F5);
        QTableView &g = *form.JvgStringGrid1();
        ASSERT_EQ(g.model()->rowCount(), 4) << "October loaded, two meal kinds";
        // Row 2 (lunch) by double clicks, row 3 (snack) by keys, the same days: Friday 2nd,
        // Saturday 3rd (never), Tuesday 6th, Wednesday 7th twice (back to blank).
        for (int den : {2, 3, 6, 7, 7})
            dvojklik(g, 2, den);
        const struct {
            int den;
            Qt::Key key;
        } klavesy[] = {{2, Qt::Key_Space}, {3, Qt::Key_Space}, {6, Qt::Key_Return}, {7, Qt::Key_Space}, {7, Qt::Key_Enter}};
        for (const auto &k : klavesy)
            klavesa(g, 3, k.den, k.key);
        for (int den : {2, 3, 6, 7})
            EXPECT_EQ(g.model()->index(3, den).data().toString(), g.model()->index(2, den).data().toString()) << den;
        EXPECT_TRUE(form.isVisible()) << "Enter in the grid closes nothing";
        tabAEnter(g, form, QStringLiteral("Zapsat"));
        EXPECT_EQ(form.height(), 160) << "written: the grid is put away";
    });
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Odhláška strávníka", "Hledat"}));
    const QString zapsano = QStringLiteral(".X...X") + QString(25, u'.');
    EXPECT_EQ(kody(eva, 10, 1, "den"), zapsano);
    EXPECT_EQ(kody(eva, 10, 2, "den"), zapsano) << "the keys store what the double clicks store";
}

// Class 5.A in October 2025: the 4th is a Saturday, the 28th a holiday.
class TridaKlavesyTest : public ClassesTest {
protected:
    TridaKlavesyTest()
    {
        platform::enterPressesFocusedButton(*qApp);
        school.run(QStringLiteral("insert into svatky (srok, mesic, den) values ('20252026',10,28);"
                                  "insert into ceny (srok, trida) values ('20252026','5.A')"));
    }
};

TEST_F(TridaKlavesyTest, SpaceAndEnterToggleDaysAsADoubleClickAndTabReachesZapsat)
{
    zak(1, QStringLiteral("Adam"), QStringLiteral("5.A"), {10});
    zak(2, QStringLiteral("Běla"), QStringLiteral("5.A"), {10});
    zak(3, QStringLiteral("Cyril"), QStringLiteral("5.A"), {10});
    for (int id : {1, 2})
        nastav(id, 10, 1, QStringLiteral("den3='S', den9='X'"));
    nastav(3, 10, 1, QStringLiteral("zrusen='Z'"));

    TFodhlTRsez form(ctx);
    platform::ModalDriver driver([&](QDialog &d) {
        aktivni(d);
        platform::setLineEdit(d, QStringLiteral("suiEdit1"), QStringLiteral("5.A"));
        ASSERT_TRUE(platform::clickButton(d, QStringLiteral("Načíst")));
        auto &g = platform::child<QTableWidget>(d, QStringLiteral("JvgStringGrid1"));
        ASSERT_EQ(g.rowCount(), 6);
        // Adam (row 0) by double clicks, Běla (row 2) by keys: blank to "X", "s" to blank,
        // "X" to blank and back, a Saturday and a holiday never.
        for (int den : {2, 3, 4, 9, 9, 28, 29})
            dvojklik(g, 0, den + 2);
        const struct {
            int den;
            Qt::Key key;
        } klavesy[] = {{2, Qt::Key_Space}, {3, Qt::Key_Return}, {4, Qt::Key_Space}, {9, Qt::Key_Space},
                       {9, Qt::Key_Enter}, {28, Qt::Key_Space}, {29, Qt::Key_Return}};
        for (const auto &k : klavesy)
            klavesa(g, 2, k.den + 2, k.key);
        klavesa(g, 4, 2 + 2, Qt::Key_Space);   // a month cancelled as a whole
        EXPECT_EQ(g.item(4, 2 + 2)->text(), "-z-");
        for (int den : {2, 3, 4, 9, 28, 29})
            EXPECT_EQ(g.item(2, den + 2)->text(), g.item(0, den + 2)->text()) << den;
        tabAEnter(g, d, QStringLiteral("Zapsat"));
    });
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Odhlášení žáků třídy"}));
    EXPECT_EQ(odhlaseneDny(1, 10, 1), QList<int>({2, 9, 29}));
    EXPECT_EQ(odhlaseneDny(2, 10, 1), odhlaseneDny(1, 10, 1)) << "the keys store what the double clicks store";
    EXPECT_EQ(odhlaseneDny(3, 10, 1), QList<int>());
}

}  // namespace
