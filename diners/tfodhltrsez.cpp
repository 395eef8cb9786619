#include "diners/tfodhltrsez.h"

#include "common/context.h"
#include "common/core/schoolyear.h"
#include "common/tridy.h"
#include "diners/ovladace.h"
#include "exchange/terminalfiles.h"
#include "platform/busycursor.h"
#include "platform/clock.h"
#include "platform/db/connection.h"
#include "platform/dotaz.h"
#include "platform/wincolor.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Odhláška třídy");
constexpr int kPevne = 3;   // name, meal kind, hidden id

QColor barva(int tcolor) { return platform::colorFromWindows(tcolor, QColor()); }

QTableWidgetItem *bunka(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

TFodhlTRsez::TFodhlTRsez(common::ProgramContext &ctx, QWidget *parent) : common::Formular(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FodhlTRsez"));
    setWindowTitle(QStringLiteral("Odhlášení žáků třídy"));

    auto *panel = new QHBoxLayout;
    panel->addWidget(new QLabel(QStringLiteral("Třída"), this));
    suiEdit1 = new QLineEdit(this);
    suiEdit1->setObjectName(QStringLiteral("suiEdit1"));
    suiEdit1->setFixedWidth(60);
    panel->addWidget(suiEdit1);
    auto *vyber = diners::tlacitko(this, QStringLiteral("suiButton3"), QStringLiteral("?"));
    vyber->setFixedWidth(30);
    panel->addWidget(vyber);
    panel->addSpacing(20);
    panel->addWidget(new QLabel(QStringLiteral("Období"), this));
    m_obdobi = new common::ObdobiMesice(ctx, this);
    panel->addLayout(m_obdobi->layout());
    suiButton1 = diners::tlacitko(this, QStringLiteral("suiButton1"), QStringLiteral("Načíst"));
    suiButton2 = diners::tlacitko(this, QStringLiteral("suiButton2"), QStringLiteral("Zapsat"));
    auto *zpet = diners::tlacitko(this, QStringLiteral("suiButton4"), QStringLiteral("Zpět"));
    panel->addWidget(suiButton1);
    panel->addWidget(suiButton2);
    panel->addStretch();
    panel->addWidget(zpet);

    JvgStringGrid1 = new QTableWidget(this);
    JvgStringGrid1->setObjectName(QStringLiteral("JvgStringGrid1"));
    JvgStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    JvgStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    JvgStringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    JvgStringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    JvgStringGrid1->verticalHeader()->hide();
    JvgStringGrid1->verticalHeader()->setDefaultSectionSize(18);
    JvgStringGrid1->horizontalHeader()->setMinimumSectionSize(1);
    JvgStringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    JvgStringGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    JvgStringGrid1->setTextElideMode(Qt::ElideNone);
    JvgStringGrid1->setWordWrap(false);
    QFont tucne = JvgStringGrid1->font();
    tucne.setBold(true);
    tucne.setPointSizeF(8);   // "-z-" and ".10" fit a day column 20 wide
    JvgStringGrid1->setFont(tucne);
    QFont zahlavi = tucne;
    zahlavi.setBold(false);
    JvgStringGrid1->horizontalHeader()->setFont(zahlavi);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    layout->addWidget(JvgStringGrid1, 1);

    connect(m_obdobi, &common::ObdobiMesice::zmena, this, &TFodhlTRsez::suiSpinEdit1Change);
    connect(vyber, &QPushButton::clicked, this, &TFodhlTRsez::suiButton3Click);
    connect(suiButton1, &QPushButton::clicked, this, &TFodhlTRsez::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &TFodhlTRsez::suiButton2Click);
    connect(zpet, &QPushButton::clicked, this, &QDialog::reject);
    connect(JvgStringGrid1, &QTableWidget::cellDoubleClicked, this, &TFodhlTRsez::JvgStringGrid1DblClick);
    resize(860, 520);
}

void TFodhlTRsez::zprava(const QString &text) { diners::zprava(this, kCaption, text); }

void TFodhlTRsez::FormShow() { m_obdobi->nastav(platform::Clock::today().month()); }

void TFodhlTRsez::suiSpinEdit1Change()
{
    suiButton1->setEnabled(false);
    suiButton2->setEnabled(false);
    // The grid answers for the month it was loaded for only.
    vyprazdni();
    try {
        const auto znacka = terminal::prectiZnackuOkna();
        if (znacka && diners::mesicVOknuTerminalu(m_obdobi->mesic(), m_obdobi->rok(), znacka->pondeli)) {
            zprava(QStringLiteral("Nelze! Období je v rozsahu terminálu.   Proveďte příjem z terminálu. ")
                   + znacka->pondeli.toString(QStringLiteral("dd.MM.yyyy")));
            return;
        }
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    suiButton1->setEnabled(true);
    suiButton2->setEnabled(true);
}

void TFodhlTRsez::suiButton3Click() { diners::vyberJednuTridu(m_ctx, suiEdit1, this); }

void TFodhlTRsez::vyprazdni()
{
    m_radky.clear();
    m_nacteno = false;
    m_znacky = {};
    Tag = 0;
    JvgStringGrid1->clear();
    JvgStringGrid1->setRowCount(0);
    JvgStringGrid1->setColumnCount(0);
}

// Header: the day number ("So"/"Ne") over "." + month in each day column, coloured by the day.
void TFodhlTRsez::dni()
{
    const int mesic = m_obdobi->mesic();
    const int rok = m_obdobi->rok();
    QList<QPair<int, int>> svatky;
    for (const QStringList &r : m_ctx.ZConnection1->selectTexts(
             db::sql(*m_ctx.ZConnection1, QStringLiteral("select mesic, den from svatky where srok=?"), m_ctx.srok)))
        svatky.append({r.value(0).toInt(), r.value(1).toInt()});
    QList<QDate> datumy;
    for (int d = 1; d <= core::pocetDniMesice(rok, mesic); ++d)
        datumy << QDate(rok, mesic, d);
    m_znacky = core::oznacSloupce(datumy, [&](const QDate &d) { return svatky.contains({d.month(), d.day()}); });

    Tag = int(datumy.size()) + kPevne;
    JvgStringGrid1->setColumnCount(Tag);
    JvgStringGrid1->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral(" den\n měsíc")));
    JvgStringGrid1->setHorizontalHeaderItem(1, new QTableWidgetItem(QString()));
    JvgStringGrid1->setHorizontalHeaderItem(2, new QTableWidgetItem(QString()));
    for (const QDate &d : datumy) {
        auto *item = new QTableWidgetItem(core::zahlaviDen(d) + u'\n' + core::zahlaviMesic(d));
        if (const auto b = core::barvaSloupce(core::jeVikendovySloupec(m_znacky, d.day()), core::jeSvatecniSloupec(m_znacky, d.day())))
            item->setBackground(barva(*b));
        JvgStringGrid1->setHorizontalHeaderItem(d.day() + 2, item);
    }
    for (int c = 0; c < Tag; ++c)
        JvgStringGrid1->setColumnWidth(c, 20);
    JvgStringGrid1->setColumnWidth(0, 150);
    JvgStringGrid1->setColumnWidth(2, 1);
}

void TFodhlTRsez::suiButton1Click()
{
    const platform::BusyCursor busy;
    vyprazdni();
    QList<diners::RadekMrizky> radky;
    try {
        dni();
        radky = diners::nactiMrizku(*m_ctx.ZConnection1, m_ctx.srok, suiEdit1->text(), m_obdobi->mesic(), m_ctx.pocetjidel);
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    const QStringList jmena = diners::jmenaRadku(radky);
    JvgStringGrid1->setRowCount(int(radky.size()));
    for (int r = 0; r < radky.size(); ++r) {
        const diners::RadekMrizky &radek = radky.at(r);
        // A name filled with leading blanks is shown as the blanks place it: at the right.
        auto *jmeno = bunka(jmena.at(r).trimmed());
        jmeno->setTextAlignment((jmena.at(r).startsWith(QLatin1Char(' ')) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        JvgStringGrid1->setItem(r, 0, jmeno);
        JvgStringGrid1->setItem(r, 1, bunka(QString::number(radek.jidlo)));
        JvgStringGrid1->setItem(r, 2, bunka(radek.zrusen ? QStringLiteral("0") : QString::number(radek.id)));
        for (int d = 1; d + 2 < Tag; ++d) {
            auto *item = bunka(radek.zrusen ? QString(core::zrusenyMesic) : core::kodDoMrizkyTridy(radek.kody.value(d - 1)));
            if (const auto b = core::barvaSloupce(core::jeVikendovySloupec(m_znacky, d), core::jeSvatecniSloupec(m_znacky, d)))
                item->setBackground(barva(*b));
            JvgStringGrid1->setItem(r, d + 2, item);
        }
    }
    m_radky = radky;
    m_mesic = m_obdobi->mesic();
    m_nacteno = true;
}

void TFodhlTRsez::JvgStringGrid1DblClick(int row, int column)
{
    if (column < kPevne || row < 0 || row >= m_radky.size())
        return;
    QTableWidgetItem *item = JvgStringGrid1->item(row, column);
    if (!item || !core::bunkaSePrepina(m_znacky, column - 2, item->text()))
        return;
    item->setText(item->text().isEmpty() ? QString(core::kodOdhlasky::kancelar) : QString());
}

void TFodhlTRsez::suiButton2Click()
{
    try {
        if (terminal::existujeZnackaOkna()) {
            zprava(QStringLiteral("Nebyl proveden příjem z terminalu"));
            return;
        }
        if (!m_ctx.ico.isEmpty()) {
            const QString zakaz = diners::zakazOnline(diners::prectiStavSkoly(*m_ctx.ZConnectionO, m_ctx.ico),
                                                      platform::Clock::now().time());
            if (!zakaz.isEmpty()) {
                zprava(zakaz);
                return;
            }
        }
        if (!m_nacteno || m_radky.isEmpty()) {
            zprava(QStringLiteral("Není co zapsat. Vyberte třídu a načtěte ji tlačítkem \"Načíst\"."));
            return;
        }
        const platform::BusyCursor busy;
        QList<diners::ZapisRadku> zapis;
        QList<int> zapsaneRadky;
        for (int r = 0; r < m_radky.size(); ++r) {
            const diners::RadekMrizky &radek = m_radky.at(r);
            if (radek.zrusen)
                continue;
            diners::ZapisRadku z{radek.id, radek.jidlo, radek.kody, {}};
            for (int c = kPevne; c < Tag; ++c)
                z.bunky << JvgStringGrid1->item(r, c)->text();
            zapis << z;
            zapsaneRadky << r;
        }
        if (!diners::zapisMrizku(*m_ctx.ZConnection1, m_ctx.srok, m_mesic, zapis)) {
            zprava(QStringLiteral("Odhlášky třídy mezitím změnil terminál, internet nebo jiná stanice. Nic nebylo zapsáno, "
                                  "načtěte třídu znovu tlačítkem \"Načíst\"."));
            return;
        }
        // What is stored now is what the next write must find.
        for (qsizetype i = 0; i < zapis.size(); ++i) {
            QStringList &kody = m_radky[zapsaneRadky.at(i)].kody;
            for (qsizetype d = 0; d < zapis.at(i).bunky.size(); ++d)
                kody[d] = core::kodZMrizkyTridy(zapis.at(i).bunky.at(d));
        }
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}
