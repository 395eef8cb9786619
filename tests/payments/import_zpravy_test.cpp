// What the payment import tells the clerk about the processed file waits until the billing lock
// is let go: another workstation's run or hand-over can start while the box is open.

#include "billing/zamek.h"
#include "payments/tfzbanky.h"
#include "tests/support/priboxu.h"

#include "import_fixture.h"

#include <QDir>
#include <QFileInfo>

namespace {

using importtest::ImportTest;

// Each case spoils the gpc folder in its own way, so moving the processed statement there produces
// a different warning. The PriBoxu callback runs while that box is shown and tries the billing
// lock through the second connection jina, recording the outcome in volno.
TEST_F(ImportTest, WarningsAboutTheProcessedFileWaitWithTheBillingLockFree)
{
    struct Pripad {
        const char *nazev;
        std::function<void(const QTemporaryDir &program)> priprav;
        QString varovani;
    };
    const QList<Pripad> pripady = {
        {"already in the folder of processed files",
         [](const QTemporaryDir &program) {
             QFile f(program.filePath(QStringLiteral("gpc/vypis.gpc")));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         QStringLiteral("Soubor vypis.gpc už ve složce gpc programu je")},
        {"no folder of processed files",
         [](const QTemporaryDir &program) { ASSERT_TRUE(QDir(program.filePath(QStringLiteral("gpc"))).removeRecursively()); },
         QStringLiteral("Soubor vypis.gpc se nepodařilo přesunout do složky gpc programu")},
    };
    db::Connection jina(school.settings());
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.nazev);
        // Each pass clears the booked meals and removes the archive and the source statement left
        // by the previous pass, so vypisBrezna can lay them down again. The gpc folder is made
        // first so each case starts with it present, whichever case ran before.
        conn.exec(QStringLiteral("DELETE FROM jidlo"));
        QDir(program.path()).mkdir(QStringLiteral("gpc"));
        QFile::remove(program.filePath(QStringLiteral("kb/KB1903.dbf")));
        QFile::remove(zdroj.filePath(QStringLiteral("vypis.gpc")));
        vypisBrezna();
        // priprav runs after vypisBrezna, so the spoiled gpc folder is what the import meets.
        p.priprav(program);
        std::optional<bool> volno;
        testsupport::PriBoxu boxy([&](const QString &) {
            billing::ZamekVypoctu zamek(jina);
            volno = zamek.ziskej();
        });
        TFzbanky form(ctx);
        const auto protokol = importuj(form, QStringLiteral("vypis.gpc"));
        ASSERT_EQ(boxy.texty.size(), 1) << boxy.texty.join(u'\n').toStdString();
        EXPECT_TRUE(boxy.texty[0].startsWith(p.varovani)) << boxy.texty[0].toStdString();
        EXPECT_TRUE(boxy.zamitnute.isEmpty()) << boxy.zamitnute.join(u'\n').toStdString();
        // volno stays empty if no box was shown, so comparing it to true fails both when the
        // callback never ran and when the lock was busy.
        EXPECT_EQ(volno, true) << "another workstation got the billing lock while the box was open";
        EXPECT_FALSE(protokol.isEmpty()) << "the protocol is previewed";
        EXPECT_EQ(mesice(), QStringList({"7/3/1 425.00 2019-03-14"}));
    }
}

}  // namespace
