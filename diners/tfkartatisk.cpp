/*
 * Shows the "Strávník" dialog for one diner and prints that diner's card. tiskKarty runs the main
 * window's diner search, opens the context's diner query, shows the dialog modally for the chosen
 * id and closes the query again. FormShow looks the diner up in that open query to fill the name
 * and class labels. "Tisk" loads the shared TFdisketa settings for this diner alone, runs the
 * billing calculation and prints the disketa table through the kartaz.pts template. "Historie
 * odhlášek" passes the same diner, with the labels' texts, to the history dialog.
 */
#include "diners/tfkartatisk.h"

#include "billing/tfdisketa.h"
#include "billing/tisk.h"
#include "common/context.h"
#include "diners/oknomrizky.h"
#include "diners/tfhistorie.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/print/report.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFkartaTisk::TFkartaTisk(common::ProgramContext &ctx, QWidget *parent) : common::Formular(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FkartaTisk"));
    setWindowTitle(QStringLiteral("Strávník"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Jméno"), Label1);
    form->addRow(QStringLiteral("Třída"), Label2);
    auto *tisk = diners::tlacitko(this, QStringLiteral("suiButton1"), QStringLiteral("Tisk"));
    auto *historie = diners::tlacitko(this, QStringLiteral("suiButton3"), QStringLiteral("Historie odhlášek"));
    auto *zpet = diners::tlacitko(this, QStringLiteral("suiButton2"), QStringLiteral("Zpět"));
    auto *tlacitka = new QHBoxLayout;
    tlacitka->addWidget(tisk);
    tlacitka->addWidget(historie);
    tlacitka->addStretch();
    tlacitka->addWidget(zpet);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(tlacitka);
    connect(tisk, &QPushButton::clicked, this, &TFkartaTisk::suiButton1Click);
    connect(historie, &QPushButton::clicked, this, &TFkartaTisk::suiButton3Click);
    connect(zpet, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 150);
}

void TFkartaTisk::tiskKarty(common::ProgramContext &ctx)
{
    // With no search object there is nothing to choose from, and a zero tag after najdi means no
    // diner was picked, so no dialog is shown.
    if (!ctx.search)
        return;
    ctx.search->najdi();
    if (ctx.search->najdiTag() == 0)
        return;
    TFkartaTisk f(ctx, ctx.mainWindow);
    f.Tag = ctx.search->najdiTag();
    try {
        // If the query fails to open, the error is shown and the dialog never appears.
        if (ctx.ZQueryZa)
            ctx.ZQueryZa->open();
    } catch (const std::exception &e) {
        platform::showError(e, ctx.mainWindow);
        return;
    }
    platform::showModal(f);
    // The query stays open only while the dialog is modal, which is the span in which FormShow
    // reads it.
    if (ctx.ZQueryZa)
        ctx.ZQueryZa->close();
}

void TFkartaTisk::FormShow()
{
    db::Query *za = m_ctx.ZQueryZa;
    try {
        // If the query is not active or the id is not in it, both labels stay empty and the dialog
        // still shows.
        if (za && za->isActive() && za->locate(QStringLiteral("id"), {Tag})) {
            Label1->setText(za->field(QStringLiteral("jmeno")).asString());
            Label2->setText(za->field(QStringLiteral("trida")).asString());
        }
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

void TFkartaTisk::suiButton1Click()
{
    if (!m_ctx.disketa)
        return;
    TFdisketa &d = *m_ctx.disketa;
    // The calculation covers only this diner. The class and payment-type filters are cleared, and
    // month 8 of the school year's end year is used as the calculation month.
    d.idZaka = Tag;
    d.filtrTrid.clear();
    d.mesicVypoctu = 8;
    d.rokVypoctu = m_ctx.skolniRokDo;
    d.rezim = 401;
    d.setridit = 0;
    d.typyPlateb.clear();
    try {
        const billing::VysledekVypoctu vysledek = billing::spustVypocet(m_ctx);
        // A false result ends the click without printing.
        if (!vysledek)
            return;
        platform::TSestava Sestava1;
        Sestava1.setTemplateName(QStringLiteral("kartaz.pts"));
        db::Query ZQuery2(*m_ctx.ZConnection1);
        // The calculation leaves its rows in the disketa table, which is read here in billing's
        // print order.
        ZQuery2.setSql(QStringLiteral("select * from disketa order by ") + billing::poradiTisku());
        diners::tiskni(Sestava1, ZQuery2, this);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

void TFkartaTisk::suiButton3Click()
{
    TFhistorie h(m_ctx, this);
    h.nastavZaka(Tag);
    // The history dialog takes the name and class from the labels, so it gets empty texts when
    // FormShow did not find the diner.
    h.jmenoZaka = Label1->text();
    h.tridaZaka = Label2->text();
    platform::showModal(h);
}
