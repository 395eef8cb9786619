/*
 * Builds the non-payers monthly report. Five payment-type checkboxes are restored from and saved
 * to form storage, and a "datum úhrady" box chooses between the two non-payer modes. The ticked
 * boxes become the request's typyPlateb letters, and the two period edits become the report's
 * single parameter.
 */
#include "billing/tfvypnepla.h"

#include "billing/pravidla.h"
#include "billing/vypocet.h"
#include "common/context.h"
#include "common/ovladace.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/inifile.h"
#include "platform/print/report.h"
#include "platform/widgets/formstorage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("Fvypnepla");

struct Typ {
    const char *nazev;
    QLatin1String pismeno;
};
// In the order their letters go into the request.
const Typ kTypy[5] = {
    {"Sporožiro", billing::typPlatby::sporoziro}, {"Složenky", billing::typPlatby::slozenka},
    {"Hotově", billing::typPlatby::hotove},       {"Banky", billing::typPlatby::banka},
    {"Faktury", billing::typPlatby::faktura},
};

// The storage key is the box's object name, so renaming suiCheckBoxN loses its saved state.
QString klic(const QCheckBox *box) { return box->objectName() + QStringLiteral("_Checked"); }

}  // namespace

TFvypnepla::TFvypnepla(common::ProgramContext &ctx, QWidget *parent)
    : billing::MesicniTisk(ctx, QStringLiteral("Fvypnepla"), QStringLiteral("Výpis neplatičů"), false, parent)
{
    auto *skupina = new QGroupBox(QStringLiteral(" Typ platby "), this);
    auto *sloupec = new QVBoxLayout(skupina);
    const platform::FormStorage FormStorage1(kForm);
    for (int i = 0; i < 5; ++i) {
        m_typy[i] = new QCheckBox(QString::fromUtf8(kTypy[i].nazev), skupina);
        m_typy[i]->setObjectName(QStringLiteral("suiCheckBox%1").arg(i + 1));
        sloupec->addWidget(m_typy[i]);
        try {
            m_typy[i]->setChecked(FormStorage1.readBool(klic(m_typy[i]), false));
        } catch (const std::exception &) {
            // A damaged entry leaves the box unticked.
        }
    }
    pridej(skupina);
    suiCheckBoxDU = new QCheckBox(QStringLiteral("datum úhrady"), this);
    suiCheckBoxDU->setObjectName(QStringLiteral("suiCheckBoxDU"));
    pridej(suiCheckBoxDU);
    resize(300, 330);
}

void TFvypnepla::FormShow()
{
    // A box restored as ticked stays ticked.
    m_typy[0]->setEnabled(m_ctx.maSporoziro);
    billing::MesicniTisk::FormShow();
}

void TFvypnepla::done(int result)
{
    try {
        // Ticks are saved before the base class closes. A storage error is shown but does not stop
        // the close.
        platform::FormStorage FormStorage1(kForm);
        for (const QCheckBox *box : m_typy)
            FormStorage1.writeBool(klic(box), box->isChecked());
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
    billing::MesicniTisk::done(result);
}

int TFvypnepla::rezim() const
{
    return suiCheckBoxDU->isChecked() ? billing::rvNeplaticiUhrady : billing::rvNeplatici;
}

void TFvypnepla::doplnPozadavek(billing::ParametryVypoctu &p)
{
    p.typyPlateb.clear();
    for (int i = 0; i < 5; ++i) {
        // Letters follow the kTypy order, so ticking Banky and Sporožiro gives "SB". With nothing
        // ticked, typyPlateb stays empty.
        if (m_typy[i]->isChecked())
            p.typyPlateb += kTypy[i].pismeno;
    }
}

void TFvypnepla::pripravTisk(platform::TSestava &sestava)
{
    sestava.setTemplateName(QStringLiteral("vypnepla.pts"));
    sestava.Parametry.clear();
    // The single parameter is the text of the two period edits joined by " / ".
    sestava.Parametry << m_obdobi->suiSpinEdit1->text() + QStringLiteral(" / ") + m_obdobi->suiNumberEdit2->text();
}
