// Numbers of the settings file that are no numbers: what the clerk is told at start.
#include "app/tool/settings.h"
#include "app/tform1.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/inifile.h"
#include "tests/support/workingfolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each case writes one bad port value into one of the two connection sections, then starts the
// form and expects exactly one message that names the file, the section, the key and the value as
// written.
TEST(SettingsEntry, APortThatIsNoNumberNamesTheFileSectionAndKey)
{
    // The bad values are letters alone, digits with a trailing letter, digits split by a blank,
    // and a word.
    const struct {
        const char *sekce;
        const char *hodnota;
    } pripady[] = {{"LogON", "abc"}, {"LogON", "3306x"}, {"Online", "33 06"}, {"Online", "port"}};
    for (const auto &p : pripady) {
        SCOPED_TRACE(std::string(p.sekce) + " " + p.hodnota);
        // A fresh folder per case, so a value written by one case never reaches the next.
        QTemporaryDir dir;
        testsupport::WorkingFolder working(dir.path());
        platform::IniFile ini(dir.filePath(QStringLiteral("obedars.ini")));
        // Written the same way in every case, so the port is the only entry that differs between
        // the cases.
        ini.writeString(QStringLiteral("TFrok"), QStringLiteral("suiComboBox1_ItemIndex"), QStringLiteral("19"));
        ini.writeString(QString::fromLatin1(p.sekce), QStringLiteral("port"), QString::fromLatin1(p.hodnota));

        const QString zprava = QStringLiteral("Soubor nastavení obedars.ini, sekce [%1], klíč port: hodnota „%2“ není číslo "
                                              "portu.")
                                   .arg(QString::fromLatin1(p.sekce), QString::fromLatin1(p.hodnota));
        // Any message handed to this callback is reported as a test failure, so a second or
        // different box fails the case.
        platform::ScriptedAnswers answers([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
        answers.expectContains(zprava);
        TForm1 f;
        f.FormShow();
        // Zero pending means the one expected message was shown.
        EXPECT_EQ(answers.pending(), 0);
        // The start stops before the school year is ready once a port is rejected.
        EXPECT_FALSE(f.yearReady());
    }

    // A number with blanks around it or a sign still reads.
    QTemporaryDir dir;
    // No form is shown here: the two settings functions read the file directly.
    testsupport::WorkingFolder working(dir.path());
    platform::IniFile ini(dir.filePath(QStringLiteral("obedars.ini")));
    ini.writeString(QStringLiteral("LogON"), QStringLiteral("port"), QStringLiteral(" 3307"));
    ini.writeString(QStringLiteral("Online"), QStringLiteral("port"), QStringLiteral("+3308"));
    // The LogON section feeds the school connection and the Online section feeds the internet one;
    // " 3307" loses its leading blank and "+3308" its sign.
    EXPECT_EQ(app::schoolConnectionSettings().port, 3307u);
    EXPECT_EQ(app::onlineConnectionSettings().port, 3308u);
}

// The connections are compressed only where the file asks for it, each on its own.
TEST(SettingsEntry, CompressionOnlyWhereTheFileAsksForIt)
{
    // A null entry leaves the compress key out of the file; school and internet are the expected
    // flags.
    const struct {
        const char *logon, *online;
        bool school, internet;
    } cases[] = {{nullptr, nullptr, false, false}, {"0", "1", false, true}, {"1", nullptr, true, false}, {"ano", "2", false, true}};
    for (const auto &c : cases) {
        QTemporaryDir dir;
        testsupport::WorkingFolder working(dir.path());
        platform::IniFile ini(dir.filePath(QStringLiteral("obedars.ini")));
        ini.writeString(QStringLiteral("TFrok"), QStringLiteral("suiComboBox1_ItemIndex"), QStringLiteral("19"));
        if (c.logon)
            ini.writeString(QStringLiteral("LogON"), QStringLiteral("compress"), QString::fromLatin1(c.logon));
        if (c.online)
            ini.writeString(QStringLiteral("Online"), QStringLiteral("compress"), QString::fromLatin1(c.online));
        // On failure the raw entry is printed, or "-" when the key was not written.
        EXPECT_EQ(app::schoolConnectionSettings().compress, c.school) << (c.logon ? c.logon : "-");
        EXPECT_EQ(app::onlineConnectionSettings().compress, c.internet) << (c.online ? c.online : "-");
    }
}

}  // namespace
