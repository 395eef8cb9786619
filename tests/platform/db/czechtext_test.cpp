#include "platform/db/statement.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

namespace {

// Names and class codes come out in Czech alphabetical order (Č after C, Ch after H, Ř after R,
// accents only where all else is equal) whatever character set and collation the school keeps;
// the connection stays Windows-1250.
TEST(CzechText, OrdersTheCzechWayInEveryCharacterSet)
{
    testsupport::TestDatabase school;
    db::Connection &a = school.admin();
    const char *const layouts[] = {"cp1250", "cp1250 COLLATE cp1250_bin", "latin2", "latin2 COLLATE latin2_czech_cs",
                                   "utf8mb4", "utf8mb4 COLLATE utf8mb4_bin"};
    const struct {
        const char *column;
        const char *values;
        const char *ordered;
    } cases[] = {
        {"jmeno", "('Řezníček Jan'),('Růžička Petr'),('Chalupa Ivo'),('Hrubý Aleš'),('Cibulka Eva'),('Čech Jan'),('Ibl Ota')",
         "Cibulka Eva,Čech Jan,Hrubý Aleš,Chalupa Ivo,Ibl Ota,Růžička Petr,Řezníček Jan"},
        {"jmeno", "('Šíma Jan'),('Sýkora Jan'),('Žák Jan'),('Zeman Jan'),('Ába Jan'),('Adam Jan'),('Abel Jan')",
         "Ába Jan,Abel Jan,Adam Jan,Sýkora Jan,Šíma Jan,Zeman Jan,Žák Jan"},
        {"jmeno", "('Nováková Eva'),('Novák Jan'),('Nová Eva')", "Nová Eva,Novák Jan,Nováková Eva"},
        {"trida", "('Ř'),('R2'),('CH'),('H'),('C'),('Č'),('1A')", "1A,C,Č,H,CH,R2,Ř"},
    };
    for (const char *layout : layouts) {
        a.exec(QStringLiteral("DROP TABLE IF EXISTS t"));
        a.exec(QStringLiteral("CREATE TABLE t (jmeno VARCHAR(30), trida VARCHAR(3)) DEFAULT CHARSET=%1").arg(QLatin1String(layout)));
        for (const auto &c : cases) {
            a.exec(QStringLiteral("DELETE FROM t"));
            a.exec(QStringLiteral("INSERT INTO t (%1) VALUES %2").arg(QLatin1String(c.column), QString::fromUtf8(c.values)));
            const QString sql = QStringLiteral("select group_concat(%1 order by %2) from t")
                                    .arg(QLatin1String(c.column), db::czechText(QLatin1String(c.column)));
            EXPECT_EQ(testsupport::firstValue(a, sql), QString::fromUtf8(c.ordered)) << layout << " " << c.values;
        }
    }
}

}  // namespace
