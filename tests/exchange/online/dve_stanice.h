#pragma once

#include "exchange/onlinedownload.h"
#include "platform/db/script.h"
#include "tests/exchange/online/online_fixture.h"

#include <QDir>

#include <functional>

namespace testsupport {

// Two workstations of one school: this one (conn, onlineConn) and B with its own connections.
// Diners 1 and 2 with both meal kinds; the terminal folder "c:\regina\".
class DveStanice : public OnlineTest {
protected:
    DveStanice() : connB(school.settings()), onlineB(online.settings())
    {
        addDiner(1, 2);
        addDiner(2, 2);
        QDir(path(QStringLiteral("c"))).mkpath(QStringLiteral("regina"));
    }

    // A script runner on an online connection; `pred` runs before each script, `po` after it.
    static exchange::SkriptOnline skript(db::Connection &online, std::function<void(const QStringList &)> pred = {},
                                         std::function<void(const QStringList &)> po = {})
    {
        return [&online, pred, po](const QStringList &radky) {
            if (pred)
                pred(radky);
            db::ScriptRunner runner(online);
            for (const QString &r : radky)
                runner.addLine(r);
            runner.execute(true);
            if (po)
                po(radky);
        };
    }

    db::Connection connB;
    db::Connection onlineB;
};

}  // namespace testsupport
