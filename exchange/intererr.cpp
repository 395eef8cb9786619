#include "exchange/intererr.h"

#include "exchange/terminalfiles.h"

#include "platform/files.h"

#include <QFileInfo>

namespace exchange {

void zapisInterErr(const QString &soubor, const QDateTime &kdy, int radek, const QString &chyba,
                   const QString &skript, const QStringList &skryte)
{
    QStringList radky;
    radky << QStringLiteral("-------------------------------------")
          << QStringLiteral("DL ") + terminal::textDataCasu(kdy)
          << QStringLiteral("radek %1").arg(radek) << QStringLiteral("chyba ") + chyba << QStringLiteral("--")
          << skript.split(QLatin1Char('\n'));
    for (QString &r : radky) {
        for (const QString &s : skryte) {
            if (!s.isEmpty())
                r.replace(s, QStringLiteral("'*****'"));
        }
    }
    if (QFileInfo::exists(soubor))
        radky = platform::readTextLines(soubor) + radky;
    platform::writeTextLines(soubor, radky);
}

}  // namespace exchange
