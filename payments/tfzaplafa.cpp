/*
 * Records the payment of a whole batch at once, either one class's invoices or the sporožiro
 * batch, as chosen by the kind given to the constructor. "Načíst" loads the batch for the chosen
 * class and month through nactiDavku and keeps it in m_nactena. "Zapsat" accepts only an amount
 * equal to the loaded total plus a date, then hands m_nactena to zapisZaplaceni, which returns the
 * stored count and total when it refuses. A change of month or class, a refused write and a
 * completed write all disable "Zapsat" through zneplatni, so each write needs a fresh load. The
 * class row exists only for invoices; elsewhere the code relies on EditTRIDA being null, and davka
 * sends an empty class.
 */
#include "payments/tfzaplafa.h"

#include "common/context.h"
#include "common/dateedit.h"
#include "common/dbcontrols.h"
#include "common/ovladace.h"
#include "common/tridy.h"
#include "platform/base/clock.h"
#include "platform/db/connection.h"
#include "platform/widgets/dotaz.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Builds a right-aligned, fixed-width field for the counts and amounts.
QLineEdit *pole(QWidget *parent, const QString &name, bool readOnly, int width)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(width);
    return e;
}

}  // namespace

TFzaplaceni::TFzaplaceni(common::ProgramContext &ctx, payments::Davka::Druh druh, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_druh(druh)
{
    const bool faktury = druh == payments::Davka::Faktury;
    setObjectName(faktury ? QStringLiteral("FzaplaFa") : QStringLiteral("FzaplaSpo"));
    setWindowTitle(faktury ? QStringLiteral("Zápis zaplacení faktury") : QStringLiteral("Zápis zaplacení sporožiro"));

    auto *form = new QFormLayout;
    if (faktury) {
        auto *radek = new QHBoxLayout;
        EditTRIDA = pole(this, QStringLiteral("EditTRIDA"), true, 60);
        // The class is text, so it is left-aligned, unlike the numbers.
        EditTRIDA->setAlignment(Qt::AlignLeft);
        auto *vyber = common::tlacitko(this, QStringLiteral("suiButtonTrida"), QStringLiteral("?"));
        vyber->setFixedWidth(30);
        radek->addWidget(EditTRIDA);
        radek->addWidget(vyber);
        radek->addStretch();
        form->addRow(QStringLiteral("Třída"), radek);
        connect(vyber, &QPushButton::clicked, this, &TFzaplaceni::tridaClick);
    }
    m_obdobi = new common::ObdobiMesice(ctx, this);
    form->addRow(QStringLiteral("Období"), m_obdobi->layout());
    suiNumberEditPocet = pole(this, QStringLiteral("suiNumberEditPocet"), true, 60);
    form->addRow(QStringLiteral("Počet "), suiNumberEditPocet);
    suiNumberEditCastka = pole(this, QStringLiteral("suiNumberEditCastka"), true, 110);
    form->addRow(QStringLiteral("Dlužná částka"), suiNumberEditCastka);
    suiNumberEditUhrazeno = pole(this, QStringLiteral("suiNumberEditUhrazeno"), false, 110);
    common::ukazujCastku(suiNumberEditUhrazeno, common::PrazdnaCastka::Prazdna, true);
    form->addRow(QStringLiteral("Zaplaceno"), suiNumberEditUhrazeno);
    DateEdit1 = new common::DateEdit(this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setFixedWidth(110);
    form->addRow(QStringLiteral("Dne"), DateEdit1);

    ProgressBar1 = common::prubeh(this, QStringLiteral("ProgressBar1"));

    auto *tlacitka = new QHBoxLayout;
    auto *nacist = common::tlacitko(this, QStringLiteral("suiButtonNacist"), QStringLiteral("Načíst"));
    m_zapsat = common::tlacitko(this, QStringLiteral("suiButtonZapsat"), QStringLiteral("Zapsat"));
    auto *zpet = common::tlacitko(this, QStringLiteral("suiButtonZpet"), QStringLiteral("Zpět"));
    tlacitka->addWidget(nacist);
    tlacitka->addWidget(m_zapsat);
    tlacitka->addStretch();
    tlacitka->addWidget(zpet);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ProgressBar1);
    layout->addLayout(tlacitka);

    connect(m_obdobi, &common::ObdobiMesice::zmena, this, &TFzaplaceni::zneplatni);
    connect(nacist, &QPushButton::clicked, this, &TFzaplaceni::nactiClick);
    connect(m_zapsat, &QPushButton::clicked, this, &TFzaplaceni::zapisClick);
    connect(zpet, &QPushButton::clicked, this, &QDialog::reject);
    // The invoice form is taller to fit the class row.
    resize(330, faktury ? 260 : 230);
}

void TFzaplaceni::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. The form is reset only on the show the program itself triggers.
    if (!event->spontaneous())
        FormShow();
}

void TFzaplaceni::FormShow()
{
    m_obdobi->nastav(platform::Clock::today().month());
    suiNumberEditPocet->setText(QStringLiteral("0"));
    suiNumberEditCastka->setText(platform::Money().toDisplay());
    suiNumberEditUhrazeno->setText(platform::Money().toDisplay());
    // An empty date makes zapisClick refuse until a load fills in today.
    DateEdit1->setDate(QDate());
    zneplatni();
}

// What was loaded no longer answers for what is chosen: load again before writing.
void TFzaplaceni::zneplatni() { m_zapsat->setEnabled(false); }

void TFzaplaceni::tridaClick()
{
    if (!m_ctx.tridy)
        return;
    try {
        const QString trida = m_ctx.tridy->vyberTridu();
        // A cancelled choice (empty) or the same class changes nothing, so a valid load stays
        // writable.
        if (!trida.isEmpty() && trida != EditTRIDA->text()) {
            EditTRIDA->setText(trida);
            zneplatni();
        }
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

payments::Davka TFzaplaceni::davka() const
{
    payments::Davka d;
    d.druh = m_druh;
    d.srok = m_ctx.srok;
    // EditTRIDA is null for sporožiro, so that batch carries an empty class.
    d.trida = EditTRIDA ? EditTRIDA->text() : QString();
    d.mesic = m_obdobi->mesic();
    d.pocetjidel = m_ctx.pocetjidel;
    return d;
}

void TFzaplaceni::zprava(const QString &text)
{
    platform::Dotaz box;
    box.text = text;
    box.execute(this);
}

void TFzaplaceni::nactiClick()
{
    // An invoice batch cannot be loaded without a class.
    if (EditTRIDA && EditTRIDA->text().isEmpty()) {
        zprava(QStringLiteral("Vyberte třídu tlačítkem \"?\"."));
        return;
    }
    try {
        // If loading throws, "Zapsat" stays disabled and m_nactena keeps the earlier load.
        m_nactena = payments::nactiDavku(*m_ctx.ZConnection1, davka());
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    suiNumberEditPocet->setText(QString::number(m_nactena.pocet));
    suiNumberEditCastka->setText(m_nactena.castka.toDisplay());
    // Today is offered as the payment date; the clerk can change it.
    DateEdit1->setDate(platform::Clock::today());
    m_zapsat->setEnabled(true);
}

void TFzaplaceni::zapisClick()
{
    // Ordinary and no-break spaces are removed first, so a grouped amount such as "1 945,00"
    // parses.
    const auto uhrazeno = platform::Money::parseExact(QString(suiNumberEditUhrazeno->text()).remove(QChar(0xA0)).remove(QLatin1Char(' ')));
    if (!uhrazeno) {
        zprava(QStringLiteral("Zaplacená částka není číslo. Napište ji například jako 945,00."));
        return;
    }
    // The amount has to match the loaded total exactly, so part payments are refused.
    if (*uhrazeno != m_nactena.castka) {
        zprava(QStringLiteral("Částka není shodná!"));
        return;
    }
    if (!DateEdit1->date().isValid()) {
        zprava(QStringLiteral("Vyplňte datum zaplacení (Dne)."));
        return;
    }
    payments::VysledekZapisu v;
    try {
        v = payments::zapisZaplaceni(*m_ctx.ZConnection1, davka(), m_nactena, DateEdit1->date());
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    // When zapisZaplaceni refuses, each of the count and total that differs from the loaded batch
    // is named, and the load is invalidated.
    if (!v.zapsano) {
        QString text = QStringLiteral("Chyba při zápisu!");
        if (v.stav.castka != m_nactena.castka)
            text += QStringLiteral("\nČástka není shodná.");
        if (v.stav.pocet != m_nactena.pocet)
            text += QStringLiteral("\nPočet není shodný.");
        zprava(text + QStringLiteral("\nNic nebylo zapsáno. Načtěte dávku znovu."));
        zneplatni();
        return;
    }
    // After a write the form goes back to its empty state, ready for the next batch.
    if (EditTRIDA)
        EditTRIDA->clear();
    m_nactena = {};
    suiNumberEditPocet->setText(QStringLiteral("0"));
    suiNumberEditCastka->setText(platform::Money().toDisplay());
    suiNumberEditUhrazeno->setText(platform::Money().toDisplay());
    DateEdit1->setDate(QDate());
    zneplatni();
}
