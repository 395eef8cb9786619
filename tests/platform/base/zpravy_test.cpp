// What work under a server lock has to tell the clerk waits until the lock is let go, also when
// the work fails; and every test refuses a box shown while its thread holds a lock.

#include "platform/db/connection.h"
#include "platform/db/zamek.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/zamky.h"
#include "platform/base/zpravy.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <stdexcept>

using namespace testsupport;

namespace {

const QString kDruh = QStringLiteral("zkouska");

class ZpravyPoZamkuTest : public SchoolDbTest {
protected:
    // Whether another workstation gets the lock now.
    bool jinaStaniceZiska()
    {
        db::Connection jina(school.settings());
        db::Zamek zamek(jina, kDruh);
        return zamek.ziskej();
    }

    // Shows each message as a box, noting whether the lock was free meanwhile.
    platform::UkazZpravu ukaz()
    {
        return [this](const platform::Zprava &z) {
            volnoPriBoxu << (platform::drzeneZamky() == 0 && jinaStaniceZiska());
            if (z.icon == platform::DotazIcon::Info)
                platform::showMessage(z.text);
            else
                platform::showError(z.text);
        };
    }

    QList<bool> volnoPriBoxu;
};

TEST_F(ZpravyPoZamkuTest, MessagesWaitUntilTheLockIsLetGoAlsoWhenTheWorkFails)
{
    struct Pripad {
        const char *nazev;
        bool selze;
    };
    for (const Pripad &p : {Pripad{"work done", false}, Pripad{"work fails", true}}) {
        SCOPED_TRACE(p.nazev);
        volnoPriBoxu.clear();
        platform::ScriptedAnswers boxy;
        boxy.expect(QStringLiteral("nenašel strávníka, ID 9")).expect(QStringLiteral("Zapsáno 2"));
        bool chyba = false;
        int vysledek = 0;
        try {
            vysledek = platform::poZamku(
                [&](platform::Zpravy &zpravy) {
                    db::Zamek zamek(conn, kDruh);
                    EXPECT_TRUE(zamek.ziskej());
                    zpravy << QStringLiteral("nenašel strávníka, ID 9");
                    zpravy.pridej(QStringLiteral("Zapsáno 2"), platform::DotazIcon::Info);
                    if (p.selze)
                        throw std::runtime_error("spojení přerušeno");
                    return 2;
                },
                ukaz());
        } catch (const std::runtime_error &e) {
            chyba = true;
            EXPECT_STREQ(e.what(), "spojení přerušeno");
            EXPECT_EQ(boxy.shown().size(), 2) << "the messages came before the error";
        }
        EXPECT_EQ(chyba, p.selze);
        EXPECT_EQ(vysledek, p.selze ? 0 : 2);
        EXPECT_EQ(boxy.pending(), 0);
        ASSERT_EQ(boxy.shown().size(), 2);
        EXPECT_EQ(boxy.shown().at(0).kind, platform::ShownBox::Error);
        EXPECT_EQ(boxy.shown().at(1).kind, platform::ShownBox::Message);
        EXPECT_EQ(volnoPriBoxu, QList<bool>({true, true}));
    }
}

// The check needs no asking: a script refuses a box under a lock unless the test allows it.
TEST_F(ZpravyPoZamkuTest, EveryScriptRefusesABoxUnderALockUnlessAllowed)
{
    QStringList chyby;
    platform::ScriptedAnswers boxy([&](const QString &chyba) { chyby << chyba; });
    boxy.expect(QStringLiteral("pod zámkem")).expect(QStringLiteral("dialog drží zámek"));
    db::Zamek zamek(conn, kDruh);
    ASSERT_TRUE(zamek.ziskej());
    platform::showMessage(QStringLiteral("pod zámkem"));
    {
        const platform::BoxyPodZamkem povoleno;
        platform::showMessage(QStringLiteral("dialog drží zámek"));
    }
    EXPECT_EQ(chyby, QStringList{QStringLiteral("box \"pod zámkem\" shown while a server lock is held")});
    EXPECT_EQ(boxy.pending(), 0);
}

}  // namespace
