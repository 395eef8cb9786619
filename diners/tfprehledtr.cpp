/*
 * Form that shows one class's month as a grid and prints it through the billing run. The top panel
 * from panelTridy supplies the class edit, the month picker and the class chooser. "Zobrazit"
 * first calls dni(), which builds the header and sets Tag, and then loads and fills the rows.
 * "Tisk" writes the class, month and mode into the shared disketa and prints. Tag and m_znacky
 * come only from dni(), so the fill loop relies on dni() having run for the current month.
 */
#include "diners/tfprehledtr.h"

#include "billing/tfdisketa.h"
#include "billing/tisk.h"
#include "common/context.h"
#include "diners/mrizkatridy.h"
#include "diners/oknomrizky.h"
#include "diners/prehled.h"
#include "platform/widgets/busycursor.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/print/report.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

TFprehledTR::TFprehledTR(common::ProgramContext &ctx, QWidget *parent) : common::Formular(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FprehledTR"));
    setWindowTitle(QStringLiteral("Přehled třídy"));

    const diners::PanelTridy horni = diners::panelTridy(ctx, this);
    QHBoxLayout *panel = horni.panel;
    suiEdit1 = horni.suiEdit1;
    m_obdobi = horni.obdobi;
    auto *vice = diners::tlacitko(this, QStringLiteral("suiButton5"), QStringLiteral("S"));
    vice->setFixedWidth(30);
    vice->hide();
    panel->insertWidget(3, vice);
    suiCheckBox1 = new QCheckBox(QStringLiteral("odebrané jídlo"), this);
    suiCheckBox1->setObjectName(QStringLiteral("suiCheckBox1"));
    panel->addWidget(suiCheckBox1);
    auto *zobrazit = diners::tlacitko(this, QStringLiteral("suiButton1"), QStringLiteral("Zobrazit"));
    auto *tisk = diners::tlacitko(this, QStringLiteral("suiButton2"), QStringLiteral("Tisk"));
    JvgStringGrid1 = diners::oknoMrizky(this, panel, {zobrazit, tisk}).grid;
    JvgStringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

    connect(horni.vyber, &QPushButton::clicked, this, [this] { common::zvolTridu(m_ctx, suiEdit1, this); });
    connect(vice, &QPushButton::clicked, this, [this] { common::zvolTridy(m_ctx, suiEdit1, this); });
    connect(zobrazit, &QPushButton::clicked, this, &TFprehledTR::suiButton1Click);
    connect(tisk, &QPushButton::clicked, this, &TFprehledTR::suiButton2Click);
}

// Each opening jumps to the current calendar month.
void TFprehledTR::FormShow() { m_obdobi->nastav(platform::Clock::today().month()); }

void TFprehledTR::dni()
{
    // The header starts at column 1 because column 0 holds the names. Its weekend and holiday
    // marks are kept to colour the day cells below.
    m_znacky = diners::zahlaviMesice(JvgStringGrid1, 1, m_obdobi->rok(), m_obdobi->mesic(),
                                     diners::svatkyRoku(*m_ctx.ZConnection1, m_ctx.srok));
    // For a 31-day month this gives 32: name column plus days 1..31, and radkyPrehledu is asked
    // for 31 day cells.
    Tag = JvgStringGrid1->columnCount();
}

void TFprehledTR::suiButton1Click()
{
    // Keeps the busy cursor for the whole load and restores it on every return path, including the
    // error return.
    const platform::BusyCursor busy;
    // The grid is emptied before loading, so a failed load leaves it empty rather than showing the
    // previous class.
    JvgStringGrid1->clearContents();
    JvgStringGrid1->setRowCount(0);
    QList<diners::RadekPrehledu> radky;
    try {
        dni();
        // The class as one text: a comma list shows nobody.
        radky = diners::radkyPrehledu(
            diners::nactiMrizku(*m_ctx.ZConnection1, m_ctx.srok, suiEdit1->text(), m_obdobi->mesic(), m_ctx.pocetjidel),
            Tag - 1, suiCheckBox1->isChecked());
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    JvgStringGrid1->setRowCount(int(radky.size()));
    for (int r = 0; r < radky.size(); ++r) {
        auto *jmeno = diners::bunka(radky.at(r).jmeno);
        jmeno->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        JvgStringGrid1->setItem(r, 0, jmeno);
        // Grid column d shows cell d - 1 of the row. value() returns an empty cell when a row has
        // fewer cells than the month has days.
        for (int d = 1; d < Tag; ++d)
            JvgStringGrid1->setItem(r, d, diners::bunkaDne(radky.at(r).bunky.value(d - 1), m_znacky, d));
    }
}

void TFprehledTR::suiButton2Click()
{
    // Without a disketa, printing does nothing.
    if (!m_ctx.disketa)
        return;
    const int mesic = m_obdobi->mesic();
    const int rok = m_obdobi->rok();
    // The class box text goes unchanged into the run's class filter, together with the picked
    // month and year.
    billing::nastavTiskMesice(*m_ctx.disketa, suiEdit1->text(), mesic, rok, billing::rvPrehledTridy);
    // The checkbox selects split mode 2 for the run; unchecked is 0.
    m_ctx.disketa->rozdelit = suiCheckBox1->isChecked() ? 2 : 0;
    billing::vypoctiATiskni(m_ctx, this, [&](platform::TSestava &Sestava1) {
        Sestava1.setTemplateName(QStringLiteral("prehled.pts"));
        Sestava1.Parametry << diners::vzorDni(rok, mesic);
    });
}
