/*
 * Tests printing the diner reports of TFkartaTisk, TFhistorie and TFseznamTridy, and checks that
 * every report template parses. The fixture adds three diners, price rows for two classes and four
 * rows in zmeny, three of them for diner 1. When the disketa dialog is shown, vypocet records the
 * request fields, refills the disketa table with two rows and accepts the dialog. Each print is
 * recorded by a ReportLog with its template, parameters and data rows, which the tests inspect
 * through sloupec and naPapire.
 */
#include "billing/tfdisketa.h"
#include "billing/zamek.h"
#include "classes_fixture.h"
#include "common/dbgrid.h"
#include "common/querymodel.h"
#include "common/tridy.h"
#include "diners/tfhistorie.h"
#include "diners/tfkartatisk.h"
#include "diners/tfseznamtridy.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/print/report.h"
#include "platform/print/reportlayout.h"
#include "tests/support/reportdata.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

class TiskyTest : public ClassesTest {
protected:
    TiskyTest()
    {
        zak(1, QStringLiteral("Adam Veselý"), QStringLiteral("5.A"), {});
        zak(2, QStringLiteral("Běla Malá"), QStringLiteral("6.B"), {});
        zak(3, QStringLiteral("Cyril Dlouhý"), QStringLiteral("5.A"), {});
        // The three zmeny rows of diner 1 make up its history; the one row of diner 2 must never
        // show up in it.
        school.run(QStringLiteral(
            "insert into ceny (srok, trida) values ('20252026','5.A'),('20252026','6.B');"
            "insert into zmeny (id, datum, jidlo, obj_p, obj_n, datcas, odkud, zapis) values"
            " (1,'2025-10-06','1','1','0','3.10.2025 7:15:02','T','3.10.2025 7:20:00'),"
            " (2,'2025-10-06','1','1','0','3.10.2025 8:00:00','I','3.10.2025 8:05:00'),"
            " (1,'2025-10-07','1','0','1','4.10.2025 9:40:11','I','4.10.2025 9:45:00'),"
            " (1,'2025-10-09','2','1','0','8.10.2025 6:59:59','K','8.10.2025 7:00:00')"));
        // This text is the single parameter of the sez5 print.
        ctx.statusText = QStringLiteral("Školní rok 2025-2026");
        ctx.tridy = &tridy;
        // The driver recognises the billing dialog by its address, which is this member.
        ctx.disketa = &disketa;
        za.setSql(QStringLiteral("select * from zaci where srok='20252026'"));
        ctx.ZQueryZa = &za;
    }

    // The billing run's stand-in: checks nothing itself, records the request and leaves one row
    // in disketa.
    struct Pozadavek {
        QString filtrTrid, typyPlateb;
        int idZaka, mesic, rok, rezim, setridit;
        // The defaulted comparison checks all seven fields; PrintTo makes gtest failure messages
        // readable.
        friend bool operator==(const Pozadavek &, const Pozadavek &) = default;
        friend void PrintTo(const Pozadavek &p, std::ostream *os)
        {
            *os << "filtr '" << p.filtrTrid.toStdString() << "' typy '" << p.typyPlateb.toStdString() << "' id " << p.idZaka << " "
                << p.mesic << "/" << p.rok << " rezim " << p.rezim << " setridit " << p.setridit;
        }
    };
    void vypocet()
    {
        pozadavky << Pozadavek{disketa.filtrTrid, disketa.typyPlateb, disketa.idZaka, disketa.mesicVypoctu,
                               disketa.rokVypoctu,  disketa.rezim,      disketa.setridit};
        // The rows are inserted with Cyril first, while the prints check Adam first.
        school.run(QStringLiteral("delete from disketa; insert into disketa (id, jmeno, trida, mesic, rok) values"
                                  " (3,'Cyril Dlouhý','5.A',10,2025),(1,'Adam Veselý','5.A',10,2025)"));
        // Accepting closes the modal billing dialog so the print can continue.
        disketa.accept();
    }

    db::Query za{conn};
    TFtridy tridy{ctx};
    TFdisketa disketa{ctx};
    QList<Pozadavek> pozadavky;
    platform::ReportLog tisky;
};

TEST_F(TiskyTest, TheCardPrintsTheDinersSchoolYearAndOpensTheHistory)
{
    // The stale filter and payment types must not reach the request, which the test expects to be
    // empty.
    disketa.filtrTrid = QStringLiteral("6.B");   // left from an earlier run
    disketa.typyPlateb = QStringLiteral("H");
    // The card prints the diner that za is on after opening, which is Adam (id 1).
    za.open();
    platform::ModalDriver driver([&](QDialog &d) {
        if (&d == &disketa)
            return vypocet();
        if (d.windowTitle() == QStringLiteral("Historie")) {
            auto &h = static_cast<TFhistorie &>(d);
            EXPECT_EQ(h.suiDBGrid1()->model()->rowCount(), 3);
            // With three rows, record number 2 is the last one.
            EXPECT_EQ(h.ZQueryH().recNo(), 2) << "the newest entries are in view";
            QStringList titulky;
            for (int c = 0; c < h.suiDBGrid1()->model()->columnCount(); ++c)
                titulky << h.suiDBGrid1()->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_EQ(titulky, QStringList({"Datum", "Jídlo", "Původní", "Změna", "   Provedeno", "Kde", "  Zapsáno do historie"}));
            const QModelIndex bunka = h.suiDBGrid1()->model()->index(1, 4);
            const QPoint p = h.suiDBGrid1()->visualRect(bunka).center();
            // Selects row 1, column 4 and then double-clicks it, which prints the history.
            QTest::mouseClick(h.suiDBGrid1()->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(h.suiDBGrid1()->viewport(), Qt::LeftButton, {}, p);
            return;
        }
        EXPECT_EQ(platform::child<QLabel>(d, "Label1").text(), "Adam Veselý");
        EXPECT_EQ(platform::child<QLabel>(d, "Label2").text(), "5.A");
        platform::clickButton(d, "Tisk");
        platform::clickButton(d, "Historie odhlášek");
    });
    TFkartaTisk form(ctx);
    form.Tag = 1;
    platform::showModal(form);
    // The card, then the billing run, then the history dialog.
    EXPECT_EQ(driver.shown(), QStringList({"Strávník", "Probíhá výpočet", "Historie"}));
    {
        db::Connection jina(school.settings());
        // A second connection can take the billing lock, so the print released it.
        billing::ZamekVypoctu z(jina);
        EXPECT_TRUE(z.ziskej()) << "the billing lock went with the print";
    }

    ASSERT_EQ(pozadavky.size(), 1);
    // The request has cleared filters and only diner 1.
    EXPECT_EQ(pozadavky.at(0), (Pozadavek{QString(), QString(), 1, 8, 2026, 401, 0}));
    ASSERT_EQ(tisky.entries().size(), 2);
    const platform::ReportRecord &karta = tisky.entries().at(0);
    EXPECT_EQ(karta.templateName, "kartaz.pts");
    EXPECT_EQ(karta.parameters, QStringList());
    // The card prints every row that the billing run left.
    EXPECT_EQ(sloupec(karta.data, QStringLiteral("jmeno")), QStringList({"Adam Veselý", "Cyril Dlouhý"}));

    const platform::ReportRecord &historie = tisky.entries().at(1);
    EXPECT_EQ(historie.templateName, "kartazh.pts");
    EXPECT_EQ(historie.parameters, QStringList({"Adam Veselý", "5.A"}));
    EXPECT_FALSE(historie.currentRowOnly) << "every row of the history";
    const QString papir = naPapire(historie);
    for (const char *radek : {"Adam Veselý", "5.A", "3.10.2025 7:15:02", "4.10.2025 9:40:11", "8.10.2025 6:59:59"})
        EXPECT_TRUE(papir.contains(QString::fromUtf8(radek))) << radek << "\n" << papir.toStdString();
    // Diner 2's journal row must not be printed.
    EXPECT_FALSE(papir.contains(QStringLiteral("3.10.2025 8:00:00"))) << "another diner's journal";
}

TEST_F(TiskyTest, AHistoryWithoutJournalRowsPrintsNameAndClassOnly)
{
    platform::ModalDriver driver([&](QDialog &d) {
        auto &h = static_cast<TFhistorie &>(d);
        EXPECT_EQ(h.suiDBGrid1()->model()->rowCount(), 0);
        // A double-click on the empty grid still prints.
        QTest::mouseDClick(h.suiDBGrid1()->viewport(), Qt::LeftButton, {}, QPoint(30, 30));
    });
    TFhistorie h(ctx);
    // Diner 3 has no rows in zmeny.
    h.nastavZaka(3);
    h.jmenoZaka = QStringLiteral("Cyril Dlouhý");
    h.tridaZaka = QStringLiteral("5.A");
    platform::showModal(h);
    EXPECT_EQ(driver.shown(), QStringList({"Historie"}));
    ASSERT_EQ(tisky.entries().size(), 1);
    // The print has no rows, yet the page still shows the name and class.
    EXPECT_TRUE(tisky.entries().at(0).data.rows.isEmpty());
    const QString papir = naPapire(tisky.entries().at(0));
    EXPECT_TRUE(papir.contains(QStringLiteral("Cyril Dlouhý")) && papir.contains(QStringLiteral("5.A"))) << papir.toStdString();
}

TEST_F(TiskyTest, EachListKindRunsItsModeAndPrintsItsTemplate)
{
    const struct {
        int druh;
        int rezim;
        const char *sablona;
        QStringList parametry;
    } cases[] = {
        {0, 100, "sez1.pts", {}}, {1, 100, "sez1t.pts", {}}, {2, 101, "sez2.pts", {}}, {3, 101, "sez3.pts", {}},
        {4, 101, "sez4.pts", {}}, {6, 402, "sez5.pts", {QStringLiteral("Školní rok 2025-2026")}},
    };
    for (const auto &c : cases) {
        pozadavky.clear();
        // A log created per case, so each case checks only its own print.
        platform::ReportLog log;
        platform::ModalDriver driver([&](QDialog &d) {
            if (&d == &disketa)
                return vypocet();
            if (&d == &tridy) {
                QAbstractItemModel *m = tridy.DBGrid1()->model();
                // Selects every class in the pick dialog, which joins them into "5.A,6.B".
                for (int r = 0; r < m->rowCount(); ++r)
                    tridy.DBGrid1()->selectionModel()->select(m->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
                return;
            }
            // Month 3 of school year 2025/2026 is asked for as 3/2026.
            platform::child<QSpinBox>(d, "suiSpinEdit1").setValue(3);
            platform::clickButton(d, "S");
            EXPECT_EQ(platform::child<QLineEdit>(d, "suiEdit1").text(), "5.A,6.B");
            platform::child<QRadioButton>(d, QStringLiteral("suiRadioGroup1_%1").arg(c.druh)).setChecked(true);
            platform::clickButton(d, "Tisk");
        });
        TFseznamTridy form(ctx);
        platform::showModal(form);
        EXPECT_EQ(driver.shown(), QStringList({"Seznam třídy", "Seznam tříd", "Probíhá výpočet"})) << c.druh;
        ASSERT_EQ(pozadavky.size(), 1) << c.druh;
        EXPECT_EQ(pozadavky.at(0), (Pozadavek{QStringLiteral("5.A,6.B"), QString(), 0, 3, 2026, c.rezim, 0})) << c.druh;
        ASSERT_EQ(log.entries().size(), 1) << c.druh;
        EXPECT_EQ(log.entries().at(0).templateName, QString::fromLatin1(c.sablona)) << c.druh;
        EXPECT_EQ(log.entries().at(0).parameters, c.parametry) << c.druh;
        EXPECT_EQ(sloupec(log.entries().at(0).data, QStringLiteral("jmeno")), QStringList({"Adam Veselý", "Cyril Dlouhý"})) << c.druh;
    }
}

TEST_F(TiskyTest, ThePermanentCancellationListComesFromThePatternsOfTheWholeYear)
{
    zak(4, QStringLiteral("Dana Krátká"), QStringLiteral("4.C"), {});
    // Diner 2 has only the pattern columns 8 and 9, id 5 has no diner and the last row is from
    // last year, so none of these three is listed.
    school.run(QStringLiteral(
        "insert into neprit (srok, id, jidlo, neprit1, neprit5, neprit8, neprit9) values"
        " ('20252026',1,2,'','T','',''),('20252026',1,1,'T','','',''),"
        " ('20252026',2,1,'','','T','T'),"     // odd and even weeks only: not listed
        " ('20252026',4,1,'T','','',''),"
        " ('20252026',5,1,'T','','',''),"      // no diner
        " ('20242025',3,1,'T','','','')"));    // last year
    platform::ModalDriver driver([&](QDialog &d) {
        // The permanent list ignores the class box.
        platform::setLineEdit(d, QStringLiteral("suiEdit1"), QStringLiteral("6.B"));   // not used
        platform::child<QRadioButton>(d, QStringLiteral("suiRadioGroup1_5")).setChecked(true);
        platform::clickButton(d, "Tisk");
    });
    TFseznamTridy form(ctx);
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Seznam třídy"})) << "no billing run";
    ASSERT_EQ(tisky.entries().size(), 1);
    const platform::ReportRecord &tisk = tisky.entries().at(0);
    EXPECT_EQ(tisk.templateName, "trvaleos.pts");
    // Dana of 4.C comes first, then Adam's two meal kinds in the order 1, 2.
    EXPECT_EQ(sloupec(tisk.data, QStringLiteral("jmeno")), QStringList({"Dana Krátká", "Adam Veselý", "Adam Veselý"}));
    EXPECT_EQ(sloupec(tisk.data, QStringLiteral("jidlo")), QStringList({"1", "1", "2"}));
    // Only Adam's kind-2 row has neprit5 set.
    EXPECT_EQ(sloupec(tisk.data, QStringLiteral("neprit5")), QStringList({"", "", "T"}));
}

TEST_F(TiskyTest, OneClassPickKeepsTheBoxWhenNothingIsChosen)
{
    // With no price rows, the class pick has no classes to offer.
    school.run(QStringLiteral("delete from ceny"));
    platform::ModalDriver driver([&](QDialog &d) {
        // The pick dialog is closed without choosing anything.
        if (&d == &tridy)
            return;
        platform::setLineEdit(d, QStringLiteral("suiEdit1"), QStringLiteral("5.A"));
        platform::clickButton(d, "?");
        platform::clickButton(d, "S");
        // The class box keeps 5.A after both buttons.
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiEdit1").text(), "5.A");
    });
    TFseznamTridy form(ctx);
    platform::showModal(form);
    // Both "?" and "S" open the class pick.
    EXPECT_EQ(driver.shown(), QStringList({"Seznam třídy", "Seznam tříd", "Seznam tříd"}));
}

}  // namespace

namespace {

TEST(DinerReports, EveryPrintHasATemplateThatReads)
{
    for (const char *name : {"kartaz.pts", "kartazh.pts", "sez1.pts", "sez1t.pts", "sez2.pts", "sez3.pts", "sez4.pts",
                             "trvaleos.pts", "sez5.pts", "trvaleo.pts"}) {
        // The path does not exist, so the text has to be found from the name alone; each listed
        // name must give one that parses.
        const auto text = platform::reportTemplateText(QString::fromLatin1(name), QStringLiteral("/nonexistent/") + name);
        ASSERT_TRUE(text) << name;
        EXPECT_NO_THROW(platform::parseReportTemplate(*text)) << name;
    }
}

}  // namespace
