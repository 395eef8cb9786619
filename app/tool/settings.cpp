/*
 * Finds the settings file in the current folder and turns its keys into the chosen school-year
 * position and the connection settings of the school and online databases. Every reader calls
 * settingsFile() afresh, so each value comes from the file as it is at that moment. A file that
 * exists but cannot be read throws UnreadableSettings with a remedy, so its defaults are never
 * used in its place. Whole-number keys go through settingsNumber, which turns a bad value into a
 * ConversionError naming the file, section and key.
 */
#include "app/tool/settings.h"

#include "common/core/schoolyear.h"
#include "platform/base/clock.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"

#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace app {

QString settingsPath() { return platform::WinPath(QStringLiteral(".\\obedars.ini")); }

UnreadableSettings::UnreadableSettings(const QString &message) : std::runtime_error(message.toStdString()) {}

platform::IniFile settingsFile()
{
    const QString path = settingsPath();
    QFile file(path);
    // Opening the file only checks that it can be read, and the QFile is closed when it goes out
    // of scope. A missing file is also handed to IniFile, which then gives the default for every
    // key.
    if (!file.exists() || file.open(QIODevice::ReadOnly))
        return platform::IniFile(path);
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    // getpwuid can give null for an account with no passwd entry; the effective uid is then shown
    // as a number.
    const passwd *pw = ::getpwuid(::geteuid());
    const QString user = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::geteuid());
    const QString folder = info.absolutePath();
    // The group comes from the containing folder, not from the file, because the remedy has to fit
    // the shared folder.
    const QString group = QFileInfo(folder).group();
    // A group that gives administration rights is never proposed for a clerk: a group of the
    // canteen's own is made instead, as the README's shared folder.
    static const QStringList kSpravci{QStringLiteral("root"), QStringLiteral("sudo"), QStringLiteral("wheel"),
                                      QStringLiteral("adm"), QStringLiteral("admin")};
    // An empty group, group id 0 or an administration group leads to the advice to create the
    // group jidelna and give it the whole folder, with setgid directories. Any other group gets
    // only the file. An empty group is shown as root in the warning.
    const QString remedy =
        group.isEmpty() || QFileInfo(folder).groupId() == 0 || kSpravci.contains(group)
            ? QStringLiteral("Ať správce zřídí skupinu pracovníků jídelny a zpřístupní jí složku i soubor:\n"
                             "  groupadd jidelna && usermod -aG jidelna %1   (i pro každého dalšího pracovníka; platí od dalšího "
                             "přihlášení)\n"
                             "  chgrp -R jidelna %2 && chmod -R g+rwX,o-rwx %2 && find %2 -type d -exec chmod g+s {} +\n"
                             "  chmod 640 %3\n"
                             "Do skupiny %4 pracovníky nepřidávejte: dává práva správce počítače. ")
                  .arg(user, folder, absolute, group.isEmpty() ? QStringLiteral("root") : group)
            : QStringLiteral("Ať vlastník souboru nebo správce zpřístupní soubor skupině pracovníků jídelny:\n"
                             "  chgrp %3 %1 && chmod 640 %1\n"
                             "a přidá uživatele %2 do té skupiny (usermod -aG %3 %2; platí od dalšího přihlášení). ")
                  .arg(absolute, user, group);
    // Each remedy text ends with a space, so the closing sentence follows it on the same line.
    throw UnreadableSettings(QStringLiteral("Soubor nastavení %1 existuje, ale uživatel %2 ho nesmí číst (vlastník %3).\n"
                                            "Program se bez něj k databázi nepřipojí.\n%4Pak spusťte program znovu.")
                                 .arg(absolute, user, info.owner(), remedy));
}

namespace {

// A whole number of the settings file; what is no number is named with its file, section and key.
int settingsNumber(const QString &section, const QString &key, int defaultValue, const QString &whatNot,
                   const QString &remedy)
{
    // The default is passed as text so that a missing key parses back to defaultValue. Each call
    // reads the file again.
    const QString text = settingsFile().readString(section, key, QString::number(defaultValue));
    try {
        return platform::toInteger(text);
    } catch (const platform::ConversionError &) {
        throw platform::ConversionError(
            QStringLiteral("Soubor nastavení obedars.ini, sekce [%1], klíč %2: hodnota „%3“ není %4.\n%5")
                .arg(section, key, text, whatNot, remedy));
    }
}

unsigned port(const QString &section)
{
    // A missing key gives 0, which the message to the clerk describes as the server's default port
    // 3306.
    return unsigned(settingsNumber(section, QStringLiteral("port"), 0, QStringLiteral("číslo portu"),
                                   QStringLiteral("Opravte v souboru port serveru databáze (číslo, nebo 0 pro "
                                                  "výchozí 3306) a spusťte program znovu.")));
}

}  // namespace

int schoolYearIndex()
{
    // With no key, the default is the position of the school year that contains today, worked out
    // on every call.
    return settingsNumber(QStringLiteral("TFrok"), QStringLiteral("suiComboBox1_ItemIndex"),
                          core::indexSkolnihoRokuDne(platform::Clock::today()),
                          QStringLiteral("číslo školního roku"),
                          QStringLiteral("Zvolte školní rok znovu (Servis → Školní rok), nebo hodnotu v souboru opravte."));
}

db::ConnectionSettings schoolConnectionSettings()
{
    // This one IniFile serves the text keys, but port() opens the file again through
    // settingsNumber.
    const platform::IniFile ini = settingsFile();
    db::ConnectionSettings s;
    s.database = ini.readString(QStringLiteral("LogON"), QStringLiteral("database"), QStringLiteral("obedar_test"));
    // As obedar-start leaves a new workstation's file until the school's keys are written in.
    if (s.database.trimmed().isEmpty())
        throw platform::ConversionError(QStringLiteral("Soubor nastavení obedars.ini, sekce [LogON]: není vyplněna databáze "
                                                       "školy (klíč database). Zapište do souboru klíče [LogON], které vypsal "
                                                       "příkaz obedar-db create na serveru školy, a spusťte program znovu."));
    // The school's database name is also used as the login name; [LogON] has no user key.
    s.user = s.database;
    s.host = ini.readString(QStringLiteral("LogON"), QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    s.port = port(QStringLiteral("LogON"));
    s.password = ini.readString(QStringLiteral("LogON"), QStringLiteral("password"), QStringLiteral("839063"));
    s.compress = ini.readBool(QStringLiteral("LogON"), QStringLiteral("compress"), false);
    return s;
}

db::ConnectionSettings onlineConnectionSettings()
{
    // Unlike the school settings, an empty database name here is not refused and is passed on as
    // it is.
    const platform::IniFile ini = settingsFile();
    const QString sec = QStringLiteral("Online");
    db::ConnectionSettings s;
    s.host = ini.readString(sec, QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    s.port = port(sec);
    s.database = ini.readString(sec, QStringLiteral("database"), QStringLiteral("obedar"));
    s.user = ini.readString(sec, QStringLiteral("user"), QStringLiteral("obedarPRG"));
    s.password = ini.readString(sec, QStringLiteral("password"), QStringLiteral("QXTvolbaka"));
    s.compress = ini.readBool(sec, QStringLiteral("compress"), false);
    return s;
}

}  // namespace app
