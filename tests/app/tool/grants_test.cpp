/*
 * Checks that core::grantedRights, given the grant lines a server lists for an account and a
 * database name, returns exactly the rights that apply to that database. The cases cover
 * server-wide grants, the school's own grant with an escaped underscore, a role's grants, a
 * wildcard pattern that does not match, another database, table and column grants, an empty
 * database name and a back-quote doubled inside a quoted name.
 */
#include "app/tool/grants.h"

#include "tests/support/qstring_print.h"

#include <gtest/gtest.h>

namespace {

// QSet has no fixed order, so the rights are sorted before comparing.
QStringList sorted(const QSet<QString> &rights)
{
    QStringList l(rights.cbegin(), rights.cend());
    l.sort();
    return l;
}

// Lines as MariaDB and MySQL list them, with what they give on one database.
TEST(GrantsTest, RightsOnADatabase)
{
    // Each case has a label, the listed grant lines, the database asked about and the rights
    // expected.
    const struct {
        const char *pripad;
        QStringList radky;
        // An empty name asks only for server-wide rights: the "server-wide rights only" case keeps
        // CREATE USER and drops the database's CREATE.
        const char *databaze;
        // Written in sorted order, because the result is compared after sorted().
        QStringList prava;
    } pripady[] = {
        {"server administrator", {"GRANT ALL PRIVILEGES ON *.* TO `root`@`localhost` WITH GRANT OPTION",
                                  "GRANT PROXY ON ''@'%' TO 'root'@'localhost' WITH GRANT OPTION"},
         "zs_louny", {"ALTER", "CREATE", "CREATE USER", "DELETE", "DROP", "GRANT OPTION", "INDEX", "INSERT", "SELECT", "UPDATE"}},
        {"the school's own user", {"GRANT USAGE ON *.* TO `zs_louny`@`%` IDENTIFIED BY PASSWORD '*B690'",
                                   "GRANT ALL PRIVILEGES ON `zs\\_louny`.* TO `zs_louny`@`%`"},
         "zs_louny", {"ALTER", "CREATE", "DELETE", "DROP", "INDEX", "INSERT", "SELECT", "UPDATE"}},
        {"an enabled role's grants, listed by MariaDB", {"GRANT `spravci` TO `it`@`%`", "GRANT CREATE USER ON *.* TO `spravci`",
                                                         "GRANT SELECT, CREATE, DROP ON `zs\\_%`.* TO `spravci` WITH GRANT OPTION"},
         "zs_louny", {"CREATE", "CREATE USER", "DROP", "GRANT OPTION", "SELECT"}},
        {"a pattern the name does not match", {"GRANT ALL PRIVILEGES ON `zs\\_%`.* TO `it`@`%`"}, "zsXlouny", {}},
        {"another database", {"GRANT ALTER ON `jina`.* TO `it`@`%`"}, "zs_louny", {}},
        {"single tables and columns give nothing", {"GRANT ALTER, INDEX ON `zs_louny`.`zaci` TO `it`@`%`",
                                                    "GRANT SELECT (jmeno, ulice), INSERT ON `zs_louny`.* TO `it`@`%`"},
         "zs_louny", {"INSERT"}},
        {"the server-wide rights only", {"GRANT CREATE ON `zs_louny`.* TO `it`@`%`", "GRANT CREATE USER ON *.* TO `it`@`%`"}, "",
         {"CREATE USER"}},
        {"ALL on a database is no server-wide right", {"GRANT ALL ON `zs_louny`.* TO `it`@`%`"}, "zs_louny",
         {"ALTER", "CREATE", "DELETE", "DROP", "INDEX", "INSERT", "SELECT", "UPDATE"}},
        {"a back-quote in the name", {"GRANT ALTER ON `a``b`.* TO `it`@`%`"}, "a`b", {"ALTER"}},
    };
    // Worked cases: ALL PRIVILEGES on *.* gives ten rights including CREATE USER and GRANT OPTION,
    // while ALL on one database gives eight without them; in `zs\_%` the escaped underscore is
    // literal, so zsXlouny does not match.
    for (const auto &p : pripady)
        EXPECT_EQ(sorted(core::grantedRights(p.radky, QString::fromUtf8(p.databaze))), p.prava) << p.pripad;
}

}  // namespace
