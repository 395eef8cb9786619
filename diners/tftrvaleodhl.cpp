/*
 * Dialog that writes the permanent cancellations for one chosen month. It asks for confirmation
 * and refuses a month that the terminal's current window touches. It then calls
 * zapisTrvaleOdhlasky under the billing lock, copies the disketa rows into the report while the
 * lock is held, and prints after the lock's scope ends. The dialog closes with accept only after a
 * full success. A held lock or any error is reported, and the dialog then stays open.
 */
#include "diners/tftrvaleodhl.h"

#include "billing/vypocet.h"
#include "billing/zamek.h"
#include "common/context.h"
#include "common/ovladace.h"
#include "common/poradi.h"
#include "diners/oknomrizky.h"
#include "diners/trvaleodhlasky.h"
#include "exchange/terminalfiles.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/progressscope.h"
#include "platform/print/report.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Used as the title of both the confirmation and the refusal message.
const QString kCaption = QStringLiteral("Odhláška třídy");
}

TFtrvaleodhl::TFtrvaleodhl(common::ProgramContext &ctx, QWidget *parent) : common::Formular(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Ftrvaleodhl"));
    setWindowTitle(QStringLiteral("Trvalé odhlášky"));

    m_obdobi = new common::ObdobiMesice(ctx, this);
    suiProgressBar1 = common::prubeh(this, QStringLiteral("suiProgressBar1"));
    m_zapsat = diners::tlacitko(this, QStringLiteral("suiButton1"), QStringLiteral("Zapsat"));
    auto *zpet = diners::tlacitko(this, QStringLiteral("suiButton2"), QStringLiteral("Zpět"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Nastavit trvalé odhlášky na období"), this));
    layout->addLayout(m_obdobi->layout());
    layout->addWidget(suiProgressBar1);
    layout->addStretch();
    layout->addLayout(common::radekTlacitek(m_zapsat, zpet));

    connect(m_zapsat, &QPushButton::clicked, this, &TFtrvaleodhl::suiButton1Click);
    // "Zpět" closes the dialog without writing anything.
    connect(zpet, &QPushButton::clicked, this, &QDialog::reject);
    resize(320, 160);
}

void TFtrvaleodhl::FormShow() { m_obdobi->nastav(platform::Clock::today().month()); }

void TFtrvaleodhl::suiButton1Click()
{
    const int mesic = m_obdobi->mesic();
    // The spin box text is used for the question and the report header; the write itself uses the
    // numeric m_obdobi->rok().
    const QString rok = m_obdobi->suiNumberEdit2->text();
    platform::Dotaz dotaz(kCaption, {QStringLiteral("Odhlásit"), QStringLiteral("Ne")}, platform::DotazIcon::Warning);
    dotaz.text = QStringLiteral("Opravdu odhlásit na období: ") + QLocale(QLocale::Czech).standaloneMonthName(mesic)
                 + QLatin1Char(' ') + rok + QStringLiteral(" ?");
    // The default is the second button, "Ne", so a plain Enter does not write. Only the first
    // answer, "Odhlásit", goes on.
    dotaz.defaultAnswer = 2;
    if (dotaz.execute(this) != 1)
        return;
    try {
        // With no window mark from the terminal, the month check is skipped.
        const auto znacka = terminal::prectiZnackuOkna();
        // Writing here would overwrite days the terminal still has to send back, so the clerk is
        // told to receive from the terminal first. The window's Monday is shown in the message.
        if (znacka && diners::mesicVOknuTrvalych(mesic, znacka->pondeli)) {
            diners::zprava(this, kCaption,
                           QStringLiteral("Nelze! Období je v rozsahu terminálu.   Proveďte příjem z terminálu. ")
                               + znacka->pondeli.toString(QStringLiteral("dd.MM.yyyy")));
            return;
        }
        // Disables "Zapsat" for the duration of the work, so a second click cannot start another
        // write.
        platform::ProgressScope prace(suiProgressBar1, {m_zapsat});
        prace.step(0, 0);   // busy until the server is done
        platform::TSestava Sestava1;
        Sestava1.setTemplateName(QStringLiteral("trvaleo.pts"));
        Sestava1.Parametry = {m_obdobi->suiSpinEdit1->text(), rok};
        {
            // disketa stays ours until its rows are copied for the print; the preview shows the
            // copy and may stay open long, so the lock goes before it.
            billing::ZamekVypoctu zamek(*m_ctx.ZConnection1);
            diners::zapisTrvaleOdhlasky(*m_ctx.ZConnection1, zamek, {m_ctx.srok, mesic, m_obdobi->rok(), m_ctx.vikend});
            platform::showProgress(*suiProgressBar1, 1, 1);   // no messages while disketa is ours

            db::Query ZQuery1(*m_ctx.ZConnection1);
            ZQuery1.setSql(QStringLiteral("select id, jmeno, trida, mesic, rok, jidlo, cena1, cena2, cena3, cena4, cena5, cena6, cena7"
                                          " from disketa order by ")
                           + common::poradiStravniku());
            ZQuery1.open();
            Sestava1.setData(ZQuery1.reportData());
        }
        // Printing happens after the lock's block has closed, from the copied data.
        Sestava1.tiskni(this);
    } catch (const billing::VypocetObsazen &e) {
        platform::showWarning(e.zprava(), QString(), this);
        return;
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    accept();
}
