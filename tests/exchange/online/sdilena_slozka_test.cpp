// Workstations that share the program's current folder: the upload script's copy and the log of
// failed online scripts ("inter.err").

#include "exchange/intererr.h"
#include "exchange/tfinternet.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/files.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"
#include "tests/exchange/online/online_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <thread>

namespace {

QByteArray bajty(const QString &soubor)
{
    QFile f(soubor);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using SdilenaSlozkaTest = testsupport::OnlineTest;

// Another workstation writes its own "a.txt" while this one's upload runs: the copy in
// "c:\zalobds\" still holds the script this upload ran, with the date it was written.
TEST_F(SdilenaSlozkaTest, UploadCopyKeepsItsOwnScriptWhenAnotherWritesATxt)
{
    smallSchool();
    const QString aTxt = path(QStringLiteral("prog/a.txt"));
    QByteArray nase;
    QDateTime nasDatum;
    // A zero-interval timer fires from the event loop the modal window runs, so it plays the other
    // workstation while the upload is under way, polling until the upload's "a.txt" appears.
    QTimer jinaStanice;
    jinaStanice.setInterval(0);
    QObject::connect(&jinaStanice, &QTimer::timeout, [&] {
        if (!QFileInfo::exists(aTxt))
            return;
        // Stopped at once so the other workstation writes only once; the bytes and date taken
        // before the overwrite are what this upload wrote.
        jinaStanice.stop();
        nase = bajty(aTxt);
        nasDatum = QFileInfo(aTxt).lastModified();
        // Another school's query, backdated to 2020: a copy taken from "a.txt" after this point
        // would differ from what was captured in content and date.
        platform::writeTextLines(aTxt, {QStringLiteral("select * from skola WHERE ICO='11111111'")});
        QFile jiny(aTxt);
        ASSERT_TRUE(jiny.open(QIODevice::ReadWrite));
        jiny.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime);
    });
    jinaStanice.start();

    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Přenos (odeslání) bez chyby. Odesláno 2"));
    TFinternet form(ctx);
    platform::ModalDriver driver([&](QDialog &) {
        EXPECT_TRUE(platform::clickButton(form, QStringLiteral("odeslání")));
        EXPECT_TRUE(platform::clickButton(form, QStringLiteral("Zpět")));
    });
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList(QStringLiteral("Internet")));
    EXPECT_EQ(answers.pending(), 0);

    // An empty capture means the timer never saw the file during the upload, and the comparisons
    // below would then prove nothing.
    ASSERT_FALSE(nase.isEmpty()) << "the other workstation wrote while the upload ran";
    EXPECT_TRUE(nase.endsWith("commit;\r\n"));
    // The copy is named after the fixture's clock, 26.10.2026 10:15.
    const QString kopie = path(QStringLiteral("c/zalobds/20261026-1015.txs"));
    EXPECT_EQ(QString::fromLatin1(bajty(kopie)), QString::fromLatin1(nase));
    // Compared to the whole second, so sub-second parts of file times do not decide the result.
    EXPECT_EQ(QFileInfo(kopie).lastModified().toSecsSinceEpoch(), nasDatum.toSecsSinceEpoch());
    EXPECT_EQ(platform::readTextLines(aTxt), QStringList(QStringLiteral("select * from skola WHERE ICO='11111111'")))
        << "the other workstation's file is left alone";
}

// Two workstations log failed scripts into one "inter.err" at the same time: every entry of
// each is there whole, passwords hidden, after what the file held before.
TEST(InterErrSoubeh, TwoWritersAtOnceLoseNoEntry)
{
    QTemporaryDir dir;
    const QString soubor = dir.filePath(QStringLiteral("inter.err"));
    platform::writeTextLines(soubor, {QStringLiteral("starší záznam")});
    constexpr int zaznamu = 200;
    const QDateTime kdy(QDate(2026, 10, 26), QTime(7, 5, 9));
    // Each thread plays one workstation and writes 200 entries; the statement number i and the
    // station's own password 'tajneN' let each entry be traced to its writer and the password
    // checked as hidden.
    auto stanice = [&](int cislo) {
        for (int i = 0; i < zaznamu; ++i) {
            const QString skript = QStringLiteral("BEGIN;\nUPDATE zaci SET heslo='tajne%1' WHERE id = %2;\ncommit;")
                                       .arg(cislo)
                                       .arg(i);
            // The last argument lists the texts to hide; the expected entry below shows them
            // replaced by '*****'.
            exchange::zapisInterErr(soubor, kdy, i, QStringLiteral("stanice %1").arg(cislo), skript,
                                    {QStringLiteral("'tajne%1'").arg(cislo)});
        }
    };
    std::thread a(stanice, 1);
    std::thread b(stanice, 2);
    a.join();
    b.join();

    const QStringList radky = platform::readTextLines(soubor);
    // Each entry takes eight lines (separator, date, statement number, error, "--" and the three
    // script lines), so the file must hold 1 + 2 × 200 × 8 = 3201 lines.
    ASSERT_EQ(radky.size(), 1 + 2 * zaznamu * 8);
    EXPECT_EQ(radky[0], QStringLiteral("starší záznam"));
    // Keeps a line from before the writers start, so the test shows both append after the file's
    // old content instead of replacing it.
    QSet<QString> videne;
    // Entries are walked in steps of eight after the old line; an entry cut into by the other
    // writer shifts everything after it, so the separator check fails at the first torn place.
    for (int z = 1; z < radky.size(); z += 8) {
        const QStringList zaznam = radky.mid(z, 8);
        ASSERT_EQ(zaznam[0], QStringLiteral("-------------------------------------")) << "line " << z;
        // "radek " is six characters and "chyba stanice " fourteen, so these take the statement
        // number and the station number out of the entry, e.g. "chyba stanice 2" gives "2".
        const QString radek = zaznam[2].mid(6);
        const QString stanice = zaznam[3].mid(14);
        const QStringList cele = {
            QStringLiteral("-------------------------------------"),
            QStringLiteral("DL 26.10.2026 7:05:09"),
            QStringLiteral("radek ") + radek,
            QStringLiteral("chyba stanice ") + stanice,
            QStringLiteral("--"),
            QStringLiteral("BEGIN;"),
            QStringLiteral("UPDATE zaci SET heslo='*****' WHERE id = %1;").arg(radek),
            QStringLiteral("commit;"),
        };
        EXPECT_EQ(zaznam, cele) << "line " << z;
        // Keyed by station and number, so an entry written twice leaves the set short of the 400
        // it must reach.
        videne.insert(stanice + u'/' + radek);
    }
    EXPECT_EQ(videne.size(), 2 * zaznamu) << "each entry once";
}

// The entry starts on a line of its own whatever the file held before.
TEST(InterErrSoubeh, EntryStartsOnItsOwnLine)
{
    struct Pripad {
        const char *nazev;
        std::optional<QByteArray> predtim;   // none: no file
        QStringList radkyPredtim;
    };
    // The cases cover no file, an empty file, a last line ended by CR LF or by LF alone, and a
    // last line with no end, after which the entry must still begin on a new line below "dva".
    const Pripad pripady[] = {
        {"no file", std::nullopt, {}},
        {"empty file", QByteArray(), {}},
        {"last line ended", QByteArray("jedna\r\ndva\r\n"), {QStringLiteral("jedna"), QStringLiteral("dva")}},
        {"last line with LF", QByteArray("jedna\n"), {QStringLiteral("jedna")}},
        {"last line not ended", QByteArray("jedna\r\ndva"), {QStringLiteral("jedna"), QStringLiteral("dva")}},
    };
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.nazev);
        QTemporaryDir dir;
        const QString soubor = dir.filePath(QStringLiteral("inter.err"));
        // The earlier content is written as raw bytes, so its line ends stay exactly as the case
        // gives them.
        if (p.predtim) {
            QFile f(soubor);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*p.predtim);
        }
        exchange::zapisInterErr(soubor, QDateTime(QDate(2026, 10, 26), QTime(7, 5, 9)), 0, QStringLiteral("x"),
                                QStringLiteral("commit;"), {});
        const QStringList zaznam = {QStringLiteral("-------------------------------------"),
                                    QStringLiteral("DL 26.10.2026 7:05:09"), QStringLiteral("radek 0"),
                                    QStringLiteral("chyba x"), QStringLiteral("--"), QStringLiteral("commit;")};
        // The earlier lines stay as they were and the entry follows them; the byte check below
        // shows the entry ends in CR LF whatever line end the file used before.
        EXPECT_EQ(platform::readTextLines(soubor), p.radkyPredtim + zaznam);
        EXPECT_TRUE(bajty(soubor).endsWith("commit;\r\n"));
    }
}

}  // namespace
