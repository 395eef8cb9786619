/*
 * Lets the clerk pick a month, a settlement kind and its options, run the billing run, and then
 * print or hand on its rows. The kind group drives the others: suiRadioGroup1Click resets groups
 * 2–4 to their first item, then clears and locks the ones the kind does not use. Any change that
 * makes the rows stale (period, groups 2–4, kind) goes through zneplatni, which disables the
 * output buttons and lets the held result go. Generuj copies the choices into the shared TFdisketa
 * and keeps the run's result in m_vysledek. When the run succeeds it enables printing, export and
 * the kind's hand-over button.
 */
#include "billing/tfvyucto.h"

#include "billing/pravidla.h"
#include "billing/tisk.h"
#include "common/context.h"
#include "common/ovladace.h"
#include "common/tridy.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Exporter started by the xls button; FormShow shows that button just when this file exists at the
// path platform::WinPath gives.
const QString kExport = QStringLiteral("project16.exe");

// No item chosen, as a radio group without selection.
void bezVyberu(QButtonGroup *g)
{
    // An exclusive QButtonGroup refuses to uncheck its checked button, so exclusivity is lifted
    // for the uncheck and restored after. checkedId() then returns -1, which the run and the print
    // receive as the group's value.
    g->setExclusive(false);
    if (QAbstractButton *b = g->checkedButton())
        b->setChecked(false);
    g->setExclusive(true);
}

void prvni(QButtonGroup *g)
{
    // skupina numbers the buttons from 0 in list order, so id 0 is the first item.
    g->button(0)->setChecked(true);
}

void povol(QButtonGroup *g, bool zapnout)
{
    // Each button's parent is the group box made in skupina, so the whole box with its title is
    // enabled or greyed; the box is set once per button, always to the same value.
    for (QAbstractButton *b : g->buttons())
        b->parentWidget()->setEnabled(zapnout);
}

}  // namespace

TFvyucto::TFvyucto(common::ProgramContext &ctx, billing::PredaniVyuctovani predani, QWidget *parent)
    : common::Formular(parent), m_ctx(ctx), m_predani(std::move(predani))
{
    setObjectName(QStringLiteral("Fvyucto"));
    setWindowTitle(QStringLiteral("Vyúčtování"));

    auto *form = new QFormLayout;
    obdobi = new common::ObdobiMesice(ctx, this);
    form->addRow(QStringLiteral("Období"), obdobi->layout());

    // Ids follow the list order (Sumárně 0 … Faktury 5) and reach the run unchanged as its mode.
    // This group passes false because its own handler invalidates and also reshapes the other
    // groups.
    auto *druhy = skupina(suiRadioGroup1, QStringLiteral("suiRadioGroup1"), QStringLiteral(" Vyúčtování "),
                          {QStringLiteral("Sumárně"), QStringLiteral("Sporožiro"), QStringLiteral("Složenky"),
                           QStringLiteral("Hotově"), QStringLiteral("Banky"), QStringLiteral("Faktury")},
                          false);
    auto *rozdelit = skupina(suiRadioGroup2, QStringLiteral("suiRadioGroup2"), QStringLiteral(" Rozdělit podle "),
                             {QStringLiteral("Skupiny"), QStringLiteral("Typu platby")}, true);
    auto *vyber = skupina(suiRadioGroup3, QStringLiteral("suiRadioGroup3"), QStringLiteral(" Výběr "),
                          {QStringLiteral("Vše"), QStringLiteral("Třída"), QStringLiteral("Žák")}, true);
    auto *setridit = skupina(suiRadioGroup4, QStringLiteral("suiRadioGroup4"), QStringLiteral(" Setřídit podle "),
                             {QStringLiteral("Třída, Jméno"), QStringLiteral("Číslo účtu")}, true);
    connect(suiRadioGroup1, &QButtonGroup::idClicked, this, &TFvyucto::suiRadioGroup1Click);

    suiCheckBoxJRZ = new QCheckBox(QStringLiteral("JRZ"), this);
    suiCheckBoxJRZ->setObjectName(QStringLiteral("suiCheckBoxJRZ"));
    suiCheckBoxJRZ->setToolTip(QStringLiteral("Vyúčtovat jednorázové zálohy místo stravného"));
    suiCheckBoxSoucty = new QCheckBox(QStringLiteral("součty"), this);
    suiCheckBoxSoucty->setObjectName(QStringLiteral("suiCheckBoxSoucty"));
    suiCheckBoxSoucty->setToolTip(QStringLiteral("Tisk se součty za strávníka"));
    auto *volby = new QHBoxLayout;
    volby->addWidget(suiCheckBoxJRZ);
    volby->addWidget(suiCheckBoxSoucty);
    volby->addStretch();

    auto *skupiny = new QGridLayout;
    skupiny->addWidget(druhy, 0, 0, 2, 1);
    skupiny->addWidget(rozdelit, 0, 1);
    skupiny->addWidget(setridit, 1, 1);
    skupiny->addWidget(vyber, 0, 2, 2, 1);

    suiButton1 = common::tlacitko(this, QStringLiteral("suiButton1"), QStringLiteral("Generuj"));
    suiButton6 = common::tlacitko(this, QStringLiteral("suiButton6"), QStringLiteral("Tisk"));
    suiButton4 = common::tlacitko(this, QStringLiteral("suiButton4"), QStringLiteral("Tisk složenek"));
    suiButton5 = common::tlacitko(this, QStringLiteral("suiButton5"), QStringLiteral("Soubor do spořitelny"));
    suiButton2 = common::tlacitko(this, QStringLiteral("suiButton2"), QStringLiteral("Soubor do banky"));
    suiButton7 = common::tlacitko(this, QStringLiteral("suiButton7"), QStringLiteral("xls"));
    auto *zpet = common::tlacitko(this, QStringLiteral("suiButton3"), QStringLiteral("Zpět"));
    auto *tlacitka = new QGridLayout;
    tlacitka->addWidget(suiButton1, 0, 0);
    tlacitka->addWidget(suiButton6, 0, 1);
    tlacitka->addWidget(suiButton7, 0, 2);
    tlacitka->addWidget(suiButton4, 1, 0);
    tlacitka->addWidget(suiButton5, 1, 1);
    tlacitka->addWidget(suiButton2, 1, 2);
    tlacitka->addWidget(zpet, 2, 2);
    // No result exists yet, so printing, export and hand-over stay off until Generuj succeeds.
    for (QPushButton *b : {suiButton6, suiButton4, suiButton5, suiButton2, suiButton7})
        b->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(skupiny);
    layout->addLayout(volby);
    layout->addStretch();
    layout->addLayout(tlacitka);

    // A new month makes the rows in disketa stale.
    connect(obdobi, &common::ObdobiMesice::zmena, this, &TFvyucto::zneplatni);
    connect(suiButton1, &QPushButton::clicked, this, &TFvyucto::suiButton1Click);
    connect(suiButton6, &QPushButton::clicked, this, &TFvyucto::suiButton6Click);
    connect(suiButton4, &QPushButton::clicked, this, &TFvyucto::suiButton4Click);
    connect(suiButton5, &QPushButton::clicked, this, &TFvyucto::suiButton5Click);
    connect(suiButton2, &QPushButton::clicked, this, &TFvyucto::suiButton2Click);
    connect(suiButton7, &QPushButton::clicked, this, &TFvyucto::suiButton7Click);
    connect(zpet, &QPushButton::clicked, this, &QDialog::reject);
}

TFvyucto::~TFvyucto() = default;

// g is a reference to the member pointer, so the caller's field receives the new group; buttons
// are named name_i for i from 0.
QGroupBox *TFvyucto::skupina(QButtonGroup *&g, const QString &name, const QString &title, const QStringList &items,
                             bool kliknutiZneplatni)
{
    auto *box = new QGroupBox(title, this);
    box->setObjectName(name);
    auto *l = new QVBoxLayout(box);
    g = new QButtonGroup(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *r = new QRadioButton(items[i], box);
        r->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
        g->addButton(r, i);
        l->addWidget(r);
    }
    l->addStretch();
    prvni(g);
    if (kliknutiZneplatni)
        connect(g, &QButtonGroup::idClicked, this, &TFvyucto::zneplatni);
    return box;
}

int TFvyucto::druh() const
{
    return suiRadioGroup1->checkedId();
}

void TFvyucto::FormShow()
{
    // With a single meal kind the per-diner sums box is unchecked and hidden; the print reads
    // isHidden, so the template is told the sums are not offered.
    if (m_ctx.pocetjidel == 1) {
        suiCheckBoxSoucty->setChecked(false);
        suiCheckBoxSoucty->hide();
    }
    if (!m_ctx.maSporoziro)
        suiButton5->setEnabled(false);
    if (platform::isDesignMode())
        suiButton6->setText(QStringLiteral("Tisk /ES"));
    // Starts on the current month, then applies the first kind's rules to the initial state of the
    // groups.
    obdobi->nastav(platform::Clock::today().month());
    suiRadioGroup1Click();
    // Visibility, not enabling: without the exporter the button is gone, while zneplatni and
    // Generuj still switch its enabled state.
    suiButton7->setVisible(QFileInfo::exists(platform::WinPath(kExport)));
}

void TFvyucto::zneplatni()
{
    // Generuj itself is left alone; releasing the held result ends this window's claim on the rows
    // in disketa.
    for (QPushButton *b : {suiButton2, suiButton4, suiButton5, suiButton6, suiButton7})
        b->setEnabled(false);
    m_vysledek.uvolni();
}

void TFvyucto::suiRadioGroup1Click()
{
    // Order matters: every group is first reset to its first item and enabled, then the kind
    // clears and locks what it does not use.
    zneplatni();
    for (QButtonGroup *g : {suiRadioGroup2, suiRadioGroup3, suiRadioGroup4}) {
        prvni(g);
        povol(g, true);
    }
    suiCheckBoxJRZ->setEnabled(true);
    const int k = druh();
    // Summary: only the split group stays; selection and sort are cleared to -1, and JRZ is
    // unchecked and locked. Every other kind clears and locks the split group instead.
    if (k == billing::rvSumarne) {
        for (QButtonGroup *g : {suiRadioGroup3, suiRadioGroup4}) {
            bezVyberu(g);
            povol(g, false);
        }
        suiCheckBoxJRZ->setChecked(false);
        suiCheckBoxJRZ->setEnabled(false);
    } else {
        bezVyberu(suiRadioGroup2);
        povol(suiRadioGroup2, false);
    }
    // Postal orders, cash and invoices sort by the first item only. For example, Složenky leaves
    // group 2 at -1, group 3 free and group 4 fixed at 0.
    if (k == billing::rvSlozenky || k == billing::rvHotove || k == billing::rvFaktury) {
        prvni(suiRadioGroup4);
        povol(suiRadioGroup4, false);
    }
    suiButton1->setEnabled(true);
    // Sporožiro on a site without it: nothing can be generated, and all three groups are left at
    // -1 and locked.
    if (k == billing::rvSporoziro && !m_ctx.maSporoziro) {
        suiButton1->setEnabled(false);
        for (QButtonGroup *g : {suiRadioGroup2, suiRadioGroup3, suiRadioGroup4}) {
            bezVyberu(g);
            povol(g, false);
        }
    }
}

void TFvyucto::suiButton1Click()
{
    // Without the resident billing dialog there is nothing to run.
    if (!m_ctx.disketa)
        return;
    // The returns before zneplatni below leave the previous result and its enabled buttons as they
    // were.
    int idZaka = 0;
    QString filtrTrid;
    // With the summary kind, group 3 has no selection (-1), so neither branch runs: no diner and
    // no class filter are set.
    if (suiRadioGroup3->checkedId() == Zak) {
        if (!m_ctx.search)
            return;
        m_ctx.search->najdi();
        idZaka = m_ctx.search->najdiTag();
        // 0 means the search chose no diner.
        if (idZaka == 0)
            return;
    } else if (suiRadioGroup3->checkedId() == Trida) {
        if (!m_ctx.tridy)
            return;
        // The class chooser may throw; the error is shown and nothing runs.
        try {
            const common::VybraneTridy v = m_ctx.tridy->vyberTridy();
            if (!v.potvrzeno)
                return;
            filtrTrid = v.text;   // the run quotes each class
        } catch (const std::exception &e) {
            platform::showError(e, this);
            return;
        }
    }

    TFdisketa &d = *m_ctx.disketa;
    d.idZaka = idZaka;
    d.filtrTrid = filtrTrid;
    d.mesicVypoctu = qint16(obdobi->mesic());
    // The year is the edit's text; a non-number becomes 0 through toInt.
    d.rokVypoctu = qint16(obdobi->suiNumberEdit2->text().toInt());
    d.rezim = qint16(druh());
    // For every kind but the summary this is -1, since the split group was cleared.
    d.rozdelit = qint16(suiRadioGroup2->checkedId());
    d.setridit = qint16(suiRadioGroup4->checkedId());
    d.jenJRZ = suiCheckBoxJRZ->isChecked() ? 1 : 0;
    // The last result ends where the new run starts: its hold goes first, so the run's boxes
    // wait with no lock held.
    zneplatni();
    // Held while this window stays open on the result, by design: the clerk prints it or hands
    // it on from here, and the boxes of the hand-over dialogs wait with it held.
    m_vysledek = d.vypocti();
    if (!m_vysledek) {
        // What disketa holds now is not this choice's settlement.
        zneplatni();
        return;
    }
    suiButton6->setEnabled(true);
    suiButton7->setEnabled(true);
    const int k = druh();
    // A hand-over button also needs its callback; an empty std::function converts to false and
    // leaves the button off.
    suiButton2->setEnabled(k == billing::rvBanky && m_predani.souborDoBanky);
    suiButton4->setEnabled(k == billing::rvSlozenky && m_predani.tiskSlozenek);
    suiButton5->setEnabled(k == billing::rvSporoziro && m_ctx.maSporoziro && m_predani.souborDoSporitelny);
}

void TFvyucto::suiButton6Click()
{
    try {
        // Group 4's id picks the order: 0 gives class and name; anything else, including the -1
        // the summary leaves, gives the bank-account order.
        db::Query ZQuery1(common::hlavniSpojeni(m_ctx));
        // ids last: rows equal in every sort column (the summary's) keep the order the run wrote.
        ZQuery1.setSql(suiRadioGroup4->checkedId() == 0
                           ? QStringLiteral("select * from disketa order by ") + billing::poradiTisku() + QStringLiteral(",ids")
                           : QStringLiteral("select * from disketa order by kod_banky,ucet,spec_symb,id,ids"));
        ZQuery1.open();
        billing::TiskVyuctovani t;
        t.druh = druh();
        t.rozdelit = suiRadioGroup2->checkedId();
        t.setridit = suiRadioGroup4->checkedId();
        t.souctyZobrazeny = !suiCheckBoxSoucty->isHidden();
        t.soucty = suiCheckBoxSoucty->isChecked();
        // The template choice needs to know whether any row has a non-zero pzal; the scan stops
        // after the first such row.
        if (t.druh == billing::rvSumarne) {
            for (ZQuery1.first(); !ZQuery1.eof() && !t.pravidelnePlatby; ZQuery1.next())
                t.pravidelnePlatby = !ZQuery1.field(QStringLiteral("pzal")).asMoney().isZero();
            // The scan leaves the cursor past the match or at the end, so it is set back to the
            // first row before the report takes the data.
            ZQuery1.first();
        }
        Sestava1.setTemplateName(billing::sablonaVyuctovani(t));
        // Parameters from an earlier print are cleared; this print sets none.
        Sestava1.Parametry.clear();
        Sestava1.TiskJedenZaznam = false;
        Sestava1.setData(ZQuery1.reportData());
        Sestava1.tiskni(this);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

void TFvyucto::predej(const std::function<void()> &otevri)
{
    try {
        otevri();
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

void TFvyucto::suiButton4Click()
{
    if (m_predani.tiskSlozenek)
        predej([this] { m_predani.tiskSlozenek(this, obdobi->suiSpinEdit1->text(), obdobi->suiNumberEdit2->text()); });
}

void TFvyucto::suiButton5Click()
{
    if (m_predani.souborDoSporitelny)
        predej([this] { m_predani.souborDoSporitelny(this); });
}

void TFvyucto::suiButton2Click()
{
    if (m_predani.souborDoBanky)
        predej([this] { m_predani.souborDoBanky(this, obdobi->suiSpinEdit1->text(), obdobi->suiNumberEdit2->text()); });
}

void TFvyucto::suiButton7Click()
{
    // Disabled while the exporter runs, so a second click cannot start it again; the call waits
    // for the program to finish.
    suiButton7->setEnabled(false);
    // A program that cannot be started is not reported.
    platform::runProgramAndWait(platform::WinPath(kExport),
                                {QStringLiteral("/g"), obdobi->suiNumberEdit2->text() + obdobi->suiSpinEdit1->text()},
                                platform::currentDir());
    suiButton7->setEnabled(true);
}
