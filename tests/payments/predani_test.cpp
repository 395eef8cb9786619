/*
 * Tests that the settlement window hands its rows to the bank-file, savings-bank-file and
 * postal-order dialogs while this session keeps the billing lock, and that a lock held by another
 * workstation refuses both the run and the file dialogs. PredaniTest prepares a program folder
 * with slo, points the DISKETA.DBF database at it and adds one bank row. jinaStaniceZiska is
 * called between steps to probe from a second connection who holds the lock at each point.
 */
#include "payments/disketazamek.h"
#include "payments/predani.h"
#include "payments/tfbanka.h"
#include "payments/tfsporo.h"
#include "payments/tftisksl.h"

#include "billing/zamek.h"
#include "common/ovladace.h"
#include "tests/billing/vypocet_jinde.h"
#include "tests/billing/vyuctovani.h"

#include "dbf/dataset.h"
#include "platform/dbffiles/dbftable.h"
#include "platform/base/paths.h"
#include "platform/base/zamky.h"

#include <QDir>
#include <QFileInfo>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace billingtest;

namespace {

class PredaniTest : public VyuctovaniTest {
protected:
    void SetUp() override
    {
        VyuctovaniTest::SetUp();
        // The program folder with DISKETA.DBF's folder component and the postal-order archives.
        ASSERT_TRUE(program.isValid());
        // The program folder is set before slo is made and before the folder database is pointed
        // at it. The trailing "/" on the database name is added here, and ctx.DsDatabase1 refers
        // to a member that lives as long as the fixture.
        platform::setProgramDir(program.path());
        ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("slo")));
        platform::useProgramFolders(folder);
        folder.SetDatabaseName(program.path().toLocal8Bit().toStdString() + "/");
        ctx.DsDatabase1 = &folder;
        conn.exec(QStringLiteral("insert into banka (nazev, sloz_ucet, ucet, den_platby, max_radku) values"
                                 " ('ZŠ Obědová', '123456789/0100', '1234567890', 20, 50)"));
    }
    void TearDown() override
    {
        // The global program folder is reset before the base teardown, so it does not keep
        // pointing at the temporary folder that goes away with the fixture.
        platform::setProgramDir(QString());
        VyuctovaniTest::TearDown();
    }
    // Another workstation's try for the billing lock.
    bool jinaStaniceZiska()
    {
        // The connection and the lock object live only for this call.
        db::Connection jina(school.settings());
        billing::ZamekVypoctu z(jina);
        return z.ziskej();
    }

    QTemporaryDir program;
    dbf::TDsDatabase folder;
};

TEST_F(PredaniTest, HandOverDialogsWorkUnderTheSettlementsLock)
{
    // The settlement window keeps its lock while it shows the result, by design: the hand-over
    // dialogs open under it.
    const platform::BoxyPodZamkem predaniPodZamkem;
    QStringList otevreno;
    // Runs for each hand-over dialog as it opens, and the lock must be held by this workstation
    // throughout. TFtisksl is checked through suiButton3; every other dialog is checked through
    // suiButton1.
    jinyDialog = [&](QDialog &d) {
        otevreno << d.windowTitle();
        EXPECT_FALSE(jinaStaniceZiska()) << "held while " << d.windowTitle().toStdString() << " works";
        if (auto *slozenky = qobject_cast<TFtisksl *>(&d)) {
            EXPECT_EQ(slozenky->mesicSouboru, "3");
            EXPECT_EQ(slozenky->rokSouboru, "2019");
            EXPECT_TRUE(slozenky->suiButton3->isEnabled()) << "took the lock this session holds";
            return;
        }
        EXPECT_TRUE(platform::child<QPushButton>(d, "suiButton1").isEnabled())
            << d.windowTitle().toStdString() << " took the lock this session holds";
        if (auto *banka = qobject_cast<TFbanka *>(&d)) {
            EXPECT_EQ(banka->mesicSouboru, "3");
            EXPECT_EQ(banka->rokSouboru, "2019");
        }
    };
    // Choice 4 with Generuj takes the lock, and picking another choice lets it go. Choices 1 and 2
    // are each generated again before their own file button is pressed.
    const QStringList shown = ukaz(
        [&](TFvyucto &f) {
            f.obdobi->suiSpinEdit1->setValue(3);
            EXPECT_TRUE(jinaStaniceZiska()) << "free before a run";
            klikni(f, "suiRadioGroup1_4");
            platform::clickButton(f, "Generuj");
            EXPECT_FALSE(jinaStaniceZiska()) << "the run's rows are this workstation's";
            platform::clickButton(f, "Soubor do banky");
            EXPECT_FALSE(jinaStaniceZiska()) << "giving the bank file's hold back keeps the settlement's";

            klikni(f, "suiRadioGroup1_1");
            EXPECT_TRUE(jinaStaniceZiska()) << "another choice lets the rows go";
            platform::clickButton(f, "Generuj");
            platform::clickButton(f, "Soubor do spořitelny");
            EXPECT_FALSE(jinaStaniceZiska());

            klikni(f, "suiRadioGroup1_2");
            platform::clickButton(f, "Generuj");
            platform::clickButton(f, "Tisk složenek");
            EXPECT_FALSE(jinaStaniceZiska());
        },
        payments::predaniVyuctovani(ctx));
    EXPECT_EQ(otevreno, QStringList({"Soubor do banky", "Soubor do spořitelny", "Tisk složenek"}));
    // Each of the three Generuj clicks shows the progress window once.
    EXPECT_EQ(shown.count("Probíhá výpočet"), 3);
    EXPECT_TRUE(QFileInfo::exists(platform::WinPath(QStringLiteral("slo\\SLO1903.dbf"), program.path())))
        << "the month's postal-order archive";
    EXPECT_TRUE(jinaStaniceZiska()) << "closing the settlement lets the rows go";
}

TEST_F(PredaniTest, AnotherWorkstationsHoldRefusesTheRunAndTheFiles)
{
    // The other workstation holds the lock before anything here starts.
    billingtest::VypocetJinde drzi(school.settings());
    ASSERT_TRUE(drzi.ziskej());

    // The file dialogs' lock on this session.
    const std::unique_ptr<payments::DisketaZamek> zamek = payments::zamekVypoctu(conn);
    // The file dialogs' lock on this session is refused while the other holds it.
    EXPECT_FALSE(zamek->ziskej());

    platform::ScriptedAnswers boxy;
    boxy.expectContains("Na jiné stanici právě probíhá výpočet");
    ukaz([&](TFvyucto &f) {
        klikni(f, "suiRadioGroup1_4");
        platform::clickButton(f, "Generuj");
        EXPECT_EQ(tiskova(f), QStringList()) << "nothing to print or hand on";
    });
    EXPECT_EQ(boxy.pending(), 0);

    // Once it is released, this session gets the lock twice in a row, and the other workstation is
    // refused until uvolni gives it back.
    drzi.zamek.uvolni();
    EXPECT_TRUE(zamek->ziskej());
    EXPECT_TRUE(zamek->ziskej()) << "the same session again";
    EXPECT_FALSE(drzi.zamek.ziskej());
    zamek->uvolni();
    EXPECT_TRUE(drzi.zamek.ziskej());
}

}  // namespace
