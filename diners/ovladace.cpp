#include "diners/ovladace.h"

#include "common/context.h"
#include "billing/tfdisketa.h"
#include "common/core/schoolyear.h"
#include "common/tridy.h"
#include "platform/db/query.h"
#include "platform/modal.h"
#include "platform/report.h"
#include "platform/dotaz.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace diners {

QPushButton *tlacitko(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

ObdobiMesice::ObdobiMesice(const common::ProgramContext &ctx, QWidget *parent) : QObject(parent), m_ctx(ctx)
{
    suiSpinEdit1 = new QSpinBox(parent);
    suiSpinEdit1->setObjectName(QStringLiteral("suiSpinEdit1"));
    suiSpinEdit1->setRange(1, 12);
    suiSpinEdit1->setFixedWidth(50);
    suiNumberEdit2 = new QLineEdit(parent);
    suiNumberEdit2->setObjectName(QStringLiteral("suiNumberEdit2"));
    suiNumberEdit2->setReadOnly(true);
    suiNumberEdit2->setMaxLength(4);
    suiNumberEdit2->setAlignment(Qt::AlignRight);
    suiNumberEdit2->setFixedWidth(60);
    m_layout = new QHBoxLayout;
    m_layout->addWidget(suiSpinEdit1);
    m_layout->addWidget(new QLabel(QStringLiteral("/"), parent));
    m_layout->addWidget(suiNumberEdit2);
    m_layout->addStretch();
    connect(suiSpinEdit1, &QSpinBox::valueChanged, this, [this] {
        prepocti();
        emit zmena();
    });
}

int ObdobiMesice::mesic() const { return suiSpinEdit1->value(); }

int ObdobiMesice::rok() const { return core::kalendarniRok(mesic(), m_ctx.skolniRokOd, m_ctx.skolniRokDo); }

void ObdobiMesice::nastav(int mesic)
{
    {
        const QSignalBlocker block(suiSpinEdit1);
        suiSpinEdit1->setValue(mesic);
    }
    prepocti();
    emit zmena();
}

void ObdobiMesice::prepocti() { suiNumberEdit2->setText(QString::number(rok())); }

void zprava(QWidget *parent, const QString &caption, const QString &text)
{
    platform::Dotaz box(caption, {QStringLiteral("OK")}, platform::DotazIcon::Stop);
    box.text = text;
    box.execute(parent);
}

void vyberJednuTridu(common::ProgramContext &ctx, QLineEdit *box, QWidget *parent)
{
    if (!ctx.tridy)
        return;
    try {
        const QString trida = ctx.tridy->vyberTridu();
        if (!trida.isEmpty())
            box->setText(trida);
    } catch (const std::exception &e) {
        platform::showError(e, parent);
    }
}

billing::VysledekVypoctu spustVypocet(common::ProgramContext &ctx)
{
    if (!ctx.disketa)
        return {};
    return ctx.disketa->vypocti();
}

void tiskni(platform::TSestava &sestava, db::Query &rows, QWidget *parent)
{
    if (!rows.isActive())
        rows.open();
    sestava.setData(rows.reportData());
    if (platform::isDesignMode())
        sestava.Edit(parent);
    else
        sestava.Preview(parent);
}

}  // namespace diners
