/*
 * Checks over FTP whether the update server holds a newer build than the local program and, when
 * it does, downloads the installer. kontrolaVerze fetches the small version file, takes the
 * server's build time from it with verzeZeSouboru, and takes the local time from a file's
 * modification time with mistniVerze. It logs both values and compares them with jeNovejsi; only a
 * newer server time leads on to the installer download. Both sides use the "yyyy-MM-dd HH:mm:ss"
 * layout, which is what makes the string comparison work.
 */
#include "admin/verze.h"

#include "platform/base/files.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace admin {

platform::FtpSettings nastaveniAktualizace(const QString &settingsFile)
{
    const platform::IniFile ini(settingsFile);
    const QString sec = QStringLiteral("LogON");
    platform::FtpSettings s;
    s.host = ini.readString(sec, QStringLiteral("FTP"), QString());
    s.user = ini.readString(sec, QStringLiteral("FTPuser"), QStringLiteral("ladnix"));
    s.password = ini.readString(sec, QStringLiteral("FTPpassword"), QStringLiteral("839063qxz"));
    bool ok = false;
    // A value that is not a number or is out of range falls back to 21: "abc" or "70000" both give
    // 21, while " 2121 " is trimmed and gives 2121.
    s.port = ini.readString(sec, QStringLiteral("FTPport"), QStringLiteral("21")).trimmed().toInt(&ok);
    if (!ok || s.port <= 0 || s.port > 65535)
        s.port = 21;
    // Only the exact text "False" turns passive mode off, so "false" or "0" still leave it on.
    s.passive = ini.readString(sec, QStringLiteral("FTPpassive"), QStringLiteral("True")) != QLatin1String("False");
    return s;
}

QString verzeZeSouboru(const QString &text)
{
    QString t = text;
    // CRLF is replaced first, so it does not turn into two breaks; lone CRs then also become '\n',
    // and split gets one entry per line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = t.split(QLatin1Char('\n'));
    if (lines.size() < 2)
        return {};
    // value(2) gives an empty string when the line has fewer than three fields; 19 is the length
    // of "yyyy-MM-dd HH:mm:ss".
    return lines[1].split(QLatin1Char('\t')).value(2).left(19);
}

QString mistniVerze(const QString &file)
{
    const QFileInfo fi(file);
    if (!fi.exists())
        return {};
    // The same layout as the server's text, so both sides reduce to 14 digits once bezOddelovacu
    // strips them.
    return fi.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

QString bezOddelovacu(QString v)
{
    return v.remove(QLatin1Char(' ')).remove(QLatin1Char('-')).remove(QLatin1Char(':'));
}

}  // namespace

bool jeNovejsi(const QString &serverova, const QString &mistni)
{
    const QString s = bezOddelovacu(serverova);
    // Equal-length strings of fixed-width digit fields order the same way as the times they hold.
    // A missing local file gives an empty string, and any 14-digit server text is greater than
    // that.
    if (s.size() != 14 || !std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); }))
        return false;
    return s > bezOddelovacu(mistni);
}

char kontrolaVerze(const KontrolaVerze &k)
{
    const QString cil = k.cil.isEmpty() ? QDir::currentPath() : k.cil;
    const QString log = k.log.isEmpty() ? platform::programDir() + QStringLiteral("/verze.log") : k.log;
    // An empty folder means the server's root; otherwise a slash joins it to the file names.
    const QString slozka = k.slozka.isEmpty() ? QString() : k.slozka + QLatin1Char('/');
    platform::FtpClient ftp(k.ftp);
    const QString verFile = cil + QLatin1Char('/') + k.souborVerze;
    if (!ftp.download(slozka + k.souborVerze, verFile, k.nejvetsiVerze))
        return 'E';
    QString text;
    try {
        // A read failure of the downloaded file is reported as a transfer failure.
        text = platform::readTextLines(verFile).join(QLatin1Char('\n'));
    } catch (const std::exception &) {
        return 'E';
    }
    const QString serverova = verzeZeSouboru(text);
    const QString mistni = mistniVerze(k.mistniSoubor.isEmpty() ? QCoreApplication::applicationFilePath() : k.mistniSoubor);
    try {
        platform::writeTextLines(log, {QStringLiteral("Verze programu: ") + mistni, QStringLiteral("Verze internet: ") + serverova});
    } catch (const std::exception &) {
        // the log only informs; the check goes on
    }
    if (!jeNovejsi(serverova, mistni))
        return 'N';
    // With no installer name, a newer version is only reported as 'A' and nothing more is fetched.
    if (!k.instalator.isEmpty() &&
        !ftp.download(slozka + k.instalator, cil + QLatin1Char('/') + k.instalator, k.nejvetsiInstalator))
        return 'E';
    return 'A';
}

}  // namespace admin
