#pragma once

#include "common/context.h"
#include "platform/db/connection.h"

namespace testsupport {

// The program context on the school year that starts in od, with pocetjidel meal kinds, over conn.
inline void skolniRok(common::ProgramContext &ctx, db::Connection &conn, int od, qint16 pocetjidel)
{
    ctx.srok = QString::number(od) + QString::number(od + 1);
    ctx.skolniRokOd = od;
    ctx.skolniRokDo = od + 1;
    ctx.pocetjidel = pocetjidel;
    ctx.ZConnection1 = &conn;
}

}  // namespace testsupport
