/*
 * Checks that the class list and the diner search list sort by Czech rules: Ch after H, and an
 * accented letter such as Č or Ř after its plain letter. The fixture builds one school year with
 * classes and diners. Each test opens a dialog through a modal driver whose callback reads the
 * list while the dialog is shown. The charset of the school goes with any failure.
 */
#include "common/context.h"
#include "common/dbgrid.h"
#include "common/querymodel.h"
#include "common/search.h"
#include "common/searchform.h"
#include "common/tridy.h"
#include "platform/db/query.h"
#include "platform/widgets/modal.h"
#include "tests/common/tridy_fixture.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QListWidget>

using namespace testsupport;

namespace {

// The class list and the diner search list in Czech alphabetical order: Ch after H, Ř after R,
// on a school of any character set (run again on latin2 and utf8mb4).
class CzechOrderTest : public TridyFixture {
protected:
    void SetUp() override
    {
        // The class codes and names are inserted in mixed order, so the expected order can come
        // only from the sort.
        zalozRok(1, QStringLiteral(
                        "INSERT INTO dni (srok, pocetjidel) VALUES ('20262027', 1);"
                        // No two codes differ by an accent alone: a general collation's key takes them as one.
                        "INSERT INTO ceny (srok, trida, sazba, vars) VALUES ('20262027','Ř1',30,'001'), ('20262027','CH',30,'002'),"
                        " ('20262027','R2',30,'003'), ('20262027','H',30,'004'), ('20262027','Č',30,'005'), ('20262027','C2',30,'006');"
                        "INSERT INTO zaci (id, srok, jmeno, trida) VALUES"
                        " (1,'20262027','Řezníček Jan','H'), (2,'20262027','Růžička Petr','H'), (3,'20262027','Chalupa Ivo','H'),"
                        " (4,'20262027','Hrubý Aleš','H'), (5,'20262027','Cibulka Eva','H'), (6,'20262027','Čech Ota','CH'),"
                        " (7,'20262027','Adam Jan','CH');"));
    }
};

TEST_F(CzechOrderTest, ClassListFollowsCzechOrder)
{
    TFtridy form(ctx);
    QStringList tridy;
    // The callback runs while the dialog is modal and copies the first column of the grid's query
    // model, before the dialog closes.
    platform::ModalDriver driver([&](QDialog &) {
        const common::QueryModel &m = *form.DBGrid1()->queryModel();
        for (int row = 0; row < m.rowCount(); ++row)
            tridy << m.data(m.index(row, 0)).toString();
    });
    form.otevriZMenu();
    EXPECT_EQ(driver.shown(), kSeznamTrid);
    // C2 comes before Č and R2 before Ř1, and CH follows H, as Czech order requires.
    EXPECT_EQ(tridy, QStringList({"C2", "Č", "H", "CH", "R2", "Ř1"})) << schoolCharset().toStdString();
}

TEST_F(CzechOrderTest, SearchListFollowsCzechOrderByClassThenName)
{
    db::Query query(conn);
    TRaDBSearch search;
    QStringList entries;
    platform::ModalDriver driver([&](QDialog &dialog) {
        auto *form = qobject_cast<TSearchForm2 *>(&dialog);
        ASSERT_NE(form, nullptr);
        for (int i = 0; i < form->lbfindvalues->count(); ++i)
            entries << form->lbfindvalues->item(i)->text();
        // Rejecting the dialog ends the search without picking a diner, so najdi returns after the
        // entries are read.
        dialog.reject();
    });
    common::najdi(ctx, query, search);
    EXPECT_EQ(driver.shown(), QStringList({"Hledat"}));
    // Entries sort by class first, H before CH, and then by name inside each class. That is why
    // "Chalupa Ivo" follows "Hrubý Aleš".
    EXPECT_EQ(entries, QStringList({"Cibulka Eva # H", "Hrubý Aleš # H", "Chalupa Ivo # H", "Růžička Petr # H",
                                    "Řezníček Jan # H", "Adam Jan # CH", "Čech Ota # CH"}))
        << schoolCharset().toStdString();
}

}  // namespace
