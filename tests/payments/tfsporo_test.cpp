// "Soubor do spořitelny" over the rows a settlement run of kind "Sporožiro" leaves in disketa.
#include "payments/tfsporo.h"
#include "billing/zamek.h"
#include "platform/print/reportlayout.h"

#include "common/context.h"
#include "common/directoryedit.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/base/zamky.h"
#include "platform/base/paths.h"
#include "platform/print/report.h"
#include "tests/support/qstring_print.h"
#include "tests/payments/fake_zamek.h"
#include "tests/support/testdb.h"
#include "tests/support/workingfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// Golden files for the savings-bank tests.
const QString kGolden = QStringLiteral(OBEDAR_SOURCE_DIR "/tests/payments/savings/");
const QString kSoubor = QStringLiteral("20001453.99a");

// A missing file yields a marker with its path, so an absent file never compares equal to another
// absent one.
QByteArray obsah(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing " + path.toUtf8() + ">");
}

class TFsporoTest : public SchoolDbTest {
public:
    // Sporožiro is switched on, and the school gets payment day 5 and last file number 99; unlike
    // the bank test, no kb folder or dbf database is set up.
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid() && cil.isValid());
        platform::setProgramDir(program.path());
        ctx.ZConnection1 = &conn;
        ctx.maSporoziro = true;
        skola(5, 99);
    }
    void TearDown() override { platform::setProgramDir(QString()); }

    // banka is emptied first; org is always 4512 and the collection account is always
    // 19-2000145399.
    void skola(int den, int soubor)
    {
        conn.exec(QStringLiteral("delete from banka"));
        conn.exec(QStringLiteral("insert into banka (nazev, ucet, den_platby, soubor, org) values (?,?,?,?,4512)"),
                  QStringLiteral("Mateřská škola Šťastná, Žďár nad Sázavou"), QStringLiteral("19-2000145399"), den,
                  soubor);
    }
    void sql(const QString &text) { conn.exec(text); }
    // The file number banka keeps, read back after each run.
    int cisloVBance() { return firstValue(conn, QStringLiteral("select soubor from banka")).toInt(); }

    // One row of the run: a diner's meal kind in March 2027, payment type "S".
    void radek(qint64 id, const QString &jmeno, const QString &trida, const QString &ucet, const QString &specSymb,
               const QString &vs, const char *kc, int jidlo)
    {
        // Bank code 0800, payment type S and March 2027 are fixed for every row.
        conn.exec(QStringLiteral("insert into disketa (id, jmeno, trida, ucet, kod_banky, spec_symb, vs, kc, mesic, rok,"
                                 " jidlo, typplatby) values (?,?,?,?,'0800',?,?,?,3,2027,?,'S')"),
                  id, jmeno, trida, ucet, specSymb, vs, *platform::Money::parseExact(QString::fromLatin1(kc)), jidlo);
    }
    // The diners of the golden file "month" over two meal kinds, in no particular order, and a
    // diner whose month comes to 0.
    void mesic()
    {
        // Worked totals: 17 has 400.00 + 125.00 = 525.00, 23 has -120.50 + 0, 1234567 has 8.20,
        // and 30 comes to 0 and is dropped.
        radek(1234567, QStringLiteral("Šimková Eva"), "6.B", "5555555555", "", "2703060103", "8.20", 1);
        radek(23, QStringLiteral("Dvořák Petr"), "5.A", "0987654321", "778899", "2703050102", "-120.50", 1);
        radek(17, QStringLiteral("Adámek Jan"), "5.A", "1234567890", "", "2703050101", "400.00", 1);
        radek(30, QStringLiteral("Malá Eva"), "5.A", "1111111111", "", "2703050103", "0", 1);
        radek(23, QStringLiteral("Dvořák Petr"), "5.A", "0987654321", "778899", "2703050102", "0", 2);
        radek(17, QStringLiteral("Adámek Jan"), "5.A", "1234567890", "", "2703050101", "125.00", 2);
    }
    // Rows in ids order, giving class, name, id and amount separated by spaces.
    QStringList disketa()
    {
        db::Query q(conn);
        q.setSql(QStringLiteral("select trida, jmeno, id, kc from disketa order by ids"));
        q.open();
        QStringList rows;
        for (q.first(); !q.eof(); q.next())
            rows << QStringLiteral("%1 %2 %3 %4").arg(q.field(0).asString(), q.field(1).asString(),
                                                       q.field(2).asString(), q.field(3).asString());
        return rows;
    }
    QStringList souboryVCili() const { return QDir(cil.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

    // One show: the folder typed, "zvýšit" pressed as often as asked, "Vytvoř soubor" pressed.
    int spust(TFsporo &form, const QString &slozka, int zvysit = 0, const std::function<void()> &poZobrazeni = {})
    {
        // Inside the show: poZobrazeni first, then the folder is typed, then zvýšit is pressed
        // zvysit times, then the create button.
        platform::ModalDriver driver([&](QDialog &) {
            if (poZobrazeni)
                poZobrazeni();
            platform::setLineEdit(form, QStringLiteral("DirectoryEdit1"), slozka);
            for (int i = 0; i < zvysit; ++i)
                platform::clickButton(form, QStringLiteral("zvýšit"));
            platform::clickButton(form, QStringLiteral("Vytvoř soubor"));
        });
        const int result = platform::showModal(form);
        EXPECT_EQ(driver.shown(), QStringList({"Soubor do spořitelny"}));
        return result;
    }

    QTemporaryDir program, cil;
    WorkingFolder pracovni{program.path()};
    platform::FakeTime time{QDateTime(QDate(2027, 3, 14), QTime(10, 0))};
    common::ProgramContext ctx;
};

TEST_F(TFsporoTest, WritesTheMonthsFileStoresItsNumberAndPrintsTheCoverSheet)
{
    mesic();
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Soubor vytvořen."));
    platform::ReportLog tisky;
    TFsporo form(ctx);
    const int result = spust(form, cil.path(), 2, [&] {
        // Before any press, both labels show 99, the last number stored in banka.
        EXPECT_EQ(form.LabelCisloS->text(), "99");
        EXPECT_EQ(form.LabelNcisloS->text(), "99");
        EXPECT_TRUE(form.suiButton1->isEnabled());
        form.resize(form.sizeHint());
        form.grab().save(QStringLiteral("/tmp/sporo.png"));
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.shown()[0].caption, "Sporožiro");
    EXPECT_EQ(form.LabelNcisloS->text(), "100") << "zvýšit twice is still the last number + 1";

    // Number 100 is written as "00"; the working copy and the copy carry one date.
    EXPECT_EQ(souboryVCili(), QStringList({kSoubor}));
    EXPECT_EQ(obsah(cil.filePath(kSoubor)).toStdString(), obsah(kGolden + "month/" + kSoubor).toStdString());
    EXPECT_EQ(obsah(program.filePath("spori.txt")), obsah(kGolden + "month/" + kSoubor));
    EXPECT_EQ(QFileInfo(cil.filePath(kSoubor)).lastModified(), QFileInfo(program.filePath("spori.txt")).lastModified());
    // banka now stores 100, the number the file was written with.
    EXPECT_EQ(cisloVBance(), 100);

    // One row per diner and bill is left for the settlement's print, without bills of 0.
    const QStringList radky = {"5.A Adámek Jan 17 525.00", "5.A Dvořák Petr 23 -120.50", "6.B Šimková Eva 1234567 8.20"};
    EXPECT_EQ(disketa(), radky);

    ASSERT_EQ(tisky.entries().size(), 1);
    const platform::ReportRecord &tisk = tisky.entries()[0];
    EXPECT_EQ(tisk.templateName, "pruvo.pts");
    EXPECT_EQ(tisk.mode, platform::ReportMode::Preview);
    // Worked parameters: 2 collections totalling 525.00 + 8.20 = 533,20, one refund of 120,50, and
    // number 100; the collection account is passed without its dash.
    EXPECT_EQ(tisk.parameters, QStringList({"Mateřská škola Šťastná, Žďár nad Sázavou", kSoubor, "192000145399", "2",
                                            "533,20", "1", "120,50", "100"}));
    // Three data rows, one for each diner left in disketa.
    EXPECT_EQ(tisk.data.rows.size(), 3);

    // The cover sheet's template comes with the program and reads the parameters.
    platform::TSestava sestava;
    // The logged print is rendered again with the shipped template to check the text it would
    // produce.
    sestava.setTemplateName(tisk.templateName);
    sestava.Parametry = tisk.parameters;
    sestava.setData(tisk.data);
    const QString printed = sestava.layout().text();
    for (const char *text : {"Soubor 20001453.99a (číslo 100), sběrný účet 192000145399", "Inkaso (32): 2 příkazů",
                             "Vratky (11): 1 příkazů, celkem 120,50 Kč", "Šimková Eva"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text;

    // The folder is offered again next time.
    EXPECT_EQ(TFsporo(ctx).DirectoryEdit1->text(), cil.path());
}

// Without "zvýšit" the file carries the last number, which banka keeps; an empty month still
// writes header, name and totals.
TEST_F(TFsporoTest, AnEmptyMonthWithTheLastNumber)
{
    // Last number 100 in banka and no zvýšit: the file uses 100 and banka keeps that value.
    skola(5, 100);
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Soubor vytvořen."));
    platform::ReportLog tisky;
    TFsporo form(ctx);
    EXPECT_EQ(spust(form, cil.path()), QDialog::Accepted);
    EXPECT_EQ(obsah(cil.filePath(kSoubor)), obsah(kGolden + "empty/" + kSoubor));
    EXPECT_EQ(cisloVBance(), 100);
    ASSERT_EQ(tisky.entries().size(), 1);
    // The counts and sums of collections and refunds are all zero for an empty month.
    EXPECT_EQ(tisky.entries()[0].parameters.mid(3, 4), QStringList({"0", "0,00", "0", "0,00"}));
}

TEST_F(TFsporoTest, RefusedOrFailedFilesLeaveBankaAsItWas)
{
    // spori says whether spori.txt must exist afterwards: only when the failure comes at the copy,
    // after the working copy was already written.
    const struct {
        const char *name;
        std::function<void(TFsporoTest &)> setup;
        QString slozka;
        const char *message;
        bool spori;   // the working copy was written
    } cases[] = {
        {"an account of 9 digits",
         [](TFsporoTest &t) { t.radek(40, QStringLiteral("Říha Ondřej"), "7.C", "123456789", "", "2703070140", "50", 1); },
         cil.path(), "Špatný účet u 7.C#Říha Ondřej\nOpravte účet na kartě strávníka", false},
        {"a prefix account",
         [](TFsporoTest &t) { t.radek(41, QStringLiteral("Kos Jan"), "7.C", "19-1234567", "", "2703070141", "50", 1); },
         cil.path(), "Špatný účet u 7.C#Kos Jan", false},
        {"no folder chosen", {}, QStringLiteral("Vyberte cíl"), "Vyberte složku", false},
        {"a missing folder", {}, cil.filePath("nic"), "neexistuje", false},
        {"settlement day 0", [](TFsporoTest &t) { t.skola(0, 99); }, cil.path(), "Den zúčtování školy (0)", false},
        {"no collection account",
         [](TFsporoTest &t) { t.sql(QStringLiteral("update banka set ucet=''")); }, cil.path(),
         "nemá vyplněný sběrný účet", false},
        {"the copy fails", [](TFsporoTest &t) { QDir(t.cil.path()).mkdir(kSoubor); }, cil.path(),
         "se nepodařilo uložit do složky", true},
    };
    // Each case resets disketa, banka, the target folder and spori.txt, then reseeds the month, so
    // no case sees another's leftovers.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        conn.exec(QStringLiteral("delete from disketa"));
        skola(5, 99);
        QDir(cil.path()).removeRecursively();
        QDir().mkpath(cil.path());
        QFile::remove(program.filePath("spori.txt"));
        mesic();
        if (c.setup)
            c.setup(*this);
        const QStringList predtim = souboryVCili();

        platform::ScriptedAnswers answers;
        answers.expectContains(QString::fromUtf8(c.message));
        platform::ReportLog tisky;
        TFsporo form(ctx);
        // zvýšit is pressed once, so the check on banka below shows that a refused run never
        // stores the raised number: it must still read 99.
        EXPECT_EQ(spust(form, c.slozka, 1), QDialog::Rejected) << "the dialog stays open until Zpět";
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(souboryVCili(), predtim);
        EXPECT_EQ(QFileInfo::exists(program.filePath("spori.txt")), c.spori);
        EXPECT_EQ(firstValue(conn, QStringLiteral("select soubor from banka")), "99");
        // A refused or failed run prints no cover sheet.
        EXPECT_TRUE(tisky.entries().isEmpty());
    }
}

TEST_F(TFsporoTest, WorksOnlyUnderTheBillingLock)
{
    mesic();
    // The seeded rows are kept to prove that the form blocked by another lock leaves them as they
    // were.
    const QStringList vstup = disketa();
    int uvolneni = 0;
    {
        platform::ScriptedAnswers answers;
        TFsporo form(ctx);
        // Set up as if the billing lock were held elsewhere; the create button must then be
        // disabled.
        zamekJinde(form, answers, uvolneni);
        platform::ModalDriver driver([&](QDialog &) {
            EXPECT_FALSE(form.suiButton1->isEnabled());
            platform::clickButton(form, QStringLiteral("Zpět"));
        });
        platform::showModal(form);
        EXPECT_EQ(driver.shown(), QStringList({"Soubor do spořitelny"}));
        EXPECT_EQ(answers.pending(), 0);
    }
    EXPECT_EQ(disketa(), vstup) << "another workstation's rows are not touched";

    // The dialog keeps the billing lock while it is open, by design: its box waits with it held.
    const platform::BoxyPodZamkem podZamkem;
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Soubor vytvořen."));
    platform::ReportLog tisky;
    TFsporo form(ctx);
    // A lock this form holds; its releases add to the same counter used above.
    form.zamek = std::make_unique<FakeZamek>(true, &uvolneni);
    EXPECT_EQ(spust(form, cil.path(), 1), QDialog::Accepted);
    EXPECT_EQ(uvolneni, 2) << "released when the dialog closes";
    EXPECT_EQ(obsah(cil.filePath(kSoubor)), obsah(kGolden + "month/" + kSoubor));
}

}  // namespace
