/*
 * Returns the main connection from the program context, throwing db::DbError while none is set.
 */
#include "common/context.h"

#include "platform/db/connection.h"

namespace common {

db::Connection &hlavniSpojeni(const ProgramContext &ctx)
{
    if (!ctx.ZConnection1)
        throw db::DbError(QStringLiteral("Databáze není připojena."));
    return *ctx.ZConnection1;
}

}  // namespace common
