#include "common/ovladace.h"

#include "common/context.h"
#include "common/tridy.h"
#include "platform/db/query.h"
#include "platform/dotaz.h"
#include "platform/report.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace common {

QHBoxLayout *radekTlacitek(QPushButton *akce, QPushButton *zpet)
{
    auto *radek = new QHBoxLayout;
    radek->addWidget(akce);
    radek->addStretch();
    radek->addWidget(zpet);
    return radek;
}

QButtonGroup *skupinaVoleb(QGroupBox *box, const QStringList &volby)
{
    box->setObjectName(QStringLiteral("suiRadioGroup1"));
    auto *sloupec = new QVBoxLayout(box);
    auto *skupina = new QButtonGroup(box);
    for (int i = 0; i < volby.size(); ++i) {
        auto *r = new QRadioButton(volby.at(i), box);
        r->setObjectName(QStringLiteral("suiRadioGroup1_%1").arg(i));
        skupina->addButton(r, i);
        sloupec->addWidget(r);
    }
    skupina->button(0)->setChecked(true);
    return skupina;
}

void zvolTridu(ProgramContext &ctx, QLineEdit *box, QWidget *parent)
{
    if (!ctx.tridy)
        return;
    try {
        if (const std::optional<QString> trida = ctx.tridy->zvolTridu())
            box->setText(*trida);
    } catch (const std::exception &e) {
        platform::showError(e, parent);
    }
}

void zvolTridy(ProgramContext &ctx, QLineEdit *box, QWidget *parent)
{
    if (!ctx.tridy)
        return;
    try {
        box->setText(ctx.tridy->vyberTridy().text);
    } catch (const std::exception &e) {
        platform::showError(e, parent);
    }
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

}  // namespace common
