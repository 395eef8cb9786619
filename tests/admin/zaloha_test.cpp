/*
 * Covers the backup: admin::zalohuj packs the .DBF tables from the program folder and a copy of
 * obedars.ini with its passwords cleared into ob<yymmdd>.zip in the chosen folder. The files are
 * staged first in the program folder's "copy" subfolder. TFzaloha is the dialog that asks for the
 * folder and reports the result. The fixture adds a different current folder with settings of its
 * own, so a backup that read the current folder would show database=jina. Every file gets one
 * modification time, which the archive must keep; spust runs unzip and obsahArchivu reads its
 * listing.
 */
#include "admin/tfzaloha.h"
#include "admin/zaloha.h"

#include "common/directoryedit.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/files.h"
#include "platform/base/inifile.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "tests/support/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Set on every file zapis writes, so archived and staged dates can be compared with it.
const QDateTime kDatumSouboru(QDate(2025, 3, 14), QTime(9, 26, 40));

struct Vystup {
    int rc;
    QString text;
};

Vystup spust(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(60000);
    // rc is -1 when the process did not end normally, so a crash never passes as exit code 0;
    // standard output and errors come merged.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

// "name date time" of every entry as unzip -l lists it.
QStringList obsahArchivu(const QString &zip)
{
    const Vystup v = spust(QStringLiteral("unzip"), {QStringLiteral("-l"), zip});
    QStringList out;
    for (const QString &line : v.text.split(u'\n')) {
        // A file line of unzip -l reads "length date time name". Requiring four fields, a '-' in
        // the date and a ':' in the time skips the header, the dashes and the totals. A name
        // containing a space would be dropped.
        const QStringList f = line.simplified().split(u' ');
        if (f.size() == 4 && f[1].contains(u'-') && f[2].contains(u':'))
            out << f[3] + u' ' + f[1] + u' ' + f[2];
    }
    return out;
}

class ZalohaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid() && cil.isValid() && jinde.isValid());
        platform::setProgramDir(program.path());
        puvodni = QDir::currentPath();
        // The program runs from another current folder with a settings file of its own.
        QDir::setCurrent(jinde.path());
        // database=jina marks a backup that took the wrong settings file.
        zapis(jinde.path() + QStringLiteral("/obedars.ini"), "[LogON]\r\ndatabase=jina\r\n");

        // Only the two .DBF tables at the top of the program folder belong in the archive;
        // readme.txt and the kb subfolder are there to be left out.
        zapis(program.path() + QStringLiteral("/ZACI.DBF"), "zaci");
        zapis(program.path() + QStringLiteral("/DISKETA.DBF"), "disketa");
        zapis(program.path() + QStringLiteral("/readme.txt"), "ne");
        QDir(program.path()).mkpath(QStringLiteral("kb"));
        zapis(program.path() + QStringLiteral("/kb/KB2703.dbf"), "ne");
        zapis(program.path() + QStringLiteral("/obedars.ini"),
              "[LogON]\r\ndatabase=skola\r\npassword=tajne\r\nFTP=ftp.example.cz\r\nFTPpassword=ftptajne\r\n"
              "[Online]\r\nuser=obedarPRG\r\npassword=online\r\nzakladniHeslo=online2\r\n[Regina]\r\ncesta=\r\n");
    }

    void TearDown() override
    {
        QDir::setCurrent(puvodni);
        platform::setProgramDir(QString());
    }

    // The time is set after writing and closing, since a later write would change it again.
    // setFileTime needs an open file, hence the reopen. A failing ASSERT here ends only this
    // helper, not the test.
    static void zapis(const QString &path, const char *text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(text);
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(kDatumSouboru, QFileDevice::FileModificationTime));
    }

    // Drives one show of the dialog: the folder typed, "Zálohuj" pressed.
    int zalohuj(const QString &slozka, bool &zustaloOtevreno)
    {
        TFzaloha form;
        // Runs once the dialog is shown modal: types the folder, presses the button and records
        // whether the dialog is still visible, meaning it stayed open.
        platform::ModalDriver driver([&](QDialog &) {
            platform::setLineEdit(form, QStringLiteral("DirectoryEdit1"), slozka);
            platform::clickButton(form, QStringLiteral("Zálohuj"));
            zustaloOtevreno = form.isVisible();
        });
        const int result = platform::showModal(form);
        // Exactly one dialog, titled "Záloha dat", went through the driver during the show.
        EXPECT_EQ(driver.shown(), QStringList({"Záloha dat"}));
        return result;
    }

    // Today is 2027-03-14, so the backup date gives ob270314.zip: year 27, month 03, day 14.
    platform::FakeTime time{QDateTime(QDate(2027, 3, 14), QTime(10, 0))};
    QTemporaryDir program, cil, jinde;
    QString puvodni;
};

TEST_F(ZalohaTest, PacksTheTablesAndTheSettingsFileFromTheProgramFolder)
{
    {
        const TFzaloha form;   // the folder field starts empty, its hint in grey
        EXPECT_EQ(form.DirectoryEdit1->text(), "");
        EXPECT_EQ(form.DirectoryEdit1->placeholderText(), "Vyberte cíl");
    }
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Záloha dat byla úspěšně dokončena."));
    bool otevreno = true;
    EXPECT_EQ(zalohuj(cil.path(), otevreno), QDialog::Accepted);   // no trailing separator typed
    EXPECT_FALSE(otevreno);
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.shown()[0].caption, "Záloha dat");
    EXPECT_EQ(answers.shown()[0].icon, platform::DotazIcon::Info);
    // The clerk learns what the archive leaves out and who keeps it.
    for (const char *part : {"Databáze školy na serveru", "složka kb", "správce serveru"})
        EXPECT_TRUE(answers.shown()[0].text.contains(QString::fromUtf8(part))) << part;

    // The name is "ob" followed by the backup date as yymmdd.
    const QString zip = cil.path() + QStringLiteral("/ob270314.zip");
    ASSERT_TRUE(QFileInfo::exists(zip));
    // unzip -t tests every entry; rc 0 means a sound archive.
    const Vystup test = spust(QStringLiteral("unzip"), {QStringLiteral("-t"), zip});
    EXPECT_EQ(test.rc, 0) << test.text.toStdString();
    const QString datum = kDatumSouboru.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    // Exactly these three entries in archive order, each dated to the minute with kDatumSouboru;
    // readme.txt and kb/KB2703.dbf are left out.
    EXPECT_EQ(obsahArchivu(zip), QStringList({"DISKETA.DBF " + datum, "ZACI.DBF " + datum, "obedars.ini " + datum}));

    // Staged copies keep their dates; the copied settings lose their passwords only.
    const QString staging = program.path() + QStringLiteral("/copy/");
    EXPECT_EQ(QFileInfo(staging + "ZACI.DBF").lastModified(), kDatumSouboru);
    EXPECT_EQ(QFileInfo(staging + "obedars.ini").lastModified(), kDatumSouboru);
    platform::IniFile kopie(staging + QStringLiteral("obedars.ini"));
    EXPECT_EQ(kopie.readString("LogON", "database", "?"), "skola");
    EXPECT_EQ(kopie.readString("LogON", "FTP", "?"), "ftp.example.cz");
    EXPECT_EQ(kopie.readString("Online", "user", "?"), "obedarPRG");
    // hesloveKlice lists "section/key". The default "?" tells a missing key from an emptied one.
    // The expected "" means each key stays but loses its value.
    for (const QString &klic : admin::hesloveKlice())
        EXPECT_EQ(kopie.readString(klic.section(u'/', 0, 0), klic.section(u'/', 1), "?"), "") << klic.toStdString();
    EXPECT_EQ(platform::IniFile(program.path() + QStringLiteral("/obedars.ini")).readString("LogON", "password", "?"),
              "tajne");
    const Vystup ini = spust(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, QStringLiteral("obedars.ini")});
    EXPECT_FALSE(ini.text.contains(QStringLiteral("tajne"))) << ini.text.toStdString();
    // "online" also covers the value online2.
    EXPECT_FALSE(ini.text.contains(QStringLiteral("online"))) << ini.text.toStdString();

    // The chosen folder is there at the next show.
    TFzaloha znovu;
    // A new dialog opens with the last chosen folder already in its field.
    EXPECT_EQ(znovu.DirectoryEdit1->text(), cil.path());
}

TEST_F(ZalohaTest, ASecondBackupOfTheDayReplacesTheFirstWhole)
{
    // A file that is no zip holds the day's name first; the backup must replace it, not add to it.
    zapis(cil.path() + QStringLiteral("/ob270314.zip"), "no zip at all");
    admin::zalohuj(cil.path() + QStringLiteral("/"), platform::Clock::today());
    QFile::remove(program.path() + QStringLiteral("/ZACI.DBF"));
    // With a trailing backslash the returned path still has a single '/' before the archive name,
    // the same as with the '/' above.
    const QString zip = admin::zalohuj(cil.path() + QStringLiteral("\\"), platform::Clock::today());
    EXPECT_EQ(zip, cil.path() + QStringLiteral("/ob270314.zip"));
    EXPECT_EQ(spust(QStringLiteral("unzip"), {QStringLiteral("-t"), zip}).rc, 0);
    // ZACI.DBF was removed before the second backup, so two entries, DISKETA.DBF and obedars.ini,
    // show the archive was written anew rather than updated.
    EXPECT_EQ(obsahArchivu(zip).size(), 2) << obsahArchivu(zip).join(u',').toStdString();
}

TEST_F(ZalohaTest, RefusesWhatItCannotBackUpAndSaysWhatToDo)
{
    struct Case {
        const char *what;
        QString slozka;
        bool bezNastaveni;
        const char *hlaska;
    };
    // The placeholder text typed as a folder counts as no folder chosen, like an empty field; the
    // settings case comes last because it deletes obedars.ini for the rest of the loop.
    const QList<Case> cases = {
        {"folder not chosen", QStringLiteral("Vyberte cíl"), false, "Vyberte složku"},
        {"empty text", QString(), false, "Vyberte složku"},
        {"missing folder", cil.path() + QStringLiteral("/nic"), false, "neexistuje"},
        {"settings file missing", cil.path(), true, "obedars.ini nebyl nalezen"},
    };
    for (const Case &c : cases) {
        if (c.bezNastaveni)
            QFile::remove(program.path() + QStringLiteral("/obedars.ini"));
        platform::ScriptedAnswers answers;
        answers.expectContains(QString::fromUtf8(c.hlaska));
        bool otevreno = false;
        // Each refusal shows its message and the show ends Rejected, with no archive written.
        EXPECT_EQ(zalohuj(c.slozka, otevreno), QDialog::Rejected) << c.what;
        EXPECT_TRUE(otevreno) << c.what << ": the clerk can choose again";
        EXPECT_EQ(answers.pending(), 0) << c.what;
        EXPECT_FALSE(QFileInfo::exists(cil.path() + QStringLiteral("/ob270314.zip"))) << c.what;
    }
}

}  // namespace
