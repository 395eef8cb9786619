/*
 * Tests the "Tisk složenek" dialog TFtisksl against a disketa table seeded with rows for September
 * 2018. Each test seeds rows with radek or trida5A and opens the form through ukaz, where a
 * callback does the clerk's clicks while the dialog is shown. Afterwards the test checks the grid
 * it captured, the print requests held by ReportLog, and the DBF files the form writes: the
 * month's archive slo/SLO1809.dbf and DISKETA.DBF. ctx is shared by every form a test opens, so a
 * setting chosen in one form can be seen by the next.
 */
#include "payments/tftisksl.h"

#include "billing/tfdisketa.h"
#include "billing/zamek.h"
#include "import_fixture.h"
#include "platform/widgets/dbfmodel.h"
#include "tests/payments/fake_zamek.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QProcess>
#include <QTableView>

using namespace importtest;

namespace {

// Fixture whose helpers seed the settlement rows, run one modal show, and read the grid back in
// the order the clerk sees it.
class TFtiskslTest : public ImportTest {
protected:
    // A row of the settlement run of kind "Složenky" for September 2018.
    void radek(qint64 id, const QString &jmeno, const char *trida, int cislo, const char *vs, const char *kc, int jidlo = 1)
    {
        // Month 9 and year 2018 are fixed in the SQL, and the street is made from the id. kc is
        // parsed strictly and then dereferenced, so callers pass only well-formed amounts.
        conn.exec(QStringLiteral("insert into disketa (id, jmeno, ulice, mesto, psc, trida, cislo_zaka, vs, kc, mesic, rok,"
                                 " jidlo) values (?,?,?,?,?,?,?,?,?,9,2018,?)"),
                  id, jmeno, QStringLiteral("Lipová %1").arg(id), QStringLiteral("Louňovice"), QStringLiteral("25706"),
                  trida, cislo, vs, *platform::Money::parseExact(QString::fromLatin1(kc)), jidlo);
    }
    void trida5A()
    {
        // Id 11 gets two rows, with meal kinds 1 and 2. The form merges them into one order:
        // 300.00 + 20.50 gives the 320.50 the tests expect.
        radek(11, QStringLiteral("Nováková Eliška"), "5A", 7, "180910507", "300.00", 1);
        radek(11, QStringLiteral("Nováková Eliška"), "5A", 7, "180910507", "20.50", 2);
        // A zero bill and, next, a negative one, the cases the zero-row checkbox hides.
        radek(12, QStringLiteral("Bílá Eva"), "5A", 8, "180910508", "0");
        radek(13, QStringLiteral("Černý Ota"), "5A", 9, "180910509", "-45.00");
        radek(14, QStringLiteral("Dvořák Jan"), "5A", 10, "180910510", "1234.00");
    }
    // One show, the drive function doing the clerk's part.
    void ukaz(TFtisksl &form, const std::function<void()> &drive)
    {
        // The year and month match the seeded rows, and the tests then read the archive
        // slo/SLO1809.dbf.
        form.rokSouboru = QStringLiteral("2018");
        form.mesicSouboru = QStringLiteral("9");
        // The driver calls drive once the dialog is up. Closing it is left to drive, or to the
        // test's own clicks.
        platform::ModalDriver driver([&](QDialog &) { drive(); });
        platform::showModal(form);
        // Exactly one dialog, with this title, was shown, so no message box appeared during the
        // run.
        EXPECT_EQ(driver.shown(), QStringList({"Tisk složenek"}));
    }
    // The grid's column titles in the order shown, and its rows' names.
    static QStringList sloupce(const TFtisksl &form)
    {
        QStringList out;
        // The header is walked in visual order and each visual position is mapped to its model
        // column, so a moved column is listed where it appears. Hidden columns are left out.
        const QHeaderView *h = form.DBGrid1->horizontalHeader();
        for (int v = 0; v < h->count(); ++v) {
            const int logical = h->logicalIndex(v);
            if (!form.DBGrid1->isColumnHidden(logical))
                out << form.DBGrid1->model()->headerData(logical, Qt::Horizontal).toString();
        }
        return out;
    }
    // The texts of one field's column, top to bottom.
    static QStringList sloupec(const TFtisksl &form, const QString &pole)
    {
        QStringList out;
        // If the model is not a DbfTableModel, m is null, both loops are skipped and the list is
        // empty.
        const auto *m = qobject_cast<const platform::DbfTableModel *>(form.DBGrid1->model());
        // Finds the model column whose field name is pole, or gives -1 if there is none.
        const int i = [&] {
            for (int c = 0; m && c < m->columnCount(); ++c)
                if (m->fieldName(c) == pole)
                    return c;
            return -1;
        }();
        for (int r = 0; m && r < m->rowCount(); ++r)
            out << m->index(r, i).data().toString().trimmed();
        return out;
    }
};

TEST_F(TFtiskslTest, OneOrderPerDinerWithTheAmountInWordsAndTheMonthsArchive)
{
    trida5A();
    platform::ReportLog log;
    TFtisksl form(ctx);
    QStringList titulky, radky, castky;
    ukaz(form, [&] {
        titulky = sloupce(form);
        radky = sloupec(form, QStringLiteral("JMENO"));
        castky = sloupec(form, QStringLiteral("KC"));
        form.grab().save(QStringLiteral("/tmp/tftisksl.png"));
        platform::clickButton(form, QStringLiteral("Tisk všech"));
        platform::clickButton(form, QStringLiteral("Konec"));
    });
    // Nine visible columns, in this order. The other model columns are hidden.
    EXPECT_EQ(titulky, QStringList({"Číslo žáka", "Jméno", "Ulice", "Město", "PSČ", "VS", "Třída", "Měsíc", "Kč"}));
    // Listed in class and name order; a bill of 0 and a refund too.
    EXPECT_EQ(radky, QStringList({"Bílá Eva", "Černý Ota", "Dvořák Jan", "Nováková Eliška"}));
    // The grid shows amounts with a decimal comma. The merged diner's two meal kinds appear as
    // 320,50.
    EXPECT_EQ(castky, QStringList({"0,00", "-45,00", "1234,00", "320,50"}));
    // Each expected archive row joins the fields of pole with tabs. KC uses a decimal point, and
    // SLOVY spells only the whole crowns, so 320.50 becomes "třistadvacet" and -45.00 takes a
    // "minus" prefix.
    const QStringList ocekavano = {
        "12\tBílá Eva\t180910508\t0.00\tnula\t9\t2018",
        "13\tČerný Ota\t180910509\t-45.00\tminusčtyřicetpět\t9\t2018",
        "14\tDvořák Jan\t180910510\t1234.00\tjedentisícdvěstětřicetčtyři\t9\t2018",
        // Both meal kinds in one order.
        "11\tNováková Eliška\t180910507\t320.50\ttřistadvacet\t9\t2018",
    };
    const QStringList pole = {"ID", "JMENO", "VS", "KC", "SLOVY", "MESIC", "ROK"};
    // The month's archive and DISKETA.DBF get identical rows.
    EXPECT_EQ(dbfread(program.filePath("slo/SLO1809.dbf"), pole), ocekavano);
    EXPECT_EQ(dbfread(program.filePath("DISKETA.DBF"), pole), ocekavano);

    // "Tisk všech" makes one print request. With combo index 0 it uses tisl.pts, opens a preview
    // and covers all rows.
    ASSERT_EQ(log.entries().size(), 1);
    const platform::ReportRecord &tisk = log.entries()[0];
    EXPECT_EQ(tisk.templateName, "tisl.pts");
    EXPECT_EQ(tisk.mode, platform::ReportMode::Preview);
    EXPECT_FALSE(tisk.currentRowOnly);
    // Four rows: the diner with two meal kinds counts once.
    EXPECT_EQ(tisk.data.rows.size(), 4);
    // Four parameters, the second and third empty.
    EXPECT_EQ(tisk.parameters, QStringList({"ZŠ Vrchlického", "", "", "19-2000145399/0800"})) << "the school on the form";

    // The printed orders carry the amounts in words and the school's account.
    platform::TSestava pdf;
    pdf.setTemplateName(tisk.templateName);
    pdf.Parametry = tisk.parameters;
    pdf.setData(tisk.data);
    // The PDF name holds the process id, so runs of the test in parallel write to different files.
    const QString soubor = QDir::temp().filePath(QStringLiteral("tftisksl-%1.pdf").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(pdf.renderPdf(soubor));
    QProcess text;
    // pdftotext with -layout writes to stdout, and the wait is capped at 60 seconds.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), soubor, QStringLiteral("-")});
    text.waitForFinished(60000);
    const QString vytisk = QString::fromUtf8(text.readAllStandardOutput());
    for (const char *cast : {"ZŠ Vrchlického", "19-2000145399/0800", "třistadvacet", "jedentisícdvěstětřicetčtyři",
                             "Nováková Eliška", "180910507", "320,50"})
        EXPECT_TRUE(vytisk.contains(QString::fromUtf8(cast))) << cast << "\n" << vytisk.toStdString();
}

// The checkbox hides rows whose bill is not positive: the 0 and -45 rows drop and two remain.
// Printing uses only the visible rows, and a second click brings all four back.
TEST_F(TFtiskslTest, WithoutZeroRowsOnlyPositiveBillsAreShownAndPrinted)
{
    trida5A();
    platform::ReportLog log;
    TFtisksl form(ctx);
    QStringList bez, zase;
    ukaz(form, [&] {
        form.suiCheckBox1->click();
        bez = sloupec(form, QStringLiteral("JMENO"));
        platform::clickButton(form, QStringLiteral("Tisk všech"));
        form.suiCheckBox1->click();
        zase = sloupec(form, QStringLiteral("JMENO"));
    });
    EXPECT_EQ(bez, QStringList({"Dvořák Jan", "Nováková Eliška"}));
    EXPECT_EQ(zase.size(), 4);
    ASSERT_EQ(log.entries().size(), 1);
    EXPECT_EQ(log.entries()[0].data.rows.size(), 2);
}

// Rows are sorted by name, so row 2 is the third diner. "Tisk jedné" sends a one-row request
// marked currentRowOnly.
TEST_F(TFtiskslTest, TiskJedneOnTheThirdRowPrintsOnlyThatDiner)
{
    trida5A();
    platform::ReportLog log;
    TFtisksl form(ctx);
    ukaz(form, [&] {
        form.DBGrid1->setCurrentIndex(form.DBGrid1->model()->index(2, 1));
        platform::clickButton(form, QStringLiteral("Tisk jedné"));
    });
    ASSERT_EQ(log.entries().size(), 1);
    const platform::ReportRecord &tisk = log.entries()[0];
    EXPECT_TRUE(tisk.currentRowOnly);
    ASSERT_EQ(tisk.data.rows.size(), 1);
    EXPECT_EQ(tisk.data.rows[0].value(tisk.data.fieldNames.indexOf("JMENO")).trimmed(), "Dvořák Jan");
}

// The layout picked in one form is the one selected when the next form opens. Index 2 maps to
// tisl3.pts and index 1 to tisl2.pts.
TEST_F(TFtiskslTest, ThePrinterLayoutChosenIsTheOnePreselectedNextTime)
{
    trida5A();
    {
        platform::ReportLog log;
        TFtisksl form(ctx);
        EXPECT_EQ(form.suiComboBox1->currentIndex(), 0);
        ukaz(form, [&] {
            form.suiComboBox1->setCurrentIndex(2);
            platform::clickButton(form, QStringLiteral("Tisk všech"));
            platform::clickButton(form, QStringLiteral("Konec"));
        });
        ASSERT_EQ(log.entries().size(), 1);
        EXPECT_EQ(log.entries()[0].templateName, "tisl3.pts");
    }
    platform::ReportLog log;
    TFtisksl form(ctx);
    // The second form starts on the entry that was picked at index 2.
    EXPECT_EQ(form.suiComboBox1->currentText(), "Brother DCP 7010");
    ukaz(form, [&] {
        form.suiComboBox1->setCurrentIndex(1);
        platform::clickButton(form, QStringLiteral("Tisk jedné"));
    });
    ASSERT_EQ(log.entries().size(), 1);
    EXPECT_EQ(log.entries()[0].templateName, "tisl2.pts");
}

// With rezimNavrhu set, "Tisk jedné" opens the report in Edit mode. "Tisk všech" still opens a
// Preview.
TEST_F(TFtiskslTest, WithSlashEsTiskJedneOpensTheDesignerAndTiskVsechStillThePreview)
{
    trida5A();
    platform::ReportLog log;
    TFtisksl form(ctx);
    form.rezimNavrhu = true;
    ukaz(form, [&] {
        platform::clickButton(form, QStringLiteral("Tisk jedné"));
        platform::clickButton(form, QStringLiteral("Tisk všech"));
    });
    ASSERT_EQ(log.entries().size(), 2);
    EXPECT_EQ(log.entries()[0].mode, platform::ReportMode::Edit);
    EXPECT_EQ(log.entries()[1].mode, platform::ReportMode::Preview);
}

// ctx.disketa points to a TFdisketa, whose filtrTrid tells the form which class the last run
// covered and so how much of the archive to replace.
TEST_F(TFtiskslTest, ASecondPrintRewritesTheArchiveAndAClassRunReplacesOnlyItsDiners)
{
    TFdisketa fdisketa(ctx);
    ctx.disketa = &fdisketa;
    // Shows the form and closes it at once. The archive is written without any print button, and
    // the lambda returns its ID and KC fields.
    auto tisk = [&] {
        TFtisksl form(ctx);
        ukaz(form, [&] { platform::clickButton(form, QStringLiteral("Konec")); });
        return dbfread(program.filePath("slo/SLO1809.dbf"), {"ID", "KC"});
    };
    trida5A();
    radek(21, QStringLiteral("Šťastný Jiří"), "6B", 1, "180910601", "280.00");
    // Four 5A orders and one 6B order.
    EXPECT_EQ(tisk().size(), 5);
    // 5A printed again after a corrected run of that class only: 6B's order stays.
    conn.exec(QStringLiteral("delete from disketa"));
    trida5A();
    // Raising kind 1 to 310 makes id 11's order 310 + 20.50 = 330.50.
    conn.exec(QStringLiteral("update disketa set kc=310 where id=11 and jidlo=1"));
    fdisketa.filtrTrid = QStringLiteral("5A");
    // With the filter "5A", the 5A rows are rewritten and the 6B row stays, now last.
    EXPECT_EQ(tisk(), QStringList({"12\t0.00", "13\t-45.00", "14\t1234.00", "11\t330.50", "21\t280.00"}));
    // A run over the whole school replaces the month's archive.
    fdisketa.filtrTrid.clear();
    conn.exec(QStringLiteral("delete from disketa"));
    radek(21, QStringLiteral("Šťastný Jiří"), "6B", 1, "180910601", "280.00");
    // An empty filter replaces the whole archive, so only the one remaining row is left.
    EXPECT_EQ(tisk(), QStringList({"21\t280.00"}));
}

// With the slo folder gone, the clerk is told once. All four orders still print, and the folder is
// not created again.
TEST_F(TFtiskslTest, AMissingSloFolderIsSaidAndTheOrdersCanStillBePrinted)
{
    trida5A();
    ASSERT_TRUE(QDir(program.filePath("slo")).removeRecursively());
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Ve složce programu chybí složka slo"));
    platform::ReportLog log;
    TFtisksl form(ctx);
    ukaz(form, [&] { platform::clickButton(form, QStringLiteral("Tisk všech")); });
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(log.entries().size(), 1);
    EXPECT_EQ(log.entries()[0].data.rows.size(), 4);
    EXPECT_FALSE(QFileInfo::exists(program.filePath("slo")));
}

TEST_F(TFtiskslTest, AnotherWorkstationsRunLeavesEverythingAlone)
{
    trida5A();
    int uvolneni = 0;
    platform::ScriptedAnswers answers;
    TFtisksl form(ctx);
    // Sets the form up as if another workstation held the billing lock, scripting the box shown
    // and counting releases in uvolneni.
    testsupport::zamekJinde(form, answers, uvolneni);
    bool tisk = true;
    // Records whether suiButton3 is enabled while the dialog is up.
    ukaz(form, [&] { tisk = form.suiButton3->isEnabled(); });
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_FALSE(tisk);
    // Neither DBF file is written.
    EXPECT_FALSE(QFileInfo::exists(program.filePath("slo/SLO1809.dbf")));
    EXPECT_FALSE(QFileInfo::exists(program.filePath("DISKETA.DBF")));
    EXPECT_EQ(uvolneni, 1) << "given back when the dialog closes";
}

}  // namespace
