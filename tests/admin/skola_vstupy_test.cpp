// "Škola": the collection account and the postal file number checked as typed, and a save the
// server refuses.
#include "admin/tfskola.h"

#include "common/formular.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testsupport;

namespace {

class SkolaVstupyTest : public SchoolDbTest {
protected:
    void SetUp() override
    {
        ctx.ZConnection1 = &conn;
        // Starts with an empty account and file number SL0001. Each case opens the dialog on what
        // earlier cases stored.
        school.run(QStringLiteral("INSERT INTO banka (nazev, ucet, soubor_sloze) VALUES ('ZŠ', '', 'SL0001');"));
    }

    // concat_ws keeps an empty account as an empty field between the bars.
    QString ulozeno() { return firstValue(conn, QStringLiteral("select concat_ws('|', nazev, ucet, soubor_sloze) from banka")); }

    // Shows the dialog with its window active, so leaving a field runs its check.
    void skola(const std::function<void(QDialog &)> &drive)
    {
        platform::ModalDriver driver([&](QDialog &d) {
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            drive(d);
        });
        common::ukazDialog<TFskola>(ctx);
        EXPECT_EQ(driver.shown(), QStringList({"Škola"}));
    }
    static void presun(QWidget &z, QWidget &na)
    {
        // Focus goes into the source field and then to the target, so the source's leave check
        // runs when events are processed.
        z.setFocus();
        na.setFocus();
        QCoreApplication::processEvents();
    }

    common::ProgramContext ctx;
};

TEST_F(SkolaVstupyTest, AccountAndPostalFileNumberAreCheckedAsTyped)
{
    struct Pripad {
        const char *pole;
        const char *hodnota;
        const char *zprava;   // start of the message; nullptr when it will do
    };
    // Account values that contain path pieces, and a number with a bank code, are refused. A
    // dashed account and an empty one pass. The file number allows letters including Ž, but not
    // dots, backslashes or spaces.
    const Pripad pripady[] = {
        {"UCET", "a\\..\\..\\12", "Sběrný účet „a\\..\\..\\12“ nemá správný tvar. Napište číslo účtu"},
        {"UCET", "x/../../.12", "Sběrný účet „x/../../.12“ nemá správný tvar"},
        {"UCET", "1234567890/0800", "Sběrný účet „1234567890/0800“"},
        {"UCET", "19-2000145399", nullptr},
        {"UCET", "", nullptr},
        {"SOUBOR_SLOZE", "..\\SL01", "Číslo souboru složenky „..\\SL01“ smí obsahovat jen písmena a číslice"},
        {"SOUBOR_SLOZE", "SL 01", "Číslo souboru složenky „SL 01“"},
        {"SOUBOR_SLOZE", "SLOŽ01", nullptr},
    };
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.hodnota);
        platform::ScriptedAnswers answers;
        // A refused value is reported twice: once on leaving the field and once more on "Zapsat".
        if (p.zprava)
            answers.expectContains(QString::fromUtf8(p.zprava)).expectContains(QString::fromUtf8(p.zprava));
        skola([&](QDialog &d) {
            auto &pole = platform::child<QLineEdit>(d, QStringLiteral("suiDBEdit") + QLatin1String(p.pole));
            auto &nazev = platform::child<QLineEdit>(d, "suiDBEditNAZEV");
            pole.setFocus();
            platform::setLineEdit(d, pole.objectName(), QString::fromUtf8(p.hodnota));
            presun(pole, nazev);
            // A refused field keeps the focus. An accepted one lets it move on.
            EXPECT_EQ(d.focusWidget(), p.zprava ? &pole : &nazev);
            // "Zapsat" refuses it too, and the dialog stays open.
            EXPECT_TRUE(platform::clickButton(d, "Zapsat"));
            // An accepted value is saved and closes the dialog. A refused one keeps it open, so
            // the test closes it without saving.
            EXPECT_EQ(d.isVisible(), p.zprava != nullptr);
            if (p.zprava)
                d.reject();
        });
        EXPECT_EQ(answers.pending(), 0);
    }
    // The account case "19-2000145399" was stored and then replaced by the empty case after it,
    // and SLOŽ01 was the last accepted file number.
    EXPECT_EQ(ulozeno(), "ZŠ||SLOŽ01") << "only what was right was stored";
}

TEST_F(SkolaVstupyTest, ASaveTheServerRefusesKeepsTheDialogAndTheRowInEditing)
{
    // The trigger makes every update of banka fail with the given message text.
    school.admin().exec(QStringLiteral("create trigger stopbanka before update on banka for each row "
                                       "signal sqlstate '45000' set message_text = 'banka zamcena'"));
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("banka zamcena"));
    skola([&](QDialog &d) {
        platform::setLineEdit(d, "suiDBEditNAZEV", "ZŠ Lipová");
        EXPECT_TRUE(platform::clickButton(d, "Zapsat"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiDBEditNAZEV").text(), "ZŠ Lipová");
        // Once the server takes it again, the same "Zapsat" stores what was typed.
        school.admin().exec(QStringLiteral("drop trigger stopbanka"));
        // Same button, same typed name. Now the update goes through and the dialog closes.
        EXPECT_TRUE(platform::clickButton(d, "Zapsat"));
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.shown().value(0).kind, platform::ShownBox::Error);
    EXPECT_EQ(ulozeno(), "ZŠ Lipová||SL0001");
}

} // namespace
