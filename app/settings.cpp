#include "app/settings.h"

#include "platform/inifile.h"
#include "platform/paths.h"

namespace app {

QString settingsPath() { return platform::WinPath(QStringLiteral(".\\obedars.ini")); }

int schoolYearIndex()
{
    const QString section = QStringLiteral("TFrok");
    const QString key = QStringLiteral("suiComboBox1_ItemIndex");
    const QString text = platform::IniFile(settingsPath()).readString(section, key, QStringLiteral("1"));
    try {
        return platform::toInteger(text);
    } catch (const platform::ConversionError &) {
        throw platform::ConversionError(
            QStringLiteral("Soubor nastavení obedars.ini, sekce [%1], klíč %2: hodnota „%3“ není číslo školního roku.\n"
                           "Zvolte školní rok znovu (Servis → Školní rok), nebo hodnotu v souboru opravte.")
                .arg(section, key, text));
    }
}

db::ConnectionSettings schoolConnectionSettings()
{
    const platform::IniFile ini(settingsPath());
    db::ConnectionSettings s;
    s.database = ini.readString(QStringLiteral("LogON"), QStringLiteral("database"), QStringLiteral("obedar_test"));
    s.user = s.database;
    s.host = ini.readString(QStringLiteral("LogON"), QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    s.port = unsigned(ini.readInteger(QStringLiteral("LogON"), QStringLiteral("port"), 0));
    s.password = ini.readString(QStringLiteral("LogON"), QStringLiteral("password"), QStringLiteral("839063"));
    return s;
}

db::ConnectionSettings onlineConnectionSettings()
{
    const platform::IniFile ini(settingsPath());
    const QString sec = QStringLiteral("Online");
    db::ConnectionSettings s;
    s.host = ini.readString(sec, QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    s.port = unsigned(ini.readInteger(sec, QStringLiteral("port"), 0));
    s.database = ini.readString(sec, QStringLiteral("database"), QStringLiteral("obedar"));
    s.user = ini.readString(sec, QStringLiteral("user"), QStringLiteral("obedarPRG"));
    s.password = ini.readString(sec, QStringLiteral("password"), QStringLiteral("QXTvolbaka"));
    return s;
}

}  // namespace app
