// A receive or an unattended pass that ends half-way: at chosen steps the school's session is
// killed or the work stops, and a child process running them is killed at random moments. The
// next receive or pass writes every change once and marks them all read: nothing is lost,
// nothing doubled. What the clerk must be told of the changes written reaches him even when a
// later one fails.

#include "exchange/onlinedownload.h"
#include "exchange/terminalfiles.h"
#include "exchange/tfinternet.h"
#include "exchange/unattendedpass.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/base/zpravy.h"
#include "tests/support/qstring_print.h"
#include "tests/exchange/mealmonth_codes.h"
#include "tests/exchange/online/dve_stanice.h"
#include "tests/exchange/online/online_site.h"
#include "tests/exchange/terminal_standin.h"

#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

namespace {

using namespace exchange;
using testsupport::zmenaNaWebu;

// The work ends here, as when the program is closed by force.
struct Konec {};

// Diners 1 to 4 with both meal kinds.
class PreruseniTest : public testsupport::DveStanice {
protected:
    PreruseniTest()
    {
        addDiner(3, 2);
        addDiner(4, 2);
    }

    void znovu()
    {
        conn.exec(QStringLiteral("DELETE FROM zmeny"));
        conn.exec(QStringLiteral("UPDATE jidlo SET den27='', jidlo27='', den28='', jidlo28='', den29='', jidlo29=''"));
        online.run(QStringLiteral("DELETE FROM zmeny; UPDATE skola SET PRECTENO=NULL;"));
    }

    // The server's administrator ends the session this workstation's school connection runs.
    void ukonciSkolu()
    {
        const QString sezeni = conn.selectTexts(QStringLiteral("select CONNECTION_ID()")).value(0).value(0);
        testsupport::killSession(school.admin(), sezeni);
    }

    // The online scripts; before and after each, whether it is the one that marks the changes read.
    SkriptOnline spoustec(std::function<void(bool oznaceni)> pred = {}, std::function<void(bool oznaceni)> po = {})
    {
        const auto oznaceni = [](const QStringList &radky) {
            return radky.join(u' ').contains(QStringLiteral("UPDATE skola SET precteno"));
        };
        return skript(
            onlineConn, [=](const QStringList &radky) { if (pred) pred(oznaceni(radky)); },
            [=](const QStringList &radky) { if (po) po(oznaceni(radky)); });
    }

    // A receive as the exchange window runs it, or a pass without a terminal folder.
    void probehni(bool automat, const SkriptOnline &spust, const ZapisZmen::PoZapisu &poZapisu = {})
    {
        platform::Zpravy zpravy;
        if (automat) {
            PruchodAutomatu(conn, onlineConn, kSrok, kIco, QString(), spust).probehni(zpravy, poZapisu);
            return;
        }
        PrijemOnline prijem(conn, onlineConn, kSrok, kIco, spust);
        if (prijem.pocetNeprectenych() != 0)
            prijem.prijmi(zpravy, poZapisu);
    }

    // Every change of the site written once: one journal row for each change of a diner of the
    // school, the last change of each day in its codes, and nothing left unread.
    void kazdaJednou()
    {
        EXPECT_EQ(rows(onlineConn, QStringLiteral("select ident from zmeny where precteno is null")), QStringList());
        QStringList ocekavanyDenik;
        QHash<QString, QString> posledni;   // "id|datum|jidlo": the codes the last change leaves
        for (const QString &r : rows(onlineConn, QStringLiteral("select ident, id, datum, jidlo, obj_n from zmeny"
                                                                " where id between 1 and 4 order by ident"))) {
            const QStringList z = r.split(u'|');
            ocekavanyDenik << z[0] + QStringLiteral("|1");
            posledni[z[1] + u'|' + z[2] + u'|' + z[3]] = z[4] == u"0" ? QStringLiteral("i|0") : u'|' + z[4];
        }
        EXPECT_EQ(rows(conn, QStringLiteral("select ident, count(*) from zmeny group by ident order by ident")),
                  ocekavanyDenik);
        for (auto it = posledni.cbegin(); it != posledni.cend(); ++it) {
            const QStringList k = it.key().split(u'|');
            EXPECT_EQ(kodyDne(conn, kSrok, k[0].toInt(), QDate::fromString(k[1], Qt::ISODate), k[2].toInt()), it.value())
                << it.key().toStdString();
        }
    }
};

// Cancellations, orders (one of a day cancelled before), another meal kind and a diner the
// school does not know, in the order the site wrote them.
void zmenyNaWebu(testsupport::TestDatabase &online)
{
    const struct {
        int id;
        const char *datum, *objP, *objN, *jidlo;
    } zmeny[] = {
        {1, "2026-10-27", "1", "0", "1"}, {2, "2026-10-27", "1", "0", "1"}, {1, "2026-10-29", "0", "2", "1"},
        {9, "2026-10-28", "0", "1", "1"}, {3, "2026-10-28", "0", "1", "2"}, {1, "2026-10-27", "0", "3", "1"},
    };
    for (const auto &z : zmeny)
        zmenaNaWebu(online, z.id, QString::fromLatin1(z.datum), QString::fromLatin1(z.objP), QString::fromLatin1(z.objN),
                    QStringLiteral("NULL"), QString::fromLatin1(z.jidlo));
}

TEST_F(PreruseniTest, EndedBetweenItsStepsTheNextReceiveOrPassWritesEachChangeOnce)
{
    enum Kdy { PoDruheZmene, PredOznacenim, PoOznaceni };
    const struct {
        const char *nazev;
        Kdy kdy;
        bool ukonciSkolu;   // else the work stops there
        bool chyba;         // the run ends with a failure
    } pripady[] = {
        {"school session killed after the second change is committed", PoDruheZmene, true, true},
        {"stopped after the second change is committed", PoDruheZmene, false, true},
        {"school session killed between the write and the mark", PredOznacenim, true, false},
        {"stopped between the write and the mark", PredOznacenim, false, true},
        {"school session killed right after the mark", PoOznaceni, true, false},
    };
    for (const bool automat : {false, true}) {
        for (const auto &p : pripady) {
            SCOPED_TRACE(std::string(automat ? "unattended pass, " : "receive, ") + p.nazev);
            znovu();
            zmenyNaWebu(online);
            bool stalo = false;
            const auto zasah = [&](Kdy kdy) {
                if (kdy != p.kdy || stalo)
                    return;
                stalo = true;
                if (!p.ukonciSkolu)
                    throw Konec();
                ukonciSkolu();
            };
            int zapsanych = 0;
            bool chyba = false;
            try {
                probehni(automat,
                         spoustec([&](bool oznaceni) { if (oznaceni) zasah(PredOznacenim); },
                                  [&](bool oznaceni) { if (oznaceni) zasah(PoOznaceni); }),
                         [&](const ZmenaOnline &, const QString &) {
                             if (++zapsanych == 2)
                                 zasah(PoDruheZmene);
                         });
            } catch (const Konec &) {
                chyba = true;
            } catch (const db::DbError &) {
                chyba = true;
            }
            EXPECT_TRUE(stalo);
            EXPECT_EQ(chyba, p.chyba);

            probehni(automat, spoustec());
            kazdaJednou();
        }
    }
}

// The pass ends after it wrote the online change and before it sent the diner to the terminal.
// The next pass reads the terminal's older day over it first: the change is written again (its
// journal row not twice: the pass's read writes none, so the journal still ends on it) and sent.
TEST_F(PreruseniTest, APassEndedBeforeItsSendWritesTheChangeAgainOverTheTerminalsOlderDay)
{
    const QString karta = QStringLiteral("AB12CD34");
    conn.exec(QStringLiteral("UPDATE zaci SET karta=?, skupina='1', jmeno='Adam Novák' WHERE srok=? AND id=1"), karta, kSrok);
    TerminalStandIn terminaly(path(QStringLiteral("c/regina")));
    terminaly.cards[karta] = QStringLiteral("Q0001") + karta + QStringLiteral("1") + QStringLiteral("11111**11111**")
                             + QString(28, u'*') + QStringLiteral("Jmeno         ");
    terminal::zapisZnackuOkna(QDateTime(QDate(2026, 10, 26), QTime(7, 0)), QDate(2026, 10, 26));   // sent this morning
    zmenaNaWebu(online, 1, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
    const auto pruchod = [this](const ZapisZmen::PoZapisu &poZapisu) {
        platform::Zpravy zpravy;
        PruchodAutomatu(conn, onlineConn, kSrok, kIco, QStringLiteral("c:\\regina\\"), skript(onlineConn))
            .probehni(zpravy, poZapisu);
    };

    EXPECT_THROW(pruchod([](const ZmenaOnline &, const QString &) { throw Konec(); }), Konec);
    EXPECT_EQ(kodyDne(conn, kSrok, 1, QDate(2026, 10, 27)), QStringLiteral("i|0"));
    EXPECT_EQ(terminaly.days(karta), QStringLiteral("11111**11111**")) << "not sent yet";

    pruchod({});
    EXPECT_EQ(kodyDne(conn, kSrok, 1, QDate(2026, 10, 27)), QStringLiteral("i|0"));
    EXPECT_EQ(terminaly.days(karta).mid(1, 1), QStringLiteral("0"));
    kazdaJednou();
}

// A workstation's receives and passes in a child process, each killed at a random moment: after
// a random number of changes committed, a little later still. New changes come between them.
TEST_F(PreruseniTest, AChildProcessKilledAtRandomMomentsLosesAndDoublesNothing)
{
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE("seed " + std::to_string(seed));
    QRandomGenerator nahoda(seed);
    const auto spojeni = [](const testsupport::TestDatabase &db, const QString &heslo) {
        const db::ConnectionSettings s = db.settings();
        return QStringList({QString::number(s.port), s.database, s.user, heslo}).join(u'|');
    };
    QProcessEnvironment prostredi = QProcessEnvironment::systemEnvironment();
    prostredi.insert(QStringLiteral("OBEDAR_DITE_SKOLA"), spojeni(school, QStringLiteral("839063")));
    prostredi.insert(QStringLiteral("OBEDAR_DITE_ONLINE"), spojeni(online, QStringLiteral("QXTvolbaka")));

    const char *kody[] = {"0", "1", "2", "3"};
    int zabito = 0;
    for (int kolo = 0; kolo < 6; ++kolo) {
        for (int i = 0; i < 10; ++i) {
            const QDate den = QDate(2026, 10, 26).addDays(nahoda.bounded(5));
            zmenaNaWebu(online, 1 + nahoda.bounded(5), den.toString(Qt::ISODate),
                        QString::fromLatin1(kody[nahoda.bounded(4)]), QString::fromLatin1(kody[nahoda.bounded(4)]),
                        QStringLiteral("NULL"), QString::number(1 + nahoda.bounded(2)));
        }
        const qint64 neprectenych = number(onlineConn, QStringLiteral("select count(*) from zmeny where precteno is null"));
        QProcess dite;
        dite.setProcessEnvironment(prostredi);
        dite.setWorkingDirectory(path(QStringLiteral("prog")));
        dite.start(QStringLiteral(PRIJEM_DITE), {QString::fromLatin1(nahoda.bounded(2) ? "automat" : "prijem")});
        ASSERT_TRUE(dite.waitForStarted());
        // Up to one past the last change: killed while it marks them read, or before.
        const int cil = nahoda.bounded(int(neprectenych) + 2);
        for (int radku = 0; radku < cil && dite.state() == QProcess::Running;) {
            if (!dite.waitForReadyRead(30000))
                break;
            while (dite.canReadLine())
                radku += dite.readLine().startsWith("z ") ? 1 : 0;
        }
        QThread::usleep(nahoda.bounded(3000));
        if (dite.state() == QProcess::Running) {
            dite.kill();
            ++zabito;
        }
        if (dite.state() != QProcess::NotRunning)
            ASSERT_TRUE(dite.waitForFinished(30000));
        if (dite.exitStatus() == QProcess::NormalExit)
            EXPECT_NE(dite.exitCode(), 2) << dite.readAll().toStdString();
    }
    EXPECT_GT(zabito, 0);

    // The killed session's lock goes when the server notices the process is gone.
    for (int pokus = 0;; ++pokus) {
        try {
            probehni(false, spoustec());
            break;
        } catch (const PrijemObsazen &) {
            ASSERT_LT(pokus, 200);
            QThread::msleep(50);
        }
    }
    kazdaJednou();
}

// The journal refuses a change after two that were written with something to tell: the clerk
// is told both, then of the failure.
TEST_F(PreruseniTest, WhatTheChangesWrittenBeforeAFailureTellReachesTheClerk)
{
    school.admin().exec(QStringLiteral("CREATE TRIGGER jed BEFORE INSERT ON zmeny FOR EACH ROW"
                                       " IF NEW.id = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'denik odmitnut'; END IF"));
    conn.exec(QStringLiteral("DELETE FROM jidlo WHERE id=1 AND mesic=11"));
    zmenaNaWebu(online, 9, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
    zmenaNaWebu(online, 1, QStringLiteral("2026-11-03"), QStringLiteral("1"), QStringLiteral("0"));
    zmenaNaWebu(online, 2, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));

    platform::ScriptedAnswers odpovedi;
    odpovedi.expect(QStringLiteral("nenašel strávníka, ID 9"))
        .expect(QStringLiteral("nenašel měsíc 11 , id 1"))
        .expectContains(QStringLiteral("denik odmitnut"));
    TFinternet form(ctx);
    platform::ModalDriver driver([&](QDialog &) {
        EXPECT_TRUE(platform::clickButton(form, QStringLiteral("příjem")));
        form.reject();
    });
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList(QStringLiteral("Internet")));
    EXPECT_EQ(odpovedi.pending(), 0);
    EXPECT_EQ(rows(onlineConn, QStringLiteral("select count(*) from zmeny where precteno is null")), QStringList("3"));
}

}  // namespace
