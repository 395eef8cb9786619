#include "billing/zamek.h"

namespace billing {

namespace {
const QString kDruh = QStringLiteral("vypocet");
}

ZamekVypoctu::ZamekVypoctu(db::Connection &conn) : db::Zamek(conn, kDruh) {}

QString ZamekVypoctu::jmeno(const QString &databaze)
{
    return db::Zamek::jmeno(kDruh, databaze);
}

QString ZamekVypoctu::zpravaObsazeno()
{
    return QStringLiteral("Na jiné stanici právě probíhá výpočet nebo tisk z jeho výsledků. "
                          "Nic nebylo změněno; počkejte, až tam skončí, a zkuste to znovu.");
}

}  // namespace billing
