/*
 * Base dialog for printing one month of billing: period and class fields on top, the subclass's
 * own controls in the middle, and the Tisk and Zpět buttons at the bottom. Subclasses add their
 * controls with pridej after construction, and each call moves the two buttons to the end of the
 * Tab order. Tisk fills the request in m_ctx.disketa with the class, month, year and the
 * subclass's mode, lets the subclass add fields, then runs the calculation and hands the report to
 * pripravTisk.
 */
#include "billing/mesicnitisk.h"

#include "billing/tfdisketa.h"
#include "billing/tisk.h"
#include "common/context.h"
#include "common/ovladace.h"
#include "platform/base/clock.h"
#include "platform/print/report.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace billing {

MesicniTisk::MesicniTisk(common::ProgramContext &ctx, const QString &jmeno, const QString &titulek, bool viceTrid,
                         QWidget *parent)
    : common::Formular(parent), m_ctx(ctx)
{
    setObjectName(jmeno);
    setWindowTitle(titulek);

    auto *form = new QFormLayout;
    m_obdobi = new common::ObdobiMesice(ctx, this);
    form->addRow(QStringLiteral("Období"), m_obdobi->layout());
    const common::PoleTridy trida = common::poleTridy(this, viceTrid);
    suiEdit1 = trida.suiEdit1;
    // Both class buttons write into suiEdit1; trida.vice may be null and is then left unconnected.
    connect(trida.jedna, &QPushButton::clicked, this, [this] { common::zvolTridu(m_ctx, suiEdit1, this); });
    if (trida.vice)
        connect(trida.vice, &QPushButton::clicked, this, [this] { common::zvolTridy(m_ctx, suiEdit1, this); });
    form->addRow(QStringLiteral("Třída"), trida.radek);

    suiButton1 = common::tlacitko(this, QStringLiteral("suiButton1"), QStringLiteral("Tisk"));
    m_zpet = common::tlacitko(this, QStringLiteral("suiButton2"), QStringLiteral("Zpět"));
    connect(suiButton1, &QPushButton::clicked, this, &MesicniTisk::suiButton1Click);
    connect(m_zpet, &QPushButton::clicked, this, &QDialog::reject);

    m_obsah = new QVBoxLayout;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(m_obsah);
    layout->addStretch();
    layout->addLayout(common::radekTlacitek(suiButton1, m_zpet));
    resize(300, 160);
}

void MesicniTisk::pridej(QLayout *obsah)
{
    m_obsah->addLayout(obsah);
    tlacitkaNaKonec();
}

void MesicniTisk::pridej(QWidget *obsah)
{
    m_obsah->addWidget(obsah);
    tlacitkaNaKonec();
}

void MesicniTisk::tlacitkaNaKonec()
{
    // What a dialog adds lies above "Tisk" and "Zpět": Tab reaches it before them.
    QWidget *posledni = nullptr;
    // The loop keeps the last widget in the focus chain that lies inside the dialog, takes Tab
    // focus and is not one of the two buttons; that is the one the buttons are chained after.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (w != suiButton1 && w != m_zpet && isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            posledni = w;
    }
    // With no such widget, the Tab order stays as it is.
    if (!posledni)
        return;
    setTabOrder(posledni, suiButton1);
    setTabOrder(suiButton1, m_zpet);
}

void MesicniTisk::FormShow()
{
    if (platform::isDesignMode())
        suiButton1->setText(QStringLiteral("Tisk /ES"));
    // The period starts at the current month of the program clock.
    m_obdobi->nastav(platform::Clock::today().month());
}

void MesicniTisk::suiButton1Click()
{
    // With no request object in the context, the click does nothing.
    if (!m_ctx.disketa)
        return;
    // The common month fields go in first, so doplnPozadavek can add to them or override them
    // before the run.
    nastavTiskMesice(*m_ctx.disketa, suiEdit1->text(), m_obdobi->mesic(), m_obdobi->rok(), rezim());
    doplnPozadavek(*m_ctx.disketa);
    vypoctiATiskni(m_ctx, this, [this](platform::TSestava &sestava) { pripravTisk(sestava); });
}

}  // namespace billing
