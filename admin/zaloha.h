#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace admin {

// The day's backup archive in folder: "ob" + yymmdd + ".zip" (a second backup of the
// day gets the same name).
QString nazevZalohy(const QString &slozka, const QDate &den);

// Packs every "*.dbf" of the program folder and its "obedars.ini" into the day's archive in
// slozka, each first copied with its date into the folder "copy" of the program folder. The
// copied settings file loses its passwords. Gives the archive's path; throws
// platform::FileError (Czech, saying what to do) when slozka is no folder, a file cannot be
// copied or the archive cannot be written.
QString zalohuj(const QString &slozka, const QDate &dnes);

// Keys of the settings file emptied in its backup copy ("section/key").
QStringList hesloveKlice();

}  // namespace admin
