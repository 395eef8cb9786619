/*
 * Shows a birth date, which starts at today, and two group numbers, which start at 2 and 3. No
 * method reads these edits: "Vyber" only offers to create the school year after the current one,
 * through nabidniZalozeni.
 */
#include "admin/tfskupiny.h"

#include "admin/tfnovyrok.h"
#include "common/context.h"
#include "common/core/schoolyear.h"
#include "common/dateedit.h"
#include "platform/base/clock.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TFskupiny::TFskupiny(common::ProgramContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Fskupiny"));
    setWindowTitle(QStringLiteral("Skupiny"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("datum\nnarození"), this), 0, 0);
    DateEdit1 = new common::DateEdit(this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setDate(platform::Clock::today());
    layout->addWidget(DateEdit1, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("ze skupiny"), this), 1, 0);
    suiEdit1 = new QLineEdit(QStringLiteral("2"), this);
    suiEdit1->setObjectName(QStringLiteral("suiEdit1"));
    layout->addWidget(suiEdit1, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("do skupiny"), this), 2, 0);
    suiEdit2 = new QLineEdit(QStringLiteral("3"), this);
    suiEdit2->setObjectName(QStringLiteral("suiEdit2"));
    layout->addWidget(suiEdit2, 2, 1);
    layout->addLayout(admin::tlacitkaAZpet(*this, QStringLiteral("Vyber"), [this] { suiButton1Click(); }), 3, 0, 1, 2);
}

void TFskupiny::suiButton1Click()
{
    // rokPo turns the current year's text into the next year's text. When rokPo returns empty,
    // nabidniZalozeni still asks its question but then does nothing.
    admin::nabidniZalozeni(m_ctx, dotaz, admin::rokPo(core::textSkolnihoRoku(m_ctx.skolniRokOd, m_ctx.skolniRokDo)), this);
}
