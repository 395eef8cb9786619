// The online settings against an online ordering database.
#include "admin/tfinternet2.h"

#include "common/context.h"
#include "common/dateedit.h"
#include "exchange/tfinternet.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/files.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"
#include "tests/support/workingfolder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The one dialog title each run is expected to show; comparing a driver's shown() list with it
// checks that exactly this dialog opened, once.
const QStringList kNastaveni = {QStringLiteral("Nastavení internetu")};

// Each test starts with two school rows in the online database: the one under test, with stored
// service times and an outage, and another one that every write must leave alone.
class Internet2Test : public ::testing::Test {
protected:
    Internet2Test()
    {
        // The dialog works through the context's online connection. conn is built from
        // online.settings(), so online must stay declared before conn.
        ctx.ZConnectionO = &conn;
        ctx.ico = QStringLiteral("70985103");
        // POSLZMENA and ZAPSANO are shown formatted in the read-only fields. PRECTENO is NULL, so
        // its field is expected to be empty.
        online.run(QStringLiteral(
            "INSERT INTO skola (ICO, NAZEV, POSLZMENA, PRECTENO, ZAPSANO, STOP_OD, STOP_DO, VYLUKA_OD, VYLUKA_DO) VALUES"
            " ('70985103', 'ZŠ Louňovice', '2019-03-05 07:04:09', NULL, '2019-03-04 18:30:00', '07:00', '14:00',"
            " '2019-03-01', '2019-03-05'),"
            " ('00000001', 'jiná', NULL, NULL, NULL, '06:00', '06:30', NULL, NULL);"));
    }

    // Returns the four editable columns of one school row as text. IFNULL turns a NULL outage date
    // into the word NULL, so a cleared date can be told from an empty string. A missing row gives
    // an empty list.
    QStringList radek(const QString &ico = QStringLiteral("70985103"))
    {
        // Reads through online.admin() rather than the dialog's connection, and quotes the ICO
        // before it is appended to the query.
        const auto rows = online.admin().selectTexts(
            online.admin().quote(ico).prepend(QStringLiteral("SELECT STOP_OD, STOP_DO, IFNULL(VYLUKA_OD, 'NULL'), "
                                                             "IFNULL(VYLUKA_DO, 'NULL') FROM skola WHERE ICO=")));
        return rows.isEmpty() ? QStringList() : rows.first();
    }

    TestDatabase online{TestDatabase::Online};
    db::Connection conn{online.settings()};
    common::ProgramContext ctx;
    // The temporary folder is made the working folder; the first test expects the written UPDATE
    // statement in its a.txt.
    QTemporaryDir dir;
    WorkingFolder working{dir.path()};
};

// Three runs one after another on the same row: save unchanged values, save with the outage
// unticked, then change things and leave with "Zpět".
TEST_F(Internet2Test, ShowsTheRowAndKeepsAStoredOutageUnlessUnticked)
{
    // The callback runs while the modal dialog is open. The cast is valid only because the
    // settings dialog is the one dialog that opens, which the shown() check after the run
    // confirms.
    platform::ModalDriver keep([&](QDialog &d) {
        auto &f = static_cast<TFinternet2 &>(d);
        // '2019-03-05 07:04:09' is shown with no leading zeros on day and month: "5.3.2019
        // 07:04:09".
        EXPECT_EQ(f.suiEdit1->text(), "5.3.2019 07:04:09");
        EXPECT_EQ(f.suiEdit2->text(), "") << "a time never set";
        EXPECT_EQ(f.focusWidget(), f.MaskEdit1) << "the first field the clerk types into";
        EXPECT_EQ(f.suiEdit3->text(), "4.3.2019 18:30:00");
        EXPECT_TRUE(f.suiEdit1->isReadOnly());
        EXPECT_EQ(f.MaskEdit1->displayText(), "07:00");
        EXPECT_EQ(f.MaskEdit2->displayText(), "14:00");
        EXPECT_EQ(f.DateEdit1->date(), QDate(2019, 3, 1));
        EXPECT_EQ(f.DateEdit2->date(), QDate(2019, 3, 5));
        // The box is ticked because both VYLUKA dates are non-NULL in the seeded row.
        EXPECT_TRUE(f.suiCheckBox1->isChecked()) << "a stored outage is shown ticked";
        EXPECT_EQ(f.suiCheckBox1->text(), "výluka ");
        f.grab().save(QStringLiteral("/tmp/internet2.png"));
        platform::clickButton(f, QStringLiteral("Zapsat"));
    });
    // The call returns only after the dialog has closed, so the checks below see what it wrote.
    admin::nastaveniInternetu(ctx, nullptr);
    EXPECT_EQ(keep.shown(), kNastaveni);
    EXPECT_EQ(radek(), QStringList({"07:00", "14:00", "2019-03-01", "2019-03-05"}));
    // The statement is split over three lines: the service times, the outage dates, and the WHERE
    // clause with the school's ICO.
    EXPECT_EQ(platform::readTextLines(dir.filePath(QStringLiteral("a.txt"))),
              QStringList({"UPDATE skola SET STOP_OD='07:00',STOP_DO='14:00'", ",VYLUKA_OD='2019-03-01',VYLUKA_DO='2019-03-05'",
                           " WHERE ICO='70985103';"}));

    platform::ModalDriver clear([&](QDialog &d) {
        auto &f = static_cast<TFinternet2 &>(d);
        // Unticking alone, with the dates left as they were, is expected to store NULL in both
        // outage columns.
        f.suiCheckBox1->setChecked(false);
        platform::clickButton(f, QStringLiteral("Zapsat"));
    });
    admin::nastaveniInternetu(ctx, nullptr);
    EXPECT_EQ(clear.shown(), kNastaveni);
    EXPECT_EQ(radek(), QStringList({"07:00", "14:00", "NULL", "NULL"}));
    // The second school's times and NULL dates are as seeded, so only the row of ctx.ico was
    // written.
    EXPECT_EQ(radek(QStringLiteral("00000001")), QStringList({"06:00", "06:30", "NULL", "NULL"})) << "another school";

    // "Zpět" writes nothing.
    platform::ModalDriver back([&](QDialog &d) {
        auto &f = static_cast<TFinternet2 &>(d);
        // With the outage stored as NULL the box opens unticked, and the date edit shows empty
        // text rather than some default date.
        EXPECT_FALSE(f.suiCheckBox1->isChecked());
        EXPECT_EQ(f.DateEdit1->text(), QString()) << "no outage: empty";
        // These edits would change the row if saved; leaving with "Zpět" must discard them.
        f.suiCheckBox1->setChecked(true);
        f.MaskEdit1->setText(QStringLiteral("08:00"));
        platform::clickButton(f, QStringLiteral("Zpět"));
    });
    admin::nastaveniInternetu(ctx, nullptr);
    EXPECT_EQ(back.shown(), kNastaveni);
    EXPECT_EQ(radek(), QStringList({"07:00", "14:00", "NULL", "NULL"}));
}

// Dates are accepted without checking their order: an end of 2 April before a start of 10 April is
// stored as typed.
TEST_F(Internet2Test, TickedDatesAreWrittenWhateverTheirOrder)
{
    online.run(QStringLiteral("UPDATE skola SET VYLUKA_OD=NULL, VYLUKA_DO=NULL;"));
    platform::ModalDriver driver([&](QDialog &d) {
        auto &f = static_cast<TFinternet2 &>(d);
        EXPECT_FALSE(f.suiCheckBox1->isChecked());
        f.suiCheckBox1->setChecked(true);
        // Typed as the clerk does, each left with Tab.
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        // "020419" is typed with no separators and is expected to read as 2.4.2019.
        for (auto [edit, typed] : {std::pair{f.DateEdit1, "10.4.2019"}, std::pair{f.DateEdit2, "020419"}}) {
            edit->setFocus();
            QTest::keyClicks(edit, QString::fromLatin1(typed));
            QTest::keyClick(edit, Qt::Key_Tab);
        }
        platform::clickButton(f, QStringLiteral("Zapsat"));
    });
    admin::nastaveniInternetu(ctx, nullptr);
    EXPECT_EQ(driver.shown(), kNastaveni);
    EXPECT_EQ(radek(), QStringList({"07:00", "14:00", "2019-04-10", "2019-04-02"}));
}

// Only the start date is set, so the end date stays empty. The dialog must refuse with the
// expected message, stay open and write nothing.
TEST_F(Internet2Test, TickedOutageNeedsBothDates)
{
    online.run(QStringLiteral("UPDATE skola SET VYLUKA_OD=NULL, VYLUKA_DO=NULL;"));
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Vyplňte obě data výluky"));
    platform::ModalDriver driver([&](QDialog &d) {
        auto &f = static_cast<TFinternet2 &>(d);
        f.suiCheckBox1->setChecked(true);
        f.DateEdit1->setDate(QDate(2019, 4, 10));
        platform::clickButton(f, QStringLiteral("Zapsat"));
        EXPECT_TRUE(f.isVisible()) << "stays open";
    });
    admin::nastaveniInternetu(ctx, nullptr);
    // Zero pending answers means the expected message really was shown.
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(radek(), QStringList({"07:00", "14:00", "NULL", "NULL"}));
}

// Each case gives the typed start and end times and what is stored. " 8:05" is padded to "08:05",
// empty edits store the blank mask "  :  ", and "25:00" or the half-typed "1 :3" are refused.
TEST_F(Internet2Test, ServiceTimesAreRealTimesOrEmpty)
{
    const struct {
        const char *od, *do_;
        const char *storedOd, *storedDo;   // nullptr: refused, the row unchanged
    } cases[] = {
        {"07:30", " 8:05", "07:30", "08:05"},
        {"", "", "  :  ", "  :  "},
        {"25:00", "14:00", nullptr, nullptr},
        {"07:00", "1 :3", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        // The row is reset before every case, so a refused case can be told apart from a write
        // made by an earlier case.
        online.run(QStringLiteral("UPDATE skola SET STOP_OD='06:00', STOP_DO='06:30' WHERE ICO='70985103';"));
        platform::ScriptedAnswers answers;
        // Only refused cases expect the message. The pending count of zero then also checks that
        // accepted cases showed no message.
        if (!c.storedOd)
            answers.expectContains(QStringLiteral("není platný čas. Zadejte čas jako HH:MM"));
        platform::ModalDriver driver([&](QDialog &d) {
            auto &f = static_cast<TFinternet2 &>(d);
            f.MaskEdit1->setText(QLatin1String(c.od));
            f.MaskEdit2->setText(QLatin1String(c.do_));
            platform::clickButton(f, QStringLiteral("Zapsat"));
            // An accepted case closes the dialog, while a refused one leaves it open.
            EXPECT_EQ(f.isVisible(), !c.storedOd) << c.od << '|' << c.do_;
        });
        admin::nastaveniInternetu(ctx, nullptr);
        EXPECT_EQ(driver.shown(), kNastaveni);
        EXPECT_EQ(answers.pending(), 0);
        const QStringList expected = c.storedOd ? QStringList{QLatin1String(c.storedOd), QLatin1String(c.storedDo)}
                                                : QStringList{QStringLiteral("06:00"), QStringLiteral("06:30")};
        // Only the two time columns are compared; the outage dates are not part of these cases.
        EXPECT_EQ(radek().mid(0, 2), expected) << c.od << '|' << c.do_;
    }
}

// casServisu maps typed text to its stored form, or to nullopt when refused. A one-digit hour with
// a space on either side is padded: " 7:30" and "7 :30" give "07:30". Empty or fully blank text
// gives the blank mask. A half-blank time, an hour above 23 or a minute above 59 is refused.
TEST(CasServisu, TypedTimesAndTheirStoredForm)
{
    const struct {
        const char *typed;
        std::optional<QString> stored;
    } cases[] = {
        {"07:30", QStringLiteral("07:30")}, {" 7:30", QStringLiteral("07:30")}, {"7 :30", QStringLiteral("07:30")},
        {"23:59", QStringLiteral("23:59")}, {"  :  ", QStringLiteral("  :  ")}, {"", QStringLiteral("  :  ")},
        {"24:00", std::nullopt},            {"12:60", std::nullopt},            {"  :30", std::nullopt},
        {"12:  ", std::nullopt},            {"1 :3 ", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(admin::casServisu(QLatin1String(c.typed)), c.stored) << '"' << c.typed << '"';
}

// First an ICO with no row: the clerk is told and no dialog opens. Then the row disappears while
// the dialog is open.
TEST_F(Internet2Test, WithoutTheSchoolsRowNothingOpensOrIsWritten)
{
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Škola s IČO 70985100 v internetové databázi není"));
    ctx.ico = QStringLiteral("70985100");
    // The callback does nothing; an empty shown() list proves the dialog never opened.
    platform::ModalDriver none([](QDialog &) {});
    admin::nastaveniInternetu(ctx, nullptr);
    EXPECT_TRUE(none.shown().isEmpty());
    EXPECT_EQ(answers.pending(), 0);

    // A row gone while the dialog was open: the dialog stays, the clerk is told.
    ctx.ico = QStringLiteral("70985103");
    answers.expectContains(QStringLiteral("Škola s IČO 70985103 v internetové databázi není"));
    platform::ModalDriver gone([&](QDialog &d) {
        // The row is deleted behind the open dialog, so the write on "Zapsat" finds no row and is
        // expected to report it while the dialog stays open.
        online.run(QStringLiteral("DELETE FROM skola WHERE ICO='70985103';"));
        platform::clickButton(d, QStringLiteral("Zapsat"));
        EXPECT_TRUE(d.isVisible());
    });
    admin::nastaveniInternetu(ctx, nullptr);
    EXPECT_EQ(gone.shown(), kNastaveni);
    EXPECT_EQ(answers.pending(), 0);
}

// The exchange window gets its own school connection and school year. Its "Nastavení" button must
// open the settings dialog with the exchange window as parent, and the dialog must show the stored
// times.
TEST_F(Internet2Test, TheExchangeWindowOpensItWithItselfAsOwner)
{
    TestDatabase school;
    db::Connection schoolConn(school.settings());
    ctx.ZConnection1 = &schoolConn;
    ctx.srok = QStringLiteral("20262027");
    ctx.nastaveniInternetu = admin::nastaveniInternetu;   // as the menu's wiring sets it
    TFinternet internet(ctx);
    platform::ModalDriver driver([&](QDialog &d) {
        // The same driver handles both dialogs. The exchange window is recognised by its address
        // and answered by clicking its button; any other dialog is taken to be the settings one.
        if (&d == &internet) {
            EXPECT_TRUE(platform::clickButton(internet, QStringLiteral("Nastavení")));
            return;
        }
        EXPECT_EQ(d.parentWidget(), &internet);
        EXPECT_EQ(static_cast<TFinternet2 &>(d).MaskEdit1->displayText(), "07:00");
    });
    platform::showModal(internet);
    EXPECT_EQ(driver.shown(), QStringList({"Internet", "Nastavení internetu"}));
}

}  // namespace
