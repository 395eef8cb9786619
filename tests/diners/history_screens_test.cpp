// The change history as the clerk reads it: days and times in Czech form, whole in their columns.
#include "common/context.h"
#include "common/dbgrid.h"
#include "common/querymodel.h"
#include "diners/tfhistorie.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QHeaderView>
#include <QScrollBar>

using namespace testsupport;

namespace {

// Two history rows for diner 4 must show day and time cells in Czech form, and every column must
// be wide enough for its header and its cells with no horizontal scrolling.
TEST(HistoryScreens, DaysAndTimesShowWholeInCzechForm)
{
    // The two datcas forms differ: the office writes "3.12.2026 7:15:02", the online receive
    // writes ISO "2026-12-10 18:04:11"; both must come out as day.month.year hour:minute without
    // seconds.
    TestDatabase school;
    // Written by the office (the terminal's form) and by the online receive (the server's form).
    school.run(QStringLiteral(
        "insert into zmeny (id, datum, jidlo, obj_p, obj_n, datcas, odkud, zapis) values"
        " (4,'2026-12-07','1','1','0','3.12.2026 7:15:02','x','2026-12-03 07:20:00'),"
        " (4,'2026-12-15','1','0','1','2026-12-10 18:04:11','i','2026-12-11 06:00:00')"));
    db::Connection conn(school.settings());
    common::ProgramContext ctx;
    ctx.ZConnection1 = &conn;
    TFhistorie h(ctx);
    // Setting the diner before showing the dialog makes the grid open on his rows.
    h.nastavZaka(4);
    // The driver runs while the dialog is up, checks the grid, then closes it so showModal
    // returns.
    platform::ModalDriver driver([&](QDialog &) {
        const common::DbGrid &grid = *h.suiDBGrid1();
        const QAbstractItemModel &m = *grid.model();
        ASSERT_EQ(m.rowCount(), 2);
        // Hours keep no leading zero: zapis "2026-12-03 07:20:00" shows as "3.12.2026 7:20".
        const QStringList radek0 = {"7.12.2026", "1", "1", "0", "3.12.2026 7:15", "x", "3.12.2026 7:20"};
        const QStringList radek1 = {"15.12.2026", "1", "0", "1", "10.12.2026 18:04", "i", "11.12.2026 6:00"};
        for (int r = 0; r < 2; ++r) {
            QStringList bunky;
            for (int c = 0; c < m.columnCount(); ++c)
                bunky << m.index(r, c).data().toString();
            EXPECT_EQ(bunky, r == 0 ? radek0 : radek1);
        }
        const QFontMetrics fm = grid.fontMetrics();
        int sirka = 0;
        for (int c = 0; c < m.columnCount(); ++c) {
            const QString titulek = m.headerData(c, Qt::Horizontal).toString();
            // Each column must be at least as wide as its header asks and strictly wider than
            // every cell's text in the grid's font, so no value is cut.
            EXPECT_GE(grid.columnWidth(c), grid.horizontalHeader()->sectionSizeHint(c)) << titulek.toStdString();
            for (int r = 0; r < 2; ++r)
                EXPECT_GT(grid.columnWidth(c), fm.horizontalAdvance(m.index(r, c).data().toString())) << titulek.toStdString();
            sirka += grid.columnWidth(c);
        }
        // The summed column widths must fit the viewport.
        EXPECT_GE(grid.viewport()->width(), sirka) << "every column in sight, none behind a scroll bar";
        EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
        h.close();
    });
    platform::showModal(h);
    EXPECT_EQ(driver.shown(), QStringList({"Historie"}));
}

}  // namespace
