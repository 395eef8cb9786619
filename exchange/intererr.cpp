#include "exchange/intererr.h"

#include "exchange/terminalfiles.h"

#include "platform/base/files.h"

#include <QFile>

#include <cerrno>
#include <sys/file.h>

namespace exchange {

void zapisInterErr(const QString &soubor, const QDateTime &kdy, int radek, const QString &chyba,
                   const QString &skript, const QStringList &skryte)
{
    QStringList radky;
    radky << QStringLiteral("-------------------------------------")
          << QStringLiteral("DL ") + terminal::textDataCasu(kdy)
          << QStringLiteral("radek %1").arg(radek) << QStringLiteral("chyba ") + chyba << QStringLiteral("--")
          << skript.split(QLatin1Char('\n'));
    QByteArray bajty;
    for (QString &r : radky) {
        for (const QString &s : skryte) {
            if (!s.isEmpty())
                r.replace(s, QStringLiteral("'*****'"));
        }
        bajty += platform::encodeCp1250(r) + "\r\n";
    }

    // Other workstations may log to the same folder: the entry goes on the end in one
    // appending write under the file's lock, and the file is never read and written back.
    QFile log(soubor);
    if (!log.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        throw platform::FileError(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(soubor, log.errorString()));
    int zamek;
    do {
        zamek = ::flock(log.handle(), LOCK_EX);
    } while (zamek != 0 && errno == EINTR);
    // A last line left without its end (the file edited by hand) keeps the entry off it.
    if (const qint64 delka = log.size(); delka > 0) {
        char posledni = 0;
        if (log.seek(delka - 1) && log.getChar(&posledni) && posledni != '\n' && posledni != '\r')
            bajty.prepend("\r\n");
    }
    if (log.write(bajty) != bajty.size())
        throw platform::FileError(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(soubor, log.errorString()));
}

}  // namespace exchange
