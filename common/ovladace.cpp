/*
 * Builds the controls that dialogs share: push buttons, a button row, a dialog body ending in an
 * action button and "Zpět", hidden progress bars, radio groups, the month period and the class
 * box. Each widget gets a fixed object name. The class-box helpers fill a line edit from the
 * context's class picker, and tiskni hands a query's rows to a report. ObdobiMesice keeps its year
 * box in step with the month through prepocti. It emits zmena after each change, whether the
 * change comes from the spin box or from nastav.
 */
#include "common/ovladace.h"

#include "common/context.h"
#include "common/core/schoolyear.h"
#include "common/tridy.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"
#include "platform/print/report.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace common {

QPushButton *tlacitko(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // In a dialog, an auto-default button becomes the default while it has focus, so Enter would
    // press whichever button was focused. With this off, the button does not take over Enter that
    // way.
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout *radekTlacitek(QPushButton *akce, QPushButton *zpet)
{
    auto *radek = new QHBoxLayout;
    radek->addWidget(akce);
    radek->addStretch();
    radek->addWidget(zpet);
    return radek;
}

QPushButton *teloVolby(QDialog *dialog, QLayout *pole, QGroupBox *volby, const QString &akce)
{
    auto *tlacitko1 = tlacitko(dialog, QStringLiteral("suiButton1"), akce);
    auto *zpet = tlacitko(dialog, QStringLiteral("suiButton2"), QStringLiteral("Zpět"));
    // The layout is installed on the dialog, and the field layout and button row are added as
    // child layouts that it then owns.
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(pole);
    layout->addWidget(volby);
    layout->addStretch();
    layout->addLayout(radekTlacitek(tlacitko1, zpet));
    // Only "Zpět" is wired here. The caller connects the returned action button.
    QObject::connect(zpet, &QPushButton::clicked, dialog, &QDialog::reject);
    return tlacitko1;
}

QProgressBar *prubeh(QWidget *parent, const QString &name)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->hide();
    return bar;
}

QButtonGroup *skupinaVoleb(QGroupBox *box, const QStringList &volby)
{
    box->setObjectName(QStringLiteral("suiRadioGroup1"));
    auto *sloupec = new QVBoxLayout(box);
    // The group is a child of the box, so it is freed together with the box; each button's id is
    // its index in volby.
    auto *skupina = new QButtonGroup(box);
    for (int i = 0; i < volby.size(); ++i) {
        auto *r = new QRadioButton(volby.at(i), box);
        r->setObjectName(QStringLiteral("suiRadioGroup1_%1").arg(i));
        skupina->addButton(r, i);
        sloupec->addWidget(r);
    }
    // This needs at least one caption: with an empty list, button(0) gives null.
    skupina->button(0)->setChecked(true);
    return skupina;
}

ObdobiMesice::ObdobiMesice(const ProgramContext &ctx, QWidget *parent) : QObject(parent), m_ctx(ctx)
{
    // The widgets are children of parent, not of this object. The caller puts layout() into
    // parent's own layout.
    suiSpinEdit1 = new QSpinBox(parent);
    suiSpinEdit1->setObjectName(QStringLiteral("suiSpinEdit1"));
    suiSpinEdit1->setRange(1, 12);
    suiSpinEdit1->setFixedWidth(50);
    suiNumberEdit2 = new QLineEdit(parent);
    suiNumberEdit2->setObjectName(QStringLiteral("suiNumberEdit2"));
    suiNumberEdit2->setReadOnly(true);
    suiNumberEdit2->setFocusPolicy(Qt::NoFocus);   // follows the month; Tab passes it
    suiNumberEdit2->setMaxLength(4);
    suiNumberEdit2->setAlignment(Qt::AlignRight);
    suiNumberEdit2->setFixedWidth(60);
    m_layout = new QHBoxLayout;
    m_layout->addWidget(suiSpinEdit1);
    m_layout->addWidget(new QLabel(QStringLiteral("/"), parent));
    m_layout->addWidget(suiNumberEdit2);
    m_layout->addStretch();
    // The year is recomputed before zmena is emitted, so listeners read a current rok().
    connect(suiSpinEdit1, &QSpinBox::valueChanged, this, [this] {
        prepocti();
        emit zmena();
    });
}

int ObdobiMesice::mesic() const { return suiSpinEdit1->value(); }

// The calendar year comes from the month and the school-year bounds held in the context.
int ObdobiMesice::rok() const { return core::kalendarniRok(mesic(), m_ctx.skolniRokOd, m_ctx.skolniRokDo); }

void ObdobiMesice::nastav(int mesic)
{
    {
        // Signals are blocked so the spin box's handler does not also run. This way nastav emits
        // zmena exactly once, even when the month is unchanged and valueChanged would not fire at
        // all.
        const QSignalBlocker block(suiSpinEdit1);
        suiSpinEdit1->setValue(mesic);
    }
    prepocti();
    emit zmena();
}

void ObdobiMesice::prepocti() { suiNumberEdit2->setText(QString::number(rok())); }

PoleTridy poleTridy(QWidget *parent, bool viceTrid)
{
    PoleTridy p;
    p.radek = new QHBoxLayout;
    p.suiEdit1 = new QLineEdit(parent);
    p.suiEdit1->setObjectName(QStringLiteral("suiEdit1"));
    p.radek->addWidget(p.suiEdit1);
    p.jedna = tlacitko(parent, QStringLiteral("suiButton3"), QStringLiteral("?"));
    p.jedna->setToolTip(QStringLiteral("Výběr jedné třídy"));
    p.jedna->setFixedWidth(30);
    p.radek->addWidget(p.jedna);
    p.vice = nullptr;
    if (viceTrid) {
        p.vice = tlacitko(parent, QStringLiteral("suiButton4"), QStringLiteral("S"));
        p.vice->setToolTip(QStringLiteral("Vícenásobný výběr"));
        p.vice->setFixedWidth(30);
        p.radek->addWidget(p.vice);
    }
    return p;
}

void zvolTridu(ProgramContext &ctx, QLineEdit *box, QWidget *parent)
{
    // With no class picker in the context, the button does nothing and the box keeps its text.
    if (!ctx.tridy)
        return;
    try {
        if (const std::optional<QString> trida = ctx.tridy->zvolTridu())
            box->setText(*trida);
    } catch (const std::exception &e) {
        // An error from the picker is shown over parent, and the box keeps its text.
        platform::showError(e, parent);
    }
}

void zvolTridy(ProgramContext &ctx, QLineEdit *box, QWidget *parent)
{
    if (!ctx.tridy)
        return;
    try {
        const VybraneTridy v = ctx.tridy->vyberTridy();
        if (v.potvrzeno)
            box->setText(v.text);
    } catch (const std::exception &e) {
        platform::showError(e, parent);
    }
}

void tiskni(platform::TSestava &sestava, db::Query &rows, QWidget *parent)
{
    // An inactive query is opened first, so the report always receives its current rows.
    if (!rows.isActive())
        rows.open();
    sestava.setData(rows.reportData());
    sestava.tiskni(parent);
}

}  // namespace common
