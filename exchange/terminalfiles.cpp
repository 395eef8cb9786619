/*
 * Does the file work of the meal-terminal protocol outside the exchange itself: it reads the
 * folder setting, reads, writes and deletes the window marker, formats dates and appends log
 * entries. Each marker and log path goes through WinPath. Log writes all go through pripoj. It
 * encodes an entry in CP1250 and appends it. A failure on the unattended log is kept in a
 * per-thread slot that chybaAutomatu hands out once; any other log throws.
 */
#include "exchange/terminalfiles.h"

#include "exchange/cardrecord.h"
#include "platform/base/clock.h"
#include "platform/base/files.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace terminal {

namespace {

QString casZaznamu()
{
    return textDataCasu(platform::Clock::now());
}

QDate datumZnacky(const QStringList& radky, int radek)
{
    // radek counts from 1. A missing line reads as an empty string, which gives an invalid date
    // and so the ConversionError.
    const QString rrrrmmdd = radky.value(radek - 1);
    // "20260302" becomes "02.03.2026" through textDataZnacky and parses with the matching format.
    const QDate datum = QDate::fromString(textDataZnacky(rrrrmmdd), QStringLiteral("dd.MM.yyyy"));
    if (!datum.isValid())
        throw platform::ConversionError(
            QStringLiteral("Soubor %1, řádek %2: „%3“ není datum RRRRMMDD. Soubor je poškozený: opravte datum "
                           "(rok, měsíc a den bez mezer, např. 20260302), nebo soubor smažte a proveďte nové "
                           "odeslání do terminálu.")
                .arg(souborZnacky)
                .arg(radek)
                .arg(rrrrmmdd));
    return datum;
}

} // namespace

QString cestaTerminalu()
{
    return platform::IniFile(QStringLiteral(".\\obedars.ini"))
        .readString(QStringLiteral("Regina"), QStringLiteral("cesta"), QString());
}

QString souborVeSlozce(const QString& cesta, const QString& nazev)
{
    return platform::WinPath(cesta + nazev);
}

bool existujeZnackaOkna()
{
    return QFile::exists(platform::WinPath(souborZnacky));
}

std::optional<ZnackaOkna> prectiZnackuOkna()
{
    const QString soubor = platform::WinPath(souborZnacky);
    if (!QFile::exists(soubor))
        return std::nullopt;
    const QStringList radky = platform::readTextLines(soubor);
    return ZnackaOkna{datumZnacky(radky, 1), radky.value(1), datumZnacky(radky, 3),
                      textDataZnacky(radky.value(0))};
}

void zapisZnackuOkna(const QDateTime& odeslano, const QDate& pondeli)
{
    // The hour has no leading zero, so 7:05:09 is written as "7:05:09".
    platform::writeTextLines(platform::WinPath(souborZnacky),
                             {textRRRRMMDD(odeslano.date()),
                              odeslano.time().toString(QStringLiteral("H:mm:ss")),
                              textRRRRMMDD(pondeli)});
}

void smazZnackuOkna()
{
    const QString soubor = platform::WinPath(souborZnacky);
    // A marker that is already absent is not an error; only a failed removal throws.
    if (QFile::exists(soubor) && !QFile::remove(soubor))
        throw platform::FileError(
            QStringLiteral("Soubor %1 nelze smazat. Zkontrolujte přístupová práva.").arg(soubor));
}

QString textDataZnacky(const QString& rrrrmmdd)
{
    // There is no length check. A shorter input gives overlapping or empty pieces, and only the
    // parse in datumZnacky checks the result.
    return rrrrmmdd.right(2) + u'.' + rrrrmmdd.mid(4, 2) + u'.' + rrrrmmdd.left(4);
}

QString textDataCasu(const QDateTime& cas)
{
    return cas.toString(QStringLiteral("d.M.yyyy H:mm:ss"));
}

namespace {

QString& chybaLoguAutomatu()
{
    // There is one slot per thread, and a later failure overwrites one not yet fetched.
    thread_local QString chyba;
    return chyba;
}

} // namespace

LogTerminalu::LogTerminalu(const QString& soubor) : m_soubor(soubor) {}

void LogTerminalu::zapis(const QString& slovo, const QStringList& radky)
{
    pripoj(casZaznamu() + u' ' + slovo, radky);
}

void LogTerminalu::zapisChybejiciMesic(int mesic, int id)
{
    pripoj(casZaznamu() + QStringLiteral("nenašel měsíc %1 , id %2").arg(mesic).arg(id), {});
}

void LogTerminalu::pripoj(const QString& hlavicka, const QStringList& radky)
{
    if (m_soubor.isEmpty())
        return;
    // Every line, header included, ends with CRLF.
    QByteArray bajty = platform::encodeCp1250(hlavicka) + "\r\n";
    for (const QString& radek : radky)
        bajty += platform::encodeCp1250(radek) + "\r\n";

    const QString cesta = platform::WinPath(m_soubor);
    // The unattended log is recognised only by an exact match with logAutomatu. Any other spelling
    // is treated as an ordinary log that throws.
    const bool automat = m_soubor == logAutomatu;
    if (automat)
        QDir().mkpath(QFileInfo(cesta).absolutePath());
    QFile log(cesta);
    // A short write or a failed flush counts as a failure, just as a failed open does.
    if (log.open(QIODevice::WriteOnly | QIODevice::Append) && log.write(bajty) == bajty.size() && log.flush())
        return;
    const QString chyba = QStringLiteral("Do protokolu %1 nelze zapisovat (%2). Zkontrolujte, že složka existuje "
                                         "a je zapisovatelná.")
                              .arg(cesta, log.errorString());
    if (!automat)
        throw platform::FileError(chyba);
    chybaLoguAutomatu() = chyba;
}

QString LogTerminalu::chybaAutomatu()
{
    // Returns the kept error and empties the slot, so each failure is reported once.
    return std::exchange(chybaLoguAutomatu(), QString());
}

} // namespace terminal
