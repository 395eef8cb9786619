/*
 * Builds the day's backup archive. Every top-level "*.dbf" of the program folder is first copied
 * with its date into a "copy" staging folder, and the ZIP is written from those copies. The
 * settings file takes a detour through a temporary file, where the keys from hesloveKlice are
 * emptied and its original modification time is set back. Only then does it enter the staging
 * folder. Every failure throws platform::FileError with a Czech message before writeZip runs, so
 * no archive is written from a partial set.
 */
#include "admin/zaloha.h"

#include "common/findfile.h"
#include "platform/base/files.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "platform/transfer/zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace admin {

namespace {

QString sLomitkem(QString slozka)
{
    // Joined names then get exactly one separator, whether or not the folder already ended with
    // one.
    if (!slozka.endsWith(u'/'))
        slozka += u'/';
    return slozka;
}

// Copies the file with its date to kopie.
void zkopiruj(const QString &soubor, const QString &kopie)
{
    // isFile is false both for a missing path and for a folder.
    if (!QFileInfo(soubor).isFile())
        throw platform::FileError(QStringLiteral("Soubor %1 nebyl nalezen.").arg(soubor));
    if (!platform::copyFileKeepDate(soubor, kopie))
        throw platform::FileError(
            QStringLiteral("Soubor %1 nelze zkopírovat do %2. Zavřete programy, které ho používají, a zálohujte znovu.")
                .arg(soubor, kopie));
}

// No password of the settings file leaves the machine in a backup, wherever it stands.
void vymazHesla(const QString &kopie, const QDateTime &datum)
{
    platform::IniFile ini(kopie);
    for (const QString &klic : hesloveKlice())
        ini.emptyEverywhere(klic.section(u'/', 0, 0), klic.section(u'/', 1));
    QFile f(kopie);
    // Rewriting the keys changed the copy's modification time; setting it back to the original's
    // keeps the backup dated like the settings file.
    if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(datum, QFileDevice::FileModificationTime))
        throw platform::FileError(QStringLiteral("Souboru %1 nelze nastavit datum.").arg(kopie));
}

}  // namespace

QStringList hesloveKlice()
{
    return {QStringLiteral("LogON/password"), QStringLiteral("LogON/FTPpassword"),
            QStringLiteral("Online/password"), QStringLiteral("Online/zakladniHeslo")};
}

QString nazevZalohy(const QString &slozka, const QDate &den)
{
    return sLomitkem(slozka) + QStringLiteral("ob") + den.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".zip");
}

QString zalohuj(const QString &slozka, const QDate &dnes)
{
    const QString cil = platform::WinPath(slozka);
    // This is checked before anything is copied, so a wrong folder fails with nothing staged.
    if (!QFileInfo(cil).isDir())
        throw platform::FileError(
            QStringLiteral("Složka %1 neexistuje. Vyberte složku, do které se má záloha uložit.").arg(slozka));
    const QString archiv = nazevZalohy(cil, dnes);

    const QString program = platform::programDir();
    TFindFile FindFile1;
    FindFile1.Directory = program;
    // Recurse false: only the tables lying directly in the program folder are packed.
    FindFile1.Recurse = false;
    FindFile1.Filter = QStringLiteral("*.dbf");
    FindFile1.Execute();

    const QString staging = sLomitkem(platform::WinPath(QStringLiteral("copy"), program));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(staging))
        throw platform::FileError(QStringLiteral("Složku %1 nelze vytvořit.").arg(staging));

    QList<platform::ZipEntry> entries;
    for (const QString &soubor : FindFile1.Files) {
        const QString nazev = QFileInfo(soubor).fileName();
        zkopiruj(soubor, staging + nazev);
        // Each entry pairs the staged copy with its bare name, so the archive holds flat names.
        entries.append({staging + nazev, nazev});
    }
    const QString nazevIni = QStringLiteral("obedars.ini");
    const QString ini = platform::WinPath(nazevIni, program);
    // Another workstation may be packing "copy" meanwhile: the settings land there only once
    // their passwords are gone.
    QTemporaryFile bezHesel(staging + QStringLiteral(".obedars-XXXXXX.ini"));
    // Opening creates the file under a unique name in place of the XXXXXX. It is closed at once so
    // the copy can write to it, and QTemporaryFile removes it when bezHesel goes out of scope.
    if (!bezHesel.open())
        throw platform::FileError(QStringLiteral("Ve složce %1 nelze vytvořit soubor.").arg(staging));
    bezHesel.close();
    zkopiruj(ini, bezHesel.fileName());
    vymazHesla(bezHesel.fileName(), QFileInfo(ini).lastModified());
    // Only the password-free copy ever lands under the settings file's own name in the staging
    // folder.
    zkopiruj(bezHesel.fileName(), staging + nazevIni);
    entries.append({staging + nazevIni, nazevIni});

    // The archive gets the tables first, then the settings file.
    platform::writeZip(archiv, entries);
    return archiv;
}

}  // namespace admin
