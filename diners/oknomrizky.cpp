/*
 * Builds the shared pieces of the diner dialogs' class month grids. panelTridy makes the class and
 * period row. oknoMrizky puts the action buttons and Zpět on that row and stacks the row over a
 * grid from mrizkaDni. Each time the month changes, zahlaviMesice rebuilds the columns from the
 * holidays svatkyRoku reads and returns the day tokens. The same tokens then go to bunkaDne, so
 * each cell is coloured like its day column. The stop box and the one-class pick are also defined
 * here for these dialogs.
 */
#include "diners/oknomrizky.h"

#include "common/context.h"
#include "common/core/schoolyear.h"
#include "common/tridy.h"
#include "platform/db/connection.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/wincolor.h"

#include <QDate>
#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace diners {

void zprava(QWidget *parent, const QString &caption, const QString &text)
{
    // One button only, so the box's result is not read.
    platform::Dotaz box(caption, {QStringLiteral("OK")}, platform::DotazIcon::Stop);
    box.text = text;
    box.execute(parent);
}

PanelTridy panelTridy(const common::ProgramContext &ctx, QWidget *parent)
{
    PanelTridy p;
    // Created without a parent; it gets one when oknoMrizky adds it to the dialog's layout.
    p.panel = new QHBoxLayout;
    p.panel->addWidget(new QLabel(QStringLiteral("Třída"), parent));
    p.suiEdit1 = new QLineEdit(parent);
    p.suiEdit1->setObjectName(QStringLiteral("suiEdit1"));
    p.suiEdit1->setFixedWidth(60);
    p.panel->addWidget(p.suiEdit1);
    p.vyber = tlacitko(parent, QStringLiteral("suiButton3"), QStringLiteral("?"));
    p.vyber->setFixedWidth(30);
    p.panel->addWidget(p.vyber);
    p.panel->addSpacing(20);
    p.panel->addWidget(new QLabel(QStringLiteral("Období"), parent));
    p.obdobi = new ObdobiMesice(ctx, parent);
    p.panel->addLayout(p.obdobi->layout());
    return p;
}

OknoMrizky oknoMrizky(QDialog *dialog, QHBoxLayout *panel, std::initializer_list<QPushButton *> akce)
{
    // Actions follow the period in the order given; the stretch pushes Zpět to the right end.
    for (QPushButton *b : akce)
        panel->addWidget(b);
    panel->addStretch();
    OknoMrizky okno;
    okno.zpet = tlacitko(dialog, QStringLiteral("suiButton4"), QStringLiteral("Zpět"));
    panel->addWidget(okno.zpet);
    // Stretch factor 1 gives the grid all the height the panel does not use.
    okno.grid = mrizkaDni(dialog);
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(panel);
    layout->addWidget(okno.grid, 1);
    QObject::connect(okno.zpet, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->resize(860, 520);
    return okno;
}

QTableWidget *mrizkaDni(QWidget *parent)
{
    auto *grid = new QTableWidget(parent);
    grid->setObjectName(QStringLiteral("JvgStringGrid1"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);   // the arrows move between days, Tab leaves the grid
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(18);
    // A minimum of 1 keeps the 20-wide day columns from being widened to the header's default
    // minimum.
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->setTextElideMode(Qt::ElideNone);
    grid->setWordWrap(false);
    QFont tucne = grid->font();
    tucne.setBold(true);
    tucne.setPointSizeF(8);   // "-z-" and ".10" fit a day column 20 wide
    grid->setFont(tucne);
    // Headers use the same 8 pt size but not bold.
    QFont zahlavi = tucne;
    zahlavi.setBold(false);
    grid->horizontalHeader()->setFont(zahlavi);
    return grid;
}

QSet<QPair<int, int>> svatkyRoku(db::Connection &conn, const QString &srok)
{
    QSet<QPair<int, int>> svatky;
    for (const QStringList &r : conn.selectTexts(db::sql(conn, QStringLiteral("select mesic, den from svatky where srok=?"), srok)))
        svatky.insert({r.value(0).toInt(), r.value(1).toInt()});
    return svatky;
}

namespace {

// Converts a Windows-style colour number, falling back to an invalid QColor.
QColor barva(int tcolor) { return platform::colorFromWindows(tcolor, QColor()); }

void obarvi(QTableWidgetItem *item, const core::ZnackySloupcu &znacky, int den)
{
    // barvaSloupce gives a colour only for weekend or holiday columns; other cells keep the
    // default background.
    if (const auto b = core::barvaSloupce(core::jeVikendovySloupec(znacky, den), core::jeSvatecniSloupec(znacky, den)))
        item->setBackground(barva(*b));
}

}  // namespace

core::ZnackySloupcu zahlaviMesice(QTableWidget *grid, int pevnych, int rok, int mesic, const QSet<QPair<int, int>> &svatky)
{
    // Dates from numbers: the first of the month and on, never text in the locale's order.
    QList<QDate> datumy;
    // Covers every day of the month, e.g. 29 dates for February of a leap year.
    for (int d = 1; d <= core::pocetDniMesice(rok, mesic); ++d)
        datumy << QDate(rok, mesic, d);
    const core::ZnackySloupcu znacky =
        core::oznacSloupce(datumy, [&](const QDate &d) { return svatky.contains({d.month(), d.day()}); });

    // Example: pevnych 2 and a 31-day month give 33 columns; day d lands in column d + pevnych -
    // 1, so day 1 directly follows the last fixed column.
    grid->setColumnCount(int(datumy.size()) + pevnych);
    grid->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral(" den\n měsíc")));
    // Blank headers on the other fixed columns replace any left from the previous month.
    for (int c = 1; c < pevnych; ++c)
        grid->setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
    for (const QDate &d : datumy) {
        auto *item = new QTableWidgetItem(core::zahlaviDen(d) + u'\n' + core::zahlaviMesic(d));
        obarvi(item, znacky, d.day());
        grid->setHorizontalHeaderItem(d.day() + pevnych - 1, item);
    }
    // Every column is set to 20 first and only column 0 is widened, so fixed columns after the
    // first stay 20 wide.
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnWidth(c, 20);
    grid->setColumnWidth(0, 150);
    return znacky;
}

QTableWidgetItem *bunka(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    // No ItemIsEditable flag, so the cell cannot be edited even if edit triggers change.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTableWidgetItem *bunkaDne(const QString &text, const core::ZnackySloupcu &znacky, int den)
{
    QTableWidgetItem *item = bunka(text);
    obarvi(item, znacky, den);
    return item;
}

void vyberJednuTridu(common::ProgramContext &ctx, QLineEdit *box, QWidget *parent)
{
    // Without a class list in the context the button does nothing.
    if (!ctx.tridy)
        return;
    // A failing picker is reported, and the box keeps its text.
    try {
        const QString trida = ctx.tridy->vyberTridu();
        if (!trida.isEmpty())
            box->setText(trida);
    } catch (const std::exception &e) {
        platform::showError(e, parent);
    }
}

}  // namespace diners
