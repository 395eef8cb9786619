/*
 * Records what one diner paid for one month. The clerk types a variable symbol, which najdiSymbol
 * checks and turns into a month, class, pupil number and diner, or picks a diner through the
 * search. nacti then fills the shown fields and the month's amount due, amount paid and date, and
 * keeps the loaded month in m_nacteny. Zapsat checks the amount and date and hands m_nacteny with
 * the new values to zapisUhradu, which can report that the stored payment changed meanwhile or
 * that the month's row is missing. Tag holds the loaded diner's id, 0 meaning none, and vycisti
 * resets it with the fields.
 */
#include "payments/tfzapla.h"

#include "common/context.h"
#include "common/dateedit.h"
#include "common/dbcontrols.h"
#include "common/ovladace.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Builds a shown-only field. A width of 0 leaves the layout's own width.
QLineEdit *pole(QWidget *parent, const QString &name, int width = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    // Shown values only: Tab goes from "VS" straight to what the clerk types.
    e->setFocusPolicy(Qt::NoFocus);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

// Lines the widgets up from the left, with a stretch after them.
QHBoxLayout *radek(std::initializer_list<QWidget *> widgets)
{
    auto *l = new QHBoxLayout;
    for (QWidget *w : widgets)
        l->addWidget(w);
    l->addStretch();
    return l;
}

}  // namespace

TFzapla::TFzapla(common::ProgramContext &ctx, QWidget *parent) : common::Formular(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Fzapla"));
    setWindowTitle(QStringLiteral("Zápis zaplacení"));

    suiEditVS = new QLineEdit(this);
    suiEditVS->setObjectName(QStringLiteral("suiEditVS"));
    // Ten characters fit the longest accepted symbol, the ten-digit one-off advance.
    suiEditVS->setMaxLength(10);
    suiEditVS->setFixedWidth(110);
    obdobi = new common::ObdobiMesice(ctx, this);
    suiButton4 = common::tlacitko(this, QStringLiteral("suiButton4"), QStringLiteral("?"));
    suiButton4->setFixedWidth(30);
    suiButton4->setToolTip(QStringLiteral("Vyhledat strávníka"));
    // The search button goes before the period layout's last item, so it sits on the "Období" row.
    obdobi->layout()->insertWidget(obdobi->layout()->count() - 1, suiButton4);

    EditTRIDA = pole(this, QStringLiteral("EditTRIDA"), 50);
    EditCISLO_ZAKA = pole(this, QStringLiteral("EditCISLO_ZAKA"), 40);
    // Two characters fit the pupil number, which is shown padded to two digits.
    EditCISLO_ZAKA->setMaxLength(2);
    EditJMENO = pole(this, QStringLiteral("EditJMENO"), 220);
    EditID = pole(this, QStringLiteral("EditID"), 70);
    EditULICE = pole(this, QStringLiteral("EditULICE"), 220);
    EditPSC = pole(this, QStringLiteral("EditPSC"), 60);
    EditMESTO = pole(this, QStringLiteral("EditMESTO"), 155);
    EditUCET = pole(this, QStringLiteral("EditUCET"), 140);
    EditKOD_BANKY = pole(this, QStringLiteral("EditKOD_BANKY"), 50);
    EditSS = pole(this, QStringLiteral("EditSS"), 90);
    suiNumberEditCastka = pole(this, QStringLiteral("suiNumberEditCastka"), 110);
    suiNumberEditCastka->setAlignment(Qt::AlignRight);
    suiNumberEditUhrazeno = new QLineEdit(this);
    suiNumberEditUhrazeno->setObjectName(QStringLiteral("suiNumberEditUhrazeno"));
    suiNumberEditUhrazeno->setAlignment(Qt::AlignRight);
    suiNumberEditUhrazeno->setFixedWidth(110);
    common::ukazujCastku(suiNumberEditUhrazeno);
    DateEdit1 = new common::DateEdit(this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setFixedWidth(110);

    auto *hint = new QLabel(QStringLiteral("(*,H,F)"), this);
    auto *ucet = new QVBoxLayout;
    ucet->addLayout(radek({EditUCET, new QLabel(QStringLiteral("/"), this), EditKOD_BANKY, EditSS}));
    ucet->addWidget(hint);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("VS"), suiEditVS);
    form->addRow(QStringLiteral("Období"), obdobi->layout());
    form->addRow(QStringLiteral("Třída"), radek({EditTRIDA, new QLabel(QStringLiteral("Č.žáka"), this), EditCISLO_ZAKA}));
    form->addRow(QStringLiteral("Jméno"), radek({EditJMENO, EditID}));
    form->addRow(QStringLiteral("Ulice"), EditULICE);
    form->addRow(QStringLiteral("PSČ, Pošta"), radek({EditPSC, EditMESTO}));
    form->addRow(QStringLiteral("Účet"), ucet);
    form->addRow(QStringLiteral("Dlužná částka"), suiNumberEditCastka);
    form->addRow(QStringLiteral("Zaplaceno"), suiNumberEditUhrazeno);
    form->addRow(QStringLiteral("Dne"), DateEdit1);

    auto *zapsat = common::tlacitko(this, QStringLiteral("suiButton1"), QStringLiteral("Zapsat"));
    auto *zpet = common::tlacitko(this, QStringLiteral("suiButton2"), QStringLiteral("Zpět"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(common::radekTlacitek(zapsat, zpet));

    connect(suiEditVS, &QLineEdit::editingFinished, this, &TFzapla::suiEditVSExit);
    connect(obdobi, &common::ObdobiMesice::zmena, this, [this] {
        // Another month: what was loaded is not that month's.
        if (m_nacita)
            return;
        suiEditVS->clear();
        vycisti();
    });
    connect(suiButton4, &QPushButton::clicked, this, &TFzapla::suiButton4Click);
    connect(zapsat, &QPushButton::clicked, this, &TFzapla::ZapsatClick);
    connect(zpet, &QPushButton::clicked, this, &QDialog::reject);
}

TFzapla::~TFzapla() = default;

payments::SkolniRokUhrad TFzapla::skolniRok() const
{
    // Bundles the context's school-year values in the form the payments functions take.
    return {m_ctx.srok, m_ctx.skolniRokOd, m_ctx.skolniRokDo, m_ctx.pocetjidel};
}

void TFzapla::FormShow()
{
    // The dialog opens on the current month.
    obdobi->nastav(platform::Clock::today().month());
}

void TFzapla::vycisti()
{
    // Tag 0 makes ZapsatClick refuse until a diner is loaded again.
    Tag = 0;
    for (QLineEdit *e : {EditTRIDA, EditCISLO_ZAKA, EditJMENO, EditULICE, EditPSC, EditMESTO, EditID, EditUCET, EditKOD_BANKY,
                         EditSS})
        e->clear();
    // The due amount uses the display form. Zaplaceno gets the text form, the one the clerk edits
    // and ZapsatClick parses.
    suiNumberEditCastka->setText(platform::Money().toDisplay());
    suiNumberEditUhrazeno->setText(platform::Money().toText());
    DateEdit1->setDate(platform::Clock::today());
}

void TFzapla::zprava(const QString &text)
{
    // Every message here refuses or stops a payment.
    platform::Dotaz box(QStringLiteral("Zápis zaplacení"), {QStringLiteral("OK")}, platform::DotazIcon::Warning);
    box.text = text;
    box.execute(this);
}

void TFzapla::suiEditVSExit()
{
    const QString vs = suiEditVS->text().trimmed();
    // An empty symbol changes nothing, so tabbing through the empty field keeps a diner loaded by
    // the search.
    if (vs.isEmpty())
        return;
    // Clearing first means that a rejected symbol leaves nothing of the previous diner behind.
    vycisti();
    try {
        const payments::NalezenySymbol n = payments::najdiSymbol(common::hlavniSpojeni(m_ctx), skolniRok(), vs);
        if (n.stav == payments::NalezenySymbol::Neplatny) {
            zprava(QStringLiteral("„%1“ není variabilní symbol vyúčtování: má 9 číslic (rok, měsíc, kód třídy, číslo žáka), "
                                  "jednorázová záloha 10 číslic začínajících 9. Opravte ho.")
                       .arg(vs));
            return;
        }
        if (n.stav == payments::NalezenySymbol::JinyRok) {
            zprava(QStringLiteral("Variabilní symbol %1 patří k vyúčtování jiného školního roku, než je zvolený (%2/%3). "
                                  "Platbu zapište ve školním roce, do kterého patří.")
                       .arg(vs)
                       .arg(m_ctx.skolniRokOd)
                       .arg(m_ctx.skolniRokDo));
            return;
        }
        // m_nacita guards this one period change from the zmena handler.
        m_nacita = true;
        obdobi->nastav(n.mesic);
        m_nacita = false;
        EditTRIDA->setText(n.trida);
        // The pupil number is padded to two digits, so 7 shows as "07".
        EditCISLO_ZAKA->setText(QString::number(n.cisloZaka).rightJustified(2, QLatin1Char('0')));
        // With several diners on one symbol, the class and number stay shown but Tag stays 0, so
        // Zapsat refuses until a diner is picked.
        if (n.stravnici.size() > 1) {
            zprava(QStringLiteral("Variabilní symbol %1 má více strávníků: %2. Nelze poznat, kdo platil, nic nebylo "
                                  "načteno. Vyhledejte plátce tlačítkem „?“ a jednomu z nich opravte na kartě číslo žáka.")
                       .arg(vs, n.stravnici.join(QStringLiteral(", "))));
            return;
        }
        // An id of 0 leaves only the class and number shown, with nothing loaded.
        if (n.id != 0) {
            Tag = n.id;
            nacti();
        }
    } catch (const std::exception &e) {
        // Resets the guard in case nastav threw while it was set.
        m_nacita = false;
        platform::showError(e, this);
    }
}

void TFzapla::suiButton4Click()
{
    if (!m_ctx.search)
        return;
    m_ctx.search->najdi();
    const int id = m_ctx.search->najdiTag();
    // An id of 0 means the search found or chose no one; whatever was loaded stays.
    if (id == 0)
        return;
    // The symbol is cleared because the diner came from the search. The period stays as chosen, so
    // the diner's bill for that month is loaded.
    suiEditVS->clear();
    vycisti();
    Tag = id;
    try {
        nacti();
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

void TFzapla::nacti()
{
    db::Connection &conn = common::hlavniSpojeni(m_ctx);
    const std::optional<payments::Zak> z = payments::nactiZaka(conn, m_ctx.srok, Tag);
    // An id with no diner for srok sets Tag back to 0 and leaves the fields as they were.
    if (!z) {
        Tag = 0;
        return;
    }
    EditJMENO->setText(z->jmeno);
    EditULICE->setText(z->ulice);
    EditPSC->setText(z->psc);
    EditMESTO->setText(z->mesto);
    EditID->setText(QString::number(z->id));
    EditTRIDA->setText(z->trida);
    EditCISLO_ZAKA->setText(QString::number(z->cisloZaka));
    EditUCET->setText(z->ucet);
    EditKOD_BANKY->setText(z->kodBanky);
    EditSS->setText(z->specSymb);
    // m_nacteny keeps the month as loaded, and ZapsatClick passes it back so the write can tell
    // whether another station or the payment import changed it meanwhile.
    const payments::MesicUhrady m = payments::nactiMesic(conn, skolniRok(), Tag, obdobi->mesic());
    m_nacteny = m;
    suiNumberEditCastka->setText(m.dluzno.toDisplay());
    // Without a row, Zaplaceno and Dne keep what they showed before.
    if (m.maRadek) {
        suiNumberEditUhrazeno->setText(m.zaplaceno.toText());
        if (m.dne.isValid())
            DateEdit1->setDate(m.dne);
    }
}

void TFzapla::ZapsatClick()
{
    if (Tag == 0) {
        zprava(QStringLiteral("Není načten žádný strávník, nic nebylo zapsáno. Zadejte variabilní symbol nebo strávníka "
                              "vyhledejte tlačítkem „?“."));
        return;
    }
    // An entered date that fails check stops the write; an empty date goes on to the checks below.
    if (!DateEdit1->isEmpty() && !DateEdit1->check())
        return;
    // Amount and date both cleared: the payment is taken back.
    const bool bezData = DateEdit1->isEmpty();
    const QString text = suiNumberEditUhrazeno->text().trimmed();
    // Only an empty amount together with an empty date counts as zero without parsing, which takes
    // the payment back. Any other text must parse exactly, as in "525,00".
    const std::optional<platform::Money> castka =
        text.isEmpty() && bezData ? platform::Money() : platform::Money::parseExact(text);
    if (!castka) {
        zprava(QStringLiteral("Zaplacená částka „%1“ není číslo v korunách a haléřích. Opravte ji (například 525,00).")
                   .arg(suiNumberEditUhrazeno->text()));
        return;
    }
    // A non-zero amount with no date is refused. Zero with no date goes through as the taking
    // back.
    if (bezData && *castka != platform::Money()) {
        zprava(QStringLiteral("Platba %1 Kč nemá datum úhrady, nic nebylo zapsáno. Vyplňte „Dne“ (kdy strávník zaplatil); "
                              "platbu zrušíte smazáním částky i data.")
                   .arg(castka->toDisplay()));
        DateEdit1->setFocus();
        return;
    }
    try {
        db::Connection &conn = common::hlavniSpojeni(m_ctx);
        const payments::ZapisUhrady zapis =
            payments::zapisUhradu(conn, m_ctx.srok, Tag, obdobi->mesic(), m_nacteny, *castka, DateEdit1->date());
        // On a change made meanwhile, nacti replaces the typed values with the stored payment so
        // the clerk judges against the current state.
        if (zapis == payments::ZapisUhrady::Zmeneno) {
            zprava(QStringLiteral("Platba za období %1/%2 se mezitím změnila (zapsala ji jiná stanice nebo zpracování úhrad), "
                                  "nic nebylo zapsáno. Zobrazena je platba, jak je teď uložená: zkontrolujte, zda nejde o "
                                  "dvojí úhradu, a případnou opravu zapište znovu.")
                       .arg(obdobi->mesic())
                       .arg(obdobi->rok()));
            nacti();
            return;
        }
        if (zapis == payments::ZapisUhrady::ChybiRadek) {
            zprava(QStringLiteral("Strávník nemá za období %1/%2 řádek stravného, do kterého se platba zapisuje; nic nebylo "
                                  "zapsáno. Zkontrolujte období nebo strávníkovi měsíc nejdřív založte.")
                       .arg(obdobi->mesic())
                       .arg(obdobi->rok()));
            return;
        }
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    // Ready for the next symbol.
    suiEditVS->clear();
    vycisti();
    suiEditVS->setFocus(Qt::OtherFocusReason);
    suiEditVS->selectAll();
}
