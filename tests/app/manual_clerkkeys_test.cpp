// The clerk's manual names only what the program shows: every menu path it gives is in the
// menu, every caption it quotes is on the window the sentence speaks of.
#include "app/tform1.h"
#include "admin/tfinternet2.h"
#include "app/wiring.h"
#include "tests/app/mainwindow_fixture.h"

#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>

using namespace testsupport;

namespace {

QString manual()
{
    QFile f(QStringLiteral(OBEDAR_SOURCE_DIR "/app/manual/obedars.md"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString caption(QString text) { return text.remove(u'&').simplified(); }

// Every text a window shows the clerk: its title, buttons, labels, group and tab captions, list items.
void collect(const QWidget &w, QSet<QString> &texts)
{
    texts << caption(w.windowTitle());
    for (const QAbstractButton *b : w.findChildren<QAbstractButton *>())
        texts << caption(b->text());
    for (const QLabel *l : w.findChildren<QLabel *>())
        texts << caption(l->text());
    for (const QGroupBox *g : w.findChildren<QGroupBox *>())
        texts << caption(g->title());
    for (const QTabWidget *t : w.findChildren<QTabWidget *>())
        for (int i = 0; i < t->count(); ++i)
            texts << caption(t->tabText(i));
    for (const QComboBox *c : w.findChildren<QComboBox *>())
        for (int i = 0; i < c->count(); ++i)
            texts << caption(c->itemText(i));
}

// Buttons whose windows the manual describes too.
const QStringList kDalsiOkna = {QStringLiteral("Historie odhlášek")};

// Menu items that open no window of the program: leaving it, the PDF viewer, the update server.
const QStringList kBezOkna = {QStringLiteral("Opravdu1"), QStringLiteral("Popisprogramu1"),
                              QStringLiteral("Kontrolanovverze1")};

class ManualTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        school.loadDemo();
        ini().writeString(QStringLiteral("Regina"), QStringLiteral("cesta"), QStringLiteral("c:\\regina\\"));
    }
};

// The menu: top menus and their items, as the clerk reads them.
QHash<QString, QStringList> menuItems(TForm1 &f)
{
    QHash<QString, QStringList> menu;
    for (QAction *top : f.menuBar()->actions()) {
        if (!top->menu())
            continue;
        for (QAction *item : top->menu()->actions()) {
            if (!item->isSeparator())
                menu[caption(top->text())] << caption(item->text());
        }
    }
    return menu;
}

// What the windows show: those a menu item opens (with the windows their buttons open), and each
// window by its title.
struct Windows {
    QHash<QString, QSet<QString>> byItem;    // "Karta → Oprava"
    QHash<QString, QSet<QString>> byTitle;   // "Strávník"
    QStringList opened;
};

// Opens every window of the menu, with the windows its buttons open, and collects what they show.
Windows openEveryWindow(TForm1 &f)
{
    Windows w;
    QString item;
    const auto seen = [&](const QWidget &window) {
        collect(window, w.byItem[item]);
        collect(window, w.byTitle[caption(window.windowTitle())]);
    };
    platform::ModalDriver driver([&](QDialog &d) {
        seen(d);
        w.opened << d.windowTitle();
        if (d.windowTitle() == QStringLiteral("Hledat")) {
            d.accept();   // the first diner, as the search offers
            return;
        }
        // "Nastavení" opens its window on the online database, which this school lacks.
        if (d.windowTitle() == QStringLiteral("Internet")) {
            TFinternet2 nastaveni(f.context());
            seen(nastaveni);
        }
        for (const QString &dalsi : kDalsiOkna) {
            for (QAbstractButton *b : d.findChildren<QAbstractButton *>()) {
                if (caption(b->text()) == dalsi && b->isVisible() && b->isEnabled())
                    b->click();
            }
        }
    });
    for (QAction *top : f.menuBar()->actions()) {
        for (QAction *a : top->menu()->actions()) {
            if (a->isSeparator() || !a->isEnabled() || !a->isVisible() || kBezOkna.contains(a->objectName()))
                continue;
            item = caption(top->text()) + QStringLiteral(" → ") + caption(a->text());
            a->trigger();
        }
    }
    return w;
}

// "Menu → item": the item is one of that menu's.
void expectMenuPaths(const QString &text, const QHash<QString, QStringList> &menu)
{
    const QRegularExpression cesta(QStringLiteral("(\\w+) → ([^.,;:()„“]+)"), QRegularExpression::UseUnicodePropertiesOption);
    int cest = 0;
    for (auto m = cesta.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        const QString top = match.captured(1);
        const QString dal = match.captured(2);
        ++cest;
        ASSERT_TRUE(menu.contains(top)) << match.captured(0).toStdString() << ": no menu";
        bool found = false;
        for (const QString &item : menu[top])
            found = found || dal == item || dal.startsWith(item + QLatin1Char(' '));
        EXPECT_TRUE(found) << match.captured(0).toStdString() << ": not an item of that menu ("
                           << menu[top].join(u'|').toStdString() << ")";
    }
    EXPECT_GT(cest, 20);
}

// The menu items a path's text names: "Tisk karty a Tisk seznamu tisknou ..." names two.
QStringList itemsNamed(QString text, const QStringList &items)
{
    QStringList named;
    for (;;) {
        QString best;
        for (const QString &item : items)
            if ((text == item || text.startsWith(item + QLatin1Char(' '))) && item.size() > best.size())
                best = item;
        if (best.isEmpty())
            return named;
        named << best;
        text = text.mid(best.size()).trimmed();
        if (!text.startsWith(QStringLiteral("a ")))
            return named;
        text = text.mid(2);
    }
}

// „caption“: shown by the window its sentence speaks of. In a paragraph (a block between empty
// lines) a menu path "Menu → item" speaks of the windows that item opens and "okno „Název“" of
// the window of that title, up to the next such naming; before the first a caption may be on any
// window of the menu.
void expectCaptionsOnTheirWindows(const QString &text, const Windows &w, const QSet<QString> &anyWindow,
                                  const QHash<QString, QStringList> &menu)
{
    const QRegularExpression naming(QStringLiteral("(\\w+) → |okn[oěa] „([^“]+)“|„([^“]+)“"),
                                    QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpression pathEnd(QStringLiteral("[.,;:()„“]|\\w+ → "), QRegularExpression::UseUnicodePropertiesOption);
    int citaci = 0;
    for (const QString &block : text.split(QRegularExpression(QStringLiteral("\n\\s*\n")))) {
        const QSet<QString> *scope = &anyWindow;
        QSet<QString> items;
        QString about = QStringLiteral("any window");
        for (auto m = naming.globalMatch(block); m.hasNext();) {
            const auto match = m.next();
            if (!match.captured(1).isEmpty()) {
                const qsizetype from = match.capturedEnd(0);
                const qsizetype to = block.indexOf(pathEnd, from);
                const QString dal = block.mid(from, to < 0 ? -1 : to - from).trimmed();
                items.clear();
                for (const QString &item : itemsNamed(dal, menu.value(match.captured(1))))
                    items.unite(w.byItem.value(match.captured(1) + QStringLiteral(" → ") + item));
                scope = &items;
                about = match.captured(0) + dal;
            } else if (!match.captured(2).isEmpty()) {
                const QString title = match.captured(2).simplified();
                EXPECT_TRUE(w.byTitle.contains(title)) << "no window „" << title.toStdString() << "“ was opened";
                items = w.byTitle.value(title);
                scope = &items;
                about = QStringLiteral("the window ") + title;
            } else {
                const QString quoted = match.captured(3).simplified();
                ++citaci;
                EXPECT_TRUE(scope->contains(quoted))
                    << "„" << quoted.toStdString() << "“ is not on " << about.toStdString() << ": "
                    << block.left(120).toStdString();
            }
        }
    }
    EXPECT_GT(citaci, 20);
}

TEST_F(ManualTest, EveryMenuPathAndCaptionItQuotesIsInTheProgram)
{
    const QString text = manual();
    ASSERT_FALSE(text.isEmpty());

    platform::ScriptedAnswers boxes([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    boxes.expectContains(QStringLiteral("SVATKY.DBF nelze otevřít"));   // the demo school has no DBF tables here
    HlavniOkno okno;

    const QHash<QString, QStringList> menu = menuItems(okno.f);
    ASSERT_TRUE(menu.contains(QStringLiteral("Karta")));

    // What every window of the menu shows, with the windows its buttons open.
    const Windows windows = openEveryWindow(okno.f);
    for (const char *okno : {"Karta strávníka", "Historie", "Internet", "Terminál", "Strávník"})
        EXPECT_TRUE(windows.opened.contains(QString::fromUtf8(okno)))
            << okno << " was not opened: " << windows.opened.join(u'|').toStdString();
    QSet<QString> anyWindow;
    for (const QStringList &items : std::as_const(menu))
        anyWindow.unite(QSet<QString>(items.begin(), items.end()));
    for (const QSet<QString> &texts : windows.byItem)
        anyWindow.unite(texts);

    expectMenuPaths(text, menu);
    expectCaptionsOnTheirWindows(text, windows, anyWindow, menu);
    EXPECT_EQ(boxes.pending(), 0);
}

}  // namespace
