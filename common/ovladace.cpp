#include "common/ovladace.h"

#include "common/context.h"
#include "common/core/schoolyear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace common {

QPushButton *tlacitko(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

ObdobiMesice::ObdobiMesice(const ProgramContext &ctx, QWidget *parent) : QObject(parent), m_ctx(ctx)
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

}  // namespace common
