/*
 * Shows JIDELNIC.DBF in six tabbed grids that share one table model. Each grid sees it through a
 * SloupceStranky proxy that titles the columns, keeps DENTX read-only and centred, and on the
 * first page colours rows by their date. FormShow reads the tab titles and each page's number of
 * choices from obedars.ini, hides the pages beyond the context's number of meal kinds, loads the
 * holiday list and opens the table. ukazSloupce hides the text columns beyond each page's choice
 * count, and it runs again on every model reset. The buttons add a week or, in design mode, write
 * an SQL script or new passwords. done settles open cell edits before the table is closed.
 */
#include "admin/tfjidelnicek.h"

#include "admin/jidelnicek.h"
#include "common/context.h"
#include "common/dbgrid.h"
#include "platform/base/clock.h"
#include "platform/widgets/dbfmodel.h"
#include "platform/dbffiles/dbftable.h"
#include "platform/base/files.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "platform/widgets/wincolor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The ini section that holds both the tab names and the choice counts read in FormShow.
const QString kDenik = QStringLiteral("TFdenik");

// What one page's grid makes of the shared table: titles, the read-only centred date text and,
// on the first page, the colours of weekends and holidays.
class SloupceStranky : public QIdentityProxyModel {
public:
    // druh is the page number, 1 to 6 (k + 1). Only page 1 gets row colours and numbered meal
    // titles.
    SloupceStranky(int druh, const TFjidelnicek &form, const common::ProgramContext &ctx, QObject *parent)
        : QIdentityProxyModel(parent), m_druh(druh), m_form(form), m_ctx(ctx)
    {
    }

    // Upper-casing the source header makes every name comparison here and in ukazSloupce
    // independent of case. Without a source model it gives an empty string.
    QString pole(int column) const
    {
        return sourceModel() ? sourceModel()->headerData(column, Qt::Horizontal).toString().toUpper() : QString();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return QVariant();   // the row indicator, no numbers
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QIdentityProxyModel::headerData(section, orientation, role);
        const QString p = pole(section);
        if (p == QLatin1String("DENTX"))
            return QStringLiteral("Datum");
        static const QString volby = QStringLiteral("ABCD");
        // Only names of exactly six characters, TEXT_A to TEXT_D, match. TEXT_C has index 2, so
        // page 1 titles it "   Jídlo 3" and the other pages "   Jídlo C".
        if (p.size() == 6 && p.startsWith(QLatin1String("TEXT_")) && volby.contains(p.back())) {
            const int i = int(volby.indexOf(p.back()));
            return QStringLiteral("   Jídlo ") + (m_druh == 1 ? QString::number(i + 1) : QString(volby[i]));
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        // The date text can never be typed into. All other columns keep the table model's flags.
        if (pole(index.column()) == QLatin1String("DENTX"))
            f &= ~Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::TextAlignmentRole && pole(index.column()) == QLatin1String("DENTX"))
            return int(Qt::AlignCenter);
        // Pages other than 1 take the background from the source unchanged.
        if (role == Qt::BackgroundRole && m_druh == 1)
            return pozadi(index.row());
        return QIdentityProxyModel::data(index, role);
    }

private:
    // Only the first column named DATUM counts. It is read even though ukazSloupce hides it. Text
    // that does not parse as dd.MM.yyyy, or a day barvaDne leaves uncoloured, gives the grid's
    // default background. colorFromWindows turns the colour number into a QColor, with QColor() as
    // its fallback.
    QVariant pozadi(int row) const
    {
        for (int c = 0; c < columnCount(); ++c) {
            if (pole(c) != QLatin1String("DATUM"))
                continue;
            const QDate d = QDate::fromString(index(row, c).data().toString(), QStringLiteral("dd.MM.yyyy"));
            if (!d.isValid())
                return QVariant();
            const std::optional<int> b = admin::barvaDne(d, m_ctx.vikend, m_form.svatky());
            return b ? QVariant(platform::colorFromWindows(*b, QColor())) : QVariant();
        }
        return QVariant();
    }

    int m_druh;
    const TFjidelnicek &m_form;
    const common::ProgramContext &m_ctx;
};

// A missing key gives 0 and an unreadable one gives 0 too. With 0, ukazSloupce still shows DENTX
// and TEXT_A.
int nastaveniCislo(const platform::IniFile &ini, const QString &key)
{
    try {
        return ini.readInteger(kDenik, key, 0);
    } catch (const platform::ConversionError &) {
        return 0;   // as the spin edit would show a value it cannot read
    }
}

}  // namespace

// JIDELNIC.DBF and zaci.dbf are opened exclusively and SVATKY.DBF is not; all three use the ANSI
// code page. Each proxy is owned by its grid, and all six read the one DataSource1.
TFjidelnicek::TFjidelnicek(common::ProgramContext &ctx, QWidget *parent, bool designMode)
    : common::Formular(parent), m_ctx(ctx), m_designMode(designMode)
{
    setObjectName(QStringLiteral("Fjidelnicek"));
    setWindowTitle(QStringLiteral("Jídelníček"));

    DbfJNicek.SetDatabase(ctx.DsDatabase1);
    DbfJNicek.SetTableName("JIDELNIC.DBF");
    DbfJNicek.SetExclusive(true);
    DbfSv.SetDatabase(ctx.DsDatabase1);
    DbfSv.SetTableName("SVATKY.DBF");
    Dbf2.SetDatabase(ctx.DsDatabase1);
    Dbf2.SetTableName("zaci.dbf");
    Dbf2.SetExclusive(true);
    for (dbf::TDsDbfTable *t : {&DbfJNicek, &DbfSv, &Dbf2})
        t->SetCodePage(dbf::CP_TYPE::ascii_ANSI);

    auto *layout = new QVBoxLayout(this);
    suiPageControl1 = new QTabWidget(this);
    suiPageControl1->setObjectName(QStringLiteral("suiPageControl1"));
    DataSource1 = new platform::DbfTableModel(DbfJNicek, this);
    for (int k = 0; k < 6; ++k) {
        suiTabSheet[k] = new QWidget;
        suiTabSheet[k]->setObjectName(QStringLiteral("suiTabSheet%1").arg(k + 1));
        auto *pageLayout = new QVBoxLayout(suiTabSheet[k]);
        DBGrid[k] = new common::DbGrid(suiTabSheet[k]);
        DBGrid[k]->setObjectName(QStringLiteral("DBGrid%1").arg(k + 1));
        auto *proxy = new SloupceStranky(k + 1, *this, ctx, DBGrid[k]);
        proxy->setSourceModel(DataSource1);
        DBGrid[k]->setModel(proxy);
        DBGrid[k]->horizontalHeader()->setStretchLastSection(true);
        pageLayout->addWidget(DBGrid[k]);
        suiPageControl1->addTab(suiTabSheet[k], QStringLiteral("  jídlo %1  ").arg(k + 1));
        // Only the page of meal kind 2 can be edited.
        suiTabSheet[k]->setEnabled(k == 1);
    }
    // A reset can bring a new set of columns, so the hiding and the widths are applied again.
    connect(DataSource1, &QAbstractItemModel::modelReset, this, &TFjidelnicek::ukazSloupce);
    layout->addWidget(suiPageControl1, 1);

    auto *buttons = new QHBoxLayout;
    auto *novy = new QPushButton(QStringLiteral("Nový týden"), this);
    novy->setObjectName(QStringLiteral("suiButton1"));
    novy->setAutoDefault(false);
    suiButton2 = new QPushButton(QStringLiteral("SQL"), this);
    suiButton2->setObjectName(QStringLiteral("suiButton2"));
    suiButton2->setAutoDefault(false);
    // Both design tools stay hidden until FormShow shows them for "/ES".
    suiButton2->hide();
    suiButton4 = new QPushButton(QStringLiteral("pin"), this);
    suiButton4->setObjectName(QStringLiteral("suiButton4"));
    suiButton4->setAutoDefault(false);
    suiButton4->hide();
    auto *zpet = new QPushButton(QStringLiteral("Zpět"), this);
    zpet->setObjectName(QStringLiteral("suiButton3"));
    zpet->setAutoDefault(false);
    buttons->addWidget(novy);
    buttons->addWidget(suiButton2);
    buttons->addWidget(suiButton4);
    buttons->addStretch();
    buttons->addWidget(zpet);
    layout->addLayout(buttons);
    connect(novy, &QPushButton::clicked, this, &TFjidelnicek::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &TFjidelnicek::suiButton2Click);
    connect(suiButton4, &QPushButton::clicked, this, &TFjidelnicek::suiButton4Click);
    connect(zpet, &QPushButton::clicked, this, &QDialog::reject);
    resize(990, 520);
}

// The table members are destroyed only after this body runs, so deleting the model here is what
// makes it go before them.
TFjidelnicek::~TFjidelnicek()
{
    // The model listens to the table: it goes first.
    delete DataSource1;
}

// The first exception stops the remaining steps and is shown. The holidays are read before the
// table opens, so the first page has its list when pozadi colours the rows.
void TFjidelnicek::FormShow()
{
    try {
        const platform::IniFile ini(QStringLiteral(".\\obedars.ini"));
        for (int k = 0; k < 6; ++k) {
            const QString nazev = ini.readString(kDenik, QStringLiteral("suiEditJ%1_Text").arg(k + 1),
                                                 QStringLiteral("jídlo %1").arg(k + 1));
            suiPageControl1->setTabText(k, QStringLiteral("  ") + nazev + QStringLiteral("  "));
            m_pocetVyber[k] = nastaveniCislo(ini, QStringLiteral("suiSpinEditVybJ%1_Value").arg(k + 1));
        }
        ukazSloupce();
        for (int k = 1; k < 6; ++k)
            suiPageControl1->setTabVisible(k, k < m_ctx.pocetjidel);
        // The first page is always visible. The second page is current once there are at least two
        // meal kinds.
        suiPageControl1->setCurrentIndex(m_ctx.pocetjidel >= 2 ? 1 : 0);
        suiButton2->setVisible(m_designMode);
        suiButton4->setVisible(m_designMode);
        m_svatky = admin::seznamSvatku(DbfSv);
        platform::openDbfTable(DbfJNicek);
        DbfJNicek.First();
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

// DENTX and TEXT_A are always shown, and TEXT_B, TEXT_C and TEXT_D need counts of at least 2, 3
// and 4. Every other column is hidden. For example a count of 3 shows DENTX, TEXT_A, TEXT_B and
// TEXT_C.
void TFjidelnicek::ukazSloupce()
{
    for (int k = 0; k < 6; ++k) {
        const auto *proxy = static_cast<const SloupceStranky *>(DBGrid[k]->model());
        const int n = m_pocetVyber[k];
        for (int c = 0; c < proxy->columnCount(); ++c) {
            const QString p = proxy->pole(c);
            const bool vidim = p == QLatin1String("DENTX") || p == QLatin1String("TEXT_A") ||
                               (p == QLatin1String("TEXT_B") && n >= 2) || (p == QLatin1String("TEXT_C") && n >= 3) ||
                               (p == QLatin1String("TEXT_D") && n >= 4);
            DBGrid[k]->setColumnHidden(c, !vidim);
            DBGrid[k]->setColumnWidth(c, p == QLatin1String("DENTX") ? 110 : 200);
        }
    }
}

// The values typed into the grids are stored first; false when one was refused (it stays in its
// cell for the clerk to correct).
bool TFjidelnicek::ulozRozepsane()
{
    bool taken = true;
    for (common::DbGrid *g : DBGrid)
        taken = g->finishEditing() && taken;
    return taken;
}

void TFjidelnicek::suiButton1Click()
{
    if (!ulozRozepsane())
        return;
    // Works on a copy, so the member dotaz keeps its own text and icon. The default answer 2 is
    // the second button, "Zpět", and only answer 1, "Ano", goes on.
    platform::Dotaz d = dotaz;
    d.text = QStringLiteral("Opravdu založit nový týden?\nTato akce je nevratná!");
    d.icon = platform::DotazIcon::Warning;
    d.defaultAnswer = 2;
    if (d.execute(this) != 1)
        return;
    try {
        // The new week is built from today's date and the context's number of meal kinds.
        admin::novyTyden(DbfJNicek, m_ctx.pocetjidel, platform::Clock::today());
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

void TFjidelnicek::suiButton2Click()
{
    try {
        // The script goes to .\ajid.txt, and "hotovo" appears only after it was written.
        const QStringList skript =
            admin::skriptJidelnicku(common::hlavniSpojeni(m_ctx), m_ctx.ico, m_ctx.pocetjidel, m_ctx.skolniRokOd);
        platform::writeTextLines(platform::WinPath(QStringLiteral(".\\ajid.txt")), skript);
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    platform::showMessage(QStringLiteral("hotovo"), QString(), this);
}

void TFjidelnicek::suiButton4Click()
{
    try {
        admin::novaHesla(Dbf2);
    } catch (const std::exception &e) {
        // Closes zaci.dbf, which was opened exclusively, after novaHesla fails.
        Dbf2.Close();
        platform::showError(e, this);
        return;
    }
    platform::showMessage(QStringLiteral("hotovo"), QString(), this);
}

void TFjidelnicek::done(int result)
{
    // A grid whose pending cell is neither stored nor dropped cancels the close, so the form stays
    // open and the table stays open.
    for (common::DbGrid *g : DBGrid) {
        if (!g->saveOrDrop())
            return;
    }
    DbfJNicek.Close();
    common::Formular::done(result);
}
