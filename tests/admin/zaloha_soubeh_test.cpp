// Two workstations backing up one program folder at the same moment.
#include "admin/zaloha.h"

#include "platform/base/paths.h"
#include "tests/support/qstring_print.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <latch>
#include <thread>

namespace {

// Two threads run admin::zalohuj on one program folder, each into targets of its own, and every
// archived obedars.ini must be the cleared one.
TEST(ZalohaSoubeh, NeitherBackupTakesThePasswordsOfTheOthersCopy)
{
    QTemporaryDir program, cilA, cilB;
    ASSERT_TRUE(program.isValid() && cilA.isValid() && cilB.isValid());
    platform::setProgramDir(program.path());
    QFile ini(program.filePath(QStringLiteral("obedars.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[LogON]\r\npassword=heslo-db\r\n[Online]\r\nzakladniHeslo=heslo-zakladni\r\n");
    ini.close();
    // Two tables of 2000 bytes each give the packing some length, so the two backups overlap in
    // time.
    for (const char *t : {"ZACI.DBF", "JIDLO.DBF"}) {
        QFile f(program.filePath(QString::fromLatin1(t)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2000, 'x'));
    }

    // Each workstation backs up again and again into folders of its own; the moment one packs
    // "copy" while the other has just put the settings there comes many times.
    constexpr int kKol = 40;
    // One list per thread; each thread appends only to the list at its own index.
    QStringList zipy[2];
    // Both threads wait here until the other has arrived, so their rounds start together.
    std::latch start(2);
    const auto zalohuj = [&](int stanice, const QString &cil) {
        start.arrive_and_wait();
        for (int i = 0; i < kKol; ++i) {
            // A subfolder per round, since every backup of the same date gets the same archive
            // name and would otherwise replace the previous one.
            const QString slozka = cil + QStringLiteral("/%1").arg(i);
            QDir().mkpath(slozka);
            zipy[stanice] << admin::zalohuj(slozka, QDate(2027, 3, 14));
        }
    };
    std::thread a(zalohuj, 0, cilA.path());
    std::thread b(zalohuj, 1, cilB.path());
    a.join();
    b.join();
    platform::setProgramDir(QString());
    int sHeslem = 0;
    for (const QStringList &z : zipy) {
        ASSERT_EQ(z.size(), kKol);
        for (const QString &zip : z) {
            QProcess unzip;
            unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, QStringLiteral("obedars.ini")});
            ASSERT_TRUE(unzip.waitForFinished(60000));
            const QByteArray archivovany = unzip.readAllStandardOutput();
            // Anything other than the exact cleared text counts, the empty output of a failed
            // unzip included.
            if (archivovany != "[LogON]\r\npassword=\r\n[Online]\r\nzakladniHeslo=\r\n")
                ++sHeslem;
        }
    }
    EXPECT_EQ(sHeslem, 0) << "backups of " << 2 * kKol << " whose settings are not the cleared ones";
    // QDir::Hidden also lists hidden leftovers. Afterwards the staging folder holds exactly the
    // two tables and the settings, in Qt's default case-insensitive name order.
    EXPECT_EQ(QDir(program.filePath(QStringLiteral("copy"))).entryList(QDir::Files | QDir::Hidden),
              QStringList({"JIDLO.DBF", "obedars.ini", "ZACI.DBF"}));
}

}  // namespace
