/*
 * Form that prints one of seven class lists for a chosen month and class filter. Each row of
 * kSeznamy belongs to one radio choice and gives its label, billing mode and template, in the
 * order of the Druh enum. The permanent-cancellation list is read straight from the neprit and
 * zaci tables. Every other kind sets the parameters in the shared disketa, runs spustVypocet and
 * prints the rows it wrote to disketa. The run result is held until printing ends, and any
 * exception is shown to the clerk.
 */
#include "diners/tfseznamtridy.h"

#include "billing/tfdisketa.h"
#include "billing/tisk.h"
#include "common/context.h"
#include "common/poradi.h"
#include "common/tridy.h"
#include "diners/oknomrizky.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"
#include "platform/print/report.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

struct Seznam {
    const char *nazev;
    int rezim;   // 0: no billing run
    const char *sablona;
};

// The radio id is used as the index here and is compared with Druh values: id 5 is TrvaleOdhlasky,
// with mode 0 and trvaleos.pts.
const Seznam kSeznamy[] = {
    {"Adresa, účet, VS, sazba", 100, "sez1.pts"},
    {"Adresa, účet, telefon", 100, "sez1t.pts"},
    {"Jméno,karta,podpis", 101, "sez2.pts"},
    {"Jméno, JRZ, Pr.platba", 101, "sez3.pts"},
    {"Třída, JRZ", 101, "sez4.pts"},
    {"Trvalé odhlášky", 0, "trvaleos.pts"},
    {"Jméno, Pr.platba celkem", 402, "sez5.pts"},
};

}  // namespace

TFseznamTridy::TFseznamTridy(common::ProgramContext &ctx, QWidget *parent) : common::Formular(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FseznamTridy"));
    setWindowTitle(QStringLiteral("Seznam třídy"));

    auto *form = new QFormLayout;
    m_obdobi = new common::ObdobiMesice(ctx, this);
    form->addRow(QStringLiteral("Období"), m_obdobi->layout());
    const common::PoleTridy trida = common::poleTridy(this, true);
    suiEdit1 = trida.suiEdit1;
    form->addRow(QStringLiteral("Třída"), trida.radek);

    auto *skupina = new QGroupBox(this);
    suiRadioGroup1 = common::skupinaVoleb(skupina, kSeznamy);

    suiButton1 = common::teloVolby(this, form, skupina, QStringLiteral("Tisk"));

    connect(trida.jedna, &QPushButton::clicked, this, &TFseznamTridy::suiButton3Click);
    connect(trida.vice, &QPushButton::clicked, this, &TFseznamTridy::suiButton4Click);
    connect(suiButton1, &QPushButton::clicked, this, &TFseznamTridy::suiButton1Click);
    resize(330, 320);
}

void TFseznamTridy::FormShow()
{
    if (platform::isDesignMode())
        suiButton1->setText(QStringLiteral("Tisk /ES"));
    // The period starts at the current calendar month on every showing.
    m_obdobi->nastav(platform::Clock::today().month());
}

// "?" picks a single class into the class box.
void TFseznamTridy::suiButton3Click() { diners::vyberJednuTridu(m_ctx, suiEdit1, this); }

// The billing run quotes each class of the list itself.
void TFseznamTridy::suiButton4Click()
{
    // Without a class list in the context, "S" does nothing.
    if (!m_ctx.tridy)
        return;
    try {
        // An empty selection leaves the box as it was, so cancelling the chooser keeps the current
        // filter.
        const common::VybraneTridy v = m_ctx.tridy->vyberTridy();
        if (!v.isEmpty())
            suiEdit1->setText(v.text);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

void TFseznamTridy::suiButton1Click()
{
    const int druh = suiRadioGroup1->checkedId();
    const Seznam &seznam = kSeznamy[druh];
    try {
        db::Connection &conn = *m_ctx.ZConnection1;
        db::Query ZQuery2(conn);
        platform::TSestava Sestava1;
        // Declared outside the branch so that its lifetime reaches the print call below.
        billing::VysledekVypoctu vysledek;   // keeps disketa ours until printed
        // This kind uses no billing run and ignores the month and class boxes. It lists every
        // pattern row of the school year that has at least one weekday column filled, ordered by
        // diner order and then meal.
        if (druh == TrvaleOdhlasky) {
            ZQuery2.addSql(QStringLiteral("select pomN.jidlo,pomN.neprit1,pomN.neprit2,pomN.neprit3,pomN.neprit4,"));
            ZQuery2.addSql(QStringLiteral("pomN.neprit5,pomN.neprit6,pomN.neprit7,"));
            ZQuery2.addSql(QStringLiteral("pomZ.id,pomZ.jmeno,pomZ.trida from neprit pomN"));
            ZQuery2.addSql(QStringLiteral("  INNER JOIN zaci pomZ"));
            ZQuery2.addSql(QStringLiteral("ON (pomN.id=pomZ.id and pomN.srok=pomZ.srok)"));
            ZQuery2.addSql(QStringLiteral(" where pomN.srok=?"), m_ctx.srok);
            ZQuery2.addSql(QStringLiteral(" and (pomN.neprit1 <> '' or pomN.neprit2 <> '' or pomN.neprit3 <> ''"
                                          " or pomN.neprit4 <> '' or pomN.neprit5 <> '' or pomN.neprit6 <> ''"
                                          " or pomN.neprit7 <> '')"));
            ZQuery2.addSql(QStringLiteral(" order by ") + common::poradiStravniku(QStringLiteral("pomZ")) + QStringLiteral(",jidlo"));
        } else {
            // Without a disketa, the other kinds do nothing.
            if (!m_ctx.disketa)
                return;
            TFdisketa &d = *m_ctx.disketa;
            d.idZaka = 0;
            d.filtrTrid = suiEdit1->text();
            d.mesicVypoctu = qint16(m_obdobi->mesic());
            d.rokVypoctu = qint16(m_obdobi->rok());
            d.rezim = qint16(seznam.rezim);
            // setridit is cleared because the print order comes from billing::poradiTisku in the
            // query below.
            d.setridit = 0;
            vysledek = billing::spustVypocet(m_ctx);
            // When the run gives no result, the print is skipped.
            if (!vysledek)
                return;
            // Only the total-regular-payment list gets the context status text as an extra report
            // parameter.
            if (druh == PravidelnaPlatba)
                Sestava1.Parametry << m_ctx.statusText;
            ZQuery2.setSql(QStringLiteral("select * from disketa order by ") + billing::poradiTisku());
        }
        Sestava1.setTemplateName(QString::fromLatin1(seznam.sablona));
        diners::tiskni(Sestava1, ZQuery2, this);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}
