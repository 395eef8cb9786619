#pragma once

#include "platform/transfer/ftp.h"

#include <QString>

namespace admin {

// [LogON] FTP, FTPuser, FTPpassword, FTPport, FTPpassive of the settings file.
platform::FtpSettings nastaveniAktualizace(const QString &settingsFile);

// The build time in the version file: the second line's third TAB field, its first 19
// characters; empty when the file has fewer lines or fields.
QString verzeZeSouboru(const QString &text);

// The last-write time of a file as "yyyy-mm-dd hh:mm:ss"; empty when it does not exist.
QString mistniVerze(const QString &file);

// Blanks, "-" and ":" removed, the server's text is greater. A server version that is not a
// full date and time (14 digits) is never newer.
bool jeNovejsi(const QString &serverova, const QString &mistni);

struct KontrolaVerze {
    platform::FtpSettings ftp;
    QString slozka;           // folder on the server
    QString souborVerze;      // "setupobds.ver"
    QString instalator;       // "setupobds.exe"; empty: compare only
    QString mistniSoubor;     // whose time is the local version; empty: the running program
    QString cil;              // where the downloads go; empty: the current folder
    QString log;              // "verze.log"; empty: in the program's folder
    // Longer files are not the update server's: the transfer ends and the check answers 'E'.
    qint64 nejvetsiVerze = 4 * 1024;
    qint64 nejvetsiInstalator = 128 * 1024 * 1024;
};

// 'A' a newer installer was downloaded, 'N' no newer version, 'E' connection or transfer
// failure. The log gets the two versions, never the credentials.
char kontrolaVerze(const KontrolaVerze &k);

}  // namespace admin
