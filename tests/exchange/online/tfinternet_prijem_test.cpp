// "příjem" of the exchange window: the refusals, the boxes, the script runner's error handling,
// and the road of a day from the upload through the site and the receive to the month's bill.

#include "billing/vypocet.h"
#include "billing/zamek.h"
#include "exchange/terminalfiles.h"
#include "exchange/tfinternet.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/files.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"
#include "tests/exchange/mealmonth_codes.h"
#include "tests/exchange/online/online_fixture.h"
#include "tests/exchange/online/online_site.h"

#include <QDir>
#include <QFile>

using namespace testsupport;

namespace {

using Box = std::pair<QString, int>;   // the start of its text, the button pressed

class PrijemOknaTest : public OnlineTest {
protected:
    PrijemOknaTest()
    {
        addDiner(1, 2);
        QDir(path(QStringLiteral("c"))).mkpath(QStringLiteral("regina"));
    }

    // Shows the window, presses the buttons in turn; the boxes on the way must come as given.
    QList<platform::ShownBox> stiskni(const QStringList &tlacitka, const QList<Box> &boxy)
    {
        platform::ScriptedAnswers odpovedi;
        for (const Box &b : boxy)
            odpovedi.expectContains(b.first, b.second);
        TFinternet form(ctx);
        platform::ModalDriver driver([&](QDialog &) {
            for (const QString &t : tlacitka)
                EXPECT_TRUE(platform::clickButton(form, t)) << t.toStdString();
        });
        platform::showModal(form);
        EXPECT_EQ(driver.shown(), QStringList(QStringLiteral("Internet")));
        EXPECT_EQ(odpovedi.pending(), 0);
        return odpovedi.shown();
    }

    qint64 neprectenych() { return number(onlineConn, QStringLiteral("select count(*) from zmeny where precteno is null")); }
    QString kody(const QDate &datum) { return kodyDne(conn, kSrok, 1, datum); }

    // The October bill of meal kind 1 of diner 1, from a billing run that writes it back.
    QString vyuctovani()
    {
        billing::ParametryVypoctu p;
        p.mesicVypoctu = 10;
        p.rokVypoctu = 2026;
        p.rezim = 6;
        billing::ZamekVypoctu zamek(conn);
        billing::Vypocet(ctx, p, {}).spust(zamek);
        return rows(conn, QStringLiteral("select castka from jidlo where srok='20262027' and id=1 and jidlo=1 and mesic=10"))
            .value(0);
    }
};

// The receive runs its scripts as a MariaDB and as a MySQL site takes them.
using PrijemOknaTestBothWays = testsupport::BothWays<PrijemOknaTest>;
INSTANTIATE_TEST_SUITE_P(Send, PrijemOknaTestBothWays, ::testing::Bool(), testsupport::sendWay);

TEST_P(PrijemOknaTestBothWays, BezZmenZnackaAChybaSkriptu)
{
    // Nothing new: PRECTENO still moves, the last protocol stays.
    platform::writeTextLines(path(QStringLiteral("prog/izmeny.txt")), {QStringLiteral("minulý příjem")});
    QList<platform::ShownBox> boxy = stiskni({QStringLiteral("příjem")}, {{QStringLiteral("Na serveru nejsou změny."), 1}});
    EXPECT_EQ(boxy.value(0).icon, platform::DotazIcon::Info);
    EXPECT_EQ(rows(onlineConn, QStringLiteral("select PRECTENO is not null from skola where ICO='70985103'")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(platform::readTextLines(path(QStringLiteral("prog/izmeny.txt"))), QStringList{QStringLiteral("minulý příjem")});

    // While the terminal period is open nothing is read.
    zmenaNaWebu(online, 1, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
    terminal::zapisZnackuOkna(platform::Clock::now(), QDate(2026, 10, 26));
    boxy = stiskni({QStringLiteral("příjem")}, {{QStringLiteral("Nebyl proveden příjem z terminalu"), 1}});
    EXPECT_EQ(boxy.value(0).icon, platform::DotazIcon::Stop);
    EXPECT_EQ(neprectenych(), 1);
    terminal::smazZnackuOkna();

    // The online side refuses the mark: "inter.err", the window closes; the change is applied
    // and stays unread, and the next receive marks it without writing it again.
    online.admin().exec(QStringLiteral("CREATE TRIGGER jed BEFORE UPDATE ON zmeny FOR EACH ROW"
                                       " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'zamceno'"));
    boxy = stiskni({QStringLiteral("příjem")},
                   {{QStringLiteral("Nastala chyba SQL. Opakujte přenos."), 1}, {QStringLiteral("zamceno"), 1}});
    EXPECT_EQ(boxy.value(0).icon, platform::DotazIcon::Warning);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("prog/inter.err"))));
    EXPECT_EQ(neprectenych(), 1);
    EXPECT_EQ(kody(QDate(2026, 10, 27)), QStringLiteral("i|0"));
    EXPECT_EQ(number(conn, QStringLiteral("select count(*) from zmeny")), 1);

    online.admin().exec(QStringLiteral("DROP TRIGGER jed"));
    stiskni({QStringLiteral("příjem")}, {{QStringLiteral("Změny zapsány."), 2}});
    EXPECT_EQ(neprectenych(), 0);
    EXPECT_EQ(number(conn, QStringLiteral("select count(*) from zmeny")), 1);
}

// The road of a day: the clerk uploads, the diner cancels Wednesday's lunch on the site, the
// upload waits for the receive, the receive writes the cancellation, and October's bill is
// one lunch less.
TEST_P(PrijemOknaTestBothWays, CestaDne)
{
    const QDate streda(2026, 10, 28);
    conn.exec(QStringLiteral("UPDATE zaci SET trida='5A' WHERE id=1"));
    conn.exec(QStringLiteral("INSERT INTO ceny (srok, trida, sazba, vars, dph) VALUES ('20262027', '5A', 25.00, '105', 15)"));
    conn.exec(QStringLiteral("UPDATE dni SET m10=22"));
    conn.exec(QStringLiteral("UPDATE jidlo SET sazba=25.00 WHERE id=1 AND jidlo=1"));
    EXPECT_EQ(vyuctovani(), QStringLiteral("550.00"));

    stiskni({QStringLiteral("odeslání")}, {{QStringLiteral("Přenos (odeslání) bez chyby. Odesláno 1"), 1}});
    const QString obj = QStringLiteral("select OBJ from objed where ID=1 and JIDLO='1' and DATUM='2026-10-28'");
    EXPECT_EQ(rows(onlineConn, obj), QStringList{QStringLiteral("1")});

    zmenaNaWebu(online, 1, QStringLiteral("2026-10-28"), QStringLiteral("1"), QStringLiteral("0"));
    stiskni({QStringLiteral("odeslání")}, {{QStringLiteral("Na serveru jsou změny, proveďte příjem dat."), 1}});

    const QList<platform::ShownBox> boxy =
        stiskni({QStringLiteral("příjem"), QStringLiteral("odeslání")},
                {{QStringLiteral("Změny zapsány."), 2}, {QStringLiteral("Přenos (odeslání) bez chyby. Odesláno 1"), 1}});
    EXPECT_EQ(boxy.value(0).buttons, QStringList({QStringLiteral("Protokol"), QStringLiteral("OK")}));
    EXPECT_EQ(boxy.value(0).icon, platform::DotazIcon::Info);
    EXPECT_EQ(kody(streda), QStringLiteral("i|0"));
    EXPECT_EQ(rows(conn, QStringLiteral("select id, datum, obj_p, obj_n, odkud from zmeny")),
              QStringList{QStringLiteral("1|2026-10-28|1|0|i")});
    EXPECT_EQ(neprectenych(), 0);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("prog/izmeny.txt"))));
    EXPECT_EQ(rows(onlineConn, obj), QStringList{QStringLiteral("0")});

    EXPECT_EQ(vyuctovani(), QStringLiteral("525.00"));
}

}  // namespace
