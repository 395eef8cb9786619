#include "platform/db/statement.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

namespace {

// Class codes and groups are compared letter for letter, Czech letters and case included,
// whatever character set the school keeps its text in; the connection stays Windows-1250.
TEST(ExactText, MatchesLetterForLetterInEveryCharacterSet)
{
    testsupport::TestDatabase school;
    db::Connection &a = school.admin();
    for (const char *charset : {"cp1250", "latin2", "utf8mb4"}) {
        a.exec(QStringLiteral("CREATE TABLE t_%1 (trida VARCHAR(3)) DEFAULT CHARSET=%1").arg(QLatin1String(charset)));
        a.exec(QStringLiteral("INSERT INTO t_%1 VALUES ('Š1'), ('š1'), ('Ž2'), ('1A')").arg(QLatin1String(charset)));
        const struct {
            const char *hledano;
            const char *nalezeno;
        } pripady[] = {{"Š1", "Š1"}, {"š1", "š1"}, {"Ž2", "Ž2"}, {"1a", "<none>"}, {"1A", "1A"}, {"Z2", "<none>"}};
        for (const auto &c : pripady) {
            const QString sql = db::sql(a, QStringLiteral("select group_concat(trida) from t_%1 where ").arg(QLatin1String(charset))
                                               + db::exactText(QStringLiteral("trida")) + QStringLiteral("=? having count(*)>0"),
                                        QString::fromUtf8(c.hledano));
            EXPECT_EQ(testsupport::firstValue(a, sql), QString::fromUtf8(c.nalezeno)) << charset << " " << c.hledano;
        }
    }
}

}  // namespace
