// A pass of the unattended mode over stored groups the card record cannot carry (older data).

#include "exchange/cardrecord.h"
#include "exchange/terminalfiles.h"
#include "platform/base/files.h"
#include "tests/support/qstring_print.h"
#include "tests/exchange/mealmonth_codes.h"
#include "tests/exchange/online/online_fixture.h"
#include "tests/exchange/online/online_site.h"
#include "tests/exchange/terminal_standin.h"

#include <QDir>

namespace {

using testsupport::zmenaNaWebu;

// Today is Monday 26 October 2026; this morning's full send opened the window on that day.
class AutomatVstupyTest : public testsupport::OnlineTest {
protected:
    AutomatVstupyTest() : standIn(path(QStringLiteral("c/regina")))
    {
        // The terminal folder c/regina is made, then the marker dates today's window from Monday
        // 26 October at 7:00.
        QDir(path(QStringLiteral("c"))).mkpath(QStringLiteral("regina"));
        terminal::zapisZnackuOkna(QDateTime(QDate(2026, 10, 26), QTime(7, 0)), QDate(2026, 10, 26));
    }

    void zak(int id, const QString &trida, const QString &jmeno, const QString &karta, const QString &skupina)
    {
        addDiner(id, 1);
        conn.exec(QStringLiteral("UPDATE zaci SET trida=?, jmeno=?, karta=?, skupina=? WHERE srok=? AND id=?"), trida, jmeno,
                  karta, skupina, kSrok, id);
        // Every chip starts on the terminal with group 1 and the days 11111**11111**, so a sent
        // record shows what the pass changed.
        standIn.cards[karta] = terminal::zaznamKarty(karta, QStringLiteral("1"), QStringLiteral("11111**11111**"),
                                                     terminal::jmenoJedneKarty(jmeno));
        // Each diner gets one web change for Tuesday 27 October, obj_p 1 and obj_n 0.
        zmenaNaWebu(online, id, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
    }

    TerminalStandIn standIn;
};

// Each diner whose group is no whole number is named in the log and left out; the others are
// sent and the pass ends as usual.
TEST_F(AutomatVstupyTest, AGroupThatIsNoNumberIsLoggedWithTheDinerAndThePassGoesOn)
{
    struct Pripad {
        int id;
        const char *trida;
        const char *jmeno;
        const char *karta;
        const char *skupina;
    };
    // The three groups that are no whole number: a letter, an empty text and a lone minus sign.
    const Pripad spatne[] = {
        {1, "3.A", "Adam Novák", "AB12CD34", "A"},
        {2, "4.B", "Šárka Žlutá", "00001111", ""},
        {3, "5.C", "Jan Mínus", "00002222", "-"},
    };
    for (const Pripad &p : spatne)
        zak(p.id, QString::fromUtf8(p.trida), QString::fromUtf8(p.jmeno), QString::fromUtf8(p.karta),
            QString::fromUtf8(p.skupina));
    zak(4, QStringLiteral("2.A"), QStringLiteral("Jiří Čech"), QStringLiteral("J0000042"), QStringLiteral("2"));

    // The skipped diners produce no message of the pass; they are reported only in the log.
    EXPECT_EQ(pruchodAutomatu(), QStringList());

    const QStringList log = platform::readTextLines(path(QStringLiteral("c/terminal.lin")));
    for (const Pripad &p : spatne) {
        SCOPED_TRACE(p.jmeno);
        // filter() matches a substring, so whatever the log writes before this text does not
        // matter.
        const QString radek = QStringLiteral(" karta nezapsána, id %1, %2 %3: Skupina „%4“ není celé číslo.")
                                  .arg(p.id)
                                  .arg(QString::fromUtf8(p.trida), QString::fromUtf8(p.jmeno), QString::fromUtf8(p.skupina));
        EXPECT_EQ(log.filter(radek).size(), 1) << log.join(u'\n').toStdString();
        // The diner's day is still written in the meal month, though the card was not.
        EXPECT_EQ(kodyDne(conn, kSrok, p.id, QDate(2026, 10, 27)), "i|0") << "the change itself is applied";
    }
    QStringList zaznamy;
    for (const QStringList &pozadavek : standIn.requests) {
        // Requests whose first field starts with P0001 are left out; each remaining request is
        // joined with '|'.
        if (!pozadavek.value(0).startsWith(QStringLiteral("P0001")))
            zaznamy << pozadavek.join(u'|');
    }
    // Only diner 4 is sent: chip J0000042, group 2, and the second day character turned from 1 to
    // 0 by the change of 27 October, the day after the window's Monday; then 28 '*' and the padded
    // name.
    EXPECT_EQ(zaznamy, QStringList(QStringLiteral("Q0001J00000422") + QStringLiteral("10111**11111**") + QString(28, u'*')
                                   + QStringLiteral("JiriCech      ")));
    // Every web change is marked read, also those of the skipped diners.
    EXPECT_EQ(rows(onlineConn, QStringLiteral("select count(*) from zmeny where precteno is null")), QStringList("0"));
    EXPECT_EQ(rows(onlineConn, QStringLiteral("select PRECTENO is not null from skola where ICO='70985103'")),
              QStringList("1"))
        << "the pass ends with its closing script";
}

}  // namespace
