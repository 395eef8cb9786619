#pragma once
// Tab round a dialog: its controls in reading order, shown values passed; the menu's school.
#include "platform/widgets/dotaz.h"
#include "platform/widgets/keyboard.h"
#include "platform/widgets/modal.h"
#include "tests/app/mainwindow_fixture.h"
#include "tests/support/hledani.h"
#include "tests/support/qstring_print.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <algorithm>

namespace taborder {

using namespace testsupport;

// A control's name in the messages: its object name, else its class and text.
inline QString describe(const QWidget *w)
{
    if (!w)
        return QStringLiteral("-");
    if (!w->objectName().isEmpty())
        return w->objectName();
    return QString::fromLatin1(w->metaObject()->className());
}

inline QString names(const QList<QWidget *> &widgets)
{
    QStringList out;
    for (const QWidget *w : widgets)
        out << describe(w);
    return out.join(u' ');
}

// What Tab may stop at: shown, enabled, taking Tab focus itself; of radio buttons that exclude
// each other only the one ticked (the arrows move among them).
inline bool tabStop(const QWidget &w, const QWidget &window)
{
    if (const auto *radio = qobject_cast<const QRadioButton *>(&w); radio && radio->autoExclusive() && !radio->isChecked()) {
        for (const QRadioButton *other : w.parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
            if (other->isChecked() && other->autoExclusive())
                return false;
    }
    return w.isVisibleTo(&window) && w.isEnabled() && (w.focusPolicy() & Qt::TabFocus) && !w.focusProxy();
}

// Controls read down their columns, not along the rows, and why.
struct ByColumns {
    const char *namePrefix;
    const char *reason;
};
inline const ByColumns kByColumns[] = {
    {"suiDBEditM", "\"Deník\": the school year's months go down two columns, září to únor and březen to srpen, "
                   "in calendar order"},
};

// The controls of one column rule take their places in the order in turn, read down the columns.
inline void readColumns(QList<QWidget *> &order)
{
    for (const auto &rule : kByColumns) {
        QList<qsizetype> places;
        QList<QWidget *> controls;
        for (qsizetype i = 0; i < order.size(); ++i) {
            if (order[i]->objectName().startsWith(QLatin1String(rule.namePrefix))) {
                places << i;
                controls << order[i];
            }
        }
        std::stable_sort(controls.begin(), controls.end(), [](QWidget *a, QWidget *b) {
            const QPoint pa = a->mapTo(a->window(), QPoint()), pb = b->mapTo(b->window(), QPoint());
            return std::pair(pa.x(), pa.y()) < std::pair(pb.x(), pb.y());
        });
        for (qsizetype k = 0; k < places.size(); ++k)
            order[places[k]] = controls[k];
    }
}

// The controls under container in reading order: its parts (controls, and groups holding
// controls) top to bottom, those side by side left to right; a group is read whole.
inline void readingOrder(const QWidget &container, const QSet<QWidget *> &controls, QList<QWidget *> &out)
{
    QList<QWidget *> parts;
    for (QWidget *child : container.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisibleTo(container.window()))
            continue;
        bool holds = controls.contains(child);
        for (QWidget *inner : child->findChildren<QWidget *>())
            holds = holds || controls.contains(inner);
        if (holds)
            parts << child;
    }
    std::sort(parts.begin(), parts.end(), [](QWidget *a, QWidget *b) { return a->geometry().top() < b->geometry().top(); });
    // Rows: a part whose middle lies beside the row's first part belongs to its row.
    QList<QList<QWidget *>> rows;
    for (QWidget *part : parts) {
        const QRect g = part->geometry();
        if (!rows.isEmpty()) {
            const QRect first = rows.last().constFirst()->geometry();
            if ((g.center().y() >= first.top() && g.center().y() <= first.bottom())
                || (first.center().y() >= g.top() && first.center().y() <= g.bottom())) {
                rows.last() << part;
                continue;
            }
        }
        rows << QList<QWidget *>{part};
    }
    for (QList<QWidget *> &row : rows) {
        std::stable_sort(row.begin(), row.end(), [](QWidget *a, QWidget *b) { return a->geometry().left() < b->geometry().left(); });
        for (QWidget *part : row) {
            if (controls.contains(part))
                out << part;
            readingOrder(*part, controls, out);
        }
    }
}

// Dialogs whose Tab order is not checked here, and why.
struct TabException {
    const char *title;
    const char *reason;
};
inline const TabException kExceptions[] = {
    {"Odhlášení žáků třídy", "\"Načíst\", then the grid it fills, then \"Zapsat\" that writes it and \"Zpět\": Tab from "
                             "the grid reaches what writes it, though the buttons lie above the grid"},
    {"Čtečka", "a chip reader's window: its two fields lie on one another and leaving the first one looks the chip up"},
};

// The menu's dialogs on a school of two meals with one class and one diner, on 12 December 2026.
class TabOrderTest : public MainWindowTest {
protected:
    TabOrderTest()
    {
        platform::enterPressesFocusedButton(*qApp);
        platform::tabPassesReadOnlyFields(*qApp);
        ini().writeString(QStringLiteral("Regina"), QStringLiteral("cesta"), dir.path());
        school.run(QStringLiteral(
            "INSERT INTO dni (srok, pocetjidel, vikend) VALUES ('20262027', 2, 0);"
            "INSERT INTO banka (nazev, ico, ucet) VALUES ('ZŠ', '70985103', '123');"
            "INSERT INTO ceny (srok, trida, sazba, skupina) VALUES ('20262027', '5A', 31.50, '2');"
            "INSERT INTO zaci (id, srok, jmeno, trida) VALUES (5, '20262027', 'Novák Jan', '5A');"
            "INSERT INTO svatky (srok, mesic, den) VALUES ('20262027', 12, 24);"));
    }

    // Presses Tab round the dialog from its first control and checks the round.
    void checkTabOrder(QDialog &d)
    {
        const QString title = d.windowTitle().trimmed();
        checked << title;
        for (const auto &e : kExceptions)
            if (title == QString::fromUtf8(e.title))
                return;
        SCOPED_TRACE(title.toStdString());
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));

        QSet<QWidget *> controls;
        for (QWidget *w : d.findChildren<QWidget *>())
            if (tabStop(*w, d) && !platform::isReadOnlyField(*w))
                controls << w;
        QList<QWidget *> expected;
        readingOrder(d, controls, expected);
        readColumns(expected);
        ASSERT_FALSE(expected.isEmpty());

        expected.constFirst()->setFocus(Qt::TabFocusReason);
        if (expected.size() == 1) {
            // Its one control (the grid of "Historie") keeps the focus, and Tab closes nothing.
            QTest::keyClick(expected.constFirst(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), expected.constFirst());
            EXPECT_TRUE(d.isVisible());
            return;
        }
        QList<QWidget *> round{QApplication::focusWidget()};
        for (int i = 0; i < 2 * expected.size() + 5; ++i) {
            QWidget *from = QApplication::focusWidget();
            ASSERT_NE(from, nullptr);
            // A grid that moves between its cells is left by Ctrl+Tab.
            const auto *view = qobject_cast<QAbstractItemView *>(from);
            QTest::keyClick(from, Qt::Key_Tab, view && view->tabKeyNavigation() ? Qt::ControlModifier : Qt::NoModifier);
            QWidget *to = QApplication::focusWidget();
            ASSERT_NE(to, from) << "Tab stays in " << describe(from).toStdString();
            ASSERT_TRUE(d.isVisible()) << "Tab closed the dialog at " << describe(from).toStdString();
            if (to == round.constFirst())
                break;
            round << to;
        }
        for (QWidget *w : round)
            EXPECT_FALSE(platform::isReadOnlyField(*w)) << "Tab stops at the shown value " << describe(w).toStdString();
        EXPECT_EQ(names(round), names(expected));
    }

    QStringList checked;
};

}  // namespace taborder
