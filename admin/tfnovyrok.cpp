/*
 * Builds the dialog that creates a new school year from a template year, and two helpers that the
 * other year dialogs share. The constructor shows both year texts, three mutually exclusive ways
 * of creating the year and two progress bars. suiButton1Click hands the labels' texts and the
 * context's meal count to zalozeni and runs its zaloz with the chosen way, with progress on both
 * bars. nabidniZalozeni asks whether a missing year should be created and, if so, shows this
 * dialog modally with the current school year as the template; tlacitkaAZpet builds the shared row
 * of buttons.
 */
#include "admin/tfnovyrok.h"

#include "common/context.h"
#include "common/core/schoolyear.h"
#include "common/ovladace.h"
#include "platform/widgets/busyscope.h"
#include "platform/widgets/progressscope.h"
#include "platform/widgets/modal.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFnovyrok::TFnovyrok(common::ProgramContext &ctx, const QString &novyRok, const QString &vzorovyRok, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Fnovyrok"));
    setWindowTitle(QStringLiteral("Založení školního roku"));
    auto *layout = new QVBoxLayout(this);
    auto *roky = new QGridLayout;
    roky->addWidget(new QLabel(QStringLiteral("nový rok"), this), 0, 0);
    LabelNR = new QLabel(novyRok, this);
    LabelNR->setObjectName(QStringLiteral("LabelNR"));
    roky->addWidget(LabelNR, 0, 1);
    roky->addWidget(new QLabel(QStringLiteral("vzorový rok"), this), 1, 0);
    LabelVZ = new QLabel(vzorovyRok, this);
    LabelVZ->setObjectName(QStringLiteral("LabelVZ"));
    roky->addWidget(LabelVZ, 1, 1);
    roky->setColumnStretch(1, 1);
    layout->addLayout(roky);

    auto *skupina = new QGroupBox(this);
    skupina->setObjectName(QStringLiteral("suiRadioGroup1"));
    auto *polozky = new QVBoxLayout(skupina);
    suiRadioGroup1 = new QButtonGroup(this);
    const QString texty[] = {QStringLiteral("pouze založit čistý rok"), QStringLiteral("založit karty žáků podle vzoru"),
                             QStringLiteral("úplná kopie dat podle vzoru")};
    // The loop index becomes the button id, so ids 0, 1 and 2 follow the order of texty;
    // suiButton1Click casts that id straight to admin::ZpusobZalozeni.
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(texty[i], skupina);
        suiRadioGroup1->addButton(r, i);
        polozky->addWidget(r);
    }
    layout->addWidget(skupina);

    suiProgressBar1 = common::prubeh(this, QStringLiteral("suiProgressBar1"));
    suiProgressBar1->setRange(0, 100);
    layout->addWidget(suiProgressBar1);
    suiProgressBar2 = common::prubeh(this, QStringLiteral("suiProgressBar2"));
    layout->addWidget(suiProgressBar2);

    layout->addLayout(admin::tlacitkaAZpet(*this, QStringLiteral("Založit"), [this] { suiButton1Click(); }));
    setMinimumWidth(320);
}

void TFnovyrok::suiButton1Click()
{
    // checkedId is -1 while no radio button is checked, so "Založit" with no choice closes the
    // dialog as accepted and creates nothing.
    const int polozka = suiRadioGroup1->checkedId();
    if (polozka < 0) {
        accept();
        return;
    }
    // The years are read back from the labels, so they are the texts that the constructor was
    // given.
    zalozeni.novyRok = LabelNR->text();
    zalozeni.vzorovyRok = LabelVZ->text();
    zalozeni.pocetjidel = m_ctx.pocetjidel;
    // Messages are processed while it works: the buttons wait.
    const QList<QPushButton *> tlacitka = findChildren<QPushButton *>();
    try {
        // Both scopes live only inside the try block, so they end before either catch handler or
        // accept runs, whether zaloz returns or throws.
        platform::ProgressScope prace(suiProgressBar1, QList<QWidget *>(tlacitka.begin(), tlacitka.end()),
                                      platform::ProgressScope::Shown::AtFirstStep);
        prace.hideAtEnd(suiProgressBar2);
        // Escape and the close box wait as well.
        const platform::BusyScope busy(this);
        zalozeni.zaloz(admin::ZpusobZalozeni(polozka), platform::progressOnBars(suiProgressBar1, suiProgressBar2));
    } catch (const admin::ZalozeniOdmitnuto &e) {
        platform::Dotaz d = dotaz;
        d.text = e.text();
        d.execute(this);
        return;
    } catch (const std::exception &e) {
        // Any other failure is reported and the dialog stays open too; only a zaloz that returns
        // reaches accept.
        platform::showError(e, this);
        return;
    }
    accept();
}

namespace admin {

// Both buttons are parented to dialog, but the returned layout has no owner until the caller adds
// it to one of its own layouts. Turning off autoDefault keeps "Zpět" from becoming the default
// button when it takes focus.
QHBoxLayout *tlacitkaAZpet(QDialog &dialog, const QString &caption, const std::function<void()> &action)
{
    auto *buttons = new QHBoxLayout;
    auto *prvni = new QPushButton(caption, &dialog);
    prvni->setObjectName(QStringLiteral("suiButton1"));
    auto *zpet = new QPushButton(QStringLiteral("Zpět"), &dialog);
    zpet->setObjectName(QStringLiteral("suiButton2"));
    zpet->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(prvni);
    buttons->addWidget(zpet);
    // Because dialog is the context object, the connection ends when the dialog is destroyed.
    QObject::connect(prvni, &QPushButton::clicked, &dialog, action);
    QObject::connect(zpet, &QPushButton::clicked, &dialog, &QDialog::reject);
    return buttons;
}

void nabidniZalozeni(common::ProgramContext &ctx, const platform::Dotaz &dotaz, const QString &novyRok, QWidget *owner)
{
    platform::Dotaz d = dotaz;
    d.text = QStringLiteral("POZOR! Tento školní rok nebyl nalezen.\rZaložit nový?");
    d.buttons = {QStringLiteral("Založit"), QStringLiteral("Zpět")};
    d.icon = platform::DotazIcon::Stop;
    // The creation dialog opens only when the question returns 1 and rokPo gives a year after
    // novyRok; an empty rokPo result stops quietly after the question.
    if (d.execute(owner) != 1 || rokPo(novyRok).isEmpty())
        return;
    // The template is the program's current school year, not novyRok. f lives on the stack until
    // showModal returns.
    TFnovyrok f(ctx, novyRok, core::textSkolnihoRoku(ctx.skolniRokOd, ctx.skolniRokDo), owner);
    platform::showModal(f);
}

}  // namespace admin
