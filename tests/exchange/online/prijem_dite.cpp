// A workstation's receive ("prijem") or unattended pass ("automat") in a process of its own, for
// the tests that end it at random moments. Prints "z <ident>" after each change it commits and
// "hotovo" at the end. The databases come from the environment, OBEDAR_DITE_SKOLA and
// OBEDAR_DITE_ONLINE, each "port|database|user|password" on 127.0.0.1. Exits 0 when done, 3 when
// another workstation receives, 2 on a failure.

#include "exchange/onlinedownload.h"
#include "exchange/unattendedpass.h"
#include "exchange/zamekprijmu.h"
#include "platform/db/connection.h"
#include "platform/db/script.h"
#include "platform/base/zpravy.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

db::ConnectionSettings nastaveni(const char *promenna)
{
    const QStringList casti = QString::fromUtf8(qgetenv(promenna)).split(u'|');
    db::ConnectionSettings s;
    s.port = casti.value(0).toUInt();
    s.database = casti.value(1);
    s.user = casti.value(2);
    s.password = casti.value(3);
    return s;
}

void radek(const QString &text)
{
    std::fputs((text + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString srok = QStringLiteral("20262027");
    const QString ico = QStringLiteral("70985103");
    db::Connection skola(nastaveni("OBEDAR_DITE_SKOLA"));
    db::Connection online(nastaveni("OBEDAR_DITE_ONLINE"));
    const auto spust = [&online](const QStringList &radky) {
        db::ScriptRunner runner(online);
        for (const QString &r : radky)
            runner.addLine(r);
        runner.execute(true);
    };
    const auto zapsano = [](const exchange::ZmenaOnline &z, const QString &) { radek(QStringLiteral("z %1").arg(z.ident)); };
    try {
        if (app.arguments().value(1) == u"automat") {
            platform::Zpravy hlaseni;
            exchange::PruchodAutomatu(skola, online, srok, ico, QString(), spust).probehni(hlaseni, zapsano);
            if (hlaseni.texty().value(0).contains(QStringLiteral("jiné stanici")))
                return 3;
        } else {
            exchange::PrijemOnline prijem(skola, online, srok, ico, spust);
            if (prijem.pocetNeprectenych() == 0)
                prijem.bezZmen();
            else {
                platform::Zpravy hlaseni;
                prijem.prijmi(hlaseni, zapsano);
            }
        }
    } catch (const exchange::PrijemObsazen &) {
        return 3;
    } catch (const std::exception &e) {
        radek(QString::fromUtf8(e.what()));
        return 2;
    }
    radek(QStringLiteral("hotovo"));
    return 0;
}
