/*
 * Dialog that takes a date range and a totals mode, checks both dates against the school year,
 * then fills the shared TFdisketa parameters and prints through billing::vypoctiATiskni. The
 * constructor builds the form and puts a school-year check on leaving each date edit. FormShow
 * presets both dates, and the OK handler validates them, writes the run parameters and starts the
 * run. The checked radio index picks both the run mode and the template from kSoucty, so the table
 * order is what ties a choice to its mode.
 */
#include "diners/tfpocporci.h"

#include "billing/tfdisketa.h"
#include "billing/tisk.h"
#include "common/context.h"
#include "common/dateedit.h"
#include "diners/oknomrizky.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/print/report.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>

namespace {

// One radio choice: its label and the report template printed for it.
struct Soucet {
    const char *nazev;
    const char *sablona;
};

// Index i of " Součtovat dle " runs mode 301 + i.
const Soucet kSoucty[] = {
    {"Skupin", "pocp1.pts"}, {"Třídy", "pocp1t.pts"}, {"Sazby", "pocp2.pts"},
    {"Typ platby", "pocp3.pts"}, {"Skupin (za den)", "pocp4.pts"},
};

}  // namespace

TFpocporci::TFpocporci(common::ProgramContext &ctx, QWidget *parent) : diners::FormularObdobi(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Fpocporci"));
    setWindowTitle(QStringLiteral("   Počet porcí"));

    auto *form = new QFormLayout;
    DateEdit1 = datum(QStringLiteral("DateEdit1"));
    DateEdit2 = datum(QStringLiteral("DateEdit2"));
    form->addRow(QStringLiteral("Od data"), DateEdit1);
    form->addRow(QStringLiteral("Do data"), DateEdit2);

    auto *skupina = new QGroupBox(QStringLiteral(" Součtovat dle "), this);
    suiRadioGroup1 = common::skupinaVoleb(skupina, kSoucty);

    suiButton1 = common::teloVolby(this, form, skupina, QStringLiteral("OK"));

    priOdchodu(DateEdit1, [this] { kontrolaData(DateEdit1); });
    priOdchodu(DateEdit2, [this] { kontrolaData(DateEdit2); });
    connect(suiButton1, &QPushButton::clicked, this, &TFpocporci::suiButton1Click);
    resize(260, 300);
}

// Both dates start at tomorrow, so an untouched form asks for a one-day range.
void TFpocporci::FormShow()
{
    if (platform::isDesignMode())
        suiButton1->setText(QStringLiteral("Tisk /ES"));
    const QDate zitra = platform::Clock::today().addDays(1);
    DateEdit1->setDate(zitra);
    DateEdit2->setDate(zitra);
}

// Shows the given edit's own text in the warning, so the clerk sees which of the two dates failed.
bool TFpocporci::kontrolaData(common::DateEdit *edit)
{
    return kontrolaSkolnihoRoku(m_ctx, edit, QStringLiteral("Pozor"),
                                QStringLiteral("Datum ") + edit->text() + QStringLiteral(" neodpovídá období!"));
}

void TFpocporci::suiButton1Click()
{
    // Equal dates are allowed and count one day; only a reversed range is refused, and focus goes
    // back to the end date.
    if (DateEdit2->date() < DateEdit1->date()) {
        diners::zprava(this, QStringLiteral("Pozor"), QStringLiteral("Interval datumů není správný!"));
        DateEdit2->setFocus();
        return;
    }
    // A day is counted in the rows of its own month and year: a range outside the school year
    // would print nothing for those days.
    const bool vRoce = bezOdchodu([this] { return kontrolaData(DateEdit1) && kontrolaData(DateEdit2); });
    // When no disketa is available, the click does nothing and no message is shown.
    if (!vRoce || !m_ctx.disketa)
        return;
    const int index = suiRadioGroup1->checkedId();
    TFdisketa &d = *m_ctx.disketa;
    // Clears the diner and class filters that other forms leave in the same shared disketa, so the
    // totals cover all diners.
    d.idZaka = 0;
    d.filtrTrid.clear();
    // Both bounds are set to midnight of their day.
    d.datumOd = QDateTime(DateEdit1->date(), QTime(0, 0));
    d.datumDo = QDateTime(DateEdit2->date(), QTime(0, 0));
    // For example, checked id 2 ("Sazby") gives mode rvPorceSkupiny + 2 and, below, template
    // pocp2.pts.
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
