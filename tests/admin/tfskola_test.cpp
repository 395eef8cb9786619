/*
 * Drives the school-details dialog TFskola against a test school database and checks what lands in
 * the banka table. Each ModalDriver callback runs while the dialog is open; only a press of Zapsat
 * writes its fields. Results are read back as one concat string per query, so a whole row compares
 * in one line.
 */
#include "admin/tfskola.h"

#include "common/formular.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace testsupport;

namespace {

class SkolaTest : public SchoolDbTest {
protected:
    // Every dialog opened through ctx then reads and writes the test database.
    void SetUp() override { ctx.ZConnection1 = &conn; }

    // Gives the first value of the query's result, so each check compares one string.
    QString text(const QString &sql) { return firstValue(conn, sql); }

    common::ProgramContext ctx;
};

TEST_F(SkolaTest, EmptyTableGetsItsRowAndTheSummingFlagIsAOrN)
{
    platform::ModalDriver create([&](QDialog &d) {
        EXPECT_TRUE(platform::child<QLineEdit>(d, "suiDBEditICO").isReadOnly());
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiDBEditSOUBOR").maxLength(), 2);
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiDBEditSOUBOR_SLOZE").maxLength(), 7);
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiDBEditNAZEV").maxLength(), 60) << "what the column holds";
        platform::setLineEdit(d, "suiDBEditNAZEV", "ZŠ Lipová");
        platform::setLineEdit(d, "suiDBEditMAX_RADKU", "150");
        platform::child<QCheckBox>(d, "suiDBCheckBoxSum").setChecked(true);
        EXPECT_TRUE(platform::clickButton(d, "Zapsat"));
    });
    common::ukazDialog<TFskola>(ctx);
    // shown() lists the captions of the dialogs that opened, here exactly one.
    EXPECT_EQ(create.shown(), QStringList({"Škola"}));
    // A ticked summing box is stored as 'A'.
    EXPECT_EQ(text("select concat(count(*), '/', max(nazev), '/', max(max_radku), '/', max(sum_dle_uctu)) from banka"),
              "1/ZŠ Lipová/150/A");

    platform::ModalDriver untick([&](QDialog &d) {
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiDBEditNAZEV").text(), "ZŠ Lipová");
        auto &sum = platform::child<QCheckBox>(d, "suiDBCheckBoxSum");
        EXPECT_TRUE(sum.isChecked());
        sum.setChecked(false);
        EXPECT_TRUE(platform::clickButton(d, "Zapsat"));
    });
    common::ukazDialog<TFskola>(ctx);
    // The count stays 1: the second save updates the existing row instead of adding one, and the
    // unticked box stores 'N'.
    EXPECT_EQ(text("select concat(count(*), '/', max(sum_dle_uctu)) from banka"), "1/N");
}

TEST_F(SkolaTest, ClosingWithoutZapsatKeepsTheRecord)
{
    school.run(QStringLiteral("INSERT INTO banka (nazev, ico, ucet) VALUES ('ZŠ', '70985103', '');"));
    platform::ModalDriver driver([&](QDialog &d) {
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiDBEditICO").text(), "70985103");
        platform::setLineEdit(d, "suiDBEditUCET", "1234-5678");
    });
    common::ukazDialog<TFskola>(ctx);
    EXPECT_EQ(driver.shown(), QStringList({"Škola"}));
    // The empty middle field shows that the typed account was dropped when the dialog closed
    // without Zapsat.
    EXPECT_EQ(text("select concat(count(*), '/', ucet, '/', nazev) from banka"), "1//ZŠ");
}

}  // namespace
