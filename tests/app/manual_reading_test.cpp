// The clerk's manual names only what the program shows: every menu path it gives is in the
// menu, every caption it quotes is on a window that the menu opens.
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

// Opens every window of the menu, with the windows its buttons open, and collects what they
// show into texts; returns the titles opened.
QStringList openEveryWindow(TForm1 &f, QSet<QString> &texts)
{
    QStringList opened;
    platform::ModalDriver driver([&](QDialog &d) {
        collect(d, texts);
        opened << d.windowTitle();
        if (d.windowTitle() == QStringLiteral("Hledat")) {
            d.accept();   // the first diner, as the search offers
            return;
        }
        // "Nastavení" opens its window on the online database, which this school lacks.
        if (d.windowTitle() == QStringLiteral("Internet")) {
            TFinternet2 nastaveni(f.context());
            collect(nastaveni, texts);
        }
        for (const QString &dalsi : kDalsiOkna) {
            for (QAbstractButton *b : d.findChildren<QAbstractButton *>()) {
                if (caption(b->text()) == dalsi && b->isVisible() && b->isEnabled())
                    b->click();
            }
        }
    });
    for (QAction *top : f.menuBar()->actions()) {
        for (QAction *item : top->menu()->actions()) {
            if (!item->isSeparator() && item->isEnabled() && item->isVisible() && !kBezOkna.contains(item->objectName()))
                item->trigger();
        }
    }
    return opened;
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

// „caption“: shown by some window of the menu.
void expectQuotedCaptions(const QString &text, const QSet<QString> &texts)
{
    const QRegularExpression citace(QStringLiteral("„([^“]+)“"));
    int citaci = 0;
    for (auto m = citace.globalMatch(text); m.hasNext();) {
        const QString quoted = m.next().captured(1).simplified();
        ++citaci;
        EXPECT_TRUE(texts.contains(quoted)) << "„" << quoted.toStdString() << "“ is on no window of the menu";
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
    QSet<QString> texts;
    for (const QStringList &items : std::as_const(menu))
        texts.unite(QSet<QString>(items.begin(), items.end()));
    const QStringList opened = openEveryWindow(okno.f, texts);
    for (const char *okno : {"Karta strávníka", "Historie", "Internet", "Terminál"})
        EXPECT_TRUE(opened.contains(QString::fromUtf8(okno))) << okno << " was not opened: " << opened.join(u'|').toStdString();

    expectMenuPaths(text, menu);
    expectQuotedCaptions(text, texts);
    EXPECT_EQ(boxes.pending(), 0);
}

}  // namespace
