// Two workstations saving diners with one pupil number in one class: the number is checked
// again under the diners' lock, in the save's transaction, so one is stored and the other
// refused with the card's message.

#include "common/register.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QThread>

#include <optional>
#include <thread>

using namespace testsupport;

namespace {

const QString kSrok = QStringLiteral("20262027");

// Class 5A holds Malá Eva (8) with number 2; zeros and an old duplicate of 3 stay as they are.
class CisloZakaSoubehTest : public SchoolDbTest {
protected:
    CisloZakaSoubehTest()
    {
        school.run(QStringLiteral("INSERT INTO zaci (id, srok, jmeno, trida, cislo_zaka) VALUES"
                                  " (8, '20262027', 'Malá Eva', '5A', 2), (9, '20262027', 'Bílý Ota', '5A', 0),"
                                  " (10, '20262027', 'Černá Ivana', '5A', 0), (11, '20262027', 'Dvořák Karel', '5A', 3),"
                                  " (12, '20262027', 'Dvořák Petr', '5A', 3)"));
    }

    // One workstation's save of number 7 in 5A: a new diner (id 0) or diner id taking it.
    static void uloz(db::Connection &c, int id)
    {
        const common::CisloZaka cislo{kSrok, QStringLiteral("5A"), 7};
        if (id == 0)
            common::zalozStravnika(c, cislo, [&c](int noveId) {
                c.exec(QStringLiteral("INSERT INTO zaci (id, srok, jmeno, trida, cislo_zaka) VALUES (?, '20262027', 'Nový', '5A', 7)"),
                       noveId);
            });
        else
            common::ulozStravnika(c, id, cislo, [&c, id] {
                c.exec(QStringLiteral("UPDATE zaci SET cislo_zaka=7 WHERE srok='20262027' AND id=?"), id);
            });
    }
};

// B presses "Zapsat" while A is in the middle of its save (A holds the lock, its row not yet
// committed). Whatever B read before, it is refused once A has committed; A's number stands.
TEST_F(CisloZakaSoubehTest, TwoCardsWithOneNumberStoreOneAndRefuseTheOther)
{
    const struct {
        const char *nazev;
        int a, b;   // 0: a new diner
    } pripady[] = {{"two new diners", 0, 0}, {"an existing diner, then a new one", 8, 0},
                   {"a new diner, then an existing one", 0, 9}, {"two existing diners", 9, 10}};
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.nazev);
        conn.exec(QStringLiteral("UPDATE zaci SET cislo_zaka=IF(id=8, 2, IF(id IN (11, 12), 3, 0))"));
        conn.exec(QStringLiteral("DELETE FROM zaci WHERE id > 12"));
        std::optional<std::thread> b;
        QString chybaB;
        bool ulozenoB = false;
        const auto stanB = [&] {
            db::Connection c(school.settings());
            try {
                uloz(c, p.b);
                ulozenoB = true;
            } catch (const common::CisloZakaObsazeno &e) {
                chybaB = QString::fromUtf8(e.what());
            }
        };
        const common::CisloZaka cislo{kSrok, QStringLiteral("5A"), 7};
        int idA = p.a;
        const auto zapisA = [&] {
            b.emplace(stanB);
            QThread::msleep(150);   // B meanwhile gets as far as it can
            if (p.a == 0)
                conn.exec(QStringLiteral("INSERT INTO zaci (id, srok, jmeno, trida, cislo_zaka) VALUES (?, '20262027', 'Nový', '5A', 7)"),
                          idA);
            else
                conn.exec(QStringLiteral("UPDATE zaci SET cislo_zaka=7 WHERE srok='20262027' AND id=?"), p.a);
        };
        if (p.a == 0)
            common::zalozStravnika(conn, cislo, [&](int noveId) {
                idA = noveId;
                zapisA();
            });
        else
            common::ulozStravnika(conn, p.a, cislo, zapisA);
        b->join();

        EXPECT_FALSE(ulozenoB);
        EXPECT_TRUE(chybaB.startsWith(QStringLiteral("Toto číslo žáka již existuje!\nČíslo 7 má ve třídě 5A už "))) << chybaB.toStdString();
        EXPECT_EQ(firstValue(conn, QStringLiteral("select group_concat(id) from zaci where trida='5A' and cislo_zaka=7")),
                  QString::number(idA));
    }
}

// The check under the lock refuses another diner's number, as the card's own check does (also
// where old data holds it twice); the diner's own number and zeros pass.
TEST_F(CisloZakaSoubehTest, OnlyAnotherDinersNumberIsRefused)
{
    const struct {
        const char *nazev;
        int id, cislo;
        bool odmitnuto;
        const char *drzi;
    } pripady[] = {{"own number", 8, 2, false, ""},
                   {"another's number", 9, 2, true, "Malá Eva (id 8)"},
                   {"zero", 9, 0, false, ""},
                   {"a number old data holds twice", 11, 3, true, "Dvořák Petr (id 12)"},
                   {"a free number", 9, 5, false, ""}};
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.nazev);
        bool zapsano = false;
        try {
            common::ulozStravnika(conn, p.id, {kSrok, QStringLiteral("5A"), p.cislo}, [&] { zapsano = true; });
        } catch (const common::CisloZakaObsazeno &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(p.drzi))) << e.what();
        }
        EXPECT_EQ(zapsano, !p.odmitnuto);
        EXPECT_FALSE(conn.inTransaction());
    }
}

}  // namespace
