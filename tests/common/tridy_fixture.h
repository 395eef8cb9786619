#pragma once

// The class list's tests: a school year with its classes, the program context on it, the grid as the
// clerk's keys reach it, and the class picked from the list as a dialog asks for one.
#include "common/context.h"
#include "common/dbgrid.h"
#include "common/tridy.h"
#include "platform/widgets/modal.h"
#include "tests/support/testdb.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

namespace testsupport {

inline const QStringList kSeznamTrid = {QStringLiteral("Seznam tříd")};

// A fresh school whose year 2026-2027 holds the rows a test inserts, and the context on that year.
class TridyFixture : public SchoolDbTest {
protected:
    // Runs sql (the year's dni row, its classes, diners ...) and opens the year with pocetjidel meals.
    void zalozRok(qint16 pocetjidel, const QString &sql)
    {
        school.run(sql);
        ctx.srok = QStringLiteral("20262027");
        ctx.pocetjidel = pocetjidel;
        ctx.ZConnection1 = &conn;
    }

    QString text(const QString &sql) { return firstValue(conn, sql); }

    common::ProgramContext ctx;
};

// The cell editor open in grid, or none; closed ones linger until deleted.
inline QLineEdit *otevrenyEditor(common::DbGrid &grid)
{
    QLineEdit *editor = nullptr;
    for (QLineEdit *e : grid.viewport()->findChildren<QLineEdit *>())
        editor = e->isVisible() ? e : editor;
    return editor;
}

// The dialog's grid "DBGrid1" with the keyboard's focus on a cell; row -1: the last row,
// column -1: the last shown column.
inline common::DbGrid &naBunce(QDialog &d, int row, int column = 0)
{
    auto &grid = platform::child<common::DbGrid>(d, QStringLiteral("DBGrid1"));
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    grid.setFocus();
    if (row < 0)
        row = grid.model()->rowCount() - 1;
    if (column < 0) {
        column = grid.model()->columnCount() - 1;
        while (grid.isColumnHidden(column))
            --column;
    }
    grid.setCurrentIndex(grid.model()->index(row, column));
    return grid;
}

// Puts the class list's cursor on the class trida; an empty trida: on the first row.
inline void naTridu(TFtridy &seznam, const QString &trida = {})
{
    QAbstractItemModel *m = seznam.DBGrid1()->model();
    if (trida.isEmpty()) {
        seznam.DBGrid1()->setCurrentIndex(m->index(0, 0));
        return;
    }
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->index(r, 0).data().toString() == trida)
            seznam.DBGrid1()->setCurrentIndex(m->index(r, 0));
    }
}

// Picks the class trida (the first one where empty) from the list shown as d by "OK".
inline void vyberTridu(QDialog &d, const QString &trida = {})
{
    naTridu(static_cast<TFtridy &>(d), trida);
    EXPECT_TRUE(platform::clickButton(d, QStringLiteral("OK")));
}

}  // namespace testsupport
