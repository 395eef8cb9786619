/*
 * Names one school's online lock by a dot and its identification number, and gives the busy
 * message the lock and PrijemObsazen share.
 */
#include "exchange/zamekprijmu.h"

namespace exchange {

ZamekPrijmu::ZamekPrijmu(db::Connection& skola, const QString& ico)
    : db::Zamek(skola, QStringLiteral("online"), QLatin1Char('.') + ico)
{
}

QString ZamekPrijmu::zpravaObsazeno()
{
    return db::Zamek::zpravaObsazeno(QStringLiteral("příjem změn z internetu nebo odeslání dat na internet"));
}

PrijemObsazen::PrijemObsazen() : std::runtime_error(ZamekPrijmu::zpravaObsazeno().toStdString()) {}

} // namespace exchange
