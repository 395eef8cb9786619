/*
 * Builds the dialog that cancels meals for one class over one month. The period box clears the
 * grid and unlocks "Načíst" and "Zapsat" only for a month outside the terminal window. "Načíst"
 * fills the grid from the database and keeps the loaded rows and month. Double clicks or keys then
 * toggle day cells between empty and the office code. "Zapsat" sends every row that is not
 * cancelled back for that loaded month, then updates the kept codes to what was stored.
 */
#include "diners/tfodhltrsez.h"

#include "common/context.h"
#include "common/core/schoolyear.h"
#include "common/tridy.h"
#include "diners/oknomrizky.h"
#include "exchange/terminalfiles.h"
#include "platform/widgets/busycursor.h"
#include "platform/base/clock.h"
#include "platform/db/connection.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/keyboard.h"
#include "platform/widgets/wincolor.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {

const QString kCaption = QStringLiteral("Odhláška třídy");
// Fixed columns come before the days, so day d sits in column d + 2: day 1 is column 3.
constexpr int kPevne = 3;   // name, meal kind, hidden id

}  // namespace

TFodhlTRsez::TFodhlTRsez(common::ProgramContext &ctx, QWidget *parent) : common::Formular(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FodhlTRsez"));
    setWindowTitle(QStringLiteral("Odhlášení žáků třídy"));

    // One shared top panel supplies the class edit, the class-choice button and the month-period
    // box.
    const diners::PanelTridy horni = diners::panelTridy(ctx, this);
    QHBoxLayout *panel = horni.panel;
    suiEdit1 = horni.suiEdit1;
    auto *vyber = horni.vyber;
    m_obdobi = horni.obdobi;
    suiButton1 = diners::tlacitko(this, QStringLiteral("suiButton1"), QStringLiteral("Načíst"));
    suiButton2 = diners::tlacitko(this, QStringLiteral("suiButton2"), QStringLiteral("Zapsat"));
    const diners::OknoMrizky okno = diners::oknoMrizky(this, panel, {suiButton1, suiButton2});
    JvgStringGrid1 = okno.grid;

    connect(m_obdobi, &common::ObdobiMesice::zmena, this, &TFodhlTRsez::suiSpinEdit1Change);
    connect(vyber, &QPushButton::clicked, this, &TFodhlTRsez::suiButton3Click);
    connect(suiButton1, &QPushButton::clicked, this, &TFodhlTRsez::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &TFodhlTRsez::suiButton2Click);
    connect(JvgStringGrid1, &QTableWidget::cellDoubleClicked, this, &TFodhlTRsez::JvgStringGrid1DblClick);
    // Keys toggle a cell exactly as a double click does, through the same handler.
    platform::toggleCellsByKeys(*JvgStringGrid1, [this](const QModelIndex &i) { JvgStringGrid1DblClick(i.row(), i.column()); });
    // "Načíst", the grid, "Zapsat", "Zpět": Tab from the grid reaches what writes it.
    QWidget::setTabOrder(suiButton1, JvgStringGrid1);
    QWidget::setTabOrder(JvgStringGrid1, suiButton2);
    QWidget::setTabOrder(suiButton2, okno.zpet);
}

void TFodhlTRsez::zprava(const QString &text) { diners::zprava(this, kCaption, text); }

void TFodhlTRsez::FormShow() { m_obdobi->nastav(platform::Clock::today().month()); }

void TFodhlTRsez::suiSpinEdit1Change()
{
    // Both buttons go off first, so each early return below, the terminal-window refusal or an
    // exception, leaves them disabled.
    suiButton1->setEnabled(false);
    suiButton2->setEnabled(false);
    // The grid answers for the month it was loaded for only.
    vyprazdni();
    try {
        const auto znacka = terminal::prectiZnackuOkna();
        // A month that reaches into the terminal window, which starts on the marker's Monday,
        // cannot be edited here until the terminal data are received.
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
    // Clearing the column marks and Tag together keeps later column loops from running over a grid
    // that no longer exists.
    m_znacky = {};
    Tag = 0;
    JvgStringGrid1->clear();
    JvgStringGrid1->setRowCount(0);
    JvgStringGrid1->setColumnCount(0);
}

// Header: the day number ("So"/"Ne") over "." + month in each day column, coloured by the day.
void TFodhlTRsez::dni()
{
    // The header adds one column per day after the kPevne fixed ones, so a 30-day month gives Tag
    // 33 and the day loops run d = 1..30.
    m_znacky = diners::zahlaviMesice(JvgStringGrid1, kPevne, m_obdobi->rok(), m_obdobi->mesic(),
                                     diners::svatkyRoku(*m_ctx.ZConnection1, m_ctx.srok));
    Tag = JvgStringGrid1->columnCount();
    // Width 1 keeps the id column in the grid but out of sight.
    JvgStringGrid1->setColumnWidth(2, 1);
}

void TFodhlTRsez::suiButton1Click()
{
    const platform::BusyCursor busy;
    // Clearing first means a failed load leaves an empty grid with m_nacteno false, which "Zapsat"
    // refuses.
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
        auto *jmeno = diners::bunka(jmena.at(r).trimmed());
        jmeno->setTextAlignment((jmena.at(r).startsWith(QLatin1Char(' ')) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        JvgStringGrid1->setItem(r, 0, jmeno);
        JvgStringGrid1->setItem(r, 1, diners::bunka(QString::number(radek.jidlo)));
        // A cancelled row shows id "0" and is skipped on write.
        JvgStringGrid1->setItem(r, 2, diners::bunka(radek.zrusen ? QStringLiteral("0") : QString::number(radek.id)));
        for (int d = 1; d + 2 < Tag; ++d) {
            // A day past the end of the stored codes reads as an empty string through value().
            const QString text = radek.zrusen ? QString(core::zrusenyMesic) : core::kodDoMrizkyTridy(radek.kody.value(d - 1));
            JvgStringGrid1->setItem(r, d + 2, diners::bunkaDne(text, m_znacky, d));
        }
    }
    // The rows, month and loaded flag are set only after the whole grid was filled.
    m_radky = radky;
    m_mesic = m_obdobi->mesic();
    m_nacteno = true;
}

void TFodhlTRsez::JvgStringGrid1DblClick(int row, int column)
{
    // Fixed columns and rows outside the loaded list never toggle.
    if (column < kPevne || row < 0 || row >= m_radky.size())
        return;
    QTableWidgetItem *item = JvgStringGrid1->item(row, column);
    // Column minus 2 gives the day number used by the column marks: column 3 is day 1.
    if (!item || !core::bunkaSePrepina(m_znacky, column - 2, item->text()))
        return;
    // Any non-empty text becomes empty; only an empty cell becomes the office code.
    item->setText(item->text().isEmpty() ? QString(core::kodOdhlasky::kancelar) : QString());
}

void TFodhlTRsez::suiButton2Click()
{
    try {
        // While the window marker exists the terminal data have not been received, so nothing is
        // written.
        if (terminal::existujeZnackaOkna()) {
            zprava(QStringLiteral("Nebyl proveden příjem z terminalu"));
            return;
        }
        // The online-time check runs only for a school with a non-empty ico.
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
            // Cancelled rows are skipped; zapsaneRadky keeps each entry's grid row so the stored
            // codes can be updated afterwards.
            if (radek.zrusen)
                continue;
            diners::ZapisRadku z{radek.id, radek.jidlo, radek.kody, {}};
            // Cells are taken from column kPevne up to Tag - 1, so bunky index 0 is day 1.
            for (int c = kPevne; c < Tag; ++c)
                z.bunky << JvgStringGrid1->item(r, c)->text();
            zapis << z;
            zapsaneRadky << r;
        }
        // The write uses the month the grid was loaded for, not the current period box.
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
