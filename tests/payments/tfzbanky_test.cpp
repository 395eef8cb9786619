/*
 * Tests the bank-statement import TFzbanky on .gpc files. Each statement line is matched by its
 * symbol against the month's KB archive in kb/, the meal rows it pays are booked, and the protocol
 * is written and previewed with zbanky.pts. importuj runs one import, protokol reads protocol
 * fields joined with "|", and mesice lists meal rows as "id/month/kind paid date". The processed
 * file is moved into the program's gpc folder. An unreadable line or a server error writes
 * nothing, leaves the file where it was, and keeps the pick button enabled.
 */
#include "payments/tfzbanky.h"

#include "import_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace importtest;

namespace {

class TFzbankyTest : public ImportTest {
protected:
    // The archives and meal rows the statement vypis.gpc pays (March 2019).
    void brezen()
    {
        // Each archive row gives symbol, amount, the id of the account's first diner, the diner's
        // own id, name, class, month and year.
        archiv(QStringLiteral("kb/KB1903.dbf"),
               {
                   {"190310507", "425.00", 7, 7, QStringLiteral("Nováková Eliška"), "5A", 3, "2019"},
                   // One account's two diners: id of the first, each his own in OBJ3.
                   {"190310511", "100.00", 11, 11, QStringLiteral("Novák Petr"), "5A", 3, "2019"},
                   {"190310511", "150.00", 11, 12, QStringLiteral("Nováková Jana"), "6B", 3, "2019"},
                   {"190310513", "100.00", 13, 13, QStringLiteral("Malý Adam"), "5A", 3, "2019"},
                   {"190310513", "150.00", 13, 14, QStringLiteral("Malá Bára"), "6B", 3, "2019"},
                   {"190310515", "-4.35", 15, 15, QStringLiteral("Dvořák Jan"), "5A", 3, "2019"},
                   {"190310516", "-20.00", 16, 16, QStringLiteral("Černý Ota"), "5A", 3, "2019"},
                   {"190310518", "310.00", 18, 18, QStringLiteral("Bílá Eva"), "5A", 3, "2019"},
                   {"9190310519", "500.00", 19, 19, QStringLiteral("Šťastný Jiří"), "5A", 3, "2019"},
                   {"190310525", "100.00", 25, 25, QStringLiteral("Smazaný Karel"), "5A", 3, "2019"},
               });
        // September 2019 belongs to the next school year, whatever archive it has.
        archiv(QStringLiteral("kb/kb1909.dbf"), {{"190910517", "300.00", 17, 17, QStringLiteral("Zářijový"), "5A", 9, "2019"}});
        // Meal rows for these diners with default amounts. Diners 18 and 25 are left out here;
        // diner 25 never gets one.
        for (qint64 id : {7, 11, 12, 13, 14, 15, 16, 19})
            mesic(id, 3, 2019);
        // Diner 7 gets a second meal kind with nothing owed, which the import leaves untouched.
        mesic(7, 3, 2019, "0", {}, 2);
        // Diner 18 already paid 310.00 on 10 March, so the statement's payment must not overwrite
        // it.
        mesic(18, 3, 2019, "310.00", QDate(2019, 3, 10));
    }
};

TEST_F(TFzbankyTest, AStatementPaysItsBillsAndLeavesTheProtocol)
{
    brezen();
    soubor(QStringLiteral("vypis.gpc"));
    TFzbanky form(ctx);
    const auto rows = importuj(form, QStringLiteral("vypis.gpc"), [&] {
        form.resize(form.sizeHint());
        form.grab().save(QStringLiteral("/tmp/tfzbanky.png"));
    });
    // One preview of the protocol, using zbanky.pts.
    EXPECT_EQ(m_nahledu, 1);
    EXPECT_EQ(m_sablona, "zbanky.pts");
    EXPECT_EQ(protokol(rows, kPoleProtokolu),
              QStringList({
                  "0190310507|425.00|ok|7|Nováková Eliška|3|2019|425.00|425.00|2019-03-14",
                  // 100 + 150 paid with 250: each diner of the account his own amount.
                  "0190310511|250.00|ok|11|Novák Petr|3|2019|100.00|250.00|2019-03-14",
                  // 100 + 150 paid with 240.
                  "0190310513|240.00|rozdil Kc v souctu||Malý Adam|3|2019|||",
                  // A refund paid out (a debit) pays the refund's bill.
                  "0190310515|-4.35|ok|15|Dvořák Jan|3|2019|-4.35|-4.35|2019-03-14",
                  // A credit on a refund is not the refund's payment.
                  "0190310516|20.00|rozdil Kc v souctu||Černý Ota|3|2019|||",
                  "0190310507|425.00|storno|||||||",
                  "0190310507|425.00|storno|||||||",
                  "0190910517|300.00|neni soubor KB|||||||",
                  "0190410517|300.00|neni soubor KB|||||||",
                  // Already paid: the earlier payment stays and shows.
                  "0190310518|310.00|10.03.19 uhr. 310,00|18|Bílá Eva|3|2019|310.00|310.00|2019-03-14",
                  "0190310599|0.00|nenasel VS|||||||",
                  // A one-time advance matches its own bill, read with its "9".
                  "9190310519|500.00|ok|19|Šťastný Jiří|3|2019|500.00|500.00|2019-03-14",
                  // The diner has no meal row: the constant symbol stays.
                  "0190310525|100.00|0308|25|Smazaný Karel|3|2019|100.00|100.00|2019-03-14",
              }));
    // The first protocol row also carries the statement's account, bank code, payment type,
    // specific symbol and date.
    EXPECT_EQ(protokol(rows, {"UCET", "KOD_BANKY", "TYPPLATBY", "SPEC_SYMB", "DNI"}).first(),
              "0000001111111111|0100|2|0000000011|140319");
    // Renders the protocol to a PDF named with the process id and returns its text.
    const QString vytiskl = vytisk(QDir::temp().filePath(QStringLiteral("zbanky-%1.pdf").arg(QCoreApplication::applicationPid())));
    for (const char *cast : {"Úhrady z banky – protokol zpracování výpisu", "Nováková Eliška", "425,00", "14.3.2019",
                             "rozdil Kc v souctu", "neni soubor KB", "Celkem"})
        EXPECT_TRUE(vytiskl.contains(QString::fromUtf8(cast))) << cast << "\n" << vytiskl.toStdString();
    // Diners 13 and 14 stay unpaid because 240 does not match 100 + 150. Diner 16 stays unpaid
    // because a credit does not pay a refund. Diner 18 keeps its earlier date. Diner 25 has no
    // meal row to book.
    EXPECT_EQ(mesice(), QStringList({
                            "7/3/1 425.00 2019-03-14",
                            "7/3/2 0.00 -",
                            "11/3/1 100.00 2019-03-14",
                            "12/3/1 150.00 2019-03-14",
                            "13/3/1 0.00 -",
                            "14/3/1 0.00 -",
                            "15/3/1 -4.35 2019-03-14",
                            "16/3/1 0.00 -",
                            "18/3/1 310.00 2019-03-10",
                            "19/3/1 500.00 2019-03-14",
                        }));
    // The statement moved to gpc\, whole.
    EXPECT_FALSE(QFileInfo::exists(zdroj.filePath("vypis.gpc")));
    // The moved file is byte for byte the fixture.
    EXPECT_EQ(obsah(program.filePath("gpc/vypis.gpc")), obsah(fixture("vypis.gpc")));
    // After the import the file list is empty and the pick button is enabled again.
    EXPECT_EQ(form.LMDListBox1->count(), 0);
    EXPECT_TRUE(form.suiButton1->isEnabled());
}

// Importing the same payments again under another name, with LF line endings, books nothing twice.
// The protocol reports each payment as already paid, with its date and amount.
TEST_F(TFzbankyTest, TheSameStatementAgainBooksNothingTwice)
{
    brezen();
    soubor(QStringLiteral("vypis.gpc"));
    soubor(QStringLiteral("vypis_lf.gpc"), QStringLiteral("druhy.GPC"));
    {
        TFzbanky form(ctx);
        importuj(form, QStringLiteral("vypis.gpc"));
    }
    const QStringList poPrvnim = mesice();
    TFzbanky form(ctx);
    const auto rows = importuj(form, QStringLiteral("druhy.GPC"));
    EXPECT_EQ(mesice(), poPrvnim);
    const QStringList stavy = protokol(rows, {"SLOVY"});
    EXPECT_EQ(stavy.value(0), "14.03.19 uhr. 425,00");
    // Index 1 is the shared account's line, and its protocol shows the first diner's payment.
    EXPECT_EQ(stavy.value(1), "14.03.19 uhr. 100,00") << "the account's first diner shows his payment";
    EXPECT_EQ(stavy.value(3), "14.03.19 uhr. -4,35");
    EXPECT_TRUE(QFileInfo::exists(program.filePath("gpc/druhy.GPC")));
}

// Diner 11 has 90.00 paid earlier. The account payment books 150.00 for diner 12, keeps 11's
// earlier 90.00, and reports "ok castecne" with that earlier payment.
TEST_F(TFzbankyTest, AnAccountPaidInPartKeepsTheDinersAlreadyPaid)
{
    archiv(QStringLiteral("kb/KB1903.dbf"), {
                                                {"190310511", "100.00", 11, 11, QStringLiteral("Novák Petr"), "5A", 3, "2019"},
                                                {"190310511", "150.00", 11, 12, QStringLiteral("Nováková Jana"), "6B", 3, "2019"},
                                            });
    mesic(11, 3, 2019, "90.00", QDate(2019, 3, 2));
    mesic(12, 3, 2019);
    soubor(QStringLiteral("vypis.gpc"));
    TFzbanky form(ctx);
    const auto rows = importuj(form, QStringLiteral("vypis.gpc"));
    EXPECT_EQ(protokol(rows, {"VS", "SLOVY"}).value(1), "0190310511|ok castecne: 02.03.19 uhr. 90,00");
    EXPECT_EQ(mesice(), QStringList({"11/3/1 90.00 2019-03-02", "12/3/1 150.00 2019-03-14"}));
}

// A file of header lines only still gives one preview, with an empty protocol, and is moved into
// gpc.
TEST_F(TFzbankyTest, HeaderLinesOnlyGiveAnEmptyProtocolAndTheFileStillMoves)
{
    soubor(QStringLiteral("hlavicky.gpc"));
    TFzbanky form(ctx);
    const auto rows = importuj(form, QStringLiteral("hlavicky.gpc"));
    EXPECT_EQ(m_nahledu, 1);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(program.filePath("gpc/hlavicky.gpc")));
    EXPECT_FALSE(QFileInfo::exists(zdroj.filePath("hlavicky.gpc")));
}

TEST_F(TFzbankyTest, ALineThatDoesNotReadStopsItBeforeAnythingIsWritten)
{
    // A first import of a header-only file leaves a protocol in DISKETA.DBF, whose bytes are
    // compared after the failed import.
    uctenkaBrezna();
    // The last protocol stays in DISKETA.DBF.
    soubor(QStringLiteral("hlavicky.gpc"));
    {
        TFzbanky form(ctx);
        importuj(form, QStringLiteral("hlavicky.gpc"));
    }
    const QByteArray disketa = obsah(program.filePath("DISKETA.DBF"));
    soubor(QStringLiteral("spatna_castka.gpc"));
    platform::ScriptedAnswers answers;
    // The box names the file, the line number and the unreadable amount.
    answers.expectContains(QStringLiteral("Soubor spatna_castka.gpc nelze zpracovat, nic nebylo zapsáno.\nŘádek 4: částka "
                                          "„0000001234A5“"));
    TFzbanky form(ctx);
    bool povoleno = false;
    importuj(form, QStringLiteral("spatna_castka.gpc"), [&] { povoleno = form.suiButton1->isEnabled(); });
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.shown().value(0).caption, "Úhrada z banky");
    // No preview, no booking and DISKETA.DBF byte for byte unchanged. The file stays in the source
    // folder.
    EXPECT_EQ(m_nahledu, 0);
    EXPECT_TRUE(povoleno) << "the clerk may pick another file";
    EXPECT_EQ(mesice(), QStringList({"7/3/1 0.00 -"}));
    EXPECT_EQ(obsah(program.filePath("DISKETA.DBF")), disketa);
    EXPECT_TRUE(QFileInfo::exists(zdroj.filePath("spatna_castka.gpc")));
    EXPECT_FALSE(QFileInfo::exists(program.filePath("gpc/spatna_castka.gpc")));
}

TEST_F(TFzbankyTest, AServerErrorHalfWayBooksNothingOfTheStatement)
{
    brezen();
    // The refund's diner cannot be written.
    school.admin().exec(QStringLiteral("create trigger stop15 before update on jidlo for each row begin if new.id = 15 then "
                                       "signal sqlstate '45000' set message_text = 'zamceno'; end if; end"));
    soubor(QStringLiteral("vypis.gpc"));
    const QStringList pred = mesice();
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("zamceno"));
    TFzbanky form(ctx);
    bool povoleno = false;
    importuj(form, QStringLiteral("vypis.gpc"), [&] { povoleno = form.suiButton1->isEnabled(); });
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.shown().value(0).kind, platform::ShownBox::Error);
    // Every diner, including those before the refund line, is back to its state before the import,
    // so the statement is booked all or nothing.
    EXPECT_EQ(mesice(), pred) << "the diners before it are not paid either";
    EXPECT_EQ(m_nahledu, 0);
    EXPECT_TRUE(povoleno);
    EXPECT_TRUE(QFileInfo::exists(zdroj.filePath("vypis.gpc")));
}

// A statement from an account other than the school's asks before booking. Answer 2,
// "Nezapisovat", books nothing and leaves the file; answer 1 books it.
TEST_F(TFzbankyTest, AStatementOfAnotherAccountIsBookedOnlyWhenTheClerkSaysSo)
{
    vypisBrezna(QStringLiteral("cizi.gpc"));
    {
        // The question comes before the billing lock is taken.
        platform::ScriptedAnswers answers;   // asked before the billing lock is taken
        answers.expect(QStringLiteral("Výpis cizi.gpc je z účtu 0000001234567899, ale účet školy (Servis → Škola) je "
                                      "19-2000145399/0800.\nPlatby na jiný účet než školní se nemají zapisovat. Zapsat je "
                                      "přesto?"),
                       2);
        TFzbanky form(ctx);
        importuj(form, QStringLiteral("cizi.gpc"));
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(answers.shown().value(0).buttons, QStringList({"Zapsat", "Nezapisovat"}));
        EXPECT_EQ(m_nahledu, 0);
        EXPECT_EQ(mesice(), QStringList({"7/3/1 0.00 -"}));
        EXPECT_TRUE(QFileInfo::exists(zdroj.filePath("cizi.gpc")));
    }
    {
        platform::ScriptedAnswers answers;
        answers.expectContains(QStringLiteral("Výpis cizi.gpc je z účtu"), 1);
        TFzbanky form(ctx);
        EXPECT_EQ(protokol(importuj(form, QStringLiteral("cizi.gpc")), {"SLOVY"}), QStringList({"ok"}));
        EXPECT_EQ(mesice(), QStringList({"7/3/1 425.00 2019-03-14"}));
    }
    // The school's own account in the banks' internal digit order asks nothing.
    conn.exec(QStringLiteral("update jidlo set uhrazeno=0, dat_uhrady=null"));
    // The school's own account written in the banks' internal digit order is still taken as the
    // school's, with no question scripted.
    soubor(QStringLiteral("vnitrni.gpc"));
    TFzbanky form(ctx);
    EXPECT_EQ(protokol(importuj(form, QStringLiteral("vnitrni.gpc")), {"SLOVY"}), QStringList({"ok"}));
}

// Only files ending in .gpc, in any letter case, are listed, sorted without regard to case. A
// folder named slozka.gpc is left out.
TEST_F(TFzbankyTest, NactiListsTheStatementsWhateverTheirLetterCase)
{
    for (const char *name : {"b.GPC", "a.gpc", "C.Gpc", "vypis.txt", "gpc.dbf"})
        soubor(QStringLiteral("hlavicky.gpc"), QString::fromLatin1(name));
    ASSERT_TRUE(QDir(zdroj.path()).mkdir(QStringLiteral("slozka.gpc")));
    TFzbanky form(ctx);
    QStringList seznam;
    platform::ModalDriver driver([&](QDialog &) {
        platform::setLineEdit(form, QStringLiteral("DirectoryEdit1"), zdroj.path());
        platform::clickButton(form, QStringLiteral("Načíst"));
        for (int i = 0; i < form.LMDListBox1->count(); ++i)
            seznam << form.LMDListBox1->item(i)->text();
    });
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Úhrada z banky"}));
    EXPECT_EQ(seznam, QStringList({"a.gpc", "b.GPC", "C.Gpc"}));
}

// With no file in the folder, the first box says none was found and the second that none was
// marked. Both have a Stop icon, and no preview follows.
TEST_F(TFzbankyTest, NoFileFoundAndNoFileChosenAreSaid)
{
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Soubor úhrad z banky nebyl nalezen!"))
        .expect(QStringLiteral("Nebyl označen soubor úhrad z banky!"));
    TFzbanky form(ctx);
    importuj(form, QStringLiteral("vypis.gpc"));
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.shown().value(0).caption, "Úhrady z banky");
    EXPECT_EQ(answers.shown().value(0).icon, platform::DotazIcon::Stop);
    EXPECT_EQ(m_nahledu, 0);
}

// gpc already holds HLAVICKY.GPC, which matches hlavicky.gpc without regard to case. The old file
// is kept, the new one stays in the source folder and the clerk is told.
TEST_F(TFzbankyTest, AProcessedFileNeverReplacesOneInGpc)
{
    soubor(QStringLiteral("hlavicky.gpc"));
    {
        QFile stary(program.filePath("gpc/HLAVICKY.GPC"));
        ASSERT_TRUE(stary.open(QIODevice::WriteOnly));
        stary.write("last month's statement");
    }
    {
        platform::ScriptedAnswers answers;
        answers.expectContains(QStringLiteral("Soubor hlavicky.gpc už ve složce gpc programu je, proto zůstal ve složce"));
        TFzbanky form(ctx);
        importuj(form, QStringLiteral("hlavicky.gpc"));
        EXPECT_EQ(answers.pending(), 0);
        // The protocol is still previewed even when the move fails.
        EXPECT_EQ(m_nahledu, 1) << "the protocol still comes";
        EXPECT_EQ(obsah(program.filePath("gpc/HLAVICKY.GPC")), "last month's statement");
        EXPECT_TRUE(QFileInfo::exists(zdroj.filePath("hlavicky.gpc")));
    }
    // Without the folder gpc the file stays, and the clerk is told.
    ASSERT_TRUE(QDir(program.filePath("gpc")).removeRecursively());
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Soubor hlavicky.gpc se nepodařilo přesunout do složky gpc programu"));
    TFzbanky form(ctx);
    importuj(form, QStringLiteral("hlavicky.gpc"));
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_TRUE(QFileInfo::exists(zdroj.filePath("hlavicky.gpc")));
    EXPECT_FALSE(QFileInfo::exists(program.filePath("gpc")));
}

// With rezimNavrhu set, suiButton3 reads "Tisk /ES" and opens zbanky.pts for editing, with a field
// list that includes SLOVY. The dialog still ends Rejected.
TEST_F(TFzbankyTest, WithSlashEsTheBackButtonOpensTheProtocolsTemplate)
{
    TFzbanky form(ctx);
    form.rezimNavrhu = true;
    platform::ReportLog log;
    QString popisek;
    platform::ModalDriver driver([&](QDialog &) {
        popisek = form.suiButton3->text();
        platform::clickButton(form, QStringLiteral("Tisk /ES"));
    });
    EXPECT_EQ(platform::showModal(form), QDialog::Rejected);
    EXPECT_EQ(driver.shown(), QStringList({"Úhrada z banky"}));
    EXPECT_EQ(popisek, "Tisk /ES");
    ASSERT_EQ(log.entries().size(), 1);
    EXPECT_EQ(log.entries()[0].mode, platform::ReportMode::Edit);
    EXPECT_EQ(log.entries()[0].templateName, "zbanky.pts");
    EXPECT_TRUE(log.entries()[0].data.fieldNames.contains("SLOVY"));
}

// The folder typed in is kept even when the dialog is rejected, and the next form starts with it.
TEST_F(TFzbankyTest, TheChosenFolderIsKeptForTheNextTime)
{
    {
        TFzbanky form(ctx);
        platform::ModalDriver driver([&](QDialog &d) {
            platform::setLineEdit(form, QStringLiteral("DirectoryEdit1"), zdroj.path());
            d.reject();
        });
        platform::showModal(form);
    }
    TFzbanky form(ctx);
    EXPECT_EQ(form.DirectoryEdit1->text(), zdroj.path());
}

}  // namespace
