#pragma once

#include "platform/db/connection.h"
#include "platform/base/inifile.h"

#include <QString>

#include <stdexcept>

namespace app {

// The settings file ".\obedars.ini" in the current folder, opened afresh for each value.
QString settingsPath();

// Refused settings: the file is there but this user may not read it (another clerk's owner-only
// file in a shared folder). Its defaults are never taken instead.
class UnreadableSettings : public std::runtime_error {
public:
    explicit UnreadableSettings(const QString &message);
};

// The settings file to read values from; throws UnreadableSettings, naming the file, the user and
// what to do, when it exists but cannot be opened for reading. A missing file gives the defaults.
platform::IniFile settingsFile();

// [TFrok] suiComboBox1_ItemIndex: position of the chosen school year in the year list (without the
// key: the current school year's).
// A value that is no whole number throws platform::ConversionError naming the file, section and key.
int schoolYearIndex();

// [LogON]: database (also the user name), host, port and password of the school's database.
// A port that is no whole number, or an empty database, throws platform::ConversionError naming the
// file, section and key (likewise a port of [Online]).
db::ConnectionSettings schoolConnectionSettings();

// [Online]: host, port, database, user and password of the online ordering database.
db::ConnectionSettings onlineConnectionSettings();

}  // namespace app
