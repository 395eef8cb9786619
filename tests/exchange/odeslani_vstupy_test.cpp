// The full send to the meal terminals over stored chips and groups the card record cannot carry.

#include "exchange/terminaltransfers.h"

#include "terminal_fixture.h"
#include "terminal_standin.h"
#include "tests/support/testdb.h"

namespace {

// Wednesday 25 March 2026: the window runs from 23 March to 5 April.
class OdeslaniVstupyTest : public testsupport::SchoolDbTest, public CRoot {
protected:
    void SetUp() override
    {
        // Diner 1's chip has six characters and diner 3's group is a letter; diner 2 is valid. The
        // cross join with seq_3_to_4 gives each diner meal months 3 and 4 of 2026, which covers
        // the March to April window.
        school.run(QStringLiteral(
            "insert into zaci (srok, id, jmeno, trida, karta, skupina) values"
            " ('20252026',1,'Krátký Čip','5A','SHORT1','2'), ('20252026',2,'Dobrý Jan','5A','11112222','1'),"
            " ('20252026',3,'Písmenná Skupina','6B','33334444','A');"
            "insert into jidlo (srok, id, mesic, rok, jidlo) select '20252026', z.id, m.seq, 2026, 1"
            " from zaci z, seq_3_to_4 m;"));
    }

    bool odeslani()
    {
        // Only the first callback is set: every error text goes into chyby.
        return terminal::PrenosyTerminalu(conn, QStringLiteral("20252026"), cesta,
                                          {[this](const QString &t) { chyby << t; }, {}, {}})
            .Odeslani();
    }

    // The clock is fixed to Wednesday 25 March 2026 at 7:30 for the whole test.
    platform::FakeTime time{QDateTime(QDate(2026, 3, 25), QTime(7, 30))};
    TerminalStandIn terminal{local("regina")};
    QStringList chyby;
};

TEST_F(OdeslaniVstupyTest, StoredBadChipAndGroupNameTheirDinersAndNothingIsSent)
{
    // One bad diner stops the whole send: both bad diners are named in one error text, the
    // terminal gets no request and no window marker is written.
    EXPECT_FALSE(odeslani());
    ASSERT_EQ(chyby.size(), 1);
    EXPECT_EQ(chyby.first(),
              QStringLiteral("Do terminálů se nic neodeslalo: tito strávníci mají na kartě strávníka chybný čip nebo "
                             "skupinu. Opravte je a odešlete znovu.\n")
                  + QStringLiteral("5A Krátký Čip: Čip „SHORT1“ nemá 8 znaků. Opravte jej (8 znaků, jak je dá čtečka "
                                   "tlačítkem „Č“), nebo jej smažte.\n")
                  + QStringLiteral("6B Písmenná Skupina: Skupina „A“ není celé číslo. Napište číslo skupiny (jen "
                                   "číslice), nebo ji vyberte tlačítkem „?“."));
    EXPECT_TRUE(terminal.requests.isEmpty());
    EXPECT_FALSE(exists("regina/_kdy.slo"));

    // Mended on their cards, the send goes through with all three.
    school.run(QStringLiteral("update zaci set karta='AAAA1111' where id=1; update zaci set skupina='3' where id=3;"));
    chyby.clear();
    EXPECT_TRUE(odeslani());
    EXPECT_TRUE(chyby.isEmpty()) << chyby.join(u'\n').toStdString();
    // With both mended, the chips are sent in id order.
    EXPECT_EQ(terminal.chips, QStringList({"AAAA1111", "11112222", "33334444"}));
}

} // namespace
