// Work that waits under a lock or in a transaction takes no input meanwhile; and every test
// refuses a box or a modal window shown while its thread holds either.

#include "platform/base/clock.h"
#include "platform/base/zamky.h"
#include "platform/db/transaction.h"
#include "platform/db/zamek.h"
#include "platform/widgets/busyscope.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <optional>
#include <stdexcept>

using namespace testsupport;

namespace {

// A window like the card: buttons, a menu, an edit, Escape closes it.
struct Okno {
    QDialog dialog;
    QPushButton *smazat;
    QPushButton *vypnute;
    QLineEdit *edit;
    QAction *akce;
    int smazano = 0;
    int nastaveni = 0;

    Okno()
    {
        auto *layout = new QVBoxLayout(&dialog);
        auto *menu = new QMenuBar(&dialog);
        akce = menu->addMenu(QStringLiteral("Servis"))->addAction(QStringLiteral("Nastavení"));
        akce->setShortcut(Qt::Key_F9);
        QObject::connect(akce, &QAction::triggered, &dialog, [this] { ++nastaveni; });
        layout->setMenuBar(menu);
        edit = new QLineEdit(&dialog);
        smazat = new QPushButton(QStringLiteral("Smazat"), &dialog);
        vypnute = new QPushButton(QStringLiteral("Zapsat"), &dialog);
        vypnute->setEnabled(false);
        layout->addWidget(edit);
        layout->addWidget(smazat);
        layout->addWidget(vypnute);
        QObject::connect(smazat, &QPushButton::clicked, &dialog, [this] { ++smazano; });
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        edit->setFocus();
    }
};

TEST(BusyScope, TheWindowTakesNoInputMeanwhileAndAllComesBackAlsoAfterAThrow)
{
    for (const bool selze : {false, true}) {
        SCOPED_TRACE(selze ? "the work throws" : "the work ends");
        Okno o;
        try {
            const platform::BusyScope busy(o.edit);
            EXPECT_FALSE(platform::clickButton(o.dialog, QStringLiteral("Smazat")));
            EXPECT_FALSE(o.dialog.findChild<QMenuBar *>()->isEnabled());
            QTest::keyClick(&o.dialog, Qt::Key_F9);
            EXPECT_EQ(o.nastaveni, 0) << "the menu's key";
            QTest::keyClick(&o.dialog, Qt::Key_Escape);
            EXPECT_TRUE(o.dialog.isVisible()) << "Escape";
            o.dialog.close();
            EXPECT_TRUE(o.dialog.isVisible()) << "close box";
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            {
                const platform::BusyScope vnoreny(&o.dialog);
            }
            EXPECT_FALSE(o.smazat->isEnabled()) << "an inner scope ends inside the outer one";
            if (selze)
                throw std::runtime_error("spojení přerušeno");
        } catch (const std::runtime_error &) {
        }
        EXPECT_EQ(o.smazano, 0);
        EXPECT_TRUE(o.smazat->isEnabled());
        EXPECT_FALSE(o.vypnute->isEnabled()) << "a button off before stays off";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(o.edit->hasFocus());
        EXPECT_TRUE(platform::clickButton(o.dialog, QStringLiteral("Smazat")));
        EXPECT_EQ(o.smazano, 1);
        QTest::keyClick(&o.dialog, Qt::Key_F9);
        EXPECT_EQ(o.nastaveni, 1);
        o.dialog.close();
        EXPECT_FALSE(o.dialog.isVisible());
    }
}

// The window's own state comes back: a dialog whose owner was off meanwhile (a modal window
// over it) is not left off for good once the owner is on again.
TEST(BusyScope, AWindowWhoseOwnerWasOffIsUsableAfterAScope)
{
    QWidget vlastnik;
    vlastnik.show();
    Okno o;
    o.dialog.setParent(&vlastnik, o.dialog.windowFlags());
    o.dialog.show();
    vlastnik.setEnabled(false);
    ASSERT_FALSE(o.dialog.isEnabled());
    {
        const platform::BusyScope busy(&o.dialog);
    }
    vlastnik.setEnabled(true);
    EXPECT_TRUE(o.dialog.isEnabled());
    EXPECT_TRUE(platform::clickButton(o.dialog, QStringLiteral("Smazat")));
    EXPECT_EQ(o.smazano, 1);
}

const QString kDruh = QStringLiteral("zkouska");

class CekaniTest : public SchoolDbTest {};

// Whatever waits (a lock polled, a real wait, a progress repaint), no window takes the clerk's
// clicks or keys meanwhile, without any busy scope; they are dropped, not kept for later. A
// window opened inside the wait has a loop of its own and takes them.
TEST_F(CekaniTest, ClicksAndKeysQueuedDuringAWaitReachNothing)
{
    db::Connection jina(school.settings());
    db::Zamek ciziZamek(jina, kDruh);
    ASSERT_TRUE(ciziZamek.ziskej());
    db::Zamek zamek(conn, kDruh);

    struct Pripad {
        const char *nazev;
        std::function<void()> cekej;
    };
    const Pripad pripady[] = {
        {"a lock another workstation holds, polled",
         [&] {
             const platform::FakeTime cas(QDateTime(QDate(2026, 9, 1), QTime(8, 0)));
             EXPECT_FALSE(zamek.ziskej(500));
         }},
        {"a wait on the real clock", [] { platform::Waits::wait(20); }},
        {"a progress repaint", [] { platform::processMessages(); }},
    };
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.nazev);
        Okno o;
        int vlastniOkno = 0;
        QTimer::singleShot(0, [&] {
            QTest::mouseClick(o.smazat, Qt::LeftButton);
            QTest::keyClick(&o.dialog, Qt::Key_F9);
            QTest::keyClicks(o.edit, QStringLiteral("12"));
            // A window inside the wait, with a loop of its own as a modal one has.
            QWidget okno;
            auto *ok = new QPushButton(QStringLiteral("OK"), &okno);
            okno.show();
            QEventLoop smycka;
            QObject::connect(ok, &QPushButton::clicked, &smycka, [&] {
                ++vlastniOkno;
                smycka.quit();
            });
            QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
            QTimer::singleShot(2000, &smycka, &QEventLoop::quit);   // should the click not get there
            smycka.exec();
        });
        p.cekej();
        EXPECT_EQ(o.smazano, 0);
        EXPECT_EQ(o.nastaveni, 0) << "the menu's key";
        EXPECT_EQ(o.edit->text(), QString());
        EXPECT_EQ(vlastniOkno, 1) << "a window opened inside the wait";

        QCoreApplication::processEvents();
        EXPECT_EQ(o.smazano, 0) << "nothing was kept for later";
        QApplication::setActiveWindow(&o.dialog);
        o.edit->setFocus();
        QTest::mouseClick(o.smazat, Qt::LeftButton);
        QTest::keyClick(&o.dialog, Qt::Key_F9);
        QTest::keyClicks(o.edit, QStringLiteral("12"));
        EXPECT_EQ(o.smazano, 1) << "once the wait is over";
        EXPECT_EQ(o.nastaveni, 1);
        EXPECT_EQ(o.edit->text(), QStringLiteral("12"));
    }
}

class PodZamkemTest : public SchoolDbTest {};

// A box or a modal window opened while this workstation holds a lock or a transaction fails
// the test; another workstation's stand-in lock counts only while it is held.
TEST_F(PodZamkemTest, ABoxOrModalWindowUnderALockOrTransactionFailsTheTest)
{
    enum class Drzi { Nic, Zamek, Transakce, CiziZamek, CiziPusteny, PovolenyBox };
    struct Pripad {
        const char *nazev;
        Drzi drzi;
        const char *chyba;   // what the failure names; empty: no failure
    };
    const Pripad pripady[] = {
        {"nothing held", Drzi::Nic, ""},
        {"own lock", Drzi::Zamek, "a server lock"},
        {"own transaction", Drzi::Transakce, "a transaction"},
        {"another workstation's lock while held", Drzi::CiziZamek, ""},
        {"another workstation's lock after it let go, own lock held", Drzi::CiziPusteny, "a server lock"},
        {"the test allows it", Drzi::PovolenyBox, ""},
    };
    for (const Pripad &p : pripady) {
        for (const bool okno : {false, true}) {
            SCOPED_TRACE(std::string(p.nazev) + (okno ? ", modal window" : ", box"));
            QStringList chyby;
            platform::ScriptedAnswers boxy([&](const QString &chyba) { chyby << chyba; });
            if (!okno)
                boxy.expect(QStringLiteral("Hotovo."));
            platform::ModalDriver driver([](QDialog &d) { d.accept(); });

            db::Connection jina(school.settings());
            db::Zamek ciziZamek(jina, kDruh + QStringLiteral("B"));
            const platform::CiziZamek stanice([&ciziZamek] { return ciziZamek.drzi(); });
            db::Zamek zamek(conn, kDruh);
            std::optional<db::Transaction> transakce;
            std::optional<platform::BoxyPodZamkem> povoleno;
            switch (p.drzi) {
            case Drzi::Nic:
                break;
            case Drzi::Zamek:
                ASSERT_TRUE(zamek.ziskej());
                break;
            case Drzi::Transakce:
                transakce.emplace(conn);
                break;
            case Drzi::CiziZamek:
                ASSERT_TRUE(ciziZamek.ziskej());
                break;
            case Drzi::CiziPusteny:
                ASSERT_TRUE(ciziZamek.ziskej());
                ASSERT_TRUE(zamek.ziskej());
                ciziZamek.uvolni();
                break;
            case Drzi::PovolenyBox:
                ASSERT_TRUE(zamek.ziskej());
                transakce.emplace(conn);
                povoleno.emplace();
                break;
            }
            QDialog nastaveni;
            nastaveni.setWindowTitle(QStringLiteral("Nastavení"));
            if (okno)
                EXPECT_EQ(platform::showModal(nastaveni), QDialog::Accepted);
            else
                platform::showMessage(QStringLiteral("Hotovo."));

            const QString ceho = okno ? QStringLiteral("modal window \"Nastavení\" opened")
                                      : QStringLiteral("box \"Hotovo.\" shown");
            if (*p.chyba)
                EXPECT_EQ(chyby, QStringList{ceho + QStringLiteral(" while %1 is held").arg(QLatin1String(p.chyba))});
            else
                EXPECT_EQ(chyby, QStringList{});
            EXPECT_EQ(boxy.pending(), 0);
        }
    }
    EXPECT_EQ(platform::otevreneTransakce(), 0) << "every transaction counted off again";
}

// Only the outermost guard opens a transaction; a rollback and a failed commit count it off too.
TEST_F(PodZamkemTest, TheTransactionCountFollowsTheOutermostGuard)
{
    {
        db::Transaction vnejsi(conn);
        EXPECT_EQ(platform::otevreneTransakce(), 1);
        {
            db::Transaction vnitrni(conn);
            EXPECT_EQ(platform::otevreneTransakce(), 1);
            vnitrni.commit();
        }
        vnejsi.commit();
        EXPECT_EQ(platform::otevreneTransakce(), 0);
    }
    {
        db::Transaction vnejsi(conn);
        { db::Transaction vnitrni(conn); }   // rolled back: the outer one is doomed
        EXPECT_THROW(vnejsi.commit(), db::DbError);
        EXPECT_EQ(platform::otevreneTransakce(), 0);
    }
    {
        db::Transaction bez(conn);
    }
    EXPECT_EQ(platform::otevreneTransakce(), 0);
}

}  // namespace
