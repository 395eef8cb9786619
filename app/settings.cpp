/*
 * Reads the settings file from the current folder: the chosen school year and the school and
 * online database connections. Each call opens the file anew, so an edit takes effect at the next
 * call. Missing keys fall back to defaults. Numbers go through settingsNumber, which turns a
 * conversion failure into a Czech message naming the file, section, key and a remedy.
 */
#include "app/settings.h"

#include "common/core/schoolyear.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace app {

QString settingsPath() { return platform::WinPath(QStringLiteral(".\\obedars.ini")); }

namespace {

// A whole number of the settings file; what is no number is named with its file, section and key.
int settingsNumber(const QString &section, const QString &key, int defaultValue, const QString &whatNot,
                   const QString &remedy)
{
    // The default is passed as text, so a missing key converts to defaultValue just as a written
    // one would.
    const QString text = platform::IniFile(settingsPath()).readString(section, key, QString::number(defaultValue));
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
    // A missing port reads as 0, which is passed on as is; the message tells the clerk that 0
    // means the default 3306.
    return unsigned(settingsNumber(section, QStringLiteral("port"), 0, QStringLiteral("číslo portu"),
                                   QStringLiteral("Opravte v souboru port serveru databáze (číslo, nebo 0 pro "
                                                  "výchozí 3306) a spusťte program znovu.")));
}

}  // namespace

int schoolYearIndex()
{
    // Without a saved choice, the default is the index of the school year that contains today.
    return settingsNumber(QStringLiteral("TFrok"), QStringLiteral("suiComboBox1_ItemIndex"),
                          core::indexSkolnihoRokuDne(platform::Clock::today()),
                          QStringLiteral("číslo školního roku"),
                          QStringLiteral("Zvolte školní rok znovu (Servis → Školní rok), nebo hodnotu v souboru opravte."));
}

db::ConnectionSettings schoolConnectionSettings()
{
    const platform::IniFile ini(settingsPath());
    db::ConnectionSettings s;
    s.database = ini.readString(QStringLiteral("LogON"), QStringLiteral("database"), QStringLiteral("obedar_test"));
    // As obedar-start leaves a new workstation's file until the school's keys are written in.
    if (s.database.trimmed().isEmpty())
        throw platform::ConversionError(QStringLiteral("Soubor nastavení obedars.ini, sekce [LogON]: není vyplněna databáze "
                                                       "školy (klíč database). Zapište do souboru klíče [LogON], které vypsal "
                                                       "příkaz obedar-db create na serveru školy, a spusťte program znovu."));
    // The school database's user name is always the same as its database name; no user key is
    // read.
    s.user = s.database;
    s.host = ini.readString(QStringLiteral("LogON"), QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    s.port = port(QStringLiteral("LogON"));
    s.password = ini.readString(QStringLiteral("LogON"), QStringLiteral("password"), QStringLiteral("839063"));
    return s;
}

db::ConnectionSettings onlineConnectionSettings()
{
    const platform::IniFile ini(settingsPath());
    const QString sec = QStringLiteral("Online");
    db::ConnectionSettings s;
    // Unlike the school section, these keys are not checked for emptiness; each one falls back to
    // its own default.
    s.host = ini.readString(sec, QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    s.port = port(sec);
    s.database = ini.readString(sec, QStringLiteral("database"), QStringLiteral("obedar"));
    s.user = ini.readString(sec, QStringLiteral("user"), QStringLiteral("obedarPRG"));
    s.password = ini.readString(sec, QStringLiteral("password"), QStringLiteral("QXTvolbaka"));
    return s;
}

}  // namespace app
