#include "diners/tfpocporci.h"

#include "billing/tfdisketa.h"
#include "billing/tisk.h"
#include "common/context.h"
#include "common/core/schoolyear.h"
#include "common/dateedit.h"
#include "diners/ovladace.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/print/report.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct Soucet {
    const char *nazev;
    const char *sablona;
};

// Index i of " Součtovat dle " runs mode 301 + i.
const Soucet kSoucty[] = {
    {"Skupin", "pocp1.pts"}, {"Třídy", "pocp1t.pts"}, {"Sazby", "pocp2.pts"},
    {"Typ platby", "pocp3.pts"}, {"Skupin (za den)", "pocp4.pts"},
};

common::DateEdit *datum(QWidget *parent, const QString &name)
{
    auto *e = new common::DateEdit(parent);
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setFixedWidth(110);
    return e;
}

}  // namespace

TFpocporci::TFpocporci(common::ProgramContext &ctx, QWidget *parent) : common::Formular(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Fpocporci"));
    setWindowTitle(QStringLiteral("   Počet porcí"));

    auto *form = new QFormLayout;
    DateEdit1 = datum(this, QStringLiteral("DateEdit1"));
    DateEdit2 = datum(this, QStringLiteral("DateEdit2"));
    form->addRow(QStringLiteral("Od data"), DateEdit1);
    form->addRow(QStringLiteral("Do data"), DateEdit2);

    auto *skupina = new QGroupBox(QStringLiteral(" Součtovat dle "), this);
    suiRadioGroup1 = common::skupinaVoleb(skupina, kSoucty);

    suiButton1 = diners::tlacitko(this, QStringLiteral("suiButton1"), QStringLiteral("OK"));
    auto *zpet = diners::tlacitko(this, QStringLiteral("suiButton2"), QStringLiteral("Zpět"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(skupina);
    layout->addStretch();
    layout->addLayout(common::radekTlacitek(suiButton1, zpet));

    connect(DateEdit1, &common::DateEdit::exited, this, [this] { DateEditExit(DateEdit1); });
    connect(DateEdit2, &common::DateEdit::exited, this, [this] { DateEditExit(DateEdit2); });
    connect(suiButton1, &QPushButton::clicked, this, &TFpocporci::suiButton1Click);
    connect(zpet, &QPushButton::clicked, this, &QDialog::reject);
    resize(260, 300);
}

void TFpocporci::FormShow()
{
    if (platform::isDesignMode())
        suiButton1->setText(QStringLiteral("Tisk /ES"));
    const QDate zitra = platform::Clock::today().addDays(1);
    DateEdit1->setDate(zitra);
    DateEdit2->setDate(zitra);
}

bool TFpocporci::kontrolaData(common::DateEdit *edit)
{
    const QDate d = edit->date();
    if (d.year() == core::kalendarniRok(d.month(), m_ctx.skolniRokOd, m_ctx.skolniRokDo))
        return true;
    diners::zprava(this, QStringLiteral("Pozor"), QStringLiteral("Datum ") + edit->text() + QStringLiteral(" neodpovídá období!"));
    edit->setFocus();
    return false;
}

void TFpocporci::done(int result)
{
    m_kontroluji = true;   // leaving a date on the way out checks nothing
    common::Formular::done(result);
    m_kontroluji = false;
}

void TFpocporci::DateEditExit(common::DateEdit *edit)
{
    if (m_kontroluji)
        return;
    m_kontroluji = true;
    kontrolaData(edit);
    m_kontroluji = false;
}

void TFpocporci::suiButton1Click()
{
    if (DateEdit2->date() < DateEdit1->date()) {
        diners::zprava(this, QStringLiteral("Pozor"), QStringLiteral("Interval datumů není správný!"));
        DateEdit2->setFocus();
        return;
    }
    // A day is counted in the rows of its own month and year: a range outside the school year
    // would print nothing for those days.
    m_kontroluji = true;
    const bool vRoce = kontrolaData(DateEdit1) && kontrolaData(DateEdit2);
    m_kontroluji = false;
    if (!vRoce || !m_ctx.disketa)
        return;
    const int index = suiRadioGroup1->checkedId();
    TFdisketa &d = *m_ctx.disketa;
    d.idZaka = 0;
    d.filtrTrid.clear();
    d.datumOd = QDateTime(DateEdit1->date(), QTime(0, 0));
    d.datumDo = QDateTime(DateEdit2->date(), QTime(0, 0));
    d.rezim = qint16(billing::rvPorceSkupiny + index);
    // The totals in the order the run wrote them.
    billing::vypoctiATiskni(
        m_ctx, this,
        [&](platform::TSestava &Sestava1) {
            Sestava1.setTemplateName(QString::fromLatin1(kSoucty[index].sablona));
            Sestava1.Parametry << DateEdit1->text() << DateEdit2->text();
        },
        QString());
}
