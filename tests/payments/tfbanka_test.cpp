/*
 * Drives the TFbanka dialog, which turns the settlement rows in disketa into bank files. It runs
 * against a school database and two temporary folders: program holds the kb archive folder, the
 * working copy abo.txt and DISKETA.DBF, and cil receives the bank files. Each test seeds banka and
 * disketa through skola and radek, then spust shows the dialog modally, types the folder and
 * presses "Vytvoř soubor", while ScriptedAnswers answers each message box in order. Results are
 * checked as bytes against golden files, as archive records read by an external Python script, and
 * as disketa rows after the form has regrouped them.
 */
#include "payments/tfbanka.h"

#include "billing/tfdisketa.h"
#include "billing/zamek.h"
#include "common/context.h"
#include "dbf/dataset.h"
#include "platform/base/clock.h"
#include "platform/base/cp1250.h"
#include "platform/db/query.h"
#include "platform/dbffiles/dbftable.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "tests/support/qstring_print.h"
#include "tests/payments/fake_zamek.h"
#include "tests/support/testdb.h"
#include "tests/support/workingfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// Golden outputs are read from the source tree, so the expected bytes never depend on the
// temporary folders a run creates.
const QString kGolden = QStringLiteral(OBEDAR_SOURCE_DIR "/tests/payments/golden/");

QByteArray obsah(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened yields a marker naming its path instead of an empty array, so
    // two absent files never compare equal and a failed read shows plainly in the diff.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing " + path.toUtf8() + ">");
}

// What the bank statement import reads of an archive, as python3-dbfread sees it.
QStringList archiv(const QString &path)
{
    // The archive is read by python3 with read_archive.py rather than by the program's own dbf
    // code, so the check sees the bytes independently of the code under test; each output line is
    // one record with tab-separated fields.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(OBEDAR_SOURCE_DIR "/tests/payments/read_archive.py"), path});
    // Waits at most 60 seconds; a nonzero exit fails the test and prints the script's stderr, and
    // empty output lines are dropped.
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

class TFbankaTest : public SchoolDbTest {
protected:
    void SetUp() override
    {
        // The program folder must exist and hold kb before any form runs, because a missing kb is
        // one of the errors the checks test expects. The dbf database gets the program folder with
        // a trailing slash, and the context gets the connection and that database before a form is
        // built.
        ASSERT_TRUE(program.isValid() && cil.isValid());
        platform::setProgramDir(program.path());
        ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("kb")));
        platform::useProgramFolders(folder);
        folder.SetDatabaseName(program.path().toLocal8Bit().toStdString() + "/");
        ctx.ZConnection1 = &conn;
        ctx.DsDatabase1 = &folder;
        // Default school: account 123456789/0100, payment day 20 and 50 rows per batch.
        skola(QStringLiteral("123456789/0100"), 20, 50, "A");
    }
    // Resets the program folder so later tests do not inherit this fixture's temporary path.
    void TearDown() override { platform::setProgramDir(QString()); }

    void skola(const QString &slozUcet, int den, int maxRadku, const char *sum,
               const QString &nazev = QStringLiteral("Základní škola Obědová, Praha 4"))
    {
        // banka is emptied first, so the form always finds exactly one school row.
        conn.exec(QStringLiteral("delete from banka"));
        conn.exec(QStringLiteral("insert into banka (nazev, sloz_ucet, den_platby, max_radku, sum_dle_uctu) values (?,?,?,?,?)"),
                  nazev, slozUcet, den, maxRadku, sum);
    }
    // One row of the settlement run: a diner's meal kind in March 2027.
    void radek(qint64 id, const QString &jmeno, const QString &trida, const QString &ucet, const QString &kod,
               const QString &vs, const char *kc, int jidlo = 1)
    {
        // Month 3 and year 2027 are fixed, matching the 2027 and 3 that spust sets on the form; kc
        // is parsed exactly from text such as "20.50".
        conn.exec(QStringLiteral("insert into disketa (id, jmeno, trida, ucet, kod_banky, vs, kc, mesic, rok, jidlo)"
                                 " values (?,?,?,?,?,?,?,3,2027,?)"),
                  id, jmeno, trida, ucet, kod, vs, *platform::Money::parseExact(QString::fromLatin1(kc)), jidlo);
    }
    // Siblings 11 and 12 on one account, a refund, a bill of 0, a bill to bank 2010.
    void sourozenci()
    {
        radek(11, QStringLiteral("Nováková Eliška"), "5A", "1111111111", "0100", "270305111", "300.00", 1);
        radek(11, QStringLiteral("Nováková Eliška"), "5A", "1111111111", "0100", "270305111", "20.50", 2);
        radek(12, QStringLiteral("Novák Petr"), "7B", "1111111111", "0100", "270307112", "250.00");
        radek(13, QStringLiteral("Dvořák Jan"), "5A", "2222222222", "0300", "270305113", "-4.35");
        radek(14, QStringLiteral("Malá Eva"), "5A", "3333333333", "0800", "270305114", "0");
        radek(15, QStringLiteral("Černý Ota"), "5A", "4444444444", "2010", "270305115", "19.99");
    }
    // Each result row is joined with single spaces, which is how the expected strings in the tests
    // are written.
    QStringList dotaz(const QString &sql) { return joinedRows(conn, sql, u' '); }
    // Folders are listed as well as files, so a folder left where a file should be still shows up.
    QStringList souboryVCili() const { return QDir(cil.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

    // One show: the folder typed, "Vytvoř soubor" pressed, then look at the dialog.
    int spust(TFbanka &form, const QString &slozka, const std::function<void()> &poStisku = {},
              const std::function<void()> &poZobrazeni = {})
    {
        // The file's year and month are set on the form before it is shown.
        form.rokSouboru = QStringLiteral("2027");
        form.mesicSouboru = QStringLiteral("3");
        // The callback runs while the modal dialog is up: poZobrazeni first, before anything is
        // typed, then the folder and the press, then poStisku, which sees the dialog still open if
        // a check refused.
        platform::ModalDriver driver([&](QDialog &) {
            if (poZobrazeni)
                poZobrazeni();
            platform::setLineEdit(form, QStringLiteral("DirectoryEdit1"), slozka);
            platform::clickButton(form, QStringLiteral("Vytvoř soubor"));
            if (poStisku)
                poStisku();
        });
        const int result = platform::showModal(form);
        // The driver must have seen exactly one dialog, the one titled "Soubor do banky".
        EXPECT_EQ(driver.shown(), QStringList({"Soubor do banky"}));
        return result;
    }

    // pracovni is built from program.path(), so it must stay declared after program.
    QTemporaryDir program, cil;
    WorkingFolder pracovni{program.path()};
    // The clock is fixed at 14 March 2027, 10:00, which keeps dated names such as abo0314.kpc and
    // the file contents stable from run to run.
    platform::FakeTime time{QDateTime(QDate(2027, 3, 14), QTime(10, 0))};
    dbf::TDsDatabase folder{"DsDatabase1"};
    common::ProgramContext ctx;
};

TEST_F(TFbankaTest, MergedAccountsGoToTheFileAndEachDinerToTheArchive)
{
    sourozenci();
    platform::ScriptedAnswers answers;
    // Worked sum: 300.00 + 20.50 + 250.00 for the shared account 1111111111, then -4.35, 0 and
    // 19.99, gives 586.14, written with a decimal comma.
    answers.expect(QStringLiteral("Součet dávky č. 1 je 586,14 Kč")).expect(QStringLiteral("Soubor vytvořen."));
    TFbanka form(ctx);
    const int result = spust(form, cil.path(), {}, [&] {
        // Label3 shows 4 because the three rows of account 1111111111 count as one payment next to
        // the other three accounts; Label5 shows 1, matching the single batch announced.
        EXPECT_EQ(form.Label3->text(), "4");
        EXPECT_EQ(form.Label5->text(), "1");
        form.resize(form.sizeHint());
        // The screenshot is only saved for a person to look at; nothing is asserted on it.
        form.grab().save(QStringLiteral("/tmp/tfbanka.png"));
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(answers.shown().size(), 2);
    EXPECT_EQ(answers.shown()[0].caption, "Sporožiro");

    EXPECT_EQ(souboryVCili(), QStringList({"abo0314.kpc"}));
    // toStdString makes a mismatch print as readable text; the copy in cil must match the golden
    // file byte for byte, and so must the working copy checked next.
    EXPECT_EQ(obsah(cil.filePath("abo0314.kpc")).toStdString(), obsah(kGolden + "merged/abo0314.kpc").toStdString());
    EXPECT_EQ(obsah(program.filePath("abo.txt")), obsah(kGolden + "merged/abo0314.kpc")) << "the working copy";

    // Every diner keeps a row of his own: the import pays the sibling through OBJ3.
    EXPECT_EQ(archiv(program.filePath("kb/KB2703.dbf")), QStringList({
                                                             "270305111\t320.50\t11\t11\t3\t2027",
                                                             "270305111\t250.00\t11\t12\t3\t2027",
                                                             "270305113\t-4.35\t13\t13\t3\t2027",
                                                             "270305114\t0.00\t14\t14\t3\t2027",
                                                             "270305115\t19.99\t15\t15\t3\t2027",
                                                         }));
    // The archive is a byte copy of the DISKETA.DBF left in the program folder.
    EXPECT_EQ(obsah(program.filePath("kb/KB2703.dbf")), obsah(program.filePath("DISKETA.DBF")));
    // disketa is left with one payment per account run.
    EXPECT_EQ(dotaz(QStringLiteral("select kod_banky, vs, id, obj1, kc from disketa order by ids")),
              QStringList({"0100 270305111 11 1 570.50", "0300 270305113 13 1 -4.35", "0800 270305114 14 0 0.00",
                           "2010 270305115 15 1 19.99"}));
}

TEST_F(TFbankaTest, ShownAgainTheMergedDinersKeepTheirIdsAndWrittenRowsAreNotWrittenTwice)
{
    sourozenci();
    {
        TFbanka form(ctx);
        // This show is closed with Zpět and creates nothing; the next show has to start from
        // whatever this one left in disketa.
        platform::ModalDriver zpet([&](QDialog &) { platform::clickButton(form, QStringLiteral("Zpět")); });
        EXPECT_EQ(platform::showModal(form), QDialog::Rejected);
        EXPECT_EQ(zpet.shown(), QStringList({"Soubor do banky"}));
    }
    {
        platform::ScriptedAnswers answers;
        answers.expectContains(QStringLiteral("Součet dávky č. 1")).expect(QStringLiteral("Soubor vytvořen."));
        TFbanka form(ctx);
        EXPECT_EQ(spust(form, cil.path()), QDialog::Accepted);
        const QStringList radky = archiv(program.filePath("kb/KB2703.dbf"));
        // Sibling 12's record still carries the shared symbol 270305111 with 11 in the third
        // field, so his own id survived the earlier show.
        EXPECT_TRUE(radky.contains("270305111\t250.00\t11\t12\t3\t2027")) << radky.join(u'\n').toStdString();
        EXPECT_TRUE(radky.contains("270305111\t320.50\t11\t11\t3\t2027")) << radky.join(u'\n').toStdString();
        EXPECT_EQ(obsah(cil.filePath("abo0314.kpc")), obsah(kGolden + "merged/abo0314.kpc"));
    }
    // Opened once more, disketa holds the payments of the files: the archive stays as it is.
    const QByteArray archivPred = obsah(program.filePath("kb/KB2703.dbf"));
    // The target folder is emptied so that the final check proves nothing new was written there.
    QDir(cil.path()).removeRecursively();
    QDir().mkpath(cil.path());
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("už byly vytvořeny. Pro nové soubory vytvořte vyúčtování znovu"));
    TFbanka form(ctx);
    // A third show over the same disketa is refused with the message asking for a new settlement,
    // and the archive keeps its bytes.
    EXPECT_EQ(spust(form, cil.path()), QDialog::Rejected);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(obsah(program.filePath("kb/KB2703.dbf")), archivPred);
    EXPECT_TRUE(souboryVCili().isEmpty());
}

TEST_F(TFbankaTest, BatchesOfBank2010GetTheirOwnFilesAndSums)
{
    // School account at bank 2010, payment day 5 and only 2 rows per batch.
    skola(QStringLiteral("2345678901/2010"), 5, 2, "", QStringLiteral("ZŠ Lhota"));
    radek(31, "A", "5A", "1111111111", "0100", "270305131", "-120.50");
    radek(32, "B", "5A", "2222222222", "0300", "270305132", "8.20");
    radek(33, "C", "5A", "3333333333", "0600", "270305133", "19.99");
    radek(34, "D", "5A", "4444444444", "0800", "270305134", "123.40");
    radek(35, "E", "5A", "5555555555", "5500", "270305135", "1");
    platform::ScriptedAnswers answers;
    // Traced sums: the refund -120.50 stands alone, 8.20 is batch 1 of another file, 19.99 +
    // 123.40 = 143.39 fill batch 2 up to the 2-row limit, and the 1.00 goes to batch 3.
    answers.expect(QStringLiteral("Součet dávky č. 1 je -120,50 Kč"))
        .expect(QStringLiteral("Součet dávky č. 1 je 8,20 Kč"))
        .expect(QStringLiteral("Součet dávky č. 2 je 143,39 Kč"))
        .expect(QStringLiteral("Součet dávky č. 3 je 1,00 Kč"))
        .expect(QStringLiteral("Soubor vytvořen."));
    TFbanka form(ctx);
    EXPECT_EQ(spust(form, cil.path(), {}, [&] {
                  EXPECT_EQ(form.Label3->text(), "5");
                  EXPECT_EQ(form.Label5->text(), "3");
              }),
              QDialog::Accepted);
    EXPECT_EQ(answers.pending(), 0);
    // Four files, differing in their day digits and in their final letter; entryList returns them
    // sorted by name.
    EXPECT_EQ(souboryVCili(), QStringList({"abo0314i.kpc", "abo0314p.kpc", "abo0315i.kpc", "abo0316i.kpc"}));
    // The last file is decoded from CP1250 and split on CRLF line ends; only its header and batch
    // lines are compared, not its whole bytes.
    const QStringList posledni = platform::fromCp1250(obsah(cil.filePath("abo0316i.kpc"))).split(QStringLiteral("\r\n"));
    EXPECT_EQ(posledni.value(0), QStringLiteral("UHL1160327ZŠ Lhota            7777777777001999"));
    EXPECT_EQ(posledni.value(2), "2 2345678901 100 070327");
    EXPECT_EQ(posledni.value(3), "5555555555 100 270305135 55000558 35");
}

TEST_F(TFbankaTest, AClassRunReplacesOnlyItsDinersInTheArchive)
{
    skola(QStringLiteral("123456789/0100"), 20, 50, "");
    // ctx.disketa points at a live TFdisketa, whose filtrTrid and idZaka the bank form reads to
    // tell which diners the last settlement run covered.
    TFdisketa fdisketa(ctx);
    ctx.disketa = &fdisketa;
    // One run of the settlement and the bank file: 5A's diner, and 6B's when asked.
    auto beh = [&](const char *kc5A, bool i6B) {
        // Each run starts from an empty disketa and an empty target folder, so only the archive
        // carries state from one run to the next.
        conn.exec(QStringLiteral("delete from disketa"));
        radek(11, QStringLiteral("Nováková Eliška"), "5A", "1111111111", "0100", "270305111", kc5A);
        if (i6B)
            radek(21, QStringLiteral("Šťastný Jiří"), "6B", "2222222222", "0300", "270306121", "280.00");
        platform::ScriptedAnswers answers;
        answers.expectContains(QStringLiteral("Součet dávky č. 1")).expect(QStringLiteral("Soubor vytvořen."));
        QDir(cil.path()).removeRecursively();
        QDir().mkpath(cil.path());
        TFbanka form(ctx);
        EXPECT_EQ(spust(form, cil.path()), QDialog::Accepted);
        return archiv(program.filePath("kb/KB2703.dbf"));
    };
    const QString radek6B = QStringLiteral("270306121\t280.00\t21\t21\t3\t2027");
    // The first run covers everyone, so both classes land in the archive.
    EXPECT_EQ(beh("300.00", true), QStringList({"270305111\t300.00\t11\t11\t3\t2027", radek6B}));
    // Class 5A again with a corrected amount: 6B's row stays, 5A's old one goes.
    fdisketa.filtrTrid = QStringLiteral("5A");
    EXPECT_EQ(beh("310.00", false), QStringList({"270305111\t310.00\t11\t11\t3\t2027", radek6B}));
    // No temporary ~KB2703.dbf may remain after a partial replace.
    EXPECT_FALSE(QFileInfo::exists(program.filePath("kb/~KB2703.dbf")));
    // One diner's run does the same.
    fdisketa.filtrTrid.clear();
    fdisketa.idZaka = 11;
    EXPECT_EQ(beh("320.00", false), QStringList({"270305111\t320.00\t11\t11\t3\t2027", radek6B}));
    // A run over every diner replaces the month's archive.
    fdisketa.idZaka = 0;
    // idZaka 0 together with an empty filtrTrid counts as a run over everyone, so 6B's record is
    // dropped.
    EXPECT_EQ(beh("330.00", false), QStringList({"270305111\t330.00\t11\t11\t3\t2027"}));
}

TEST_F(TFbankaTest, ChecksStopItBeforeAnythingIsWritten)
{
    // Each case holds a label, an optional change to the seeded data, the folder to type and a
    // fragment of the expected message.
    struct Case {
        const char *what;
        std::function<void()> priprava;
        QString slozka;
        QString zprava;
    };
    const QString dobra = cil.path();
    const QList<Case> cases = {
        {"folder not chosen", {}, QStringLiteral("Vyberte cíl"), QStringLiteral("Vyberte složku")},
        {"missing folder", {}, dobra + QStringLiteral("/nic"), QStringLiteral("neexistuje")},
        {"school account without its bank code", [&] { skola(QStringLiteral("123456789"), 20, 50, "A"); }, dobra,
         QStringLiteral("Účet školy „123456789“ nemá tvar")},
        {"settlement day 0", [&] { skola(QStringLiteral("123456789/0100"), 0, 50, "A"); }, dobra,
         QStringLiteral("Den splatnosti „0“")},
        {"settlement day 32", [&] { skola(QStringLiteral("123456789/0100"), 32, 50, "A"); }, dobra,
         QStringLiteral("Den splatnosti „32“")},
        {"no rows per batch", [&] { skola(QStringLiteral("123456789/0100"), 20, 0, "A"); }, dobra,
         QStringLiteral("Počet řádků souboru pro banku (0)")},
        {"diner without an account",
         [&] { radek(16, QStringLiteral("Bez Účtu"), "9C", "", "0100", "270309116", "10"); }, dobra,
         QStringLiteral("Špatný účet u 9C#Bez Účtu: účet „“ není číslo účtu ve tvaru předčíslí-číslo\nOpravte účet")},
        {"diner without a variable symbol",
         [&] { radek(16, QStringLiteral("Bez Symbolu"), "9C", "123", "0100", "", "-10"); }, dobra,
         QStringLiteral("Špatný účet u 9C#Bez Symbolu")},
        {"no kb folder", [&] { QDir(program.filePath("kb")).removeRecursively(); }, dobra,
         QStringLiteral("chybí složka kb")},
    };
    // Every case starts from the default school, a kb folder and the sibling rows, so only its own
    // change can trip a check.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        conn.exec(QStringLiteral("delete from disketa"));
        skola(QStringLiteral("123456789/0100"), 20, 50, "A");
        // Recreates kb, which the "no kb folder" case removes.
        QDir(program.path()).mkdir(QStringLiteral("kb"));
        sourozenci();
        if (c.priprava)
            c.priprava();
        platform::ScriptedAnswers answers;
        answers.expectContains(c.zprava);
        TFbanka form(ctx);
        bool otevreno = false, povoleno = false;
        // After the press this records whether the dialog is still visible and its create button
        // still enabled, so the clerk can mend the input and try again.
        EXPECT_EQ(spust(form, c.slozka, [&] {
                      otevreno = form.isVisible();
                      povoleno = form.suiButton1->isEnabled();
                  }),
                  QDialog::Rejected);
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_TRUE(otevreno) << "the clerk can mend it and press again";
        EXPECT_TRUE(povoleno);
        EXPECT_EQ(answers.shown().value(0).caption, "Soubor do banky");
        EXPECT_TRUE(souboryVCili().isEmpty());
        // Nothing may have been written: no bank file, no dbf or txt in the program folder and no
        // archive.
        EXPECT_EQ(QDir(program.path()).entryList({"*.dbf", "*.txt"}, QDir::Files), QStringList())
            << "no DISKETA.DBF, no working copy";
        EXPECT_FALSE(QFileInfo::exists(program.filePath("kb/KB2703.dbf")));
    }
}

TEST_F(TFbankaTest, AnExistingBankFileIsReplacedOnlyWhenTheClerkAgrees)
{
    sourozenci();
    QFile stary(cil.filePath("ABO0314.KPC"));   // found whatever its letter case
    ASSERT_TRUE(stary.open(QIODevice::WriteOnly));
    stary.write("yesterday's file");
    stary.close();
    {
        platform::ScriptedAnswers answers;
        // Answer 2 picks the second button, Nechat: the old file is kept and a second message says
        // nothing was written.
        answers.expectContains(QStringLiteral("už jsou soubory abo0314.kpc. Přepsat je novými?"), 2)
            .expectContains(QStringLiteral("Nic nebylo zapsáno"));
        TFbanka form(ctx);
        EXPECT_EQ(spust(form, cil.path()), QDialog::Rejected);
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(answers.shown().value(0).buttons, QStringList({"Přepsat", "Nechat"}));
        EXPECT_EQ(obsah(cil.filePath("ABO0314.KPC")), "yesterday's file");
        EXPECT_FALSE(QFileInfo::exists(program.filePath("kb/KB2703.dbf")));
    }
    // disketa is reseeded so the second try starts from the same rows as the first.
    conn.exec(QStringLiteral("delete from disketa"));
    sourozenci();
    platform::ScriptedAnswers answers;
    // Answer 1, Přepsat, lets the run go on to the batch sum and the done message.
    answers.expectContains(QStringLiteral("Přepsat je novými?"), 1)
        .expectContains(QStringLiteral("Součet dávky"))
        .expect(QStringLiteral("Soubor vytvořen."));
    TFbanka form(ctx);
    EXPECT_EQ(spust(form, cil.path()), QDialog::Accepted);
    // The new content is read under the old uppercase name, so the replacement reuses the existing
    // file's name.
    EXPECT_EQ(obsah(cil.filePath("ABO0314.KPC")), obsah(kGolden + "merged/abo0314.kpc"));
}

TEST_F(TFbankaTest, AFailedCopyIsReportedAndNotCalledDone)
{
    sourozenci();
    ASSERT_TRUE(QDir(cil.path()).mkdir(QStringLiteral("abo0314.kpc")));   // a folder in the file's place
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Přepsat je novými?"), 1)
        .expectContains(QStringLiteral("Soubor abo0314.kpc se nepodařilo uložit do složky"));
    TFbanka form(ctx);
    // povoleno starts true, so a false afterwards shows that the press itself disabled the button.
    bool otevreno = false, povoleno = true;
    EXPECT_EQ(spust(form, cil.path(), [&] {
                  otevreno = form.isVisible();
                  povoleno = form.suiButton1->isEnabled();
              }),
              QDialog::Rejected);
    EXPECT_EQ(answers.pending(), 0) << "no batch sum, no \"Soubor vytvořen.\"";
    EXPECT_TRUE(otevreno);
    EXPECT_FALSE(povoleno) << "disketa holds the regrouped rows: the settlement must run again";
    EXPECT_EQ(obsah(program.filePath("abo.txt")), obsah(kGolden + "merged/abo0314.kpc")) << "the working copy stays";
}

TEST_F(TFbankaTest, AnotherWorkstationsRunLeavesDisketaAlone)
{
    sourozenci();
    int uvolneni = 0;
    platform::ScriptedAnswers answers;
    TFbanka form(ctx);
    // zamekJinde sets the form up as for a run held by another workstation; no message box is
    // scripted for it.
    zamekJinde(form, answers, uvolneni);
    bool povoleno = true;
    platform::ModalDriver driver([&](QDialog &) {
        povoleno = form.suiButton1->isEnabled();
        // Label3 shows 0: the form offers no rows.
        EXPECT_EQ(form.Label3->text(), "0");
    });
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Soubor do banky"}));
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_FALSE(povoleno);
    // All six seeded rows still have obj3 0.
    EXPECT_EQ(dotaz(QStringLiteral("select count(*) from disketa where obj3=0")), QStringList({"6"})) << "not regrouped";

    // Taken, it is held until the dialog closes.
    int druhaUvolneni = 0;
    TFbanka druhy(ctx);
    // FakeZamek(true, counter) stands for a lock this form obtains; the counter records its
    // releases.
    druhy.zamek = std::make_unique<FakeZamek>(true, &druhaUvolneni);
    platform::ModalDriver zavri([&](QDialog &d) {
        // The lock is still held while the dialog is shown.
        EXPECT_EQ(druhaUvolneni, 0);
        d.reject();
    });
    platform::showModal(druhy);
    // Released exactly once, when the dialog closes.
    EXPECT_EQ(druhaUvolneni, 1);
}

}  // namespace
