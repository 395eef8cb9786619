/*
 * Collects new prices for one class or one group from a chosen month and passes them to
 * admin::zmenCeny. FormShow names the six rates after the school year's meal kinds in table dni,
 * names the other prices from the same row, and hides rates beyond the context's number of meal
 * kinds. The two "?" buttons open the class picker, fill the class or group, and copy the chosen
 * row's prices into both the original and the new column. "Změnit ceny" asks for confirmation,
 * gathers the new rates, the other prices and, if "přepsat" is ticked, the regular payment. It
 * runs the change with a progress bar and closes only on success.
 */
#include "admin/tfnceny.h"

#include "admin/noveceny.h"
#include "common/context.h"
#include "common/dbcontrols.h"
#include "common/ovladace.h"
#include "common/tridy.h"
#include "platform/widgets/busyscope.h"
#include "platform/widgets/progressscope.h"
#include "platform/base/clock.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A number edit of the amount mask "0.00": what it shows is always an amount.
QLineEdit *castka(QWidget *parent, const QString &name, bool readOnly)
{
    auto *e = new QLineEdit(platform::Money().toText(), parent);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(80);
    e->setReadOnly(readOnly);
    // Read-only edits get no validator, because only nactiCeny fills them.
    if (!readOnly) {
        e->setValidator(common::amountValidator(e));
        common::ukazujCastku(e, common::PrazdnaCastka::Nula);
    }
    return e;
}

// Text that does not parse counts as a zero amount.
platform::Money hodnota(const QLineEdit *e) { return platform::Money::parse(e->text()).value_or(platform::Money()); }

// Index 0 gives sazba, 1 to 5 give sazba2 to sazba6, and 6 onward give cena1, cena2 and so on. For
// example i=7 gives cena2.
QString sloupecCeny(int i)
{
    if (i == 0)
        return QStringLiteral("sazba");
    if (i < 6)
        return QStringLiteral("sazba%1").arg(i + 1);
    return QStringLiteral("cena%1").arg(i - 5);
}

}  // namespace

TFnceny::TFnceny(common::ProgramContext &ctx, QWidget *parent) : common::Formular(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Fnceny"));
    setWindowTitle(QStringLiteral("Nové ceny jídel"));

    auto *vyberTridy = common::tlacitko(this, QStringLiteral("suiButton3"), QStringLiteral("?"));
    auto *vyberSkupiny = common::tlacitko(this, QStringLiteral("suiButton4"), QStringLiteral("?"));
    vyberTridy->setFixedWidth(28);
    vyberSkupiny->setFixedWidth(28);
    // The class and group edits are read-only; only the picker in vyber fills them.
    suiEdit1 = new QLineEdit(this);
    suiEdit1->setObjectName(QStringLiteral("suiEdit1"));
    suiEdit1->setReadOnly(true);
    suiEdit1->setFixedWidth(60);
    suiEdit2 = new QLineEdit(this);
    suiEdit2->setObjectName(QStringLiteral("suiEdit2"));
    suiEdit2->setReadOnly(true);
    suiEdit2->setFixedWidth(40);
    m_obdobi = new common::ObdobiMesice(ctx, this);

    auto *hlava = new QGridLayout;
    hlava->addWidget(new QLabel(QStringLiteral("Třída"), this), 0, 0);
    hlava->addWidget(suiEdit1, 0, 1);
    hlava->addWidget(vyberTridy, 0, 2);
    hlava->addWidget(new QLabel(QStringLiteral("Skupina"), this), 0, 3);
    hlava->addWidget(suiEdit2, 0, 4);
    hlava->addWidget(vyberSkupiny, 0, 5);
    hlava->addWidget(new QLabel(QStringLiteral("Platí od"), this), 1, 0);
    hlava->addLayout(m_obdobi->layout(), 1, 1, 1, 5);
    hlava->setColumnStretch(6, 1);

    auto *ceny = new QGridLayout;
    ceny->addWidget(new QLabel(QStringLiteral("Původní ceny"), this), 0, 1);
    ceny->addWidget(new QLabel(QStringLiteral("Nové ceny"), this), 0, 2);
    for (int i = 0; i < kCen; ++i) {
        // These are placeholder names that FormShow replaces with the year's names.
        QLabel *nazev = new QLabel(i < 6 ? QStringLiteral("Sazba %1").arg(i + 1) : QStringLiteral("Cena %1").arg(i - 5), this);
        nazev->setObjectName(QStringLiteral("suiLabelCena%1").arg(i + 1));
        m_nazvy[i] = nazev;
        m_puvodni[i] = castka(this, QStringLiteral("suiNumberEditP%1").arg(i + 1), true);
        m_nove[i] = castka(this, QStringLiteral("suiNumberEditN%1").arg(i + 1), false);
        ceny->addWidget(nazev, i + 1, 0);
        ceny->addWidget(m_puvodni[i], i + 1, 1);
        ceny->addWidget(m_nove[i], i + 1, 2);
    }
    m_pzal = castka(this, QStringLiteral("suiNumberEditPzal"), false);
    suiCheckBox1 = new QCheckBox(QStringLiteral("přepsat"), this);
    suiCheckBox1->setObjectName(QStringLiteral("suiCheckBox1"));
    ceny->addWidget(new QLabel(QStringLiteral("Pravidelná platba"), this), kCen + 1, 0);
    ceny->addWidget(m_pzal, kCen + 1, 2);
    ceny->addWidget(suiCheckBox1, kCen + 2, 2);
    ceny->setColumnStretch(3, 1);

    suiProgressBar1 = common::prubeh(this, QStringLiteral("suiProgressBar1"));
    suiButton1 = common::tlacitko(this, QStringLiteral("suiButton1"), QStringLiteral("Změnit ceny"));
    auto *zpet = common::tlacitko(this, QStringLiteral("suiButton2"), QStringLiteral("Zpět"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(hlava);
    layout->addSpacing(8);
    layout->addLayout(ceny);
    layout->addStretch();
    layout->addWidget(suiProgressBar1);
    layout->addLayout(common::radekTlacitek(suiButton1, zpet));

    connect(vyberTridy, &QPushButton::clicked, this, &TFnceny::suiButton3Click);
    connect(vyberSkupiny, &QPushButton::clicked, this, &TFnceny::suiButton4Click);
    connect(suiButton1, &QPushButton::clicked, this, &TFnceny::suiButton1Click);
    connect(zpet, &QPushButton::clicked, this, &QDialog::reject);
}

void TFnceny::FormShow()
{
    try {
        db::Connection &conn = common::hlavniSpojeni(m_ctx);
        // With no row for the year, value(0) gives an empty list, so every name is empty and the
        // numbered defaults are used. The columns run jidlo1 to jidlo6 and then cena1 to cena7, so
        // index i matches row i of the price grid.
        const QStringList dni = conn.selectTexts(db::sql(
            conn,
            QStringLiteral("select jidlo1, jidlo2, jidlo3, jidlo4, jidlo5, jidlo6,"
                           " cena1, cena2, cena3, cena4, cena5, cena6, cena7 from dni where srok=?"),
            m_ctx.srok)).value(0);
        // The rates of the year's meal kinds, named as the kinds; the other prices as the card
        // names them, by number where the year leaves one unnamed.
        for (int i = 0; i < kCen; ++i) {
            const QString nazev = dni.value(i).trimmed();
            QString popis;
            if (i < 6)
                popis = QStringLiteral("Sazba %1").arg(i + 1) + (nazev.isEmpty() ? QString() : QStringLiteral(" – ") + nazev);
            else
                popis = nazev.isEmpty() ? QStringLiteral("Cena %1").arg(i - 5) : nazev;
            m_nazvy[i]->setText(popis);
            // At least one rate is always shown, and all other prices always are. For example
            // pocetjidel=2 shows Sazba 1 and Sazba 2 and hides Sazba 3 to Sazba 6.
            const bool ukazat = i >= 6 || i < std::max<int>(m_ctx.pocetjidel, 1);
            for (QWidget *w : {static_cast<QWidget *>(m_nazvy[i]), static_cast<QWidget *>(m_puvodni[i]),
                               static_cast<QWidget *>(m_nove[i])})
                w->setVisible(ukazat);
        }
        adjustSize();   // no gap where the rates of missing kinds were
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
    // This runs outside the try, so the month is set to today's even when reading the names
    // failed.
    m_obdobi->nastav(platform::Clock::today().month());
}

void TFnceny::suiButton3Click() { vyber(true); }

void TFnceny::suiButton4Click() { vyber(false); }

// The picker's current row, however the picker closed; a list without rows changes nothing.
void TFnceny::vyber(bool trida)
{
    if (!m_ctx.tridy)
        return;
    try {
        // A group pick clears the class, so an empty class makes the change apply to the group.
        // Copying the old prices into the new column means an untouched price is written back
        // unchanged.
        m_ctx.tridy->vyberTridu([&](db::Query &q) {
            suiEdit1->setText(trida ? q.field(QStringLiteral("trida")).asString() : QString());
            suiEdit2->setText(q.field(QStringLiteral("skupina")).asString());
            nactiCeny(q);
        });
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

void TFnceny::nactiCeny(db::Query &q)
{
    for (int i = 0; i < kCen; ++i) {
        const QString text = q.field(sloupecCeny(i)).asMoney().toText();
        m_puvodni[i]->setText(text);
        m_nove[i]->setText(text);
    }
}

void TFnceny::suiButton1Click()
{
    admin::NoveCeny nove;
    nove.srok = m_ctx.srok;
    nove.trida = suiEdit1->text();
    nove.skupina = suiEdit2->text();
    nove.mesic = m_obdobi->mesic();
    nove.rok = m_obdobi->rok();

    platform::Dotaz dotaz(QStringLiteral("Pozor"), {QStringLiteral("Změnit"), QStringLiteral("Zpět")}, platform::DotazIcon::Question);
    // The question names the class if one is set, otherwise the group. For example an empty class,
    // group B and month 9 give "Změnit ceny u skupiny B ?\nOd měsíce 9 ?".
    dotaz.text = (nove.trida.isEmpty() ? QStringLiteral("Změnit ceny u skupiny ") + nove.skupina
                                       : QStringLiteral("Změnit ceny u třídy ") + nove.trida)
                 + QStringLiteral(" ?\nOd měsíce ") + QString::number(nove.mesic) + QStringLiteral(" ?");
    dotaz.defaultAnswer = 2;
    if (dotaz.execute(this) != 1)
        return;

    // The first six new edits are the rates, and the next seven are the other prices, in the order
    // of sloupecCeny.
    for (int i = 0; i < 6; ++i)
        nove.sazby[i] = hodnota(m_nove[i]);
    for (int i = 0; i < 7; ++i)
        nove.ceny[i] = hodnota(m_nove[6 + i]);
    // Unticked, pzal keeps the value NoveCeny gives it.
    if (suiCheckBox1->isChecked())
        nove.pzal = hodnota(m_pzal);

    try {
        // The work lets window messages through ...
        const platform::ProgressScope prace(suiProgressBar1, {suiButton1});
        // ... with the price rows locked in its transaction: nothing else starts meanwhile.
        const platform::BusyScope busy(this);
        // Both scopes end with the try block, busy first and then prace, before any error is shown
        // or the dialog accepted.
        admin::zmenCeny(common::hlavniSpojeni(m_ctx), nove, prace.steps());
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    // A failure returns above, so the dialog stays open with the typed prices.
    accept();
}
