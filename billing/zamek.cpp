/*
 * Ties the billing run's lock to one lock kind, so its name and its busy message come from the
 * shared db::Zamek helpers.
 */
#include "billing/zamek.h"

namespace billing {

namespace {
// The constructor and jmeno both use this kind.
const QString kDruh = QStringLiteral("vypocet");
}

ZamekVypoctu::ZamekVypoctu(db::Connection &conn) : db::Zamek(conn, kDruh) {}

QString ZamekVypoctu::jmeno(const QString &databaze)
{
    return db::Zamek::jmeno(kDruh, databaze);
}

QString ZamekVypoctu::zpravaObsazeno()
{
    return db::Zamek::zpravaObsazeno(
        QStringLiteral("výpočet nebo práce s jeho výsledky (tisk, soubory pro banku, zpracování úhrad)"));
}

}  // namespace billing
