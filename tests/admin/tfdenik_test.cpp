/*
 * Tests for the "Deník" dialog over the dni row of the context's school year, run against the test
 * server. The dialog shows that row's counts, meal names, selection counts, tax mode, year bounds
 * and colours. Changes reach the table and the context's weekend flag only through "Zapsat"; the
 * close box discards them. A year without a row gets one inserted with its code, and a failed save
 * leaves the dialog open with the change still in it.
 */
#include "admin/tfdenik.h"

#include "admin/barvabox.h"
#include "common/formular.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

using namespace testsupport;

namespace {

class DenikTest : public SchoolDbTest {
protected:
    void SetUp() override
    {
        // The row the dialog edits is chosen by this school-year code. The year bounds fill the
        // two year fields.
        ctx.srok = QStringLiteral("20262027");
        ctx.skolniRokOd = 2026;
        ctx.skolniRokDo = 2027;
        ctx.ZConnection1 = &conn;
    }

    QString text(const QString &sql) { return firstValue(conn, sql); }

    common::ProgramContext ctx;
};

TEST_F(DenikTest, ShowsTheRowAndWritesWeekendAndColoursOnlyOnZapsat)
{
    // Colours are Windows values, blue in the high byte: 0x80FF80 is a light green, 255 red.
    school.run(QStringLiteral(
        "INSERT INTO dni (srok, pocetjidel, vikend, m9, m8, jidlo1, vyber1, jakdph, barva1, barva2, barva3) VALUES"
        " ('20262027', 2, 0, 21, 3, 'oběd', 3, 2, 8454016, 255, -2147483633),"
        " ('20252026', 1, 0, 19, 0, 'loni', 0, 0, 0, 0, 0);"));

    // Closed by the close box: nothing is written, the context keeps its flag.
    platform::ModalDriver discard([&](QDialog &d) {
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiDBEditM9").text(), "21");
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiDBEditM8").text(), "3");
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiDBEditM9").maxLength(), 2);
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiEditJ1").text(), "oběd");
        EXPECT_EQ(platform::child<QSpinBox>(d, "suiSpinEditVybJ1").value(), 3);
        // Tax mode 2 is shown as this entry.
        EXPECT_EQ(platform::child<QComboBox>(d, "suiDBComboBoxDph").currentText(), "Vydáno (objednáno)");
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiEditRokOd").text(), "2026");
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiEditRokDo").text(), "2027");
        EXPECT_EQ(platform::child<BarvaBox>(d, "suiColorBox1").color(), QColor(128, 255, 128));
        EXPECT_EQ(platform::child<BarvaBox>(d, "suiColorBox2").color(), QColor(255, 0, 0));
        EXPECT_EQ(platform::child<BarvaBox>(d, "suiColorBox3").currentText(), "Barva okna");
        auto &vikend = platform::child<QCheckBox>(d, "suiDBCheckBoxVikend");
        EXPECT_FALSE(vikend.isChecked());
        vikend.setChecked(true);
        // Both changes are made and then dropped by closing without "Zapsat".
        platform::setLineEdit(d, "suiDBEditM9", "20");
    });
    common::ukazDialog<TFdenik>(ctx);
    EXPECT_EQ(discard.shown(), QStringList({"Deník"}));
    EXPECT_FALSE(ctx.vikend);
    EXPECT_EQ(text("select concat(vikend, '/', m9) from dni where srok='20262027'"), "0/21");

    platform::ModalDriver save([&](QDialog &d) {
        platform::child<QCheckBox>(d, "suiDBCheckBoxVikend").setChecked(true);
        platform::setLineEdit(d, "suiDBEditM9", "20");
        auto &blue = platform::child<BarvaBox>(d, "suiColorBox2");
        // Blue in the high byte, under the rule above, is stored as 0xFF0000.
        blue.setCurrentIndex(blue.findText("Modrá"));
        EXPECT_TRUE(platform::clickButton(d, "Zapsat"));
        EXPECT_FALSE(d.isVisible());
    });
    common::ukazDialog<TFdenik>(ctx);
    EXPECT_EQ(save.shown(), QStringList({"Deník"}));
    EXPECT_TRUE(ctx.vikend);
    EXPECT_EQ(text("select concat(vikend, '/', m9, '/', barva1, '/', barva2, '/', barva3) from dni where srok='20262027'"),
              QStringLiteral("1/20/8454016/%1/%2").arg(0xFF0000).arg(int(0x80000005u)));
    // Only the current school year's row was updated.
    EXPECT_EQ(text("select concat(vikend, '/', m9) from dni where srok='20252026'"), "0/19");
}

TEST_F(DenikTest, YearWithoutItsRowGetsOneWithTheSchoolYear)
{
    platform::ModalDriver driver([&](QDialog &d) {
        // No dni row exists for 20262027, so the fields start empty.
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiDBEditM9").text(), "");
        platform::child<QSpinBox>(d, "suiDBSpinEditPocet").setValue(3);
        platform::setLineEdit(d, "suiEditJ1", "oběd");
        EXPECT_TRUE(platform::clickButton(d, "Zapsat"));
    });
    common::ukazDialog<TFdenik>(ctx);
    EXPECT_EQ(driver.shown(), QStringList({"Deník"}));
    // Saving inserted the row with the context's school-year code.
    EXPECT_EQ(text("select concat(srok, '/', pocetjidel, '/', jidlo1) from dni"), "20262027/3/oběd");
}

TEST_F(DenikTest, FailedSaveKeepsTheDialogOpenWithTheChange)
{
    school.run(QStringLiteral("INSERT INTO dni (srok, pocetjidel) VALUES ('20262027', 1);"));
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("dni"));
    platform::ModalDriver driver([&](QDialog &d) {
        platform::child<QSpinBox>(d, "suiDBSpinEditPocet").setValue(2);
        // With the table renamed, the save fails, and the error mentions dni.
        school.run(QStringLiteral("RENAME TABLE dni TO dni_stranou;"));
        EXPECT_TRUE(platform::clickButton(d, "Zapsat"));
        EXPECT_TRUE(d.isVisible());
        school.run(QStringLiteral("RENAME TABLE dni_stranou TO dni;"));
        // After the rename back, the same changed count is stored and the dialog closes.
        EXPECT_TRUE(platform::clickButton(d, "Zapsat"));
        EXPECT_FALSE(d.isVisible());
    });
    common::ukazDialog<TFdenik>(ctx);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(text("select pocetjidel from dni"), "2");
}

}  // namespace
