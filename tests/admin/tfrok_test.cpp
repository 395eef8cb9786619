// Choosing the school year and making the DBF folder of a new one.
#include "admin/novyrok.h"
#include "admin/tfnovyrok.h"
#include "admin/tfrok.h"
#include "admin/tfskupiny.h"

#include "common/context.h"
#include "common/dateedit.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/inifile.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "tests/admin/dbftables.h"
#include "tests/common/skolni_rok.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"
#include "tests/support/workingfolder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// The modification time stamped on every template file; files the creation does not rewrite must
// keep it.
const QDateTime kDatumSouboru(QDate(2019, 6, 30), QTime(12, 0));

// The meal table's fields: five head fields, den1 to den31, jidlo1 to jidlo31, then the three
// payment fields, 70 in all.
std::vector<dbf::FieldDef> poleJidla()
{
    std::vector<dbf::FieldDef> f = {{"id", 'N', 6}, {"mesic", 'N', 2}, {"rok", 'C', 4}, {"jidlo", 'N', 1}, {"sazba", 'N', 6, 2}};
    for (const char *prefix : {"den", "jidlo"})
        for (int d = 1; d <= 31; ++d)
            f.push_back({prefix + std::to_string(d), 'C', 1});
    f.insert(f.end(), {{"dat_uhrady", 'D'}, {"uhrazeno", 'N', 8, 2}, {"castka", 'N', 8, 2}});
    return f;
}

// A meal month with a cancellation on day 1, an order code on day 2 and a payment.
QStringList mesic(const char *id, const char *m, const char *rok, const char *jidlo)
{
    // Seventy empty fields in poleJidla order. Index 5 is den1, 37 is jidlo2, 67 is dat_uhrady, 68
    // uhrazeno and 69 castka; every other field stays empty.
    QStringList r(70);
    r[0] = QLatin1String(id);
    r[1] = QLatin1String(m);
    r[2] = QLatin1String(rok);
    r[3] = QLatin1String(jidlo);
    r[4] = QStringLiteral("31.50");
    r[5] = QStringLiteral("X");
    r[37] = QStringLiteral("1");
    r[67] = QStringLiteral("2018-10-05");
    r[68] = QStringLiteral("630.00");
    r[69] = QStringLiteral("661.50");
    return r;
}

// Today is fixed at 12 December 2026, and the program folder is a temporary one. The calendar row
// and context are set for 2018-2019, and the template year's folder is data20182019.
class RokTest : public SchoolDbTest {
protected:
    RokTest() : time(QDateTime(QDate(2026, 12, 12), QTime(10, 0)))
    {
        platform::setProgramDir(dir.path());
        school.run(QStringLiteral("INSERT INTO dni (srok, pocetjidel) VALUES ('20182019', 2);"));
        skolniRok(ctx, conn, 2018, 2);
        vzorovyRok(QStringLiteral("data20182019"));
    }
    // Resets the program folder so nothing resolved later points into the deleted temporary
    // folder.
    ~RokTest() override { platform::setProgramDir(QString()); }

    QString cesta(const QString &relative) const { return dir.filePath(relative); }

    // The template year: its tables named in mixed case, two diners, and a file that is no table.
    void vzorovyRok(const QString &slozka, const QString &tridaDruheho = QStringLiteral("6B"), bool sNepritomnosti = true)
    {
        // tridaDruheho can give diner 9 a class that has no price row. sNepritomnosti false leaves
        // out the Neprit table.
        QDir(dir.path()).mkpath(slozka);
        const QString s = cesta(slozka) + QLatin1Char('/');
        zapisTabulku(s + QStringLiteral("Zaci.dbf"), {{"id", 'N', 6}, {"trida", 'C', 3}, {"prijmeni", 'C', 20}, {"heslo", 'C', 4}},
                     {{"7", "5A", "Nováková", "1234"}, {"9", tridaDruheho, "Dvořák", "4321"}});
        // Only sazba and sazba2 are filled: 5A at 31.50 and 12.00, 6B at 33.00 and 13.50. 7C has
        // no diner.
        zapisTabulku(s + QStringLiteral("CENY.dbf"),
                     {{"trida", 'C', 3}, {"sazba", 'N', 6, 2}, {"sazba2", 'N', 6, 2}, {"sazba3", 'N', 6, 2},
                      {"sazba4", 'N', 6, 2}, {"sazba5", 'N', 6, 2}, {"sazba6", 'N', 6, 2}},
                     {{"5A", "31.50", "12.00"}, {"6B", "33.00", "13.50"}, {"7C", "35.00", "14.00"}});
        // Diner 7 has kind-1 months for September 2018 and January 2019; diner 9 has a kind-2
        // month for December 2018.
        zapisTabulku(s + QStringLiteral("JIDLO.dbf"), poleJidla(),
                     {mesic("7", "9", "2018", "1"), mesic("7", "1", "2019", "1"), mesic("9", "12", "2018", "2")});
        if (sNepritomnosti)
            zapisTabulku(s + QStringLiteral("Neprit.DBF"), {{"id", 'N', 6}, {"trida", 'C', 3}, {"jidlo", 'N', 1}, {"po", 'C', 1}},
                         {{"7", "5A", "1", "X"}});
        zapisTabulku(s + QStringLiteral("zmeny.DBF"), {{"id", 'N', 6}, {"datum", 'D'}}, {{"7", "2018-10-01"}});
        // A file that is not a table, which is expected to be copied unchanged.
        QFile poznamka(s + QStringLiteral("poznamka.txt"));
        ASSERT_TRUE(poznamka.open(QIODevice::WriteOnly));
        poznamka.write("vzor\r\n");
        poznamka.close();
        // Every file gets the fixed date after it is written. The file is opened first because
        // setFileTime works on an open file.
        for (const QString &f : QDir(s).entryList(QDir::Files)) {
            QFile file(s + f);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(kDatumSouboru, QFileDevice::FileModificationTime));
        }
    }

    // Reads the listed fields of a table in the program folder, one text list per record.
    QList<QStringList> tabulka(const QString &soubor, const QStringList &pole) const
    {
        return ctiTabulku(cesta(soubor), pole);
    }

    // What the program folder holds besides the settings file.
    QStringList slozkyProgramu() const
    {
        // Hidden folders are listed too, so a leftover hidden work folder would also show up.
        return QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Settings live in the TFrok section of obedars.ini in the program folder; a missing key reads
    // back as "-".
    void setIni(const QString &key, const QString &value)
    {
        platform::IniFile(cesta(QStringLiteral("obedars.ini"))).writeString(QStringLiteral("TFrok"), key, value);
    }
    QString ini(const QString &key) const
    {
        return platform::IniFile(cesta(QStringLiteral("obedars.ini"))).readString(QStringLiteral("TFrok"), key, QStringLiteral("-"));
    }

    // Makes the year by one item and gives the overall progress steps it showed.
    QList<int> zaloz(admin::ZpusobZalozeni zpusob, const QString &novy = QStringLiteral("2019-2020"))
    {
        // The first callback records each overall step, always out of 100. The second records the
        // maximum of each partial run when that run starts at zero.
        admin::ZalozeniRoku z;
        z.novyRok = novy;
        z.vzorovyRok = QStringLiteral("2018-2019");
        z.pocetjidel = ctx.pocetjidel;
        QList<int> kroky;
        z.zaloz(zpusob, {[&](int procent, int celkem) {
                             EXPECT_EQ(celkem, 100);
                             kroky << procent;
                         },
                         [&](int hotovo, int celkem) {
                             if (hotovo == 0)
                                 dilciMaximum << celkem;
                         }});
        return kroky;
    }

    QTemporaryDir dir;
    WorkingFolder working{dir.path()};
    platform::FakeTime time;
    common::ProgramContext ctx;
    QList<int> dilciMaximum;
};

const QStringList kRok = {QStringLiteral("Školní rok")};
// The question separates its two lines with \r.
const QString kOtazka = QStringLiteral("POZOR! Tento školní rok nebyl nalezen.\rZaložit nový?");

// The list starts at 2007-2008, so index 3 shows 2010-2011 and 2018-2019 is index 11. Choosing a
// year without a calendar row asks the question; with either answer the year choice stays unsaved.
TEST_F(RokTest, AYearIsTakenOnlyWithItsCalendarRow)
{
    setIni(QStringLiteral("suiComboBox1_ItemIndex"), QStringLiteral("3"));
    // 2018-2019 has its row: the choice is stored and the dialog closes.
    {
        TFrok f(ctx);
        platform::ModalDriver driver([&](QDialog &) {
            EXPECT_EQ(f.suiComboBox1->currentText(), "2010-2011");
            EXPECT_EQ(f.suiComboBox1->itemText(0), "2007-2008");
            f.suiComboBox1->setCurrentText(QStringLiteral("2018-2019"));
            platform::clickButton(f, QStringLiteral("Vyber"));
            EXPECT_FALSE(f.isVisible());
        });
        EXPECT_EQ(platform::showModal(f), QDialog::Accepted);
        EXPECT_EQ(driver.shown(), kRok);
    }
    EXPECT_EQ(ini(QStringLiteral("suiComboBox1_ItemIndex")), "11");
    EXPECT_EQ(ini(QStringLiteral("SkolniRok")), "2018-2019");

    // 2017-2018 has none: the question, whatever the answer the dialog stays and nothing is stored.
    for (int odpoved : {2, 1}) {
        TFrok f(ctx);
        platform::ScriptedAnswers answers;
        answers.expect(kOtazka, odpoved);
        platform::ModalDriver driver([&](QDialog &d) {
            // The question goes through the scripted answers, so any window other than the year
            // dialog is the creation dialog opened by "Založit".
            if (d.windowTitle() != kRok.first()) {
                // "Založit": the chosen year from the current one.
                EXPECT_EQ(static_cast<TFnovyrok &>(d).LabelNR->text(), "2017-2018");
                EXPECT_EQ(static_cast<TFnovyrok &>(d).LabelVZ->text(), "2018-2019");
                return;
            }
            f.suiComboBox1->setCurrentText(QStringLiteral("2017-2018"));
            platform::clickButton(f, QStringLiteral("Vyber"));
            EXPECT_TRUE(f.isVisible());
        });
        platform::showModal(f);
        EXPECT_EQ(answers.pending(), 0);
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_EQ(answers.shown()[0].buttons, QStringList({"Založit", "Zpět"}));
        EXPECT_EQ(answers.shown()[0].icon, platform::DotazIcon::Stop);
        EXPECT_EQ(answers.shown()[0].caption, "Pozor");
        EXPECT_EQ(ini(QStringLiteral("suiComboBox1_ItemIndex")), "11");
        EXPECT_EQ(ini(QStringLiteral("SkolniRok")), "2018-2019");
        // "Založit" offers the creation of the chosen year from the current one.
        const QStringList expected = odpoved == 1 ? QStringList{kRok.first(), QStringLiteral("Založení školního roku")} : kRok;
        EXPECT_EQ(driver.shown(), expected);
    }
}

// Cases run in order with one settings file. The case without a key must come first, since later
// ones only overwrite the key. "x1" acts like no key and falls back to the year of today,
// 2026-2027. 40 lies past the end of the list, so nothing is current.
TEST_F(RokTest, TheListShowsTheStoredPosition)
{
    const struct {
        const char *stored;   // nullptr: no key
        const char *shown;
    } cases[] = {
        {nullptr, "2026-2027"},   // none chosen yet: the year of today
        {"11", "2018-2019"},
        {"x1", "2026-2027"},   // the dialog that mends a bad value still opens
        {"40", ""},
    };
    for (const auto &c : cases) {
        if (c.stored)
            setIni(QStringLiteral("suiComboBox1_ItemIndex"), QLatin1String(c.stored));
        TFrok f(ctx);
        platform::ModalDriver driver([&](QDialog &) { EXPECT_EQ(f.suiComboBox1->currentText(), QLatin1String(c.shown)) << c.stored; });
        platform::showModal(f);
        EXPECT_EQ(driver.shown(), kRok);
    }
}

// 2019-2020 has no calendar row, so "Vyber" asks the question. "Zpět" does nothing, and "Založit"
// opens the creation of the year after the current one, whatever the date and group fields hold.
TEST_F(RokTest, GroupsDialogOffersTheYearAfterTheCurrentOne)
{
    TFskupiny f(ctx);
    QString novy, vzor;
    platform::ScriptedAnswers answers;
    answers.expect(kOtazka, 2).expect(kOtazka, 1);
    platform::ModalDriver driver([&](QDialog &d) {
        if (d.windowTitle() == QStringLiteral("Založení školního roku")) {
            auto &n = static_cast<TFnovyrok &>(d);
            novy = n.LabelNR->text();
            vzor = n.LabelVZ->text();
            // No item is chosen and neither progress bar shows before the clerk starts.
            EXPECT_EQ(n.suiRadioGroup1->checkedId(), -1);
            EXPECT_FALSE(n.suiProgressBar1->isVisible());
            EXPECT_FALSE(n.suiProgressBar2->isVisible());
            n.grab().save(QStringLiteral("/tmp/novyrok.png"));
            return;
        }
        // Whatever the date and the groups hold.
        f.DateEdit1->setDate(QDate(2010, 5, 4));
        f.suiEdit1->setText(QStringLiteral("x"));
        f.suiEdit2->clear();
        platform::clickButton(f, QStringLiteral("Vyber"));   // "Zpět": nothing more
        platform::clickButton(f, QStringLiteral("Vyber"));   // "Založit"
        EXPECT_TRUE(f.isVisible());
    });
    platform::showModal(f);
    EXPECT_EQ(driver.shown(), QStringList({"Skupiny", "Založení školního roku"}));
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(novy, "2019-2020");
    EXPECT_EQ(vzor, "2018-2019");
}

TEST_F(RokTest, CreationDialogMakesTheYearOnceAndThenRefuses)
{
    const QString cil = dir.path() + QStringLiteral("/data20192020/");
    QList<int> kroky;
    QList<int> dilci;
    // Makes a driver callback that records the progress bars, clicks the item polozka (or none
    // when it is negative) and then clicks "Založit".
    auto drive = [&kroky, &dilci](TFnovyrok *n, int polozka) {
        // n and polozka are copied because the outer lambda has already returned when the callback
        // runs; the two lists live in the test.
        return [&kroky, &dilci, n, polozka](QDialog &) {
            // The connections are made while the dialog is open but before the click, so every
            // value set during the creation is caught. They belong to n's bars and end with n.
            QObject::connect(n->suiProgressBar1, &QProgressBar::valueChanged, [&](int v) { kroky << v; });
            QObject::connect(n->suiProgressBar2, &QProgressBar::valueChanged, [&](int v) {
                // Zero values are skipped, so each partial run counts only its real steps.
                if (v > 0)
                    dilci << v;
            });
            if (polozka >= 0)
                n->suiRadioGroup1->button(polozka)->click();
            platform::clickButton(*n, QStringLiteral("Založit"));
        };
    };
    {
        TFnovyrok n(ctx, QStringLiteral("2019-2020"), QStringLiteral("2018-2019"));
        platform::ModalDriver driver(drive(&n, 0));
        EXPECT_EQ(platform::showModal(n), QDialog::Accepted);
        EXPECT_EQ(driver.shown(), QStringList({"Založení školního roku"}));
    }
    // Steps of ten up to 70, then 100.
    EXPECT_EQ(kroky, QList<int>({10, 20, 30, 40, 50, 60, 70, 100}));
    EXPECT_EQ(dilci, QList<int>({1, 2, 3, 4, 5, 6}));   // the six files of the template
    EXPECT_TRUE(QFileInfo(cil).isDir());

    // Into the same folder again: refused, the dialog stays open and the year is untouched.
    const auto zaci = tabulka(QStringLiteral("data20192020/Zaci.dbf"), {"id"});
    {
        TFnovyrok n(ctx, QStringLiteral("2019-2020"), QStringLiteral("2018-2019"));
        platform::ScriptedAnswers answers;
        // The message names the full target folder, which already exists from the first run.
        answers.expect(QStringLiteral("POZOR! Adresář ") + cil + QStringLiteral(" nezaložen."));
        platform::ModalDriver driver([&](QDialog &d) {
            drive(&n, 2)(d);
            EXPECT_TRUE(n.isVisible());
        });
        platform::showModal(n);
        EXPECT_EQ(answers.pending(), 0);
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_EQ(answers.shown()[0].buttons, QStringList({"Zpět"}));
        EXPECT_EQ(answers.shown()[0].caption, "Pozor");
    }
    EXPECT_EQ(tabulka(QStringLiteral("data20192020/Zaci.dbf"), {"id"}), zaci);

    // With no item chosen "Založit" only closes.
    {
        TFnovyrok n(ctx, QStringLiteral("2020-2021"), QStringLiteral("2018-2019"));
        platform::ModalDriver driver(drive(&n, -1));
        EXPECT_EQ(platform::showModal(n), QDialog::Accepted);
        EXPECT_EQ(driver.shown(), QStringList({"Založení školního roku"}));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/data20202021")));
}

// A clean year copies all six template files, one partial run of six, and empties the four diner
// tables. The prices and the text file stay exactly as in the template.
TEST_F(RokTest, CleanYearEmptiesTheDinerTablesAndCopiesEveryFileWithItsDate)
{
    EXPECT_EQ(zaloz(admin::ZpusobZalozeni::CistyRok), QList<int>({10, 20, 30, 40, 50, 60, 70, 100}));
    EXPECT_EQ(dilciMaximum, QList<int>({6}));
    const QDir novy(cesta(QStringLiteral("data20192020")));
    EXPECT_EQ(novy.entryList(QDir::Files, QDir::Name),
              QStringList({"CENY.dbf", "JIDLO.dbf", "Neprit.DBF", "Zaci.dbf", "poznamka.txt", "zmeny.DBF"}));
    // Files the creation does not write keep the template's date.
    for (const char *f : {"CENY.dbf", "poznamka.txt"})
        EXPECT_EQ(QFileInfo(novy.filePath(QLatin1String(f))).lastModified(), kDatumSouboru) << f;
    for (const char *t : {"Zaci.dbf", "JIDLO.dbf", "Neprit.DBF", "zmeny.DBF"})
        EXPECT_TRUE(tabulka(QStringLiteral("data20192020/") + QLatin1String(t), {"id"}).isEmpty()) << t;
    EXPECT_EQ(tabulka(QStringLiteral("data20192020/CENY.dbf"), {"trida"}).size(), 3);
    // The template stays as it was; no work folder is left behind.
    EXPECT_EQ(tabulka(QStringLiteral("data20182019/Zaci.dbf"), {"id"}).size(), 2);
    // Only the two year folders remain, hidden ones included, so no work folder was left.
    EXPECT_EQ(slozkyProgramu(), QStringList({"data20182019", "data20192020"}));
}

// Diner cards skip step 60 and run a second partial pass of two, one per diner. Each diner gets 12
// months per meal kind at his class's rate for that kind, days cleared, and one absence row per
// meal kind.
TEST_F(RokTest, DinerCardsGetTwelveMonthsPerMealKindAtTheirClassPrices)
{
    EXPECT_EQ(zaloz(admin::ZpusobZalozeni::KartyZaku), QList<int>({10, 20, 30, 40, 50, 70, 100}));
    EXPECT_EQ(dilciMaximum, QList<int>({6, 2}));

    const QList<QStringList> jidla = tabulka(QStringLiteral("data20192020/JIDLO.dbf"), {"id", "mesic", "rok", "jidlo", "sazba", "den1"});
    // Two diners × two kinds × twelve months = 48 records, ordered by diner, then kind, then
    // school-year month.
    ASSERT_EQ(jidla.size(), 2 * 2 * 12);
    const int mesice[] = {9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8};
    const struct {
        const char *id;
        const char *jidlo;
        const char *sazba;
    } bloky[] = {{"7", "1", "31.50"}, {"7", "2", "12.00"}, {"9", "1", "33.00"}, {"9", "2", "13.50"}};
    for (int b = 0; b < 4; ++b) {
        for (int m = 0; m < 12; ++m) {
            const QStringList expected = {QLatin1String(bloky[b].id), QString::number(mesice[m]),
                                          mesice[m] >= 9 ? QStringLiteral("2019") : QStringLiteral("2020"),
                                          QLatin1String(bloky[b].jidlo), QLatin1String(bloky[b].sazba), QString()};
            EXPECT_EQ(jidla[b * 12 + m], expected) << "record " << b * 12 + m;
        }
    }
    EXPECT_EQ(tabulka(QStringLiteral("data20192020/Neprit.DBF"), {"id", "trida", "jidlo", "po"}),
              QList<QStringList>({{"7", "5A", "1", ""}, {"7", "5A", "2", ""}, {"9", "6B", "1", ""}, {"9", "6B", "2", ""}}));
    EXPECT_TRUE(tabulka(QStringLiteral("data20192020/zmeny.DBF"), {"id"}).isEmpty());
    EXPECT_EQ(tabulka(QStringLiteral("data20192020/Zaci.dbf"), {"id", "trida", "prijmeni"}),
              QList<QStringList>({{"7", "5A", "Nováková"}, {"9", "6B", "Dvořák"}}));
    EXPECT_EQ(tabulka(QStringLiteral("data20192020/CENY.dbf"), {"trida"}).size(), 3);
}

// A full copy keeps the three meal months with their rate and kind, moves each year on by one
// (2018 to 2019, 2019 to 2020) and clears payments and all 62 day fields. The second partial run
// has three steps, one per month.
TEST_F(RokTest, FullCopyClearsDayCodesAndPaymentsAndRewritesTheYear)
{
    EXPECT_EQ(zaloz(admin::ZpusobZalozeni::UplnaKopie), QList<int>({10, 20, 30, 40, 50, 70, 100}));
    EXPECT_EQ(dilciMaximum, QList<int>({6, 3}));
    QStringList pole = {"id", "mesic", "rok", "jidlo", "sazba", "dat_uhrady", "uhrazeno", "castka"};
    // The day fields are requested interleaved, unlike the file's order; since every one must be
    // empty, the order does not change the check.
    for (int d = 1; d <= 31; ++d)
        pole << QStringLiteral("den%1").arg(d) << QStringLiteral("jidlo%1").arg(d);
    const QList<QStringList> jidla = tabulka(QStringLiteral("data20192020/JIDLO.dbf"), pole);
    const QList<QStringList> hlavy = {{"7", "9", "2019", "1", "31.50"}, {"7", "1", "2020", "1", "31.50"}, {"9", "12", "2019", "2", "31.50"}};
    ASSERT_EQ(jidla.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(jidla[i].mid(0, 5), hlavy[i]) << i;
        EXPECT_EQ(jidla[i].mid(5, 3), QStringList({"", "0.00", "0.00"})) << i;
        EXPECT_EQ(jidla[i].mid(8), QStringList(62, QString())) << i;
    }
    EXPECT_TRUE(tabulka(QStringLiteral("data20192020/zmeny.DBF"), {"id"}).isEmpty());
    // The absence table is copied with its "X", unlike the diner cards way.
    EXPECT_EQ(tabulka(QStringLiteral("data20192020/Neprit.DBF"), {"id", "po"}), QList<QStringList>({{"7", "X"}}));
    EXPECT_EQ(tabulka(QStringLiteral("data20192020/Zaci.dbf"), {"id"}).size(), 2);
}

// A template without the Neprit table makes the clean year fail part way, leaving no new folder;
// with the template rebuilt, the same call succeeds.
TEST_F(RokTest, AFailureHalfWayLeavesNoFolderAndARetryWorks)
{
    QDir(cesta(QStringLiteral("data20182019"))).removeRecursively();
    vzorovyRok(QStringLiteral("data20182019"), QStringLiteral("6B"), false);   // no neprit table
    try {
        zaloz(admin::ZpusobZalozeni::CistyRok);
        ADD_FAILURE() << "a missing table must stop the creation";
    } catch (const admin::ZalozeniOdmitnuto &e) {
        ADD_FAILURE() << e.what();
    } catch (const std::runtime_error &e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text.startsWith(QStringLiteral("Školní rok 2019-2020 se nepodařilo založit: "))) << e.what();
        // The message names the table in lower case, although the template's other table names mix
        // cases.
        EXPECT_TRUE(text.contains(QStringLiteral("Tabulku neprit.dbf nelze otevřít"))) << e.what();
    }
    EXPECT_EQ(slozkyProgramu(), QStringList({"data20182019"}));

    QDir(cesta(QStringLiteral("data20182019"))).removeRecursively();
    vzorovyRok(QStringLiteral("data20182019"));
    zaloz(admin::ZpusobZalozeni::CistyRok);
    EXPECT_EQ(slozkyProgramu(), QStringList({"data20182019", "data20192020"}));
}

TEST_F(RokTest, ADinerWhoseClassHasNoPriceStopsTheDinerCards)
{
    QDir(cesta(QStringLiteral("data20182019"))).removeRecursively();
    // Diner 9 is put in class 8D, which has no row in CENY.
    vzorovyRok(QStringLiteral("data20182019"), QStringLiteral("8D"));
    try {
        zaloz(admin::ZpusobZalozeni::KartyZaku);
        ADD_FAILURE() << "a class without prices must stop the creation";
    } catch (const admin::ZalozeniOdmitnuto &e) {
        // The refusal text begins with the named class and the table it lacks.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("POZOR! Třída 8D nemá ve vzorovém roce cenu (ceny.DBF)."))) << e.what();
    }
    EXPECT_EQ(slozkyProgramu(), QStringList({"data20182019"}));
    // The other two ways do not look at prices.
    zaloz(admin::ZpusobZalozeni::UplnaKopie);
    EXPECT_EQ(slozkyProgramu(), QStringList({"data20182019", "data20192020"}));
}

// rokPo moves both years on by one and gives an empty string for malformed input: empty text, zero
// years, a slash or a trailing space. slozkaRoku joins the program folder with "data" and the
// digits, but uses an existing folder whose name differs only in case.
TEST(NovyRok, YearAfterAndYearFolder)
{
    EXPECT_EQ(admin::rokPo(QStringLiteral("2018-2019")), "2019-2020");
    EXPECT_EQ(admin::rokPo(QStringLiteral("2099-2100")), "2100-2101");
    for (const char *bad : {"", "0-0", "2018/2019", "2018-2019 "})
        EXPECT_EQ(admin::rokPo(QLatin1String(bad)), QString()) << bad;

    QTemporaryDir dir;
    platform::setProgramDir(dir.path());
    EXPECT_EQ(admin::slozkaRoku(QStringLiteral("2018-2019")), dir.path() + QStringLiteral("/data20182019/"));
    QDir(dir.path()).mkdir(QStringLiteral("DATA20182019"));
    EXPECT_EQ(admin::slozkaRoku(QStringLiteral("2018-2019")), dir.path() + QStringLiteral("/DATA20182019/"));
    // Resets the program folder, as the fixture's destructor does for the other tests.
    platform::setProgramDir(QString());
}

}  // namespace
