// Started with "/ES", the prints open the template designer: the settlement's "Tisk", the month
// prints and the savings-bank cover sheet; and "zvýšit" over a file number that is not one.
#include "billing/tfdph.h"
#include "billing/tfostace.h"
#include "billing/tfvypnepla.h"
#include "diners/tfprehledtr.h"
#include "payments/tfsporo.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/inifile.h"
#include "platform/print/report.h"
#include "tests/billing/tisky.h"
#include "tests/billing/vyuctovani.h"
#include "tests/payments/fake_zamek.h"

#include "common/ovladace.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

using namespace billingtest;

namespace {

using SettlementDesignTest = VyuctovaniTest;

// The report log is created after the period and choice are set but before "Generuj", so the
// size-one check shows that only the "Tisk /ES" click records a report and generating records
// none.
TEST_F(SettlementDesignTest, TiskUnderEsOpensTheDesignerWithTheRunsRows)
{
    // The override is held for the whole body, so the print button already carries the "/ES"
    // caption that the click below looks for.
    platform::DesignModeOverride es(true);
    ukaz([&](TFvyucto &f) {
        f.obdobi->suiSpinEdit1->setValue(3);
        klikni(f, QStringLiteral("suiRadioGroup1_3"));
        platform::ReportLog log;
        platform::clickButton(f, "Generuj");
        // clickButton returns false when no button has that caption, so this fails when design
        // mode does not change the caption.
        ASSERT_TRUE(platform::clickButton(f, "Tisk /ES"));
        ASSERT_EQ(log.entries().size(), 1);
        EXPECT_EQ(log.entries()[0].mode, platform::ReportMode::Edit);
        EXPECT_EQ(log.entries()[0].templateName, "vyhotove3.pts");
        EXPECT_FALSE(log.entries()[0].data.rows.isEmpty()) << "the designer previews the run's rows";
    });
}

// The month prints over a run of March 2019, with or without "/ES".
class MonthPrintsDesignTest : public MesicniTiskyTest {
protected:
    // The base SetUp runs first. One pupil in class "5A" and one month row for month 3 are then
    // added, so each dialog below has a class and a month to print.
    void SetUp() override
    {
        MesicniTiskyTest::SetUp();
        ctx.maSporoziro = true;
        zak(1, "Novák", "5A", 7, "*", "", 15);
        mesic(1, 3, 1, "25.00", {}, {}, {}, "0", "425.00");
    }
    // Opens Dialog through vytiskni with design mode set only for this call, fills it and clicks
    // caption. value(0) returns the first recorded report, or a default record when none was
    // logged, so a missing print fails the checks that follow rather than crashing.
    template <class Dialog>
    platform::ReportRecord print(bool designMode, const QString &caption)
    {
        platform::DesignModeOverride es(designMode);
        return vytiskni<Dialog>([&](QDialog &d) {
                   // Every enabled box is ticked except suiCheckBoxDU, and disabled boxes are set
                   // unticked, so each dialog prints with the same choices.
                   for (QCheckBox *box : d.findChildren<QCheckBox *>())
                       box->setChecked(box->isEnabled() && box->objectName() != QStringLiteral("suiCheckBoxDU"));
                   // Only dialogs that have a class field get "5A". The others are left as they
                   // open.
                   if (auto *trida = d.findChild<QLineEdit *>(QStringLiteral("suiEdit1")))
                       trida->setText(QStringLiteral("5A"));
                   // An ASSERT inside the lambda leaves only the lambda. A missing caption then
                   // shows up as the empty record returned below.
                   ASSERT_TRUE(platform::clickButton(d, caption));
               })
            .value(0);
    }
};

// Four dialogs times two modes gives eight prints. Each must use its own template, open Edit under
// "/ES" and Preview without it, and carry rows either way.
TEST_F(MonthPrintsDesignTest, EachMonthPrintOpensTheDesignerUnderEsAndThePreviewWithout)
{
    // The button says "Tisk /ES" where the dialog tells the clerk.
    const struct {
        const char *name;
        std::function<platform::ReportRecord(bool, const QString &)> print;
        const char *templateName;
        // False where the dialog keeps the caption "Tisk" even under "/ES". For "Přehled třídy"
        // with es true the click is therefore on "Tisk", yet the mode must still be Edit.
        bool captionTells;
    } cases[] = {
        {"Výpis neplatičů", [this](bool es, const QString &t) { return print<TFvypnepla>(es, t); }, "vypnepla.pts", true},
        {"Výkaz DPH", [this](bool es, const QString &t) { return print<TFdph>(es, t); }, "dph1.pts", true},
        {"Ostatní ceny", [this](bool es, const QString &t) { return print<TFostace>(es, t); }, "ostace1.pts", true},
        {"Přehled třídy", [this](bool es, const QString &t) { return print<TFprehledTR>(es, t); }, "prehled.pts", false},
    };
    for (const auto &c : cases) {
        for (const bool es : {true, false}) {
            const platform::ReportRecord r = c.print(es, es && c.captionTells ? QStringLiteral("Tisk /ES") : QStringLiteral("Tisk"));
            EXPECT_EQ(r.templateName, c.templateName) << c.name;
            EXPECT_EQ(r.mode, es ? platform::ReportMode::Edit : platform::ReportMode::Preview) << c.name << " /ES " << es;
            EXPECT_FALSE(r.data.rows.isEmpty()) << c.name;
        }
    }
}

// "Soubor do spořitelny" over one savings-bank row of March 2027.
class SavingsDesignTest : public testsupport::SchoolDbTest {
protected:
    // Both temporary folders must exist before the program folder is pointed at one of them. The
    // bank row's file number 99 is what the second test expects to survive, and the single disketa
    // row for month 3 of 2027 is the one row the cover sheet prints.
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid() && cil.isValid());
        platform::setProgramDir(program.path());
        ctx.ZConnection1 = &conn;
        ctx.maSporoziro = true;
        conn.exec(QStringLiteral("insert into banka (nazev, ucet, den_platby, soubor, org) values"
                                 " ('Mateřská škola Šťastná', '19-2000145399', 5, 99, 4512)"));
        conn.exec(QStringLiteral("insert into disketa (id, jmeno, trida, ucet, kod_banky, vs, kc, mesic, rok, jidlo, typplatby)"
                                 " values (17, 'Adámek Jan', '5.A', '1234567890', '0800', '2703050101', 400, 3, 2027, 1, 'S')"));
    }
    // Resets the program folder to empty, so later tests do not go on using this fixture's
    // temporary folder.
    void TearDown() override { platform::setProgramDir({}); }

    // program is the program folder; cil is the target folder typed into DirectoryEdit1.
    QTemporaryDir program, cil;
    testsupport::WorkingFolder pracovni{program.path()};
    // The fixed clock falls in the same month and year as the disketa row.
    platform::FakeTime time{QDateTime(QDate(2027, 3, 14), QTime(10, 0))};
    common::ProgramContext ctx;
};

// The driver types the target folder and clicks "Vytvoř soubor". The scripted answer expects the
// confirmation text, and the one report must be the cover sheet, in Edit mode, holding the single
// disketa row.
TEST_F(SavingsDesignTest, TheCoverSheetOpensInTheDesignerUnderEs)
{
    platform::DesignModeOverride es(true);
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Soubor vytvořen."));
    platform::ReportLog log;
    platform::ModalDriver driver([&](QDialog &d) {
        platform::setLineEdit(d, QStringLiteral("DirectoryEdit1"), cil.path());
        platform::clickButton(d, QStringLiteral("Vytvoř soubor"));
    });
    TFsporo form(ctx);
    platform::showModal(form);
    ASSERT_EQ(log.entries().size(), 1);
    EXPECT_EQ(log.entries()[0].templateName, "pruvo.pts");
    EXPECT_EQ(log.entries()[0].mode, platform::ReportMode::Edit);
    EXPECT_EQ(log.entries()[0].data.rows.size(), 1);
}

// A label text that does not parse as a number must raise a message quoting it. The next file
// number and the stored soubor both stay 99, and only the savings dialog is shown.
TEST_F(SavingsDesignTest, ZvysitOverANumberThatIsNotOneSaysSoAndKeepsTheNumber)
{
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("„x1“ není číslo"));
    platform::ModalDriver driver([&](QDialog &d) {
        auto &form = static_cast<TFsporo &>(d);
        // Overwriting the label before the click is what puts "x1" where zvýšit reads the current
        // number.
        form.LabelCisloS->setText(QStringLiteral("x1"));
        platform::clickButton(d, QStringLiteral("zvýšit"));
        EXPECT_EQ(form.LabelNcisloS->text(), "99") << "this file's number stays";
        platform::clickButton(d, QStringLiteral("Zpět"));
    });
    TFsporo form(ctx);
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Soubor do spořitelny"}));
    EXPECT_EQ(testsupport::firstValue(conn, QStringLiteral("select soubor from banka")), "99");
}

}  // namespace
